// The pendant display's text, built from the state the screen shows: the positions of
// the axes in the pendant's slots, override, spindle speed, step and unit. Pure, so the
// pendant thread's refresh and the tests build the same text.
#pragma once

#include <string>

#include "data/settings/settings_devices.h"

inline constexpr int kPendantAxes = 8;

struct PendantDisplayInputs {
    float position[kPendantAxes] = {};     // machine position of each axis, in the current unit
    float workOffset[kPendantAxes] = {};   // as the position panel shows them
    float localOffset[kPendantAxes] = {};
    int feedPercent = 0;
    int spindleRpm = 0;
    int jogMode = 0;
    int unit = 0;
};

struct PendantSlots {
    int count = 0;                        // display slots: 4 for type 1, 5 for type 2
    int axis[app::kPendantPlaces] = {};   // -1 for an empty slot
    int mapped = 0;                       // filled slots
    char letter[app::kPendantPlaces] = {};
};

// The slots from the settings reader's axis map.
PendantSlots PendantSlotsFromSettings(int type);

struct PendantSlotValues {
    float work[app::kPendantPlaces] = {};
    float machine[app::kPendantPlaces] = {};
};

PendantSlotValues PendantSlotValuesOf(const PendantSlots& slots, const PendantDisplayInputs& in);

std::string PendantTextType1(const PendantSlotValues& values, const PendantDisplayInputs& in, float stepValue);
// 59 characters: head field and three lines of the slots from the display page on.
std::string PendantTextType2(const PendantSlots& slots, const PendantSlotValues& values,
                             const PendantDisplayInputs& in, int mode, int displayPage);

// What the display showed last; a refresh sends only when something of it changed.
class PendantShown {
public:
    // True when anything shown differs from the last call (the first call always).
    bool Changed(const PendantSlots& slots, const PendantDisplayInputs& in, float stepValue, int speedClass,
                 int displayPage);

private:
    static constexpr float kUnset = 1e8f;
    float position_[app::kPendantPlaces] = {kUnset, kUnset, kUnset, kUnset, kUnset};
    float workOffset_[app::kPendantPlaces] = {kUnset, kUnset, kUnset, kUnset, kUnset};
    float localOffset_[app::kPendantPlaces] = {kUnset, kUnset, kUnset, kUnset, kUnset};
    float others_[7] = {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
};
