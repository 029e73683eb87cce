// Settings keys of the laser-probe scanner and the touch-probe scan.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "files/settings_file/ini_key_handlers.h"
#include "files/settings_file/ini_key_values.h"
#include "files/settings_file/ini_letter_list.h"
#include "data/settings/settings_laser.h"
#include "data/shared/shared_fields.h"

namespace {

// The card's step lines: a tick command carries one bit per line.
constexpr int kStepLineCount = 6;
constexpr int kFirstProbeInput = 1;

// Each line's offsets add to the ones before; a sum past the int range stays at its bound
// rather than wrapping to the far side of the table.
int AddHeld(int sum, int add) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{sum} + add, INT_MIN, INT_MAX));
}

// Letters stored when given, each held to its bounds whether given or not.
void ReadScannerValues(LaserScanSettings& scanner) {
    if (LetterGiven('M')) scanner.overTravel = LetterValue('M');
    if (LetterGiven('U')) scanner.overTravelFactor = LetterValue('U');
    if (LetterGiven('W')) scanner.overTravelPoints = LetterInt('W');
    if (LetterGiven('A')) scanner.scanAxis = LetterInt('A');
    if (LetterGiven('R')) scanner.rotaryAxis = LetterInt('R');
    scanner.rotationSign = LetterGiven('O') ? LetterInt('O') : 1;
    if (LetterGiven('F')) scanner.postProcess = LetterInt('F');
    if (LetterGiven('V')) scanner.strictCount = LetterInt('V');
    if (LetterGiven('L')) scanner.restoreAcquisition = LetterInt('L');
    if (LetterGiven('D')) scanner.d = LetterInt('D');
    scanner.overTravel = std::max(scanner.overTravel, 0.0f);
    scanner.overTravelFactor = std::max(scanner.overTravelFactor, 1.0f);
    scanner.overTravelPoints = std::max(scanner.overTravelPoints, 0);
    if (scanner.scanAxis != 0 && scanner.scanAxis != 1) scanner.scanAxis = 0;
    if (scanner.rotationSign != 1 && scanner.rotationSign != -1) scanner.rotationSign = 1;
}

}  // namespace

// The sync channel is a step line of the card: its bit goes into tick commands and it
// indexes the per-axis step line table, so a channel past the step lines is refused and
// the line changes nothing.
void IniLaserScan(MachineIniReader& reader) {
    AppDriverSharedMemory* block = IniBlock(reader);
    if (block == nullptr) return;
    ReadLetterList(reader.value);
    const int channel = LetterGiven('S') ? LetterInt('S') : app::kDefaultScanSyncChannel;
    if (channel < 0 || channel >= kStepLineCount) {
        reader.Refuse();
        return;
    }
    LaserScanSettings& scanner = g_LaserScanSettings;
    Store(block, shm::ScannerPresent, 1);
    if (LetterGiven('T')) scanner.counterKind = LetterInt('T');
    scanner.syncChannel = channel;
    Store(block, shm::OutputFreqBit, 1 << channel);
    if (LetterGiven('P')) {
        scanner.triggerFlag = LetterInt('P');
        if (scanner.triggerFlag != 0) {
            Store(block, shm::AxisStepActiveHigh, channel, std::uint8_t{1});
        }
    }
    if (LetterGiven('X')) scanner.x = AddHeld(scanner.x, LetterInt('X'));
    if (LetterGiven('Y')) scanner.y = AddHeld(scanner.y, LetterInt('Y'));
    ReadScannerValues(scanner);
}

void IniScan(MachineIniReader& reader) {
    AppDriverSharedMemory* block = IniBlock(reader);
    if (block == nullptr) return;
    const IniArguments letters(reader, "TACSHFPRDUOL");
    const int type = letters.Int('T', 0);
    if (type < app::kScanTypeFirst || type > app::kScanTypeLast) {
        g_ScanType = 0;
        reader.Refuse();
        return;
    }
    g_ScanType = static_cast<std::uint8_t>(type);
    // The probe axis and input index the engine's axis and input tables.
    if (letters.Has('A')) {
        if (IsAxisSlot(letters.Int('A', 0))) {
            Store(block, shm::ProbeAxis, letters.Int('A', 0));
        } else {
            reader.Refuse();
        }
    }
    // Without C the probe keeps the input it has, as without A it keeps its axis.
    if (letters.Has('C')) {
        const int input = letters.Int('C', 0);
        if (input >= kFirstProbeInput && input <= app::kIoInputCount) {
            Store(block, shm::ProbeInput, static_cast<std::uint8_t>(input - 1));
        } else {
            reader.Refuse();
        }
    }
    if (letters.Has('S')) {
        const long long ticks = 2LL * letters.Int('S', 0) - 2;
        Store(block, shm::StopSpeedLimit,
              static_cast<int>(std::clamp<long long>(ticks, app::kMinStopSpeedLimit, INT_MAX)));
    }
    ProbeSettings& probe = g_ProbeSettings;
    probe.h = letters.Float('H', probe.h);
    probe.f = letters.Float('F', probe.f);
    probe.p = letters.Float('P', probe.p);
    probe.r = letters.Float('R', probe.r);
    probe.l = letters.Float('L', probe.l);
    if (letters.Has('D')) Store(block, shm::ProbeDebounce, std::max(letters.Int('D', 0), 0));
    if (letters.Has('U')) probe.optionU = std::max(letters.Int('U', 0), 0);
    if (letters.Has('O')) {
        const int direction = letters.Int('O', 0);
        if (direction == 1 || direction == -1) {
            probe.direction = direction;
        } else {
            reader.Refuse();
        }
    }
}

void IniFsLock(MachineIniReader& reader) { g_FrameScanLock = reader.intValue; }
