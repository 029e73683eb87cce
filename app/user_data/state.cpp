// ResetAppState and ResetAppStateButTexts over every state holder of the application core.
#include "app/user_data/state.h"

#include "app/texts/app_object.h"
#include "app/settings/current_tools.h"
#include "app/settings_file/default_settings.h"
#include "app/user_data/job_file_list.h"
#include "app/texts/message_queue.h"
#include "app/user_data/positions.h"
#include "app/settings/settings.h"
#include "app/settings/settings_devices.h"
#include "app/settings/settings_folders.h"
#include "app/settings/settings_laser.h"
#include "app/settings/settings_outputs.h"
#include "app/settings/settings_program.h"
#include "app/settings/settings_startup.h"
#include "app/settings/settings_workmodes.h"
#include "app/texts/status_text.h"
#include "app/settings/stored_positions.h"
#include "app/state/counters.h"
#include "app/state/registers.h"
#include "import/bitmap_engrave.h"

// Returns the application core to its start state by calling the reset of each holder in turn. The
// full reset runs the partial one first and then resets g_App, which the partial one does not call
// on directly.
void ResetAppState() {
    ResetAppStateButTexts();
    g_App.ResetToStartState();
}

// A new holder's reset belongs here, since ResetAppState reaches it through this call. Settings
// can come out as zeros rather than usable defaults: the laser power is 0 until SetOutputDefaults
// makes it 100.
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
    // An empty argument replaces the job status text left from before.
    SetJobStatusText({});
    ClearJobFileList();
    ResetUserDataState();
    ResetStoredPositions();
    ResetCurrentTools();
    // Registers and counters are saved in the machine state file with the rest.
    ResetRegisters();
    ResetCounters();
}
