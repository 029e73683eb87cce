// Manual digitizing without the screen: the machine position is set by hand, the submit
// hook records the moves back to a record and moves the position there, the save box is
// answered from a script.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <filesystem>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "data/texts/messages.h"
#include "digitize/manual_digitize.h"
#include "digitize/point_file.h"
#include "interp/state.h"
#include "jobs/runner/job_thread_fixture.h"
#include "platform/operator_services.h"

namespace {

using digitize::kManualOutputDxf;
using digitize::kManualOutputGcode;

// Drives the global digitizer through recording, undoing and saving, and checks its notices, the
// machine position and the files it leaves. A test places the machine with MoveTo, calls a record
// or undo method, then looks at the last message line or at the records in the point file. The
// submit hook applies g_DigitizeRecord to the position at once, so a move back is complete when
// the call returns. Answers for the save, axis and quit questions must be in place before Finish
// asks for them.
class ManualDigitizeTest : public runnertest::JobThreadTest {
protected:
    // A fatal assertion in the base SetUp only leaves that function, so its failure is checked
    // here before the digitizer is touched.
    void SetUp() override {
        JobThreadTest::SetUp();
        if (HasFatalFailure()) return;
        g_ManualDigitize.Reset();
        // MoveTo and the expected records use X, Y and Z, so fewer than three axes would make the
        // tests meaningless.
        ASSERT_GE(GetAxisCount(), 3);
        for (int axis = 0; axis < app::kMaxAxes; ++axis) {
            // Recorded points are positions less the offsets; clearing all three arrays lets a
            // test compare records with the numbers it passed to MoveTo.
            g_AxisPosition[axis] = 0.0f;
            g_WorkOffset[axis] = 0.0f;
            g_LocalOffset[axis] = 0.0f;
        }
        ManualDigitizeHooks hooks;
        hooks.submit = [this](const std::string& line) {
            submitted_.push_back(line);
            for (int axis = 0; axis < GetAxisCount(); ++axis) {
                // An axis marked unset takes no part in the move and keeps its position.
                if (g_DigitizeRecord.Axis[axis] != app::kDigitizeUnset) g_AxisPosition[axis] = g_DigitizeRecord.Axis[axis];
            }
        };
        // An empty choice_ plays a cancelled save box.
        hooks.chooseFile = [this](const std::string&, const std::string&, int) { return choice_; };
        hooks.chooseAxes = [this](std::array<int, app::kDigitizeAxes>& included) {
            // Without axes_ the digitizer's own preselection is left as it came, which plays a
            // cancelled axis choice.
            if (axes_) included = *axes_;
        };
        g_ManualDigitize.SetHooks(std::move(hooks));
        // Messages from the setup are thrown away so that LastNotice sees only what the test
        // itself causes.
        DrainLines();
    }
    void TearDown() override {
        // The digitizer outlives each test, so its session is ended while the base fixture still
        // stands.
        g_ManualDigitize.Reset();
        JobThreadTest::TearDown();
    }
    // Leaving out z puts Z at 0; it does not keep the present height.
    static void MoveTo(float x, float y, float z = 0.0f) {
        g_AxisPosition[0] = x;
        g_AxisPosition[1] = y;
        g_AxisPosition[2] = z;
    }
    // A missing file fails the test and gives an empty list, so the callers' size assertions stop
    // them before they index it.
    std::vector<DigitizeRecord> Records() const {
        // Read past the digitizer's lock, as the file stands now.
        std::FILE* file = std::fopen(PointFilePath().c_str(), "rb");
        EXPECT_NE(file, nullptr);
        if (file == nullptr) return {};
        std::vector<DigitizeRecord> records = ReadPointRecords(file);
        std::fclose(file);
        return records;
    }
    // The last message line, compared with notice `n`.
    std::string LastNotice() {
        // Draining empties the queue: a step that reports nothing yields an empty string here, not
        // the notice of the step before.
        std::vector<std::string> lines = DrainLines();
        return lines.empty() ? std::string() : lines.back();
    }
    static std::string Notice(int n) { return Reported(app::kFirstNotice + n); }

    std::vector<std::string> submitted_;
    std::optional<ManualDigitizeHooks::SaveChoice> choice_;
    std::optional<std::array<int, app::kDigitizeAxes>> axes_;
};

TEST(ArcThroughThreePoints, DirectionCentreAndCollinearPoints) {
    struct Case {
        float start[2], middle[2], end[2];
        // 1 is clockwise, -1 counter-clockwise and 0 means that no circle passes through the
        // points.
        int direction;
        double i, j, radius;
    } cases[] = {
        {{0, 0}, {1, 1}, {2, 0}, 1, 1.0, 0.0, 1.0},
        {{2, 0}, {1, 1}, {0, 0}, -1, -1.0, 0.0, 1.0},
        {{1, 0}, {0, 1}, {-1, 0}, -1, -1.0, 0.0, 1.0},
        {{0, 0}, {1, 1}, {2, 2}, 0, -1.0, -1.0, -1.0},
    };
    for (const Case& c : cases) {
        const ArcResult arc = ArcThroughThreePoints(c.start, c.middle, c.end);
        EXPECT_EQ(arc.direction, c.direction) << c.start[0] << "," << c.start[1];
        EXPECT_NEAR(arc.i, c.i, 1e-9);
        EXPECT_NEAR(arc.j, c.j, 1e-9);
        EXPECT_NEAR(arc.radius, c.radius, 1e-9);
    }
}

TEST(ManualOutputName, CutsAtTheFirstDotOfTheFileNameOnly) {
    struct Case {
        const char* chosen;
        int type;
        const char* output;
    } cases[] = {
        {"/parts/shape.old.txt", kManualOutputGcode, "/parts/shape.tap"},
        {"C:\\Parts\\shape.old.txt", kManualOutputGcode, "C:\\Parts\\shape.tap"},
        {"/work/v1.2/shape", kManualOutputDxf, "/work/v1.2/shape.dxf"},
        {"shape.dxf", kManualOutputDxf, "shape.dxf"},
    };
    for (const Case& c : cases) EXPECT_EQ(ManualOutputName(c.chosen, c.type), c.output) << c.chosen;
}

// Without a session the two record commands share one notice, while undo and finish each have
// their own. Finish returns 0, the same value as for an output that cannot be written.
TEST_F(ManualDigitizeTest, CommandsBeforeTheStartReportNoFile) {
    g_ManualDigitize.RecordRapid();
    EXPECT_EQ(LastNotice(), Notice(52));
    g_ManualDigitize.RecordArc();
    EXPECT_EQ(LastNotice(), Notice(52));
    g_ManualDigitize.DeleteLast();
    EXPECT_EQ(LastNotice(), Notice(50));
    EXPECT_EQ(g_ManualDigitize.Finish(1), 0);
    EXPECT_EQ(LastNotice(), Notice(53));
}

TEST_F(ManualDigitizeTest, TempBinHoldsEachRecordByteForByte) {
    // The offset shows that work coordinates are stored: position 1.5 less 1.0 is recorded as 0.5,
    // and 3.0 as 2.0.
    g_WorkOffset[0] = 1.0f;
    MoveTo(1.5f, 2.0f, -0.25f);
    g_ManualDigitize.Start();
    EXPECT_EQ(LastNotice(), Notice(46));
    MoveTo(3.0f, 2.0f, -0.25f);
    g_ManualDigitize.RecordLine();
    EXPECT_EQ(LastNotice(), Notice(59));
    // The machine has not moved since the line, yet the rapid is recorded as a third point; unlike
    // an arc point, it need not differ from the last one.
    g_ManualDigitize.RecordRapid();
    EXPECT_EQ(LastNotice(), Notice(57));
    EXPECT_EQ(g_ManualDigitize.RecordCount(), 3);

    // Code, eight floats, I, J, closed; little-endian.
    auto bytes = [](int code, std::array<float, 8> axes, float i, float j) {
        std::string out;
        auto put = [&out](std::uint32_t word) {
            // Shifting the bytes out lowest first fixes their order whatever the host's own order
            // is.
            for (int n = 0; n < 4; ++n) out += static_cast<char>((word >> (8 * n)) & 0xFF);
        };
        // Twelve words of four bytes make 48 bytes for each record.
        put(static_cast<std::uint32_t>(code));
        for (float v : axes) put(std::bit_cast<std::uint32_t>(v));
        put(std::bit_cast<std::uint32_t>(i));
        put(std::bit_cast<std::uint32_t>(j));
        put(0);
        return out;
    };
    std::array<float, 8> unsetTail;
    // Slots beyond the machine's axis count must hold the unset mark, while existing axes that a
    // test does not move hold 0.
    unsetTail.fill(app::kDigitizeUnset);
    auto point = [&](float x, float y, float z) {
        std::array<float, 8> axes = unsetTail;
        for (int axis = 0; axis < GetAxisCount(); ++axis) axes[axis] = 0.0f;
        axes[0] = x;
        axes[1] = y;
        axes[2] = z;
        return axes;
    };
    const float u = app::kDigitizeUnset;
    const std::string expected = bytes(0, point(0.5f, 2.0f, -0.25f), u, u) + bytes(1, point(2.0f, 2.0f, -0.25f), u, u) +
                                 bytes(0, point(2.0f, 2.0f, -0.25f), u, u);
    g_ManualDigitize.CloseAtExit();
    // The whole file is compared, so a header, padding or a leftover record would fail as well as
    // a wrong value.
    EXPECT_EQ(ReadFile("temp.bin"), expected);
}

// An arc takes two calls: the first keeps the midpoint, the second computes the arc from the last
// record through it to the present position.
TEST_F(ManualDigitizeTest, ArcsRecordTheirDirectionAndCentre) {
    g_ManualDigitize.Start();
    g_ManualDigitize.RecordArc();
    EXPECT_EQ(LastNotice(), Notice(60)) << "the midpoint must differ from the last point";
    MoveTo(1, 1);
    g_ManualDigitize.RecordArc();
    EXPECT_EQ(LastNotice(), Notice(61));
    // The refused end leaves the midpoint in place, so the next call at (2,0) can still complete
    // the arc.
    g_ManualDigitize.RecordArc();
    EXPECT_EQ(LastNotice(), Notice(62)) << "the end must differ from the midpoint";
    MoveTo(2, 0);
    g_ManualDigitize.RecordArc();
    EXPECT_EQ(LastNotice(), Notice(63));
    // Back the other way: (2,0) -> (1,1) -> (0,0).
    MoveTo(1, 1);
    g_ManualDigitize.RecordArc();
    MoveTo(0, 0);
    g_ManualDigitize.RecordArc();
    const std::vector<DigitizeRecord> records = Records();
    // The start and two arcs: midpoints are not written to the file.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].Code, app::kDigitizeClockwise);
    // Both arcs share the centre (1,0); seen from the start (0,0) that is I 1, and from (2,0) it
    // is I -1.
    EXPECT_FLOAT_EQ(records[1].I, 1.0f);
    EXPECT_FLOAT_EQ(records[1].J, 0.0f);
    EXPECT_EQ(records[2].Code, app::kDigitizeCounterClockwise);
    EXPECT_FLOAT_EQ(records[2].I, -1.0f);
    EXPECT_FLOAT_EQ(records[2].J, 0.0f);
}

// No circle passes through (0,0), (1,1) and (2,2), so the end is refused with the same notice as a
// repeated midpoint. The arc waits for a better end, and a rapid is refused meanwhile because it
// would break into the unfinished arc.
TEST_F(ManualDigitizeTest, CollinearArcStaysPendingAndBlocksMoves) {
    g_ManualDigitize.Start();
    MoveTo(1, 1);
    g_ManualDigitize.RecordArc();
    MoveTo(2, 2);
    g_ManualDigitize.RecordArc();
    EXPECT_EQ(LastNotice(), Notice(62));
    EXPECT_TRUE(g_ManualDigitize.ArcPending());
    g_ManualDigitize.RecordRapid();
    EXPECT_EQ(LastNotice(), Notice(58));
    EXPECT_EQ(Records().size(), 1u);
}

TEST_F(ManualDigitizeTest, CloseShapeReturnsToTheStartAndAfterAnArcToo) {
    MoveTo(1, 1);
    g_ManualDigitize.Start();
    // The machine already stands on the start, but the closing move is still submitted and
    // recorded as a line.
    g_ManualDigitize.RecordPoint();
    EXPECT_EQ(LastNotice(), Notice(51));
    ASSERT_EQ(submitted_.size(), 1u);
    // Searching backwards from position 0 tests the beginning only, so whatever follows the Z word
    // is left open.
    EXPECT_EQ(submitted_[0].rfind("L90 G0.1 X1.000 Y1.000 Z0.000 ", 0), 0u) << submitted_[0];
    std::vector<DigitizeRecord> records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].Code, app::kDigitizeLine);
    EXPECT_EQ(records[1].Axis[0], 1.0f);

    // The shape now starts at the rapid point (3,1); an arc from (1,1) through (2,2) is
    // closed on it.
    MoveTo(3, 1);
    g_ManualDigitize.RecordRapid();
    MoveTo(1, 1);
    g_ManualDigitize.RecordLine();
    MoveTo(2, 2);
    g_ManualDigitize.RecordArc();
    MoveTo(5, 5);
    // With an arc pending, the closing point becomes the arc's end. The position (5,5) is ignored
    // in favour of the shape's start (3,1).
    g_ManualDigitize.RecordPoint();
    EXPECT_EQ(LastNotice(), Notice(63));
    EXPECT_EQ(g_AxisPosition[0], 3.0f) << "moved to the shape's start before the record";
    records = Records();
    // Start, first closing line, rapid, line and closing arc.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[4].Code, app::kDigitizeClockwise);
    EXPECT_EQ(records[4].Axis[0], 3.0f);
    // The arc from (1,1) through (2,2) to (3,1) has its centre at (2,1), one unit in X from its
    // start.
    EXPECT_FLOAT_EQ(records[4].I, 1.0f);
}

TEST_F(ManualDigitizeTest, UndoTwiceThenAPointKeepsTheRestAndTheNextArcStartsThere) {
    g_ManualDigitize.Start();
    for (float x : {1.0f, 2.0f, 3.0f}) {
        MoveTo(x, 0);
        g_ManualDigitize.RecordLine();
    }
    // The machine stands on the last record, so that record is removed and the machine sent to the
    // one before: X goes from 3 to 2, then to 1.
    g_ManualDigitize.DeleteLast();
    EXPECT_EQ(LastNotice(), Notice(48));
    EXPECT_EQ(g_AxisPosition[0], 2.0f) << "the machine goes back to the kept record";
    g_ManualDigitize.DeleteLast();
    EXPECT_EQ(g_AxisPosition[0], 1.0f);
    EXPECT_EQ(g_ManualDigitize.RecordCount(), 2);
    // The arc starts at the restored record (1,0): (1,0) -> (2,1) -> (3,0) is clockwise
    // about (2,0).
    MoveTo(2, 1);
    g_ManualDigitize.RecordArc();
    MoveTo(3, 0);
    g_ManualDigitize.RecordArc();
    const std::vector<DigitizeRecord> records = Records();
    // The arc follows the two kept records directly; the removed lines at X 2 and 3 must not
    // remain in the file.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].Code, app::kDigitizeRapid);
    EXPECT_EQ(records[1].Axis[0], 1.0f);
    EXPECT_EQ(records[2].Code, app::kDigitizeClockwise);
    EXPECT_FLOAT_EQ(records[2].I, 1.0f);
    EXPECT_FLOAT_EQ(records[2].J, 0.0f);
}

TEST_F(ManualDigitizeTest, UndoAfterMovingAwayReturnsWithoutRemoving) {
    g_ManualDigitize.Start();
    // The start record is the only one and cannot be undone.
    g_ManualDigitize.DeleteLast();
    EXPECT_EQ(LastNotice(), Notice(47));
    MoveTo(1, 0);
    g_ManualDigitize.RecordLine();
    MoveTo(7, 7, 2);
    // Away from the last record, an undo only brings the machine back to it, Z included. The
    // notice is the same as for a removal, so the record counts below are what tell the two apart.
    g_ManualDigitize.DeleteLast();
    EXPECT_EQ(LastNotice(), Notice(48));
    EXPECT_EQ(g_AxisPosition[0], 1.0f);
    EXPECT_EQ(g_AxisPosition[2], 0.0f);
    EXPECT_EQ(Records().size(), 2u);
    EXPECT_EQ(g_ManualDigitize.RecordCount(), 2);
}

// The rapid that started the current shape is undone: closing goes back to the rapid
// before it, never to the removed point.
TEST_F(ManualDigitizeTest, UndoingARapidGivesTheShapeItsEarlierStart) {
    MoveTo(1, 1);
    g_ManualDigitize.Start();
    MoveTo(2, 1);
    g_ManualDigitize.RecordLine();
    MoveTo(5, 5);
    g_ManualDigitize.RecordRapid();
    // This removes the rapid at (5,5) and returns the machine to (2,1), the end of the line.
    g_ManualDigitize.DeleteLast();
    g_ManualDigitize.RecordPoint();
    const std::vector<DigitizeRecord> records = Records();
    // Start, line and closing line; the last must end on (1,1).
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].Axis[0], 1.0f);
    EXPECT_EQ(records[2].Axis[1], 1.0f);
    EXPECT_EQ(g_AxisPosition[0], 1.0f);
}

TEST_F(ManualDigitizeTest, SavesGcodeOfTheIncludedAxes) {
    MoveTo(0, 0, 1);
    g_ManualDigitize.Start();
    MoveTo(0, 0, -0.5f);
    g_ManualDigitize.RecordLine();
    MoveTo(1, 1, -0.5f);
    g_ManualDigitize.RecordArc();
    MoveTo(2, 0, -0.5f);
    g_ManualDigitize.RecordArc();
    // The chosen name has two endings, so the output must become shape.tap while the remembered
    // name stays as it was chosen.
    choice_ = ManualDigitizeHooks::SaveChoice{folder_.Path() + "/shape.old.txt", kManualOutputGcode};
    std::array<int, app::kDigitizeAxes> axes{};
    axes[0] = axes[1] = axes[2] = 1;
    axes_ = axes;
    EXPECT_EQ(g_ManualDigitize.Finish(1), 1);
    const std::vector<std::string> lines = DrainLines();
    ASSERT_GE(lines.size(), 2u);
    // The order matters: the saved notice comes first and the closing one last.
    EXPECT_EQ(lines[lines.size() - 2], Notice(54));
    EXPECT_EQ(lines.back(), Notice(55));
    EXPECT_FALSE(g_ManualDigitize.Active());
    EXPECT_EQ(ReadFile("shape.tap"),
              "G90\nG0 X0.0000 Y0.0000 Z1.0000\nG1 X0.0000 Y0.0000 Z-0.5000\n"
              "G2 X2.0000 Y0.0000 Z-0.5000 I1.0000 J0.0000\n");
    EXPECT_EQ(g_ManualDigitizeFile, "shape.old.txt");
    EXPECT_EQ(g_ManualDigitizeFolder, folder_.Path());
    EXPECT_EQ(g_ManualDigitizeType, kManualOutputGcode);
}

TEST_F(ManualDigitizeTest, CancelledAxisChoiceWritesXAndYOnly) {
    MoveTo(1, 2, 3);
    g_ManualDigitize.Start();
    // axes_ stays empty, so Z 3 must be missing from the output although it was recorded.
    choice_ = ManualDigitizeHooks::SaveChoice{folder_.Path() + "/part", kManualOutputGcode};
    EXPECT_EQ(g_ManualDigitize.Finish(0), 1);
    EXPECT_EQ(ReadFile("part.tap"), "G90\nG0 X1.0000 Y2.0000\n");
}

TEST_F(ManualDigitizeTest, SavesDxfThroughTheOutlineWriter) {
    g_ManualDigitize.Start();
    MoveTo(1, 0);
    g_ManualDigitize.RecordLine();
    // The extension follows the chosen type: .csv is replaced by .dxf.
    choice_ = ManualDigitizeHooks::SaveChoice{folder_.Path() + "/outline.csv", kManualOutputDxf};
    EXPECT_EQ(g_ManualDigitize.Finish(1), 1);
    const std::string dxf = ReadFile("outline.dxf");
    EXPECT_NE(dxf.find("POLYLINE"), std::string::npos);
    EXPECT_NE(dxf.find("EOF"), std::string::npos);
    EXPECT_EQ(g_ManualDigitizeType, kManualOutputDxf);
}

TEST_F(ManualDigitizeTest, CancelledSaveAsksToQuit) {
    g_ManualDigitize.Start();
    // With choice_ empty the save is cancelled and the quit box follows. No returns 2 and keeps
    // the session, so Finish can be called again; Yes returns -2 and ends it.
    prompt_.QueueAnswer(platform::BoxAnswer::No);
    EXPECT_EQ(g_ManualDigitize.Finish(1), 2);
    EXPECT_TRUE(g_ManualDigitize.Active());
    prompt_.QueueAnswer(platform::BoxAnswer::Yes);
    EXPECT_EQ(g_ManualDigitize.Finish(1), -2);
    EXPECT_EQ(LastNotice(), Notice(64));
    EXPECT_FALSE(g_ManualDigitize.Active());
    EXPECT_FALSE(g_ManualDigitize.StreamOpen());
    const auto boxes = prompt_.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Do You Want To Quit Digitizing?");
    EXPECT_EQ(boxes[0].caption, "Quit?");
}

// The output's folder does not exist: the box, then notice 56 and nothing saved.
TEST_F(ManualDigitizeTest, OutputThatCannotBeCreatedIsAnErrorNotASave) {
    g_ManualDigitize.Start();
    choice_ = ManualDigitizeHooks::SaveChoice{folder_.Path() + "/missing/shape.tap", kManualOutputGcode};
    EXPECT_EQ(g_ManualDigitize.Finish(1), 0);
    EXPECT_EQ(LastNotice(), Notice(56));
    // Just the error box is shown: a failed output does not lead to the quit question.
    ASSERT_EQ(prompt_.Boxes().size(), 1u);
    EXPECT_EQ(prompt_.Boxes()[0].text, "File Creation Failed.");
    // The failure still ends the session, unlike a cancelled save answered with No.
    EXPECT_FALSE(g_ManualDigitize.Active());
}

// temp.bin is gone when the G-code is written: notice 56, never "File Saved".
TEST_F(ManualDigitizeTest, GcodeThatCannotBeWrittenIsReportedAsAnError) {
    g_ManualDigitize.Start();
    choice_ = ManualDigitizeHooks::SaveChoice{folder_.Path() + "/shape.tap", kManualOutputGcode};
    ManualDigitizeHooks hooks;
    hooks.chooseFile = [this](const std::string&, const std::string&, int) { return choice_; };
    // The axis question comes after the file choice and before the G-code is written, which makes
    // it the place to remove the points between the two.
    hooks.chooseAxes = [](std::array<int, app::kDigitizeAxes>&) { std::filesystem::remove(PointFilePath()); };
    g_ManualDigitize.SetHooks(std::move(hooks));
    EXPECT_EQ(g_ManualDigitize.Finish(1), 0);
    const std::vector<std::string> lines = DrainLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), Notice(56));
    // Every line is checked because a saved notice sent before the error would not show in the
    // last line.
    for (const std::string& line : lines) EXPECT_NE(line, Notice(54));
}

}  // namespace
