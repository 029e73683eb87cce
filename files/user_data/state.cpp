// ResetAppState and ResetAppStateButTexts over every state holder of the application core.
#include "files/user_data/state.h"

#include "data/texts/app_object.h"
#include "data/settings/current_tools.h"
#include "files/settings_file/default_settings.h"
#include "files/user_data/job_file_list.h"
#include "data/texts/message_queue.h"
#include "files/user_data/positions.h"
#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_program.h"
#include "data/settings/settings_startup.h"
#include "data/settings/settings_workmodes.h"
#include "data/texts/status_text.h"
#include "data/settings/stored_positions.h"
#include "data/state/counters.h"
#include "data/state/registers.h"
#include "import/bitmap_engrave.h"

// Returns the application core's globals to their start values by calling each holder's own reset
// function. The full reset runs the partial one first and then adds the application object, so a
// holder added to the partial reset is covered by both.
void ResetAppState() {
    ResetAppStateButTexts();
    g_App.ResetToStartState();
}

// Holds no values itself: every start value lives with its holder. A new process-wide state needs
// its reset call here, or what one test leaves behind reaches the next.
void ResetAppStateButTexts() {
    ResetAppSettings();
    ResetProgramSettings();
    ResetDefaultSettings();
    ResetWorkModeSettings();
    ResetFolderSettings();
    ResetOutputSettings();
    ResetDeviceSettings();
    ResetLaserSettings();
    ResetBitmapEngrave();
    ResetStartupSettings();
    g_MessageQueue.Clear();
    SetJobStatusText({});
    ClearJobFileList();
    ResetUserDataState();
    ResetStoredPositions();
    ResetCurrentTools();
    // Registers and counters are saved in the machine state file with the rest.
    ResetRegisters();
    ResetCounters();
}
