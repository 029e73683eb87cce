// The view's job file commands open their dialogs here and hand what the operator chose
// to the toolkit-free rules and to SubmitCommand; the option toggles and units go
// straight to their rules.
#include "ui/view/cnc_view_files.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "data/settings/settings.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/units.h"
#include "data/state/machine_busy.h"
#include "data/texts/app_object.h"
#include "jobs/job_thread.h"
#include "platform/files.h"
#include "platform/operator_services.h"
#include "ui/view/cnc_doc.h"
#include "ui/view/cnc_view.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/jobs/home_file.h"
#include "ui/core/jobs/job_file_commands.h"
#include "ui/core/frame/option_commands.h"
#include "ui/dialogs/file_list_dialog.h"
#include "ui/dialogs/history_dialog.h"
#include "ui/dialogs/home_file_dialog.h"
#include "ui/dialogs/job_file_dialogs.h"

namespace cmd = uicore::cmd;

namespace {

// Lines submitted from these commands go through the command line and are shown.
void Submit(CncView& view, const std::string& text) { view.GetDocument().SubmitCommand(text, 0, 1); }

// A busy machine ends this before the dialog opens, without touching the focus. A cancelled dialog
// changes neither the command line nor the work folder, but the command line still gets the focus.
void OnOpen(CncView& view) {
    if (IsMachineBusy()) return;
    const std::optional<std::string> chosen = ui::AskOpenJobFile(view.window());
    if (chosen) {
        const uicore::OpenedJob opened = uicore::OpenedJobFile(*chosen, g_JobFileTypes, g_AutoView != 0);
        view.CommandWindow().SetCommandText(opened.commandText);
        // A folder longer than the buffer is cut to fit and stays terminated.
        std::snprintf(g_WorkFolder, sizeof g_WorkFolder, "%s", opened.workFolder.c_str());
        // View takes its job from the command line, so the text has to be set before this is sent.
        if (opened.runView) view.SendFrameCommand(cmd::kView);
    }
    view.CommandWindow().FocusCommandLine();
}

// Accepting with nothing selected does the same as cancelling: no line is submitted.
void OnHistory(CncView& view) {
    CHistoryDlg dialog(GetApp().m_History, view.window());
    if (dialog.exec() == QDialog::Accepted && !dialog.SelectedText().empty()) Submit(view, dialog.SelectedText());
}

void OnList(CncView& view) {
    CFileListDlg dialog(view.window());
    if (dialog.exec() != QDialog::Accepted || dialog.SelectedText().empty()) return;
    std::string entry = dialog.SelectedText();
    // One leading star is a mark of the list and not part of the name: "*part.nc" is submitted as
    // "part.nc". The empty check above is what makes front() valid here.
    if (entry.front() == '*') entry.erase(0, 1);
    // The job's end opens the list again.
    g_RepeatRequest = 1;
    // The repeat request is already set at this point, so a job started by this line finds it
    // however soon it ends.
    Submit(view, entry);
}

// Asks for a name, makes sure the home folder exists, writes the file and submits its path at
// once. Declining to overwrite or a failed write ends it with nothing submitted.
void OnCreateHomeFile(CncView& view) {
    if (IsMachineBusy()) return;
    CHomeDlg dialog(view.window());
    if (dialog.exec() != QDialog::Accepted) return;
    std::error_code ignored;
    // An error here is not reported on its own; if the folder cannot be made, the write below
    // fails and shows its message.
    std::filesystem::create_directories(platform::ResolvePath(g_HomeFolder), ignored);
    const std::string path = uicore::HomeFilePath(dialog.FileName(), g_HomeFolder);
    platform::OperatorPrompt& prompt = platform::GetOperatorPrompt();
    // The question comes up only when the file exists, and answering No leaves that file as it
    // was.
    if (platform::PathExists(path) && !prompt.AskYesNo("Overwrite existing file?", "", platform::BoxIcon::Warning)) {
        return;
    }
    if (!uicore::WriteHomeFile(path, uicore::HomeFileLines(g_CurrentUnit, uicore::CurrentHomeAxes()))) {
        prompt.MessageBox("File Creation Failed.", "Error", {platform::BoxButtons::Ok, platform::BoxIcon::Warning});
        return;
    }
    Submit(view, path);
}

}  // namespace

// The listed commands return true even when their dialog is cancelled or the machine is busy, so
// no later handler sees them. Other ids get their answer from RunOptionCommand.
bool HandleFileMenuMessage(CncView& target, std::uint32_t message, intptr_t wParam, intptr_t) {
    if (message != platform::kCommandMessage) return false;
    const int id = static_cast<int>(wParam);
    switch (id) {
        case cmd::kOpen: OnOpen(target); return true;
        case cmd::kEdit: uicore::EditCommandLineFile(target.CommandWindow().GetCommandText()); return true;
        case cmd::kHistory: OnHistory(target); return true;
        case cmd::kList: OnList(target); return true;
        case cmd::kCreateHomeFile: OnCreateHomeFile(target); return true;
        default: return uicore::RunOptionCommand(id);
    }
}
