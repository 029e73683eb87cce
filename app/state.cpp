// ResetAppState over every state holder of the application core.
#include "app/state.h"

#include "app/app_object.h"
#include "app/current_tools.h"
#include "app/default_settings.h"
#include "app/job_file_list.h"
#include "app/message_queue.h"
#include "app/positions.h"
#include "app/settings.h"
#include "app/settings_devices.h"
#include "app/settings_folders.h"
#include "app/settings_laser.h"
#include "app/settings_outputs.h"
#include "app/settings_program.h"
#include "app/settings_startup.h"
#include "app/settings_workmodes.h"
#include "app/status_text.h"
#include "app/stored_positions.h"
#include "machine/state.h"

void ResetAppState() {
    ResetAppSettings();
    ResetProgramSettings();
    ResetDefaultSettings();
    ResetWorkModeSettings();
    ResetFolderSettings();
    ResetOutputSettings();
    ResetDeviceSettings();
    ResetLaserSettings();
    ResetStartupSettings();
    g_App.ResetToStartState();
    g_MessageQueue.Clear();
    SetJobStatusText({});
    ClearJobFileList();
    ResetUserDataState();
    ResetStoredPositions();
    ResetCurrentTools();
    // Registers and counters are saved in the machine state file with the rest.
    ResetMachineState();
}
