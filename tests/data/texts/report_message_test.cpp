// ReportMessage: how each kind of report becomes a queued line, its colour and the job
// status text.
#include <algorithm>
#include <iterator>
#include <string>

#include "data/texts/messages.h"
#include "data/texts/status_text.h"
#include "data/app_fixture.h"

namespace {

using apptest::AppTest;
using apptest::DrainQueue;
using apptest::ScopedAxisCount;

// Calls ReportMessage with a kind, a code and an optional text, then drains the global message
// queue to see the finished line and its colour, and reads the job status text beside it. Kind 0
// looks up an error by its own number, kind 1 a notice at 500 plus its code, and kind 2 takes text
// and colour from the caller. Queue, status text and message table are shared state, so tests
// drain the queue and preset the status before they compare.
constexpr uint32_t kMessageRed = 0x0000FF;
constexpr uint32_t kMessageBlue = 0xFF0000;

struct ReportCase {
    const char* what;
    int kind;
    // For kind 1 this is the offset from 500, so 19 means table entry 519; for kind 2 it plays no
    // part in the expected line.
    int code;
    const char* text;
    std::string line;
    // Expected colour, and for kind 2 also the colour passed in.
    uint32_t colour;
    // When true, the status must become the same complete line as the queued one, with appended
    // text and padding.
    bool setsStatus;
};

// Padding example: A.TAP has 5 characters and gets 18 blanks to reach 23, while a name of 30
// characters stays whole. Error 500 must give the unknown text although entry 500 has one, so
// errors cannot reach the notices. Among the notices, 26 and 35 set the status, while their
// neighbours 25 and 36 do not.
TEST_F(AppTest, ReportBuildsEachKindOfLine) {
    const ReportCase cases[] = {
        {"error 1 pads the name to 23", 0, 1, "A.TAP",
         "File Not Found - A.TAP" + std::string(18, ' '), kMessageRed, true},
        {"error 1 does not cut a long name", 0, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ.TAP",
         "File Not Found - ABCDEFGHIJKLMNOPQRSTUVWXYZ.TAP", kMessageRed, true},
        {"error 1 without a name", 0, 1, nullptr, "File Not Found - " + std::string(23, ' '),
         kMessageRed, true},
        {"error 8 adds a blank and the limit", 0, 8, "X High",
         "Error - Soft Limit Exceeded X High", kMessageRed, true},
        {"error 21 adds a blank and the limit", 0, 21, "Y Low",
         "Error - Boundary Exceeded Y Low", kMessageRed, true},
        {"other errors ignore the text", 0, 4, "ignored", "Error - Arc Radius", kMessageRed, true},
        {"notice 8 is entry 508", 1, 8, nullptr, "Can't Find PCI DIO 48H Card", kMessageRed, false},
        {"notice appends its text", 1, 19, "A.TAP", "Simulating - A.TAP", kMessageBlue, false},
        {"notice 600 falls back to entry 0", 1, 600, nullptr, "Error - Unknown", kMessageRed, false},
        {"error 700 falls back to entry 0", 0, 700, nullptr, "Error - Unknown", kMessageRed, true},
        {"error 500 falls back to entry 0", 0, 500, nullptr, "Error - Unknown", kMessageRed, true},
        {"a negative code falls back to entry 0", 1, -1, nullptr, "Error - Unknown", kMessageRed, false},
        {"notice 26 sets the status", 1, 26, nullptr, "Restart Passed End of File", kMessageRed, true},
        {"notice 35 sets the status", 1, 35, "X", "Aborted - Boundary Low X", kMessageRed, true},
        {"notice 25 leaves the status", 1, 25, nullptr, "File Has Been Restarted", kMessageRed, false},
        {"notice 36 leaves the status", 1, 36, "X", "Aborted - Boundary High X", kMessageRed, false},
        {"raw text is queued as given", 2, 0, "raw %s %n text", "raw %s %n text", 0x123456,
         false},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetJobStatusText("before");
        // Kinds 0 and 1 get 7, a colour no case expects, so the test fails if the argument is used
        // in place of the table's colour.
        const int colour = c.kind == 2 ? static_cast<int>(c.colour) : 7;
        EXPECT_EQ(ReportMessage(GetApp(), c.kind, c.code, c.text, colour), 1);
        // Draining also empties the queue, which keeps the count of one line true for the next
        // case.
        const auto lines = DrainQueue();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.line);
        EXPECT_EQ(lines[0].colour, c.colour);
        EXPECT_EQ(GetJobStatusText(), c.setsStatus ? c.line : "before");
    }
}

TEST_F(AppTest, Error60NamesTheConfiguredAxesStillToHome) {
    std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%s", "XYZA");
    struct Case {
        int axisCount;
        // One flag per axis in the order of the axis letters; flags not written out are 0.
        int pending[8];
        const char* line;
    };
    const Case cases[] = {
        {4, {1, 0, 1, 0}, "Error - G28 Required for XZ"},
        {4, {0, 0, 0, 0}, "Error - G28 Required for "},
        {4, {1, 1, 1, 1, 1, 1, 1, 1}, "Error - G28 Required for XYZA"},
        {2, {1, 1, 1, 1}, "Error - G28 Required for XY"},  // only configured axes
        {0, {1, 1, 1, 1}, "Error - G28 Required for "},
    };
    for (const Case& c : cases) {
        // Sets the axis count for this pass of the loop and ends with it, so after the loop no
        // count is in force.
        ScopedAxisCount block(c.axisCount);
        // Copies all eight flags so none is left over from the case before. With eight set and
        // four axes, the line must still stop at XYZA.
        std::copy(std::begin(c.pending), std::end(c.pending), g_HomingPending);
        EXPECT_EQ(ReportMessage(GetApp(), 0, 60, "ignored", 0), 1);
        const auto lines = DrainQueue();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.line) << c.axisCount << " axes";
        EXPECT_EQ(GetJobStatusText(), c.line);
    }
    // Without a block nothing is configured yet.
    g_HomingPending[0] = 1;
    // Axis 0 is flagged, yet no letter may appear, since the number of axes is unknown here.
    ReportMessage(GetApp(), 0, 60, nullptr, 0);
    EXPECT_EQ(DrainQueue().at(0).text, "Error - G28 Required for ");
}

// An unknown kind returns 0 and must leave both outputs alone, even though code and text would
// make a valid error 1.
TEST_F(AppTest, ReportOfAnUnknownKindQueuesNothing) {
    SetJobStatusText("before");
    EXPECT_EQ(ReportMessage(GetApp(), 3, 1, "A.TAP", 255), 0);
    EXPECT_EQ(ReportMessage(GetApp(), -1, 1, "A.TAP", 255), 0);
    EXPECT_TRUE(g_MessageQueue.IsEmpty());
    EXPECT_EQ(GetJobStatusText(), "before");
}

TEST_F(AppTest, TableTextsAreNeverFormats) {
    // A replaced text holding conversions must come out as written.
    std::snprintf(GetApp().m_MessageTable[1].text, app::kMessageTextSize, "%s", "Missing %s%n ");
    std::snprintf(GetApp().m_MessageTable[4].text, app::kMessageTextSize, "%s", "Radius %d%%");
    std::snprintf(GetApp().m_MessageTable[508].text, app::kMessageTextSize, "%s", "Card %x ");
    // This shorter form takes no app object and must use the same shared table that was changed
    // above.
    ReportMessage(0, 1, "%s", 0);
    ReportMessage(0, 4, nullptr, 0);
    ReportMessage(1, 8, "%p", 0);
    const auto lines = DrainQueue();
    ASSERT_EQ(lines.size(), 3u);
    // The name here is the two characters %s, so 21 blanks fill it up to 23.
    EXPECT_EQ(lines[0].text, "Missing %s%n %s" + std::string(21, ' '));
    EXPECT_EQ(lines[1].text, "Radius %d%%");
    EXPECT_EQ(lines[2].text, "Card %x %p");
}

TEST_F(AppTest, ReportUsesAReplacedEntryInFull) {
    // A text of the full 255 characters is shown whole, and its argument after it.
    std::string longText(255, 'm');
    std::snprintf(GetApp().m_MessageTable[519].text, app::kMessageTextSize, "%s", longText.c_str());
    ReportMessage(1, 19, "tail", 0);
    const auto lines = DrainQueue();
    ASSERT_EQ(lines.size(), 1u);
    // The result has 259 characters, more than a table text can hold, so the line must not be
    // built in a buffer of that size.
    EXPECT_EQ(lines[0].text, longText + "tail");
}

}  // namespace
