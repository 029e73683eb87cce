// Settings keys of the outputs that follow the feed: the automatic output, the output
// per feed, and the feed-following timer output.
#include <algorithm>

#include "files/settings_file/ini_key_handlers.h"
#include "files/settings_file/ini_key_values.h"
#include "files/settings_file/ini_letter_list.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_outputs.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr float kPercent = 100.0f;
constexpr int kLastTimerMode = 3;
constexpr float kMaxTimerPercent = 99.0f;
constexpr float kDefaultHighFeed = 1000.0f;
constexpr int kDefaultTimerB = 1000;

// Automatic output fallbacks.
constexpr float kDefaultAuxDelay = 0.25f;

float TimerPercent(float value) {
    return value >= 0.0f && value <= kMaxTimerPercent ? value : 0.0f;
}

}  // namespace

void IniAutoAux(MachineIniReader& reader) {
    const IniArguments letters(reader, "CISETADMKV");
    const int output = letters.Int('C', -1);
    const int enabled = letters.Int('I', 0);
    // A line that fails leaves no output to switch: every value takes its fallback.
    const bool good = letters.Has('C') && output >= 0 && output <= app::kIoOutputCount &&
                      (enabled == 0 || enabled == 1);
    if (!good) reader.Refuse();
    const auto value = [&](char letter, float fallback) {
        return good ? letters.Float(letter, fallback) : fallback;
    };
    const auto integer = [&](char letter, int fallback) {
        return good ? letters.Int(letter, fallback) : fallback;
    };
    g_AutoAux = {integer('C', 0),
                 integer('I', 0),
                 value('S', kDefaultAuxDelay),
                 value('E', kDefaultAuxDelay),
                 integer('T', 0),
                 value('A', 0.0f),
                 value('D', 0.0f),
                 integer('M', 1),
                 integer('K', 0),
                 integer('V', 0)};
}

void IniAuxOutVel(MachineIniReader& reader) {
    g_AuxPerFeed = std::clamp(reader.floatValue / kPercent, 0.0f, 1.0f);
}

// The timer's rate is interpolated between the low and the high feed, so the two must
// differ; a line with equal feeds is refused like one with a bad mode.
void IniPumpCont(MachineIniReader& reader) {
    ReadLetterList(reader.value);
    const int mode = LetterGiven('T') ? LetterInt('T') : -1;
    const float low = LetterGiven('L') ? LetterValue('L') : 0.0f;
    const float high = LetterGiven('H') ? LetterValue('H') : kDefaultHighFeed;
    if (mode < 0 || mode > kLastTimerMode || low == high) {
        g_FeedTimer.mode = -1;
        reader.Refuse();
        return;
    }
    AppDriverSharedMemory* block = IniBlock(reader);
    if (block == nullptr) return;
    FeedTimerSettings& timer = g_FeedTimer;
    timer.mode = mode;
    Store(block, shm::TimerClockMode, mode);
    timer.l = low;
    timer.h = high;
    if (mode == kLastTimerMode) {
        timer.a = std::max(LetterGiven('A') ? LetterInt('A') : 1, 1);
        timer.b = LetterGiven('B') ? LetterInt('B') : kDefaultTimerB;
    }
    timer.enabled = 1;
    Store(block, shm::FeedTimerEnabled, 1);
    if (mode == 1) timer.modeOne = 1;
    timer.i = TimerPercent(LetterGiven('I') ? LetterValue('I') : 0.0f);
    timer.r = TimerPercent(LetterGiven('R') ? LetterValue('R') : 0.0f);
}
