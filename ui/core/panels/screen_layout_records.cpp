// The records of the screen layout file and what each sets.
#include "ui/core/panels/screen_layout_records.h"

#include <strings.h>

#include <cstdlib>
#include <optional>

#include "data/settings/settings_screen.h"

namespace uicore {
namespace {

// Applies one split line of the layout file to the global layout, the extras or the element lists.
// ApplyLayoutRecord picks a handler by the first field, and Display and Viewer pick again by the
// second, all without regard to case. A handler returns false for a line it cannot accept, which
// ends the reading; settings written before that point remain. Most handlers therefore test that
// their fields are present before they write.
bool Is(const std::string& text, const char* word) { return strcasecmp(text.c_str(), word) == 0; }

// An absent field and a text that is no number both give 0, so callers that must tell them apart
// ask Has or present first.
int Number(const LayoutFields& f, int i) { return f.present[i] ? std::atoi(f.text[i].c_str()) : 0; }

// Whether fields first to last are all written.
bool Has(const LayoutFields& f, int first, int last) {
    for (int i = first; i <= last; ++i) {
        if (!f.present[i]) return false;
    }
    return true;
}

// A colour of fields first to first + 2, from the low byte of each.
int Colour(const LayoutFields& f, int first) {
    // The first field lands in the lowest byte: 255, 128, 0 gives 255 + 32768 = 33023. Only the
    // low byte counts, so 300 acts as 44.
    return (Number(f, first) & 0xFF) + (Number(f, first + 1) & 0xFF) * 256 + (Number(f, first + 2) & 0xFF) * 65536;
}

// Below 51 a panel side becomes 50.
int PanelSide(int value) { return value < 51 ? 50 : value; }

bool Place(const LayoutFields& f, SideWindowPlace& place) {
    // Without both coordinates the window goes off, even if an earlier record placed it, and the
    // old x and y stay.
    place.on = Has(f, 2, 3);
    if (place.on) {
        place.x = Number(f, 2);
        place.y = Number(f, 3);
    }
    return place.on;
}

// The side windows' records; nothing when `what` names none of them.
std::optional<bool> SideWindow(const LayoutFields& f, LayoutContext& c) {
    const std::string& what = f.text[1];
    ScreenLayoutExtras& x = c.extras;
    if (Is(what, "StoredPosition")) {
        const bool ok = Place(f, x.storedPositions);
        if (ok) {
            // The place is also kept in the global layout record, so both copies must change
            // together.
            g_ScreenLayout.wordsAfterRects[0] = x.storedPositions.x;
            g_ScreenLayout.wordsAfterRects[1] = x.storedPositions.y;
        }
        return ok;
    }
    if (Is(what, "JobWindow")) return Place(f, x.jobWindow);
    if (Is(what, "JobCountWindow")) return Place(f, x.jobCountWindow);
    if (Is(what, "CounterWindow")) {
        const int index = Number(f, 4);
        // Number gives 0 for an absent index, so Has is what stops such a record from taking
        // counter 0. Fields 10, 20, 3 and a label set counters[3] at (10, 20).
        if (!Has(f, 2, 5) || index < 0 || index >= kCounterWindows) return false;
        x.counters[index] = {true, Number(f, 2), Number(f, 3), f.text[5].substr(0, kCounterLabelSize)};
        return true;
    }
    if (Is(what, "ADMonitor")) {
        // With the option off the record is accepted unread, so even one without a place does not
        // end the reading.
        if (!c.switches.adMonitorOption) return true;
        if (!Place(f, x.adMonitor)) return false;
        // These two are optional; when absent they become 0 and do not keep an earlier value.
        x.adOptions[0] = Number(f, 4);
        x.adOptions[1] = Number(f, 5);
        return true;
    }
    // A missing place both clears the given switch and makes the line a bad one.
    auto heightWindow = [&](SideWindowPlace& place, int* option) {
        if (Place(f, place)) return true;
        if (option != nullptr) *option = 0;
        return false;
    };
    if (Is(what, "THCWindow")) {
        // Two switches belong to this window. The wanted flag is cleared here, and heightWindow
        // repeats the same Place test for the enabled flag.
        if (!Place(f, x.thcWindow) && c.switches.thcPanelWanted != nullptr) *c.switches.thcPanelWanted = 0;
        return heightWindow(x.thcWindow, c.switches.thcEnabled);
    }
    if (Is(what, "AGasWindow")) return heightWindow(x.agasWindow, c.switches.gasConsoleOn);
    if (Is(what, "LHCWindow")) return heightWindow(x.lhcWindow, c.switches.lhcOn);
    // No value means the name belongs to no side window, and Display goes on with its own names;
    // false would mean a bad record.
    return std::nullopt;
}

bool Display(const LayoutFields& f, LayoutContext& c) {
    const std::string& what = f.text[1];
    ScreenLayoutExtras& x = c.extras;
    // Once a side window's name matches, its answer is final, good or bad.
    if (const std::optional<bool> side = SideWindow(f, c)) return *side;
    if (Is(what, "Main Color")) {
        if (!Has(f, 2, 4)) return false;
        g_ScreenLayout.backgroundColour = Colour(f, 2);
        return true;
    }
    if (Is(what, "Title")) {
        if (!f.present[2]) return false;
        g_WindowTitle = f.text[2];
        return true;
    }
    if (Is(what, "Main Window")) {
        ScreenRect& r = g_ScreenLayout.rects[kLayoutMainWindowRect];
        // Each side is taken on its own, so a record lacking one still sets the others before it
        // is reported as bad.
        if (f.present[2]) r.left = Number(f, 2);
        if (f.present[3]) r.top = Number(f, 3);
        if (f.present[4]) r.right = Number(f, 4);
        if (f.present[5]) r.bottom = Number(f, 5);
        if (f.present[6]) x.frontOption = Number(f, 6);
        return Has(f, 2, 5);
    }
    if (Is(what, "ButtonSet")) {
        if (!Has(f, 2, 5)) return false;
        g_ScreenLayout.rects[kButtonSetRect] = {Number(f, 2) + 5, Number(f, 3), Number(f, 4), Number(f, 5)};
        return true;
    }
    if (Is(what, "Command")) {
        if (!Has(f, 2, 5)) return false;
        if (f.present[6]) x.commandOption = Number(f, 6);
        g_ScreenLayout.rects[kLayoutCommandRect] = {Number(f, 2) + 2, Number(f, 3) + 2, Number(f, 4), Number(f, 5)};
        return true;
    }
    if (Is(what, "Position")) {
        if (!Has(f, 2, 5)) return false;
        // Fields 100, 40, 30, 200 store 102, 42, 50, 200.
        g_ScreenLayout.rects[kLayoutPositionRect] = {Number(f, 2) + 2, Number(f, 3) + 2, PanelSide(Number(f, 4)),
                                                     PanelSide(Number(f, 5))};
        int* options = g_ScreenLayout.options;
        for (int i = 0; i < 5; ++i) {
            // Absent options keep their earlier values, and the two corrections below then apply
            // to those as well.
            if (f.present[6 + i]) options[i] = Number(f, 6 + i);
        }
        // Out of range falls back to 3 and not to the nearest limit, so 5 becomes 3. The next
        // option is held to its nearest limit, so 7 becomes 2.
        if (options[1] < 2 || options[1] > 4) options[1] = 3;
        options[2] = options[2] < 0 ? 0 : (options[2] > 2 ? 2 : options[2]);
        return true;
    }
    if (Is(what, "Viewer")) {
        // Without table extents the record is accepted but has no effect: the pane is not enabled
        // and path drawing is not restored.
        if (!c.switches.tableExtentsSet) return true;
        if (!Has(f, 2, 5)) return false;
        g_ScreenLayout.rects[kLayoutViewerRect] = {Number(f, 2) + 2, Number(f, 3) + 2, PanelSide(Number(f, 4)),
                                                   PanelSide(Number(f, 5))};
        // A written spacing below 1 becomes 0, while an absent one leaves the value as it was, -1
        // by default.
        if (f.present[6]) x.gridSpacing = Number(f, 6) < 1 ? 0 : Number(f, 6);
        x.paneEnabled = true;
        // Gives back the value saved before the first line was read.
        if (c.switches.pathDrawing != nullptr) *c.switches.pathDrawing = c.savedPathDrawing;
        return true;
    }
    if (Is(what, "Box Color") || Is(what, "Text Color")) {
        if (!Has(f, 2, 4)) return false;
        // Words 0 and 1 are set here and word 2 by Borders, which is why the path view's items
        // start at 3.
        g_ScreenLayout.colours[Is(what, "Box Color") ? 0 : 1] = Colour(f, 2);
        return true;
    }
    if (Is(what, "Borders")) {
        if (!f.present[2]) return false;
        g_ScreenLayout.colours[2] = Number(f, 2);
        return true;
    }
    // An unknown or absent second field makes the line bad.
    return false;
}

// The drawing items of the path view: their colour word (after box, text and borders),
// their pen word and their width word; -1 where the item has none.
struct ViewerItem {
    const char* name;
    int colour;
    int pen;
    int width;
};
// The numbers are positions in the arrays of g_ScreenLayout. PosIndicator has a pen but no width,
// so from Local on the width index is one behind the pen index.
constexpr ViewerItem kViewerItems[] = {
    {"Table", 3, 0, 0},       {"FeedLine", 4, 1, 1},  {"RapidLine", 5, 2, 2}, {"PreFeedLine", 6, 3, 3},
    {"PreRapidLine", 7, 4, 4}, {"BackGround", 8, -1, -1}, {"Grid", 9, 5, 5}, {"PosIndicator", 10, 6, -1},
    {"Local", 11, 7, 6},      {"Material", 12, 8, 7},
};
constexpr int kDottedPen = 2;

bool Viewer(const LayoutFields& f) {
    for (const ViewerItem& item : kViewerItems) {
        if (!Is(f.text[1], item.name)) continue;
        // The item's indexes decide which fields it needs: 2 to 6 with a width, 2 to 5 with only a
        // pen, 2 to 4 with a colour alone. Each branch tests before it writes, so a bad line
        // changes none of the item's words.
        if (item.width >= 0) {
            if (!Has(f, 2, 6)) return false;
            // Here 1 is stored as kDottedPen and any other number as 0; the pen-only branch stores
            // 0 or 1 unchanged and refuses the rest.
            g_ScreenLayout.colourKinds[item.pen] = Number(f, 5) == 1 ? kDottedPen : 0;
            g_ScreenLayout.colourSwitches[item.width] = Number(f, 6);
        } else if (item.pen >= 0) {
            const int kind = Number(f, 5);
            if (!Has(f, 2, 5) || kind < 0 || kind > 1) return false;
            g_ScreenLayout.colourKinds[item.pen] = kind;
        } else if (!Has(f, 2, 4)) {
            return false;
        }
        g_ScreenLayout.colours[item.colour] = Colour(f, 2);
        return true;
    }
    return false;
}

// One body serves both lamp lists. Absent fields read as 0, so IsValid also catches a missing
// input or colour scheme; field 1 must be 0 or absent. Only an accepted lamp joins the list.
template <typename Lamp>
bool InputLamp(const LayoutFields& f, std::vector<Lamp>& list) {
    Lamp lamp;
    lamp.reserved = Number(f, 1);
    lamp.x = Number(f, 2);
    lamp.y = Number(f, 3);
    lamp.width = Number(f, 4);
    lamp.height = Number(f, 5);
    lamp.input = Number(f, 6);
    lamp.colourScheme = Number(f, 7);
    lamp.text = f.text[8];
    lamp.frameNumber = Number(f, 9);
    if (!lamp.IsValid()) return false;
    list.push_back(lamp);
    return true;
}

bool Element(const LayoutFields& f, ButtonSetRecords& records) {
    ButtonInfo info;
    ResetButtonInfo(info);
    info.type = f.text[0];
    // The order matches fields 1 to 6 of the line; an absent field keeps the default 0.
    int* numbers[] = {&info.x, &info.y, &info.width, &info.height, &info.number, &info.state};
    for (int i = 0; i < 6; ++i) {
        if (f.present[1 + i]) *numbers[i] = Number(f, 1 + i);
    }
    info.firstText = f.text[7];
    info.secondText = f.text[8];
    info.thirdText = f.text[9];
    if (f.present[10]) info.pressKeyCode = Number(f, 10);
    if (f.present[11]) info.releaseKeyCode = Number(f, 11);
    info.firstImage = f.text[12];
    // The second image of an EX type takes field 13 and pushes the frame number to 14. A plain
    // type has its frame number in 13.
    if (ClassifyElement(info.type).extended) {
        info.secondImage = f.text[13];
        if (f.present[14]) info.frameNumber = Number(f, 14);
    } else if (f.present[13]) {
        info.frameNumber = Number(f, 13);
    }
    // No slider list is passed, so a slider's number is checked only against its range.
    if (!info.IsValid()) return false;
    records.elements.push_back(info);
    return true;
}

}  // namespace

bool ApplyLayoutRecord(const LayoutFields& f, LayoutContext& c) {
    const std::string& first = f.text[0];
    if (Is(first, "Icon")) {
        // An Icon line without a name is accepted and keeps the current one.
        if (f.present[1]) c.extras.iconName = f.text[1];
        return true;
    }
    if (Is(first, "Display")) return Display(f, c);
    // Sets the path view's colours and pens; the pane's place comes from a Display line whose
    // second field is Viewer.
    if (Is(first, "Viewer")) return Viewer(f);
    if (Is(first, "AuxIn")) return InputLamp(f, c.records.auxIns);
    if (Is(first, "VirtualIn")) return InputLamp(f, c.records.virtualIns);
    // Any other first field is tried as an element type, so a misspelled record name fails there
    // as an unknown kind.
    return Element(f, c.records);
}

}  // namespace uicore
