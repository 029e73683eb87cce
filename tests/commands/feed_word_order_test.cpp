// Feed words written before the coordinates of their move: the words are reordered, and
// whole lines move where the program means at the feed it gives.
#include <cstdio>
#include <string>
#include <vector>

#include "motion/arc_test_settings.h"
#include "gcode_fixture.h"
#include "commands/feed_word_order.h"
#include "data/state/job_levels.h"
#include "platform/files.h"

namespace interptest {
namespace {

using FeedWordOrderTest = GcodeTest;

struct OrderCase {
    const char* text;
    std::size_t capacity;  // 0: a whole line's buffer
    const char* ordered;   // null: left as written
};

TEST_F(FeedWordOrderTest, CoordinatesWithAValueGoBeforeTheFeedWord) {
    const OrderCase cases[] = {
        {"F800 X40 Y97", 0, "X40 Y97 F800"},
        {"X1 F800 Y2", 0, "X1 Y2 F800"},
        {"F400 X95.531Y107.042Z-0", 0, "X95.531 Y107.042 Z-0 F400"},
        {"F800.0 X7.68 Y23.44 I-0.29 J-0.41", 0, "X7.68 Y23.44 I-0.29 J-0.41 F800.0"},
        {"F300 R2 K-1 X1", 0, "R2 K-1 X1 F300"},
        {"F{2*3} X5 (cut)", 0, "X5 F{2*3} (cut)"},
        // Bare axis letters stay with the F word: they name its axes.
        {"F100 Z X5 M3", 0, "X5 F100 Z M3"},
        {"F100 Z", 0, nullptr},
        {"F100 XY", 0, nullptr},
        {"X1 Y2 F100", 0, nullptr},
        // A command word after F ends the scan: the F word is a command of its own there.
        {"F100 G1 X1", 0, nullptr},
        {"F100 M3 X1", 0, nullptr},
        {"F100 I X1", 0, nullptr},
        {"F{} X1", 0, nullptr},
        // Without room for the blanks the words run together, unless the rest would
        // then read as a value.
        {"F400 X95.531Y107.042Z-0", 24, "X95.531Y107.042Z-0F400"},
        {"F1 X2Y3 5", 10, nullptr},
    };
    for (const OrderCase& c : cases) {
        char text[interp::kLineLength];
        std::snprintf(text, sizeof text, "%s", c.text);
        const std::size_t capacity = c.capacity != 0 ? c.capacity : sizeof text;
        EXPECT_EQ(MoveFeedWordsLast(text, capacity), c.ordered != nullptr) << c.text;
        EXPECT_STREQ(text, c.ordered != nullptr ? c.ordered : c.text) << c.text;
    }
}

struct FeedLineCase {
    std::vector<const char*> lines;
    int error;
    Point end;         // machine coordinates
    float feedX;       // the stored feed of X afterwards
    float feedZ;       // the stored feed of Z afterwards
    const char* mask;  // the feed axis mask of the last line
};

std::ostream& operator<<(std::ostream& out, const FeedLineCase& c) {
    for (const char* line : c.lines) out << line << "; ";
    return out;
}

class FeedFirstLineTest : public GcodeTest, public ::testing::WithParamInterface<FeedLineCase> {};

TEST_P(FeedFirstLineTest, MovesWhereTheCoordinatesSayAtTheFeedGiven) {
    const FeedLineCase& c = GetParam();
    int error = 0;
    for (const char* line : c.lines) {
        if ((error = RunLine(line)) != 0) break;
    }
    ASSERT_EQ(error, c.error);
    const Point p = Position();
    EXPECT_NEAR(p.x, c.end.x, 1e-4);
    EXPECT_NEAR(p.y, c.end.y, 1e-4);
    EXPECT_NEAR(p.z, c.end.z, 1e-4);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedNormal][0], c.feedX);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedNormal][2], c.feedZ);
    EXPECT_EQ(std::string(g_FeedAxisMask, sizeof g_FeedAxisMask), c.mask);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FeedFirstLineTest,
    ::testing::Values(
        FeedLineCase{{"G1 F300 X40 Y97"}, 0, {40, 97, 0}, 300, 0, "11      "},
        FeedLineCase{{"G1 X40 Y97 F300"}, 0, {40, 97, 0}, 300, 0, "11      "},
        FeedLineCase{{"G1 F300.0 X40.5Y9.25Z-0"}, 0, {40.5f, 9.25f, 0}, 300, 300, "111     "},
        FeedLineCase{{"G1 F200 Z-1"}, 0, {0, 0, -1}, 0, 200, "  1     "},
        FeedLineCase{{"N20 G01 F250 X-3 Z-2 (plunge)"}, 0, {-3, 0, -2}, 250, 250, "1 1     "},
        // An F word that opens the line repeats the modal move, as "X40 F300" does.
        FeedLineCase{{"G1 X1 F100", "F300 X40"}, 0, {40, 0, 0}, 300, 0, "1       "},
        FeedLineCase{{"G1 X1 F100", "X40 F300"}, 0, {40, 0, 0}, 300, 0, "1       "},
        // A bare axis letter after F only names the feed's axis.
        FeedLineCase{{"G1 F300 Z X5"}, 0, {5, 0, 0}, 300, 300, "1 1     "},
        FeedLineCase{{"F100 Z"}, 0, {0, 0, 0}, 0, 100, "  1     "},
        // F before the motion command is a command of its own, and the line has two.
        FeedLineCase{{"F100 G1 X1"}, interp::kErrorMultipleCommands, {0, 0, 0}, 0, 0, "        "}));

TEST_F(GcodeTest, RapidLineWithTheFeedFirstSetsTheRapidRate) {
    ASSERT_EQ(RunLine("G0 F120 X1"), 0);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 1.0f);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedRapid][0], 120.0f);
    EXPECT_EQ(g_StoredAxisFeed[motion::kFeedNormal][0], 0.0f);
}

// The quarter circle a G3 line writes for the next level, wherever its F word stands.
class FeedFirstArcTest : public GcodeTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        GcodeTest::SetUp();
        arctest::SetArcDefaults();
        g_DistanceMode = 'Z';
        ASSERT_NE(OpenTempProgram(), nullptr);
    }
};

TEST_P(FeedFirstArcTest, CutsTheArcAtTheFeedGiven) {
    ASSERT_EQ(RunLine("G0 X1"), 0);
    ASSERT_EQ(RunLine(GetParam()), 0);
    std::FILE* stream = g_JobFiles[motion::kTempProgramSlot];
    std::rewind(stream);
    std::vector<std::string> program;
    for (std::string line; platform::ReadLine(stream, line, true);) program.push_back(line);
    ASSERT_EQ(program.size(), 98u);  // 91 chords and seven lines around them
    EXPECT_EQ(program[93], "L90 G1X0.000000Y1.000000");
    EXPECT_EQ(program[95], "F300.0X");
    EXPECT_EQ(program[96], "F300.0Y");
}

INSTANTIATE_TEST_SUITE_P(Lines, FeedFirstArcTest,
                         ::testing::Values("G3 X0 Y1 I-1 J0 F300", "G3 F300 X0 Y1 I-1 J0",
                                           "G3 F300.0 X0Y1I-1J0"));

}  // namespace
}  // namespace interptest
