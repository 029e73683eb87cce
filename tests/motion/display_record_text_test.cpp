// Display records as text: records written by the display writers, decoded as the replay
// decodes them, then printed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "interp/motion_codes.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_reader.h"
#include "motion/display/display_record_text.h"
#include "motion/display/display_writers.h"
#include "tests/motion/display_fixture.h"
#include "tests/platform/comma_locale.h"

namespace {

// Hides the base's byte-wise Written. The decoder takes its start position as an argument, so
// nothing has to be published, and successive records can follow each other in one ring.
class DisplayRecordTextTest : public DisplayTest {
protected:
    // The one record `write` puts into the ring, as text.
    std::string Written(const std::function<void()>& write) {
        // Taken before the write, because the writer moves the position past its record.
        const int start = DisplayWritePosition();
        write();
        DecodedDisplayRecord record;
        const int end = DecodeDisplayRecord(start, 3, record);
        EXPECT_EQ(end, DisplayWritePosition()) << "the writer wrote more than one record";
        return DisplayRecordText(record);
    }
};

// The texts pin the field names, four decimals for floats and the backslash before a quote inside
// a text. An empty line text gives opcode 250, which prints neither lineKind nor text.
TEST_F(DisplayRecordTextTest, WrittenRecordsReadBackAsOneLineEach) {
    struct Case {
        std::function<void()> write;
        const char* text;
    };
    const Case cases[] = {
        {[] { WriteDisplayMotionCode(interp::kCodeG1); }, "op=2 motionCode=\"G01\""},
        {[] { WriteDisplayAxisSpeed(1, 1, 600.0f, true); }, "op=5 axis=1 speedSlot=1 unitsPerMin=600.0000"},
        {[] { WriteDisplayLine("G1 X10 (say \"hi\")", 0, 0, 3); }, "op=251 line=3 lineKind=0 text=\"G1 X10 (say \\\"hi\\\")\""},
        {[] { WriteDisplayLine("", 0, 0, 4); }, "op=250 line=4"},
        {[] { WriteDisplayRunningFile("SUB.TAP"); }, "op=85 runningFile=\"SUB.TAP\""},
        {[] { WriteDisplaySkipped(12); }, "op=88 skippedLines=12"},
        {[] { WriteDisplayWaitEnter(); }, "op=84"},
    };
    for (const Case& c : cases) EXPECT_EQ(Written(c.write), c.text);
}

// These records are built by hand, so the printer is tested apart from writers and decoder.
TEST_F(DisplayRecordTextTest, IndicatorsAndUnknownOpcodes) {
    struct Case {
        DecodedDisplayRecord record;
        const char* text;
    };
    DecodedDisplayRecord workMode;
    workMode.opcode = 12;
    workMode.known = true;
    workMode.code = '7';
    workMode.floats[0] = 1.5f;
    workMode.floats[1] = -2.0f;
    workMode.floatCount = 2;
    workMode.ints[0] = 1;
    workMode.intCount = 1;
    // The copy keeps the offsets and the mode, yet its expected text shows only the flag: the
    // indicator code decides which fields are printed. The backslash stands unescaped between
    // single quotes, unlike quotes in a text.
    DecodedDisplayRecord local = workMode;
    local.code = '\\';
    local.flag = 1;
    // Left with known at its default, so the printer gives the opcode and unknown=1 and no fields.
    DecodedDisplayRecord unknown;
    unknown.opcode = 0;
    const Case cases[] = {
        {workMode, "op=12 indicator='7' workOffset1=1.5000 workOffset2=-2.0000 workMode=1"},
        {local, "op=12 indicator='\\' flag=1"},
        {unknown, "op=0 unknown=1"},
    };
    for (const Case& c : cases) EXPECT_EQ(DisplayRecordText(c.record), c.text);
}

// Control characters in a line's text would break the trace's one-record-a-line rule.
TEST_F(DisplayRecordTextTest, ControlCharactersInTextsAreEscaped) {
    DecodedDisplayRecord record;
    record.opcode = 251;
    record.known = true;
    record.ints[0] = 1;
    record.intCount = 1;
    // Tab is byte 0x09 and carriage return 0x0D, each printed as a backslash, x and two upper-case
    // hex digits.
    record.text = "A\tB\rC";
    EXPECT_EQ(DisplayRecordText(record), "op=251 line=1 lineKind=0 text=\"A\\x09B\\x0DC\"");
}

TEST_F(DisplayRecordTextTest, FloatsKeepTheirPointInACommaLocale) {
    DecodedDisplayRecord record;
    record.opcode = 9;
    record.known = true;
    record.axis = 2;
    record.floats[0] = 0.25f;
    record.floatCount = 1;
    // A named object, so that it lives through the comparison below. Number formatting that
    // follows the locale would give 0,2500 there.
    testing_support::CommaLocale comma;
    // Without such a locale the comparison would pass and prove nothing, so the test is skipped.
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale: " << comma.Why();
    EXPECT_EQ(DisplayRecordText(record), "op=9 axis=2 localOffset=0.2500");
}

}  // namespace
