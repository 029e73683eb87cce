// Reading the screen layout file: lines of up to 254 characters split into positional
// fields, dispatched on the first field; the first bad line ends the reading.
#include "ui/core/panels/screen_layout.h"

#include <cstdio>
#include <cstring>

#include "data/settings/settings_screen.h"
#include "data/texts/texts.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "platform/files.h"
#include "ui/core/panels/screen_layout_records.h"

namespace uicore {
namespace {

// Reads the layout file from top to bottom and hands each record on. ReadScreenLayout cuts every
// line into pieces, trims them, splits them into fields and passes those to ApplyLayoutRecord,
// whose false result stops the reading and becomes the reported line number. LayoutFrames works on
// the finished lists afterwards, because a frame may come before or after its members in the file.
constexpr std::size_t kLineChars = 254;
// Must agree with the "15" passed to ParseArguments and with the size of the arrays in
// LayoutFields.
constexpr int kFieldCount = 15;

// The pieces a line of the file is read as: a longer line goes on as the next line, and
// a line that fills the buffer exactly leaves its line end as an empty line.
std::vector<std::string> LinePieces(const std::string& line) {
    std::vector<std::string> pieces;
    std::size_t at = 0;
    // The body runs once even for an empty line, which gives one empty piece and so still counts
    // as a line. 300 characters give pieces of 254 and 46.
    do {
        pieces.push_back(line.substr(at, kLineChars));
        at += kLineChars;
    } while (at < line.size());
    // Exactly 254 characters give the full piece and an empty one, so the lines after it are
    // numbered one higher.
    if (!line.empty() && line.size() % kLineChars == 0) pieces.emplace_back();
    return pieces;
}

std::string Trim(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The fields of one trimmed line; false when the line holds none (a comment).
bool SplitFields(std::string line, LayoutFields& fields) {
    for (char& c : line) {
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    }
    char buffer[interp::kLineLength];
    std::snprintf(buffer, sizeof buffer, "%s", line.c_str());
    // ParseArguments is shared with the interpreter, so its error variable is put back and
    // splitting a layout line leaves no trace there.
    const int savedError = g_LineError;
    char** slots = ParseArguments(buffer, "15");
    g_LineError = savedError;
    if (slots == nullptr || slots[0] == nullptr) return false;
    for (int i = 0; i < kFieldCount; ++i) {
        fields.present[i] = slots[i] != nullptr;
        // An absent field reads as an empty text; present tells it from a written one.
        fields.text[i] = slots[i] != nullptr ? slots[i] : "";
    }
    return true;
}

}  // namespace

bool TableExtentsSet(const float* extents) {
    for (int i = 0; i < 4; ++i) {
        // Written as a negated range so that NaN also counts as not set. An extent of 1e8 or
        // beyond, either way, means no value.
        if (!(extents[i] > -1e8f && extents[i] < 1e8f)) return false;
    }
    return true;
}

LayoutReadResult ReadScreenLayout(const std::string& path, ScreenLayoutExtras& extras,
                                  ButtonSetRecords& records, const LayoutSwitches& switches) {
    LayoutReadResult result;
    platform::OpenResult open = platform::OpenResult::Ok;
    FILE* file = OpenFileShared(path.c_str(), "rt", &open);
    if (file == nullptr) {
        // Any failure other than Unreadable counts as missing. This return comes before path
        // drawing is switched off, so a failed open leaves that switch alone.
        result.missing = open != platform::OpenResult::Unreadable;
        result.unreadable = !result.missing;
        return result;
    }
    LayoutContext context{extras, records, switches, 0};
    if (switches.pathDrawing != nullptr) {
        // Only an accepted Display Viewer record writes this value back; without one, path drawing
        // stays off after the read.
        context.savedPathDrawing = *switches.pathDrawing;
        *switches.pathDrawing = 0;
    }
    int lineNumber = 0;
    std::string line;
    while (result.errorLine == 0 && platform::ReadLine(file, line)) {
        for (const std::string& piece : LinePieces(line)) {
            // Blank and comment pieces count too, so the number follows the file as it is cut, not
            // the records found.
            ++lineNumber;
            const std::string trimmed = Trim(piece);
            if (trimmed.empty()) continue;
            LayoutFields fields;
            if (!SplitFields(trimmed, fields)) continue;
            if (!ApplyLayoutRecord(fields, context)) {
                result.errorLine = lineNumber;
                // Leaves the remaining pieces of this line; the outer loop then ends on errorLine.
                break;
            }
        }
    }
    CloseFileShared(file);
    return result;
}

std::string LayoutMissingText() {
    return std::string(TranslateText("Could not find configuration file CncScrn.ini.")) + "\n" +
           TranslateText("The program will not run without this file.");
}

std::string LayoutUnreadableText() {
    return std::string("CncScrn.ini ") + TranslateText("Could Not Be Opened") + ".";
}

std::string LayoutErrorText(int line) {
    return std::string(TranslateText("Error in CncScrn.ini at line number")) + " " + std::to_string(line);
}

void LayoutFrames(ButtonSetRecords& records) {
    std::vector<ButtonInfo>& elements = records.elements;
    for (std::size_t f = 0; f < elements.size(); ++f) {
        const ButtonInfo& frame = elements[f];
        // Frame number 0 means no group, so such a frame moves nothing.
        if (ClassifyElement(frame.type).kind != ElementKind::kFrame || frame.frameNumber == 0) continue;
        const int group = frame.frameNumber;
        const int dx = frame.x;
        const int dy = frame.y;
        for (ButtonInfo& member : elements) {
            // Frames themselves never move, so the result does not depend on their order.
            if (ClassifyElement(member.type).kind == ElementKind::kFrame || member.frameNumber != group) continue;
            // A frame at (100, 50) takes a member from (10, 20) to (110, 70). The move is added in
            // place, so calling LayoutFrames twice on the same lists would shift the members
            // twice.
            member.x += dx;
            member.y += dy;
        }
        auto move = [&](AuxInInfo& lamp) {
            if (lamp.frameNumber != group) return;
            lamp.x += dx;
            lamp.y += dy;
        };
        for (AuxInInfo& lamp : records.auxIns) move(lamp);
        for (VirtualInInfo& lamp : records.virtualIns) move(lamp);
    }
}

}  // namespace uicore

uicore::ScreenLayoutExtras g_ScreenLayoutExtras;
uicore::ButtonSetRecords g_ButtonSetRecords;

void ResetScreenLayoutExtras() {
    // Assigning fresh values restores the non-zero defaults as well, such as the stored-position
    // place 5, 335 and grid spacing -1.
    g_ScreenLayoutExtras = {};
    g_ButtonSetRecords = {};
}
