// File dialogs of the job file commands.
#include "ui/dialogs/job_file_dialogs.h"

#include <QFileDialog>
#include <QStringList>

#include "data/settings/settings.h"
#include "data/texts/app_object.h"
#include "platform/files.h"
#include "ui/core/jobs/file_dialog_filters.h"
#include "ui/core/jobs/run_control_rules.h"

namespace ui {
namespace {

// Asks the user for the paths that the job file commands work on. Each public function chooses a
// filter string and an accept mode and hands them to Ask, which runs one modal dialog and returns
// the chosen path, or nullopt when none was chosen. Filter strings are caption and pattern pairs
// split by "|" and closed by "||"; Filters turns them into the dialog's name filters.
QStringList Filters(const std::string& pairs) {
    QStringList filters;
    for (const std::string& filter : uicore::NameFilters(pairs)) filters << QString::fromUtf8(filter.c_str());
    return filters;
}

std::optional<std::string> Ask(QWidget* parent, const std::string& pairs, QFileDialog::AcceptMode mode,
                               const std::string& suffix = {}, const std::string& presetName = {}) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    // Saving needs AnyFile, because ExistingFile would refuse a name that is not on disk yet.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(Filters(pairs));
    dialog.setDirectory(QString::fromUtf8(platform::ResolvePath(g_WorkFolder).c_str()));
    // The suffix goes only onto a name typed without one: with "tap", "part" comes back as
    // "part.tap" and "part.nc" stays as it is.
    if (!suffix.empty()) dialog.setDefaultSuffix(QString::fromUtf8(suffix.c_str()));
    if (!presetName.empty()) dialog.selectFile(QString::fromUtf8(presetName.c_str()));
    // The second test keeps front() below from reading an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace

std::optional<std::string> AskOpenJobFile(QWidget* parent) {
    std::string filter;
    CMorvexApp::BuildJobFileFilter(filter, nullptr, nullptr, 0);
    return Ask(parent, filter, QFileDialog::AcceptOpen);
}

std::optional<std::string> AskOpenListFile(QWidget* parent) {
    return Ask(parent, "List Files (*.LST, *.TAP)|*.LST;*.TAP|All Files (*.*)|*.*||", QFileDialog::AcceptOpen);
}

std::optional<std::string> AskSaveListFile(QWidget* parent) {
    return Ask(parent, "List Files (*.LST)|*.LST||", QFileDialog::AcceptSave);
}

std::optional<std::string> AskOpenDrawing(QWidget* parent, bool hpgl) {
    return Ask(parent,
               hpgl ? "HPGL files (*.plt)|*.plt|All files (*.*)|*.*||" : "DXF files (*.dxf)|*.dxf|All files (*.*)|*.*||",
               QFileDialog::AcceptOpen);
}

std::optional<std::string> AskSaveImportedJob(QWidget* parent, const std::string& drawingPath) {
    std::string filter;
    std::string extension;
    // Saving also asks for an extension, which Ask uses as the default suffix; AskOpenJobFile
    // passes nullptr there because an existing file already has its full name.
    CMorvexApp::BuildJobFileFilter(filter, nullptr, &extension, 0);
    return Ask(parent, filter, QFileDialog::AcceptSave, extension, uicore::ImportPresetJobName(drawingPath));
}

}  // namespace ui
