// Settings keys of the vector laser and of bitmap raster engraving.
#include <cstdint>

#include "files/settings_file/ini_key_handlers.h"
#include "files/settings_file/ini_key_values.h"
#include "files/settings_file/ini_letter_list.h"
#include "data/settings/settings_laser.h"
#include "import/bitmap_engrave.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr float kPercent = 100.0f;
constexpr float kFullPower = 100.0f;
constexpr int kLaserSliderLowest = 1;
constexpr int kLaserSliderHighest = 100;

// A fraction or percentage given and not 0, else the full value; one outside (0, full]
// becomes 0 and refuses the line.
float LaserShare(MachineIniReader& reader, char letter, float scale, float full) {
    // A given 0 counts as not given and yields the full value. For D (scale 100, full 1), D50
    // gives 0.5, while D150 gives 1.5 and is refused.
    const float share = LetterGiven(letter) && LetterValue(letter) != 0.0f
                            ? LetterValue(letter) / scale
                            : full;
    // The negated comparison also catches NaN, which would pass a plain "share <= 0" test.
    if (share > full || !(share > 0.0f)) {
        reader.Refuse();
        return 0.0f;
    }
    return share;
}

void SetFixedRunUp(char letter) {
    // Without the letter the run-up chosen by earlier lines stays in force.
    if (LetterGiven(letter)) {
        g_BitmapEngrave.SetRunUp(app::kRunUpFixed, LetterInt(letter), 0, 0, 0, 0);
    }
}

}  // namespace

// Refusing a bad letter does not end the handler: the remaining letters are still applied and the
// laser is still enabled. Only a missing shared block stops it, before anything is read.
void IniLaser(MachineIniReader& reader) {
    AppDriverSharedMemory* block = IniBlock(reader);
    if (block == nullptr) return;
    ReadLetterList(reader.value);
    CBitmapEngrave& raster = g_BitmapEngrave;
    // The raster axes index the axis tables when an image is engraved.
    const int first = LetterGiven('A') ? LetterInt('A') : 0;
    const int second = LetterGiven('B') ? LetterInt('B') : 1;
    // The axes are taken as a pair, so one bad slot leaves both as they were. A line with neither
    // letter selects axes 0 and 1.
    if (IsAxisSlot(first) && IsAxisSlot(second)) {
        raster.SetRasterAxes(first, second);
    } else {
        reader.Refuse();
    }
    if (LetterGiven('R')) raster.SetRotaryRadius(LetterValue('R'));
    // Any other S is passed over without refusing the line.
    if (LetterGiven('S') && (LetterInt('S') == 0 || LetterInt('S') == 1)) {
        raster.SetTrimBlanks(LetterInt('S'));
    }
    if (LetterGiven('M')) raster.SetMinRunUp(LetterValue('M'));
    SetFixedRunUp('O');
    if (LetterGiven('U')) raster.SetStepRoundUp(LetterValue('U') != 0.0f);
    // D is stored as a fraction and P as a percentage: D50 becomes 0.5, P80 stays 80. Either one
    // becomes 0 when out of range.
    g_LaserFeedFraction = LaserShare(reader, 'D', kPercent, 1.0f);
    g_LaserPowerPercent = LaserShare(reader, 'P', 1.0f, kFullPower);
    // The flag is only ever set here; T0 or a missing T does not clear it.
    if (LetterGiven('T') && LetterValue('T') != 0.0f) Store(block, shm::VectorLaserTwoLevel, 1);
    Store(block, shm::VectorLaserEnabled, 1);
    g_LaserConfigured = 1;
    // Must follow the power assignment above, since the slider starts from it. The cast drops the
    // fraction, so 62.5 starts at 62.
    g_LaserSlider = {1, static_cast<int>(g_LaserPowerPercent), kLaserSliderLowest,
                     kLaserSliderHighest};
}

void IniBmpMargin(MachineIniReader& reader) { g_BitmapEngrave.SetMinRunUp(reader.floatValue); }

void IniBmpSet(MachineIniReader& reader) {
    AppDriverSharedMemory* block = IniBlock(reader);
    if (block == nullptr) return;
    ReadLetterList(reader.value);
    if (LetterGiven('M')) g_BitmapEngrave.SetMinRunUp(LetterValue('M'));
    SetFixedRunUp('O');
    // Enables the vector laser in the shared block only; g_LaserConfigured and the slider are left
    // to IniLaser.
    Store(block, shm::VectorLaserEnabled, 1);
}

void IniBmpOffset(MachineIniReader& reader) {
    ReadLetterList(reader.value);
    // All four letters are needed; a line lacking one changes nothing and is not refused.
    if (LetterGiven('L') && LetterGiven('H') && LetterGiven('S') && LetterGiven('F')) {
        // The run-up between equal speeds would divide by their difference.
        if (LetterInt('S') == LetterInt('F')) {
            reader.Refuse();
            return;
        }
        g_BitmapEngrave.SetRunUp(app::kRunUpBySpeed, 0, LetterInt('L'), LetterInt('H'),
                                 LetterInt('S'), LetterInt('F'));
    }
}

void IniBmpStart(MachineIniReader& reader) { g_BitmapEngrave.SetStartCommand(reader.value); }

void IniBmpEnd(MachineIniReader& reader) { g_BitmapEngrave.SetEndCommand(reader.value); }
