// The outside settings editor: whether it is installed, and starting it.
#include "data/texts/app_object.h"
#include "data/settings/settings.h"
#include "platform/files.h"
#include "platform/operator_services.h"
#include "platform/spawn_launcher.h"

namespace {

constexpr char kSettingsEditor[] = "Knobwell.exe";
// The close request a window receives when it is asked to close.
constexpr uint32_t kCloseMessage = 0x0010;

}  // namespace

bool CMorvexApp::HasSettingsEditor() {
    // The same file the launcher would start, but only from the program folder.
    const std::string program = platform::ResolveProgram(kSettingsEditor, g_ProgramFolder);
    if (program.find('/') == std::string::npos) {
        return false;
    }
    FILE* file = OpenFileShared(program.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    CloseFileShared(file);
    return true;
}

void CMorvexApp::OnMachineSettings() {
    // The editor rewrites the settings file, which is read only at start-up: the
    // controller closes so that it starts again on the new settings.
    platform::GetLauncher().Start(kSettingsEditor, {std::string("-w") + app::kAppName},
                                  g_ProgramFolder);
    platform::GetViewPost().Post(kCloseMessage, 0, 0);
}
