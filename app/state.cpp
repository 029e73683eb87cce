// ResetAppState over every state holder of the application core.
#include "app/state.h"

#include "app/app_object.h"
#include "app/default_settings.h"
#include "app/job_file_list.h"
#include "app/message_queue.h"
#include "app/settings.h"
#include "app/settings_program.h"
#include "app/settings_startup.h"
#include "app/status_text.h"

void ResetAppState() {
    ResetAppSettings();
    ResetProgramSettings();
    ResetDefaultSettings();
    ResetStartupSettings();
    g_App.ResetToStartState();
    g_MessageQueue.Clear();
    SetJobStatusText({});
    ClearJobFileList();
}
