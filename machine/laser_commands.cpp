// The laser and raster commands: the vector laser's switch, power and pulses, the raster
// settings, and the bitmap engraving start.
//
// Every command here but L249.1 waits for the machine ("$" deferral): the laser mode
// switch goes to the driver at once, outside the order of the queued records, so it must
// not overtake the moves before it.
#include "machine/laser_commands.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_converters.h"
#include "data/settings/settings_laser.h"
#include "data/state/run_state.h"
#include "import/bitmap_engrave.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/bitmap_raster.h"
#include "machine/deferred_stage.h"
#include "machine/pump_commands.h"
#include "motion/cardlink/card_link.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_writers.h"
#include "motion/file_restart.h"
#include "motion/levels/sub_files.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "platform/files.h"

namespace {

constexpr double kFramingDwellS = 1.0;
constexpr float kDefaultPulseS = 0.1f;
constexpr double kFraction24 = 16'777'216.0;
constexpr int kLaserOff = 0;
constexpr int kLaserOn = 1;
constexpr int kLaserPulse = 3;
constexpr float kLowestPercent = 1.0f;
constexpr float kHighestPercent = 100.0f;
constexpr int kKeepSetting = -1;

bool Previewing() { return g_PreviewMode.load() != 0; }

bool LaserEnabled() { return g_SharedMemory != nullptr && Load(g_SharedMemory, shm::VectorLaserEnabled) != 0; }

// The View pass before a restart keeps the last laser switch, to repeat it before the
// restart line: the command and its words.
void RecordRestartLaser(const char* code, const char* text) {
    if (g_PreviewMode.load() != motion::kRunModeRestartView) return;
    std::string command(code);
    const char* words = text;
    while (*words == ' ') ++words;
    if (*words != '\0') command += std::string(" ") + words;
    g_FileRestart.RecordLaserCommand(command.c_str());
}

// The parse stage of a deferred command: false when it deferred, failed or found the laser
// missing; else the letters are in g_CommandValues.
bool ParseLaserLetters(char* text, const char* prefix, const char* letters, bool deviceCheck) {
    if (!ParseStageDue(text, prefix)) return false;
    const int count = static_cast<int>(std::strlen(letters));
    if (count > 0 && ParseArguments(text, letters) == nullptr) return false;
    StoreArgumentValues(count);
    if (deviceCheck && !LaserEnabled()) {
        g_LineError = machine::kErrorDeviceNotEnabled;
        return false;
    }
    return true;
}

// Whether the execute stage acts: not on the deferring pass, nor after an error, nor (for
// the commands that only act on a machine) while previewing.
bool ExecuteDue(bool alsoPreviewing) {
    return g_LineError == 0 && !IsCommandDeferred() && (alsoPreviewing || !Previewing());
}

void SetLaserState(int state) {
    g_LaserMode = state;
    g_LaserOn = state == kLaserOn ? 1 : 0;
    WriteDisplayLaserState(state);
}

void QueueLaserPower(float percent, std::int32_t spacing, std::int32_t length) {
    WriteDisplayLaserPower(percent);
    QueueCommandRecord(machine::kCommandLaserPower, LaserPowerCount(percent), spacing, length, 0, 0,
                       DisplayWritePosition());
}

// The image path of L252 to L255: a name with a folder in it is a path, any other lies in
// the work folder.
void StoreImageName(char* text) {
    const char* name = text;
    while (*name == ' ' || *name == '\t') ++name;
    std::string path(name, std::strlen(name));
    text[0] = '\0';
    if (path.empty()) {
        g_LineError = interp::kErrorParameterNotSpecified;
        return;
    }
    if (!LaserEnabled()) {
        g_LineError = machine::kErrorDeviceNotEnabled;
        return;
    }
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    if (path.find('/') == std::string::npos && path.find(':') == std::string::npos) {
        path = platform::JoinPath(g_WorkFolder, path);
    }
    // A path the block's image field cannot hold whole is refused, never cut.
    if (path.size() >= static_cast<std::size_t>(raster::kImagePathSize) || !g_BitmapEngrave.SetFileName(path.c_str())) {
        SetFileNotFoundError(path.c_str());
    }
}

void EngraveCommand(char* text, const char* prefix, int direction) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (ParseStageDue(text, prefix)) StoreImageName(text);
        return;
    }
    if (!ExecuteDue(true)) return;
    StartBitmapEngrave(direction);
}

void DirectionCommand(char* text, const char* prefix, int direction) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseStageDue(text, prefix);
        return;
    }
    if (ExecuteDue(false)) g_BitmapEngrave.SetDirection(direction);
}

}  // namespace

void CmdL249(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseLaserLetters(text, "l249$", "PI", true)) return;
        float& p = g_CommandValues[0];
        if (Given(p)) p = std::fmin(std::fmax(p, kLowestPercent), kHighestPercent);
        return;
    }
    if (!ExecuteDue(true)) return;
    if (Given(g_CommandValues[0])) QueueLaserPower(g_CommandValues[0], kKeepSetting, 0);
    if (Given(g_CommandValues[1])) g_BitmapEngrave.SetInvert(IntValue(g_CommandValues[1]));
}

void CmdL249_1(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (ParseArguments(text, "F") == nullptr) return;
        StoreArgumentValues(1);
        if (!LaserEnabled()) g_LineError = machine::kErrorDeviceNotEnabled;
        return;
    }
    if (ExecuteDue(true) && Given(g_CommandValues[0])) g_LaserPowerRatio = g_CommandValues[0];
}

void CmdL250(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (ParseLaserLetters(text, "l250$", "", true)) RecordRestartLaser("L250", "");
        return;
    }
    if (!ExecuteDue(false)) return;
    QueueDwellSeconds(kFramingDwellS);
    g_DriverLink.SetVectorLaserMode(0);
    SetLaserState(kLaserOff);
}

void CmdL251(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        RecordRestartLaser("L251", text);
        if (!ParseLaserLetters(text, "l251$", "PDL", true)) return;
        const float p = g_CommandValues[0];
        if (Given(p) && !(p > 0.0f && p <= kHighestPercent)) {
            g_LineError = machine::kErrorParameterOutOfRange;
            return;
        }
        float& d = g_CommandValues[1];
        if (!Given(d)) d = 0.0f;
        if (!Given(g_CommandValues[2])) g_CommandValues[2] = d / 2.0f;
        return;
    }
    if (!ExecuteDue(false)) return;
    QueueDwellSeconds(kFramingDwellS);
    g_DriverLink.SetVectorLaserMode(1);
    SetLaserState(kLaserOn);
    if (!Given(g_CommandValues[0])) return;
    QueueLaserPower(g_CommandValues[0], static_cast<std::int32_t>(kFraction24 * g_CommandValues[1]),
                    static_cast<std::int32_t>(kFraction24 * g_CommandValues[2]));
}

void CmdL251_1(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        RecordRestartLaser("L251.1", text);
        if (!ParseLaserLetters(text, "l251.1$", "D", true)) return;
        if (!Given(g_CommandValues[0])) g_CommandValues[0] = kDefaultPulseS;
        return;
    }
    if (!ExecuteDue(false)) return;
    QueueDwellSeconds(kFramingDwellS);
    g_DriverLink.SetVectorLaserMode(1);
    const int remembered = g_LaserMode;
    g_LaserMode = kLaserPulse;
    QueueDwellSeconds(g_CommandValues[0]);
    g_LaserMode = remembered;
    QueueDwellSeconds(kFramingDwellS);
    if (remembered == kLaserOff) g_DriverLink.SetVectorLaserMode(0);
}

void CmdL252(char* text) { EngraveCommand(text, "l252$", 0); }
void CmdL253(char* text) { EngraveCommand(text, "l253$", 1); }
void CmdL254(char* text) { EngraveCommand(text, "l254$", 2); }
void CmdL255(char* text) { EngraveCommand(text, "l255$", 3); }

void CmdL252_1(char* text) { DirectionCommand(text, "l252.1$", 0); }
void CmdL253_1(char* text) { DirectionCommand(text, "l253.1$", 1); }
void CmdL254_1(char* text) { DirectionCommand(text, "l254.1$", 2); }
void CmdL255_1(char* text) { DirectionCommand(text, "l255.1$", 3); }

void CmdL256(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseLaserLetters(text, "l256$", "OSR", false)) return;
        float& s = g_CommandValues[1];
        if (Given(s) && IntValue(s) != 0 && IntValue(s) != 1) {
            s = interp::kUnsetValue;
            g_LineError = machine::kErrorParameterOutOfRange;
        }
        return;
    }
    if (!ExecuteDue(true)) return;
    if (Given(g_CommandValues[0]) && g_SharedMemory != nullptr) {
        Store(g_SharedMemory, shm::RasterRunUp, IntValue(g_CommandValues[0]));
    }
    if (Given(g_CommandValues[1])) g_BitmapEngrave.SetTrimBlanks(IntValue(g_CommandValues[1]));
    if (Given(g_CommandValues[2])) g_BitmapEngrave.SetRotaryRadius(std::fabs(g_CommandValues[2]));
}
