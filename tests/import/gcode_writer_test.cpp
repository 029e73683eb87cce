// The job written from an imported drawing: the example program line for line, the
// machine types, numbering, rapid moves between segments, passes and the commands.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <sstream>

#include "import/import_gcode_writer.h"
#include "import_fixture.h"

namespace importtest {
namespace {

// Blank lines inside the text are kept as empty strings, but the final line feed adds no extra
// entry, so the line counts and indexes in the tests are exact.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

import::ImportSettings RouterSettings() {
    import::ImportSettings settings;
    // Two passes to -1 put the cuts at Z-0.5 and Z-1, and the clearance of 1 is the height of each
    // lift. Tests change single fields of this set.
    settings.machineType = import::kMachineRouter;
    settings.clearance = 1.0f;
    settings.cutDepth = -1.0f;
    settings.passes = 2;
    settings.feedXY = 100.0f;
    settings.feedZ = 40.0f;
    return settings;
}

class GcodeWriterTest : public ImportTest {};

// The drawing is named as the operator would have named it on the original platform; the
// path resolver finds it as C:/A.DXF under the current folder.
TEST_F(GcodeWriterTest, RouterExampleIsWrittenByteForByte) {
    folder_.Write("C:/A.DXF", Drawing(Line(0, 0, 1, 0)));
    char saved[PATH_MAX];
    ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
    // The current folder belongs to the whole process, and the relative names of both drawing and
    // job depend on it. It is put back before the result is checked, so a failed conversion cannot
    // leave later tests in this folder.
    ASSERT_EQ(::chdir(folder_.Path().c_str()), 0);
    const int result = converter_.Convert(nullptr, "C:\\A.DXF", "A.TAP", RouterSettings());
    ASSERT_EQ(::chdir(saved), 0);
    ASSERT_EQ(result, 1);
    // The header repeats the drawing's name as it was passed in, not the resolved path. Pass 2
    // opens without a lift because pass 1 ended at the clearance already.
    EXPECT_EQ(testing_support::ReadAll(folder_ / "A.TAP"),
              "[C:\\A.DXF]\n"
              "G90\n"
              "F100XY\n"
              "F40Z\n"
              "\n"
              "[Start Pass 1]\n"
              "G0 Z1.0000\n"
              "G0 X0.0000 Y0.0000\n"
              "G1 Z-0.5000\n"
              "G1 X1.0000 Y0.0000\n"
              "G0 Z1.0000\n"
              "\n"
              "[Start Pass 2]\n"
              "G0 X0.0000 Y0.0000\n"
              "G1 Z-1.0000\n"
              "G1 X1.0000 Y0.0000\n"
              "G0 Z1.0000\n");
}

TEST_F(GcodeWriterTest, ValuesThatRoundToZeroPrintWithoutASign) {
    // Plain formatting to four decimals would give "-0.0000" for the first two values. The limit
    // lies at half of the last place: -0.00004 rounds to zero, while -0.00006 rounds to -0.0001
    // and keeps its sign.
    EXPECT_EQ(import::FormatCoordinate(-4e-8f), "0.0000");
    EXPECT_EQ(import::FormatCoordinate(-0.00004f), "0.0000");
    EXPECT_EQ(import::FormatCoordinate(-0.00006f), "-0.0001");
    EXPECT_EQ(import::FormatCoordinate(12.5f), "12.5000");
}

TEST_F(GcodeWriterTest, MachineTypesWriteTheirOwnLines) {
    // The second line starts where the first ends, so both are cut in one run with no rapid
    // between them.
    const std::string drawing = Drawing(Line(0, 0, 1, 0) + Line(1, 0, 1, 1));
    std::string job;
    import::ImportSettings laser = RouterSettings();
    laser.machineType = import::kMachineLaser;
    laser.passes = 1;
    laser.endCommand = "M30";
    ASSERT_EQ(ConvertText(drawing, laser, &job), 1);
    // A laser job has no Z feed and no Z moves. The beam goes on once before the first pass and
    // off after the last, ahead of the end command.
    const std::vector<std::string> expectedLaser = {
        "[" + folder_ / "PART.DXF" + "]", "G90", "F100XY", "", "[Laser On]", "L251", "", "[Start Pass 1]",
        "G0 X0.0000 Y0.0000", "G1 X1.0000 Y0.0000", "G1 X1.0000 Y1.0000", "", "[Laser Off]", "L250", "M30"};
    EXPECT_EQ(Lines(job), expectedLaser);

    import::ImportSettings other = laser;
    other.machineType = import::kMachineOther2D;
    // The settings are copied from the laser's, so M30 has to be cleared or it would end this job
    // too.
    other.endCommand.clear();
    ASSERT_EQ(ConvertText(drawing, other, &job), 1);
    const std::vector<std::string> expectedOther = {"[" + folder_ / "PART.DXF" + "]", "G90", "F100XY", "",
                                                    "[Start Pass 1]", "G0 X0.0000 Y0.0000", "G1 X1.0000 Y0.0000",
                                                    "G1 X1.0000 Y1.0000"};
    EXPECT_EQ(Lines(job), expectedOther);
    EXPECT_EQ(job.find('\r'), std::string::npos) << "LF line ends";
}

TEST_F(GcodeWriterTest, NumberingCountsEveryPieceBlankLinesToo) {
    import::ImportSettings settings = TwoAxisSettings();
    settings.lineNumbers = 1;
    std::string job;
    ASSERT_EQ(ConvertText(Drawing(Line(0, 0, 1, 0)), settings, &job), 1);
    const std::vector<std::string> lines = Lines(job);
    // Seven pieces: drawing name, G90, feed, blank line, pass heading, rapid and cut. The size is
    // asserted first because the checks below index up to 6.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "N1 [" + folder_ / "PART.DXF" + "]");
    // The blank line uses up a number and is written as the number with its trailing space.
    EXPECT_EQ(lines[3], "N4 ");
    EXPECT_EQ(lines[4], "N5 [Start Pass 1]");
    EXPECT_EQ(lines[6], "N7 G1 X1.0000 Y0.0000");
}

TEST_F(GcodeWriterTest, GapsOverOneThousandthGetARapidWithTheFeedCommands) {
    import::ImportSettings settings = TwoAxisSettings();
    settings.startFeedCommand = "M3";
    settings.endFeedCommand = "M5";
    struct Case {
        float gapX;
        float gapY;
        bool rapid;
    };
    // The gap is judged on each axis by itself: 0.0009 on both is about 0.00127 along the
    // diagonal, over the limit, and still gets no rapid.
    for (const Case& c : {Case{0.0009f, 0.0009f, false}, Case{0.0011f, 0.0f, true}, Case{0.0f, 0.0011f, true}}) {
        SCOPED_TRACE(c.gapX + c.gapY);
        std::string job;
        ASSERT_EQ(ConvertText(Drawing(Line(0, 0, 1, 0) + Line(1 + c.gapX, c.gapY, 2, 0)), settings, &job), 1);
        std::vector<std::string> expected = {"G0 X0.0000 Y0.0000", "M3", "G1 X1.0000 Y0.0000"};
        if (c.rapid) {
            expected.insert(expected.end(), {"M5", "G0 X" + import::FormatCoordinate(1 + c.gapX) + " Y" +
                                                       import::FormatCoordinate(c.gapY),
                                             "M3"});
        }
        // Without a rapid the cut runs straight from X1 to the end of the second line, taking the
        // small gap with it.
        expected.push_back("G1 X2.0000 Y0.0000");
        const std::vector<std::string> lines = Lines(job);
        // The first five lines are the four of the header and the pass heading, which do not
        // depend on the gap.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()), expected);
    }
}

TEST_F(GcodeWriterTest, PassesStepDownToTheCutDepthAndFeedCommandsFrameEachPass) {
    import::ImportSettings settings = RouterSettings();
    settings.passes = 3;
    settings.cutDepth = -0.3f;
    settings.startFeedCommand = "M3";
    settings.endFeedCommand = "M5";
    std::string job;
    ASSERT_EQ(ConvertText(Drawing(Line(0, 0, 1, 0)), settings, &job), 1);
    std::vector<std::string> depths;
    int endFeeds = 0;
    for (const std::string& line : Lines(job)) {
        // Lifts are written as G0 and cuts in the plane start with "G1 X", so this prefix picks
        // out just the plunges, one for each pass: -0.3 over three passes goes down by 0.1 each
        // time.
        if (line.rfind("G1 Z", 0) == 0) depths.push_back(line);
        if (line == "M5") ++endFeeds;
    }
    EXPECT_EQ(depths, (std::vector<std::string>{"G1 Z-0.1000", "G1 Z-0.2000", "G1 Z-0.3000"}));
    EXPECT_EQ(endFeeds, 2) << "before the first rapid of the second and third passes only";
}

TEST_F(GcodeWriterTest, AutoPositioningTakesTheBoxMinimumFromThePositions) {
    import::ImportSettings settings = TwoAxisSettings();
    settings.autoPosition = 1;
    std::string job;
    ASSERT_EQ(ConvertText(Drawing(Line(2, 3, 5, 7)), settings, &job), 1);
    const std::vector<std::string> lines = Lines(job);
    ASSERT_GE(lines.size(), 6u);
    // The box minimum (2, 3) is written negated, in a block of its own between the header and the
    // first pass.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 6),
              (std::vector<std::string>{"", "[Auto Positioning]", "G92.2 X-2.0000 Y-3.0000"}));
}

TEST_F(GcodeWriterTest, CommandsAreWrittenWholeAndLineBreaksInThemAreRefused) {
    import::ImportSettings settings = TwoAxisSettings();
    // 255 characters in all, with a different last one, so a command cut short would fail the
    // comparison.
    settings.startFeedCommand = std::string(254, 'M') + "3";
    settings.startCommand = "G21";
    std::string job;
    ASSERT_EQ(ConvertText(Drawing(Line(0, 0, 1, 0)), settings, &job), 1);
    const std::vector<std::string> lines = Lines(job);
    EXPECT_EQ(lines[1], "G21");
    // G21 takes the second line and moves the rest down by one, which puts the first rapid at
    // index 6 and the start feed command at 7.
    EXPECT_EQ(lines[7], settings.startFeedCommand);

    // The break would slip a move of its own into the job. The conversion returns 0, and job,
    // which held the text of the run above, has to come back empty.
    settings.startFeedCommand = "M3\nG0 X500";
    EXPECT_EQ(ConvertText(Drawing(Line(0, 0, 1, 0)), settings, &job), 0);
    EXPECT_EQ(job, "");
}

// The first pass end lifts to the clearance: nothing has set the height before it.
TEST_F(GcodeWriterTest, EmptyDrawingGivesHeaderPassesAndFooterOnly) {
    import::ImportSettings settings = RouterSettings();
    std::string job;
    ASSERT_EQ(ConvertText(Drawing(""), settings, &job), 1);
    // The second pass writes just its heading: the first has already lifted to the clearance, so
    // no further Z move is due.
    EXPECT_EQ(Lines(job), (std::vector<std::string>{"[" + folder_ / "PART.DXF" + "]", "G90", "F100XY", "F40Z", "",
                                                   "[Start Pass 1]", "G0 Z1.0000", "", "[Start Pass 2]"}));
    // Even with nothing to cut, a pass count of zero is refused.
    settings.passes = 0;
    EXPECT_EQ(ConvertText(Drawing(""), settings, &job), 0);
}

TEST_F(GcodeWriterTest, ScalingAtOneHundredPercentStillGoesThroughSinglePrecisionPolarForm) {
    // The start of the example line lies at angle pi from the box's centre; the sine of
    // pi in single precision moves it to y = -4e-8, which prints as zero.
    std::string job;
    ASSERT_EQ(ConvertText(Drawing(Line(0, 0, 1, 0)), TwoAxisSettings(), &job), 1);
    ASSERT_EQ(WorkRecords().size(), 1u);
    // A start of exactly zero would mean that the scaling step had been skipped. The lower bound
    // keeps the shift to the size of a single precision rounding error.
    EXPECT_LT(WorkRecords()[0].startY, 0.0f);
    EXPECT_GT(WorkRecords()[0].startY, -1e-7f);
    EXPECT_NE(job.find("G0 X0.0000 Y0.0000\n"), std::string::npos);
}

}  // namespace
}  // namespace importtest

namespace importtest {
namespace {

// Keeps each kind of call in its own list, in order of arrival; how calls of different kinds
// interleave is not recorded.
class RecordingProgress : public import::ImportProgress {
public:
    void SetRange(int low, int high) override { ranges.push_back({low, high}); }
    void SetPosition(int position) override { positions.push_back(position); }
    // The text is copied into a string, since a view may not outlive the call.
    void SetStatus(std::string_view text) override { statuses.emplace_back(text); }

    std::vector<std::pair<int, int>> ranges;
    std::vector<int> positions;
    std::vector<std::string> statuses;
};

TEST_F(GcodeWriterTest, ConversionShowsEachStepAndItsProgress) {
    import::ImportSettings settings = TwoAxisSettings();
    // Ordering brings in the sorting step and the angle of 30 the rotating step, so all four
    // statuses appear.
    settings.smartOrdering = 1;
    settings.rotationCentre = 5;
    settings.rotationAngle = 30.0f;
    // Three lines on two layers, with A coming back after B: the first step counts the two
    // distinct layers, the later ones the three records.
    const std::string drawing = folder_.Write("PART.DXF", Drawing(Line(0, 0, 1, 0, "A") + Line(1, 0, 2, 0, "B") +
                                                                  Line(2, 0, 3, 0, "A")));
    RecordingProgress progress;
    ASSERT_EQ(converter_.Convert(&progress, drawing, folder_ / "OUT.TAP", settings), 1);
    EXPECT_EQ(progress.statuses, (std::vector<std::string>{"Processing Image...", "Sorting Data...",
                                                           "Scaling Data...", "Rotating Data..."}));
    // Each of the four steps sets the full range anew, which is why the positions below start
    // again from 0 four times.
    EXPECT_EQ(progress.ranges, (std::vector<std::pair<int, int>>(4, {0, 100})));
    // Two layers at 50 each, then three records at 33.333334 each (a float sum, cut
    // towards zero) for every step.
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 50, 100, 0, 33, 66, 100, 0, 33, 66, 100, 0, 33, 66, 100}));
}

}  // namespace
}  // namespace importtest
