// Display records as one line of `name=value` words.
#include "motion/display/display_record_text.h"

#include <cstdio>

#include "motion/display/display_records.h"
#include "platform/c_numbers.h"

namespace {

// Renders a decoded record as a single text line that starts with the opcode number and continues
// with space-separated name and value pairs. Unknown records and those with one int argument are
// finished first; the remaining opcodes are matched one by one, each picking the fields the
// decoder filled for it. The choice of fields therefore has to follow the decoder's layouts. Texts
// are quoted and escaped, so a line break in one cannot split the line.
constexpr int Op(DisplayOpcode opcode) { return OpcodeByte(opcode); }

std::string Float(float value) {
    // The longest finite float takes 39 digits, a sign, the point and four decimals, 45 characters
    // in all, so it fits with its NUL.
    char text[48];
    platform::FormatC(text, sizeof text, "%.4f", static_cast<double>(value));
    return text;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // Taken as unsigned so that characters from 0x80 up pass through unchanged. Where char is
        // signed they would be negative, fall below 0x20 and be escaped as control characters.
        const auto byte = static_cast<unsigned char>(c);
        // Quotes and backslashes get a backslash in front, so an inner quote cannot be taken for
        // the closing one.
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            // Control characters become a backslash, x and two hex digits; a tab gives \x09.
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

// Builds the line from left to right. The constructor puts the opcode first, so Add can put a
// space before every word without checking for an empty line.
class Words {
public:
    explicit Words(int opcode) : text_("op=" + std::to_string(opcode)) {}
    void Add(const std::string& name, const std::string& value) { text_ += ' ' + name + '=' + value; }
    void Int(const std::string& name, long long value) { Add(name, std::to_string(value)); }
    // Moves the text out, so this is the last call on the object.
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

void AddIndicator(const DecodedDisplayRecord& record, Words& words) {
    words.Add("indicator", std::string("'") + static_cast<char>(record.code) + "'");
    // The same tests as in the decoder, because the two floats and the int are filled only for
    // work mode codes and the flag only for the other two. Any other code is printed alone.
    if (record.code >= display_indicator::kWorkModeFirst && record.code <= display_indicator::kWorkModeLast) {
        words.Add("workOffset1", Float(record.floats[0]));
        words.Add("workOffset2", Float(record.floats[1]));
        words.Int("workMode", record.ints[0]);
    } else if (record.code == display_indicator::kLocalOffset || record.code == display_indicator::kInverseTime) {
        words.Int("flag", record.flag);
    }
}

// One int argument under a name per opcode.
const char* IntName(int opcode) {
    switch (opcode) {
        case Op(DisplayOpcode::Tool1):
        case Op(DisplayOpcode::Tool2): return "tool";
        case Op(DisplayOpcode::LaserState): return "laserOn";
        case Op(DisplayOpcode::SpindleSpeed): return "spindleRpm";
        case Op(DisplayOpcode::ViewRow): return "viewRow";
        case Op(DisplayOpcode::ViewRefresh): return "viewRefresh";
        case Op(DisplayOpcode::ViewRefreshCount): return "viewRefreshCount";
        case Op(DisplayOpcode::Progress): return "progress";
        case Op(DisplayOpcode::ThcState): return "thcState";
        case Op(DisplayOpcode::ThcFlag): return "thcFlag";
        case Op(DisplayOpcode::LhcState): return "lhcState";
        case Op(DisplayOpcode::LhcFlag): return "lhcFlag";
        case Op(DisplayOpcode::SkipToLine): return "skipToLine";
        case Op(DisplayOpcode::Skipped): return "skippedLines";
        case Op(DisplayOpcode::CardQuery): return "cardQuery";
        case Op(DisplayOpcode::LineNumber): return "line";
        default: return nullptr;
    }
}

}  // namespace

std::string DisplayRecordText(const DecodedDisplayRecord& record) {
    const int opcode = record.opcode;
    Words words(opcode);
    // Has to come first: for an unknown opcode no arguments were read, and the fields hold just
    // their defaults.
    if (!record.known) {
        words.Add("unknown", "1");
        return words.Take();
    }
    if (const char* name = IntName(opcode)) {
        words.Int(name, record.ints[0]);
        return words.Take();
    }
    switch (opcode) {
        case Op(DisplayOpcode::MotionCode): words.Add("motionCode", Quoted(record.text)); break;
        case Op(DisplayOpcode::RunningFile): words.Add("runningFile", Quoted(record.text)); break;
        case Op(DisplayOpcode::ReturningFile): words.Add("returningFile", Quoted(record.text)); break;
        case Op(DisplayOpcode::AxisSpeed):
        case Op(DisplayOpcode::AxisSpeed) + 1:
        case Op(DisplayOpcode::AxisSpeed) + 2:
            words.Int("axis", record.axis);
            // The slot is recovered from the opcode as the distance from the first speed opcode,
            // so the third one prints 2.
            words.Int("speedSlot", opcode - Op(DisplayOpcode::AxisSpeed));
            words.Add("unitsPerMin", Float(record.floats[0]));
            break;
        case Op(DisplayOpcode::LocalOffset):
            words.Int("axis", record.axis);
            words.Add("localOffset", Float(record.floats[0]));
            break;
        case Op(DisplayOpcode::WorkOffset):
            words.Int("axis", record.axis);
            words.Add("workOffset", Float(record.floats[0]));
            break;
        case Op(DisplayOpcode::AxisState):
            // This record sends its axis as an int, so it is taken from ints[0]; record.axis stays
            // 0 here.
            words.Int("axis", record.ints[0]);
            // The letter is printed as its character number, so Y appears as 89.
            words.Int("mapping", record.ints[1]);
            words.Int("mappingFlag", record.flag);
            break;
        case Op(DisplayOpcode::Indicator): AddIndicator(record, words); break;
        case Op(DisplayOpcode::LaserPower): words.Add("laserPowerPercent", Float(record.floats[0])); break;
        case Op(DisplayOpcode::ViewImage):
            words.Add("image", Quoted(record.text));
            words.Int("count", record.ints[0]);
            break;
        case Op(DisplayOpcode::ViewStart):
            words.Int("flag", record.ints[0]);
            words.Int("count", record.ints[1]);
            break;
        case Op(DisplayOpcode::ViewFinish):
            words.Int("a", record.ints[0]);
            words.Int("b", record.ints[1]);
            break;
        case Op(DisplayOpcode::ScaleFlags): {
            std::string flags;
            // Gives one digit per axis in axis order: three axes with only the second scaled give
            // 010.
            for (int i = 0; i < record.intCount; ++i) flags += record.ints[i] != 0 ? '1' : '0';
            // With no axes the dash stands in, so the word still has a value after its equals
            // sign.
            words.Add("scaledAxes", flags.empty() ? std::string("-") : flags);
            break;
        }
        case Op(DisplayOpcode::LineText):
        case Op(DisplayOpcode::LineText) + 1:
        case Op(DisplayOpcode::LineText) + 2:
        case Op(DisplayOpcode::LineText) + 3:
            words.Int("line", record.ints[0]);
            // The kind is the distance from the first line text opcode, 0 to 3, matching the two
            // bits WriteDisplayLine adds to it.
            words.Int("lineKind", opcode - Op(DisplayOpcode::LineText));
            words.Add("text", Quoted(record.text));
            break;
        // Known opcodes without arguments end up here, and the opcode number alone is their whole
        // line.
        default: break;
    }
    return words.Take();
}
