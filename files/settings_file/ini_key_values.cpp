// Value readings shared by the settings key handlers.
#include "files/settings_file/ini_key_values.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "motion/state.h"
#include "platform/c_numbers.h"

IniArguments::IniArguments(MachineIniReader& reader, const char* spec) : spec_(spec) {
    const int lineError = g_LineError;
    // Slots follow the order of the letters in `spec`: with "RF", R is slot 0 and F slot 1.
    char** slots = ParseArguments(reader.value, spec);
    if (slots == nullptr) {
        g_LineError = lineError;
        reader.Refuse();
        return;
    }
    // Copies the pointers, not the texts they point to.
    std::copy(slots, slots + interp::kArgumentSlotCount, slots_);
}

const char* IniArguments::Text(char letter) const {
    const char* place = std::strchr(spec_, letter);
    // The '\0' test is needed because strchr finds the terminator of the spec and would return a
    // place just past its last letter.
    if (letter == '\0' || place == nullptr || place - spec_ >= interp::kArgumentSlotCount) {
        return nullptr;
    }
    return slots_[place - spec_];
}

float IniArguments::Float(char letter, float absent) const {
    const char* text = Text(letter);
    return text != nullptr ? platform::ReadCFloat(text) : absent;
}

int IniArguments::Int(char letter, int absent) const {
    const char* text = Text(letter);
    if (text == nullptr) return absent;
    // A text without leading digits reads as 0, not as `absent`. The clamp matters where long is
    // wider than int, so that a huge number stops at the int limit instead of being cut to its low
    // bits.
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

AppDriverSharedMemory* IniBlock(MachineIniReader& reader) {
    if (g_SharedMemory == nullptr) reader.Refuse();
    return g_SharedMemory;
}

int IniAxisSlot(MachineIniReader& reader) {
    if (reader.axisSlot < 0 || reader.axisSlot >= app::kMaxAxes) {
        reader.Refuse();
        return -1;
    }
    return reader.axisSlot;
}
