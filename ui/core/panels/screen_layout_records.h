// The records of the screen layout file: Icon, Display, Viewer, the input lamps and the
// elements. Used by the reader only.
#pragma once

#include <string>

#include "ui/core/panels/screen_layout.h"

namespace uicore {

// The fields of one line (up to 15), as texts, with which of them were written.
struct LayoutFields {
    std::string text[15];
    bool present[15] = {};
};

struct LayoutContext {
    ScreenLayoutExtras& extras;
    ButtonSetRecords& records;
    const LayoutSwitches& switches;
    int savedPathDrawing;
};

// Applies one line's record; false when the record is bad.
bool ApplyLayoutRecord(const LayoutFields& fields, LayoutContext& context);

}  // namespace uicore
