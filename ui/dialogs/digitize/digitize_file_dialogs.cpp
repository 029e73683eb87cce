// The digitizing Save As boxes.
#include "ui/dialogs/digitize/digitize_file_dialogs.h"

#include <QFileDialog>
#include <QStringList>

#include "data/settings/settings.h"
#include "data/texts/app_object.h"
#include "platform/files.h"
#include "ui/core/jobs/file_dialog_filters.h"

namespace ui {

namespace {

// Sets up and runs the save boxes of the digitizing code. Both public functions pass through
// Prepare, which configures one QFileDialog from a filter string, a suffix, a name and a folder;
// they then run it modally and return the first selected path, or nothing. The manual variant also
// turns an output type into a preselected filter entry before the box runs, and the chosen entry
// back into an output type afterwards.
QStringList Filters(const std::string& pairs) {
    QStringList filters;
    for (const std::string& filter : uicore::NameFilters(pairs)) filters << QString::fromUtf8(filter.c_str());
    return filters;
}

void Prepare(QFileDialog& dialog, const std::string& pairs, const std::string& suffix, const std::string& name,
             const std::string& folder) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(Filters(pairs));
    // An empty folder falls back to the program folder; either one is resolved before the box gets
    // it.
    const std::string start = folder.empty() ? std::string(g_ProgramFolder) : folder;
    dialog.setDirectory(QString::fromUtf8(platform::ResolvePath(start).c_str()));
    if (!suffix.empty()) dialog.setDefaultSuffix(QString::fromUtf8(suffix.c_str()));
    if (!name.empty()) dialog.selectFile(QString::fromUtf8(name.c_str()));
}

}  // namespace

std::optional<std::string> AskSaveDigitizeFile(QWidget* parent, const std::string& pairs, const std::string& suffix,
                                               const std::string& name, const std::string& folder) {
    QFileDialog dialog(parent);
    Prepare(dialog, pairs, suffix, name, folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

// The output type is the chosen entry's, told by its pattern: the box drops an entry
// without patterns, so places in the box do not say which entry is which.
std::optional<ManualDigitizeHooks::SaveChoice> AskManualDigitizeSave(QWidget* parent, const std::string& name,
                                                                     const std::string& folder, int outputType) {
    std::string jobFilter;
    std::string types;
    std::string extension;
    CMorvexApp::BuildJobFileFilter(jobFilter, &types, &extension, 1);
    const std::string filter = uicore::ManualDigitizeFilterPairs(jobFilter, types);
    // With no job types reported, the suffix becomes "tap", whatever extension the filter build
    // returned.
    if (types.empty()) extension = "tap";
    QFileDialog dialog(parent);
    Prepare(dialog, filter, extension, name, folder);
    const bool wantDxf = outputType == digitize::kManualOutputDxf;
    // Stops at the first entry whose DXF test agrees with the wanted type. If none agrees, the box
    // keeps its own initial entry.
    for (const QString& entry : Filters(filter)) {
        if (uicore::IsDxfNameFilter(entry.toStdString()) == wantDxf) {
            dialog.selectNameFilter(entry);
            break;
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    ManualDigitizeHooks::SaveChoice choice;
    choice.path = dialog.selectedFiles().front().toStdString();
    choice.outputType = uicore::IsDxfNameFilter(dialog.selectedNameFilter().toStdString())
                            ? digitize::kManualOutputDxf
                            : digitize::kManualOutputGcode;
    return choice;
}

}  // namespace ui
