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

std::optional<ManualDigitizeHooks::SaveChoice> AskManualDigitizeSave(QWidget* parent, const std::string& name,
                                                                     const std::string& folder, int outputType) {
    std::string filter;
    std::string extension;
    CMorvexApp::BuildJobFileFilter(filter, nullptr, &extension, 1);
    QFileDialog dialog(parent);
    Prepare(dialog, filter, extension, name, folder);
    const QStringList filters = Filters(filter);
    const int entry = outputType == digitize::kManualOutputDxf ? 1 : 0;
    if (entry < filters.size()) dialog.selectNameFilter(filters[entry]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    ManualDigitizeHooks::SaveChoice choice;
    choice.path = dialog.selectedFiles().front().toStdString();
    choice.outputType =
        filters.indexOf(dialog.selectedNameFilter()) == 1 ? digitize::kManualOutputDxf : digitize::kManualOutputGcode;
    return choice;
}

}  // namespace ui
