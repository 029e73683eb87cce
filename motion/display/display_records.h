// The display record table: opcodes, indicator codes and the byte sizes of the fields.
//
// A record is an opcode byte and its arguments, packed without alignment or length field;
// the writer and the replay must agree on every argument list, so both take it from here.
#pragma once

#include <cstdint>

enum class DisplayOpcode : std::uint8_t {
    AxisValue = 1,        // byte axis, float; never written, the replay ignores it
    MotionCode = 2,       // string
    AxisSpeed = 4,        // 4 + slot: byte axis, float units per minute
    AxisState = 7,        // int axis, int mapping, byte mapping flag
    AxisStatesEnd = 8,    // none
    LocalOffset = 9,      // byte axis, float
    WorkOffset = 10,      // byte axis, float
    OffsetsEnd = 11,      // none
    Indicator = 12,       // byte code, then the code's arguments
    ToolMarker = 13,      // none
    Tool1 = 30,           // int tool
    Tool2 = 31,           // int tool
    LaserPower = 40,      // float percent
    LaserState = 41,      // int
    SpindleSpeed = 42,    // int
    ViewImage = 50,       // string name, int; synchronous
    ViewRow = 51,         // long row
    ViewStart = 60,       // int flag, int; synchronous
    ViewRefresh = 61,     // int
    ViewRefreshCount = 62,  // int
    ViewFinish = 63,      // int, int
    ViewRebuild = 64,     // none
    Progress = 65,        // long
    ScaleFlags = 70,      // one int per configured axis
    ThcState = 80,        // int
    ThcFlag = 81,         // int
    LhcState = 82,        // int
    LhcFlag = 83,         // int
    WaitEnter = 84,       // none
    RunningFile = 85,     // string
    ReturningFile = 86,   // string
    SkipToLine = 87,      // long
    Skipped = 88,         // long
    ScanOutput = 89,      // none
    CardQuery = 100,      // int 0 to 14
    LineNumber = 250,     // long line
    LineText = 251,       // 251 + (kind & 3): long line, string text
};

constexpr std::uint8_t OpcodeByte(DisplayOpcode opcode) { return static_cast<std::uint8_t>(opcode); }

// Codes of the indicator record (12).
namespace display_indicator {
constexpr char kAbsolute = 'Z';        // distance mode G90
constexpr char kIncremental = '[';     // distance mode G91
constexpr char kLocalOffset = '\\';    // + byte: some local offset is not 0
constexpr char kWorkOffsetOn = '+';    // some work offset from the third axis on is not 0
constexpr char kWorkOffsetOff = '1';   // none is
constexpr char kInverseTime = ']';     // + byte: inverse-time feed mode
constexpr char kWorkModeFirst = '6';   // '6' + mode 0-6: float, float, int work mode
constexpr char kWorkModeLast = '<';
}  // namespace display_indicator

// Field sizes in the ring.
constexpr int kDisplayByteSize = 1;
constexpr int kDisplayIntSize = 4;   // signed, little-endian
constexpr int kDisplayLongSize = 4;  // a line number or count, little-endian
constexpr int kDisplayFloatSize = 4; // IEEE single, little-endian

// Longest string a record carries (a path of 259 characters); longer texts are cut, so
// the replay never reads an unbounded string.
constexpr int kDisplayStringMax = 259;

// Speed slots per axis: 0 rapid, 1 feed, 2 arc (opcodes 4, 5, 6).
constexpr int kDisplaySpeedSlots = 3;
// Card queries the screen answers: 0 to 14.
constexpr int kDisplayCardQueryCount = 15;
// Work modes G54 to G60.
constexpr int kDisplayWorkModeCount = 7;
