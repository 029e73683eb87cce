// The machine side of start-up: settings, axes, the interpreter's tables, the position
// files and the display queue, before the card is started.
#include <cmath>
#include <cstring>

#include "data/texts/app_object.h"
#include "files/settings_file/default_settings.h"
#include "files/settings_file/machine_ini.h"
#include "files/user_data/positions.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_outputs.h"
#include "startup/startup.h"
#include "startup/startup_steps.h"
#include "digitize/digitize_commands.h"
#include "interp/command_table.h"
#include "interp/macros.h"
#include "commands/motion_mode.h"
#include "machine/bitmap_raster.h"
#include "motion/cardlink/card_link.h"
#include "machine/dac_maps.h"
#include "machine/io_image_setup.h"
#include "machine/machine_commands.h"
#include "interp/state.h"
#include "motion/levels/temp_program.h"
#include "motion/maps/map_application.h"
#include "motion/axis_masks.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_writers.h"
#include "motion/feed_rate.h"
#include "motion/motion_queue.h"
#include "motion/move_transform.h"
#include "motion/segment_positions.h"
#include "motion/soft_limits.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/files.h"

namespace {

// SetFeedRate picks its axes by a text mask, so each pass builds one with a single '1' at the
// axis's own position and blanks elsewhere; axis 2 gives two blanks, '1', then blanks. The axis
// count must not exceed the mask length.
void SetupAxisVelocities() {
    const int axes = CMorvexApp::GetAxisCount();
    for (int axis = 0; axis < axes; ++axis) {
        char mask[motion::kFeedMaskLength + 1];
        std::memset(mask, ' ', motion::kFeedMaskLength);
        mask[motion::kFeedMaskLength] = '\0';
        mask[axis] = '1';
        SetFeedRate(mask, g_AxisVelocity[axis], motion::kFeedRapid);
        // The rate is set before the lock is written. Only a g_RapidLock of exactly 1 locks the
        // rapid rate; any other value clears the lock.
        g_AxisFeedLock[motion::kFeedRapid][axis] = g_RapidLock == 1 ? motion::kFeedLocked : 0;
        SetFeedRate(mask, g_AxisDefaultFeed[axis], motion::kFeedNormal);
    }
}

// The stored machine position in steps, with the corrections of the maps in effect, so
// the card starts where the planner will believe it stands.
void SetStartingAxisPositions() {
    const int axes = CMorvexApp::GetAxisCount();
    int32_t corrected[app::kMaxAxes] = {};
    // The maps are applied once for the whole set of axes, before the loop, and not axis by axis.
    ApplyCompensationMaps(g_AxisSegmentEnd, g_StepsPerUnit, corrected);
    for (int axis = 0; axis < axes; ++axis) {
        const int32_t steps = corrected[axis];
        // Start and end of the current segment get the same value, so the planner begins at rest
        // on this point. The block gets that value too; if the two differed, the first move would
        // be off by the difference.
        g_SegmentEndSteps[axis] = steps;
        g_SegmentStartSteps[axis] = steps;
        Store(g_SharedMemory, shm::AxisPosition, axis, steps);
    }
}

}  // namespace

// The file is opened only to prove that it can be read and is closed again at once. Both
// OpenCardLink and MachineStartup call this, and the box is shown here, so they just return their
// failure.
bool MachineIniOpens() {
    FILE* settings = OpenFileShared(app::kMachineIniFile, "r");
    if (settings == nullptr) {
        ShowStartupBox("Could not find configuration file Morvex.ini.",
                       "The program will not run without this file.", true);
        return false;
    }
    CloseFileShared(settings);
    return true;
}

int MachineStartup() {
    AllocDisplayQueue();
    ResetAxisGroups();
    // The defaults have to go in before LoadMachineIni, which then writes over them. Called after
    // it, they would wipe out what the file had set.
    SetDefaultSettings();
    SetDefaultAxisParameters();
    ResetMotionMode();

    WriteStartupLog("Checking main program directory...\n", 0);
    // A space anywhere in the full path counts, also in a parent folder: "/home/shop floor/mill"
    // is refused.
    if (std::strchr(g_ProgramFolder, ' ') != nullptr) {
        ShowStartupBox("The Morvex program directory name can not include spaces.",
                       "Please rename the program directory or install to a new location.",
                       true);
        return 0;
    }
    WriteStartupLog("Initializing variables...\n", 0);
    ResetIoImage();

    WriteStartupLog("Loading MORVEX.INI...\n", 0);
    if (!MachineIniOpens()) {
        return 0;
    }
    LoadMachineIni(app::kMachineIniFile);

    WriteStartupLog("Setting up axis velocities...\n", 0);
    // Uses the axis velocities, default feeds and rapid lock, so it has to wait until the settings
    // file has been loaded.
    SetupAxisVelocities();
    // Only the card's own D/A type loads this map. The PWM map below is tested separately, so a
    // machine may load both, one or neither.
    if (g_DacConfigured != 0 && g_DacType == app::kDacCard) {
        WriteStartupLog("Loading D/A mapping...\n", 0);
        LoadDacMap();
    }
    if (g_PwmDacConfigured != 0) {
        WriteStartupLog("Loading PWM D/A mapping...\n", 0);
        LoadPwmDacMap();
    }

    WriteStartupLog("Opening temporary files...\n", 0);
    // Every arc and every generated program runs through it: without it the machine
    // would fail each one.
    if (OpenTempProgram() == nullptr) {
        ShowStartupBox("Could not open the temporary program file CNC.TMP.",
                       "Check that the program folder can be written and that no other program uses it.", true);
        return 0;
    }
    g_LineError = 0;
    WriteStartupLog("Loading commands...\n", 0);
    // Registration stops at the first group that fails, so the later groups are then not
    // registered, and the same box serves all three.
    if (RegisterBuiltinCommands() == 0 || RegisterMachineCommands() == 0 ||
        RegisterDigitizeCommands() == 0) {
        ShowStartupBox("Memory Allocation Failed.", true);
        return 0;
    }
    InstallIoImageHandlers();
    g_CloseBitmapHook = CloseBitmap;
    WriteStartupLog("Loading macros...\n", 0);
    LoadMacroFile();
    WriteStartupLog("Setting up internal axis mapping...\n", 0);
    ResetAxisMapping();
    WriteStartupLog("Clearing command buffer...\n", 0);
    ResetMotionQueue();
    WriteStartupLog("Setting up user software limits...\n", 0);
    // Mode 1 starts with the fences on, mode 2 with them off; any other mode leaves them
    // as the defaults and the settings file put them.
    if (g_SoftLimitMode == 1) {
        EnableSoftLimits(1);
    } else if (g_SoftLimitMode == 2) {
        EnableSoftLimits(0);
    }
    WriteStartupLog("Loading user data (POS) files...\n", 0);
    // Must precede SetStartingAxisPositions, which turns the stored positions into steps. In the
    // other order the card would start from positions that had not been loaded yet.
    g_Positions.LoadUserDataFiles();
    WriteStartupLog("Setting starting axis positions...\n", 0);
    SetStartingAxisPositions();
    WriteStartupLog("Initializing display buffer...\n", 0);
    // Comes last so that the first display shows the loaded positions. It depends on the queue
    // allocated at the top of this function.
    WriteDisplayAll();
    return 1;
}
