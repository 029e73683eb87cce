// The HPGL reader: the records each plot command leaves in `hpgl.tmp`, the box that pen-up
// moves widen too, and plots that write many commands on one line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "hpgl_fixture.h"
#include "import/hpgl_scanner.h"

namespace importtest {
namespace {

using import::kSegmentClockwise;
using import::kSegmentCounterClockwise;

// Feeds short plots to the HPGL reader and compares the line and arc records it writes, in inches
// at 1016 plot units each. Tables of cases share one converter, so each read has to start over
// with the pen up at the origin and absolute coordinates, whatever the case before left behind.
// Further tests look at the box, at very long lines and at how a plot is split into commands. The
// last test calls the sweep reduction directly, without a plot.
class HpglReaderTest : public HpglTest {};

struct PlotCase {
    const char* name;
    const char* plot;
    std::vector<import::ImportSegmentRecord> records;
};

// An arc record holds its start, its end and the centre as an offset from the start. PU1016,1016
// then CI508 is a circle of radius 0.5 about (1, 1): it starts and ends at its left end (0.5, 1),
// with i = 0.5. AA0,0,90 from (1, 0) ends at (0, 1) with i = -1, and a negative sweep turns the
// code to clockwise.
TEST_F(HpglReaderTest, EachCommandLeavesItsRecords) {
    const PlotCase cases[] = {
        {"pen down with a pair list", "PU0,0;\nPD1016,0,1016,1016;\n", {LineRecord(0, 0, 1, 0), LineRecord(1, 0, 1, 1)}},
        // The blank is a separator like the comma.
        {"blank after the letters", "PD 1016,0;\n", {LineRecord(0, 0, 1, 0)}},
        {"pen commands only in upper case", "pu1016,0;\nPD;\npr1016,0;\n", {LineRecord(0, 0, 1, 0)}},
        {"relative moves split by blanks", "PD;\nPR1016 0 0 1016;\n", {LineRecord(0, 0, 1, 0), LineRecord(1, 0, 1, 1)}},
        {"relative moves keep the pen up", "PU;\nPR1016,0;\nPD;\nPR0,1016;\n", {LineRecord(1, 0, 1, 1)}},
        {"PA keeps the pen state", "PD;\nPA1016,0;\nPU;\nPA0,0;\n", {LineRecord(0, 0, 1, 0)}},
        {"a pen command without a pair moves nowhere", "PU1016,0;\nPD\n", {}},
        {"circle with the pen up", "PU1016,1016;\nCI508;\n", {ArcRecord(kSegmentClockwise, 0.5f, 1, 0.5f, 1, 0.5f, 0)}},
        {"circle with the pen down draws its radius first",
         "PU1016,1016;\nPD;\nCI508;\n",
         {LineRecord(1, 1, 0.5f, 1), ArcRecord(kSegmentClockwise, 0.5f, 1, 0.5f, 1, 0.5f, 0)}},
        {"rectangle with the pen up",
         "EA2032,1016;\n",
         {LineRecord(0, 0, 2, 0), LineRecord(2, 0, 2, 1), LineRecord(2, 1, 0, 1), LineRecord(0, 1, 0, 0)}},
        {"relative rectangle in lower case",
         "PU1016,1016;\ner1016,-1016;\n",
         {LineRecord(1, 1, 2, 1), LineRecord(2, 1, 2, 0), LineRecord(2, 0, 1, 0), LineRecord(1, 0, 1, 1)}},
        {"counter-clockwise absolute arc",
         "PU1016,0;\nPD;\nAA0,0,90;\n",
         {ArcRecord(kSegmentCounterClockwise, 1, 0, 0, 1, -1, 0)}},
        {"clockwise absolute arc", "PU1016,0;\nPD;\nAA0,0,-90;\n", {ArcRecord(kSegmentClockwise, 1, 0, 0, -1, -1, 0)}},
        {"a sweep of 450 draws as 90",
         "PU1016,0;\nPD;\nAA0,0,450;\n",
         {ArcRecord(kSegmentCounterClockwise, 1, 0, 0, 1, -1, 0)}},
        {"relative arc",
         "PU2032,0;\nPD;\nAR-1016,0,180;\n",
         {ArcRecord(kSegmentCounterClockwise, 2, 0, 0, 0, -1, 0)}},
        {"arcs only in upper case", "PU1016,0;\nPD;\naa0,0,90;\n", {}},
        // The arc starts at the pen: its centre lies a radius back along the start angle.
        {"wedge",
         "PU1016,0;\nPD;\nEW1016,0,90;\n",
         {LineRecord(0, 1, 0, 1), LineRecord(0, 1, 0, 0), LineRecord(0, 0, 1, 0),
          ArcRecord(kSegmentCounterClockwise, 1, 0, 0, 1, -1, 0)}},
        {"other commands are passed over", "IN;\nSP1;\nLT;\nVS10;\n PD1016,0;\n", {}},
        {"malformed numbers read as 0", "PD1016,x;\nPD--,1016;\n", {LineRecord(0, 0, 1, 0), LineRecord(1, 0, 0, 1)}},
    };
    for (const PlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance is tighter than the default of 1e-5; one plot unit is about 0.00098 inch,
        // so a slip of a single unit fails.
        ExpectRecords(ReadPlot(c.plot), c.records, 2e-6f);
    }
}

// Plots as plotting programs write them: a trailing comma, commands without ";" between
// them, PA and PR setting how later pen pairs are read, blanks as separators, labels and
// device escapes that hold letters, and a scaling the reader does not follow.
TEST_F(HpglReaderTest, PlotsReadAsAPlotterReadsThem) {
    // With PR in force, PU1016,0 goes to (1, 0) and PD0,1016 adds to that, giving (1, 1); after PA
    // the pair 0,0 means the origin again. In the DT case the first label ends at "*", while a
    // bare DT brings back \x03, so the second label swallows both "*" and ";" as text.
    const PlotCase cases[] = {
        {"a trailing comma moves nowhere", "IN;SP1;PU1016,1016;PD2032,1016,2032,2032,;PU3048,3048;",
         {LineRecord(1, 1, 2, 1), LineRecord(2, 1, 2, 2)}},
        {"a lone last number moves nowhere", "IN;PU0,0;PD1016,0,2032;", {LineRecord(0, 0, 1, 0)}},
        {"commands without ';'", "PU1016,1016PD2032,1016,2032,2032PU3048,3048",
         {LineRecord(1, 1, 2, 1), LineRecord(2, 1, 2, 2)}},
        {"commands without ';' over lines", "PU1016,1016\nPD2032,1016PA2032,2032\r\nPU0,0",
         {LineRecord(1, 1, 2, 1), LineRecord(2, 1, 2, 2)}},
        {"PD then PA", "IN;PU1016,1016;PDPA2032,1016;", {LineRecord(1, 1, 2, 1)}},
        {"a bare PR makes PD relative", "IN;PU1016,1016;PR;PD1016,0;", {LineRecord(1, 1, 2, 1)}},
        {"PR's mode holds for PU until PA", "PR;PU1016,0;PD0,1016;PA;PD0,0;",
         {LineRecord(1, 0, 1, 1), LineRecord(1, 1, 0, 0)}},
        {"IN sets the mode back to absolute", "PR;PU1016,0;IN;PD1016,1016;", {LineRecord(1, 0, 1, 1)}},
        {"a blank after PD separates", "IN;PU0,0;PD 1016,0;", {LineRecord(0, 0, 1, 0)}},
        {"a rectangle without its corner", "PD;EA2032;", {}},
        {"letters in a label and in escapes", "\x1b.I81;;17:\x1b.N;19:IN;PU0,0;LBPD9,9;PA\x03PD1016,0;",
         {LineRecord(0, 0, 1, 0)}},
        {"a label ends at the terminator DT names", "DT*;LBPU2032,0*PD1016,0;DT;LBPA9*;\x03PD1016,1016;",
         {LineRecord(0, 0, 1, 0), LineRecord(1, 0, 1, 1)}},
        {"letters in a quoted comment", "CO\"PD9,9 PU\";PD1016,0;", {LineRecord(0, 0, 1, 0)}},
        {"a scaling is passed over", "IN;SC0,100,0,100;PU0,0;PD50,0;", {LineRecord(0, 0, 50.0f / 1016.0f, 0)}},
    };
    for (const PlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRecords(ReadPlot(c.plot), c.records, 2e-6f);
    }
}

// The sum is one record for the circle, four sides for the rectangle, and three lines and an arc
// for the wedge. A figure that left the pen down would add a line for the PA that follows it.
TEST_F(HpglReaderTest, FiguresPutThePenBackAsItWas) {
    // Drawn with the pen up, a circle writes no radius; after each figure a pen-up move
    // writes nothing.
    EXPECT_EQ(ReadPlot("CI508;\nPA1016,1016;\nEA2032,2032;\nPA0,0;\nEW508,0,90;\nPA0,0;\n").size(), 1u + 4u + 4u);
}

// The pen visits (1, 2) and (-1, 0.5) without drawing. No point visited has a y below 0.5, so minY
// = 0 can come only from the origin where the pen starts. The box is filled although no record is
// written.
TEST_F(HpglReaderTest, TheBoxHoldsPenUpMovesAndTheOrigin) {
    EXPECT_TRUE(ReadPlot("PU1016,2032;\nPU-1016,508;\n").empty());
    const import::DrawingBox& box = hpgl_.Box();
    EXPECT_FLOAT_EQ(box.minX, -1.0f);
    EXPECT_FLOAT_EQ(box.minY, 0.0f);
    EXPECT_FLOAT_EQ(box.maxX, 1.0f);
    EXPECT_FLOAT_EQ(box.maxY, 2.0f);
}

// The same commands are joined by line ends, by nothing, and by blanks with a CR LF at the end;
// the layout must not change the records.
TEST_F(HpglReaderTest, ManyCommandsOnALineReadAsOneALine) {
    const std::string commands[] = {"IN;", "SP1;", "PU0,0;", "PD1016,0,1016,1016;", "PU;", "CI508;",
                                    "EA2032,1016;", "PR-508,0;", "AA0,0,-90;", "pu;"};
    std::string oneALine;
    std::string oneLine;
    std::string blanksAndCrLf;
    for (const std::string& command : commands) {
        oneALine += command + "\n";
        oneLine += command;
        blanksAndCrLf += command + "  ";
    }
    const auto expected = ReadPlot(oneALine);
    // Two lines come from the pair list, one circle is drawn with the pen up, and four sides make
    // the rectangle. The pen-up PR and AA add none.
    ASSERT_EQ(expected.size(), 2u + 1u + 4u);
    for (const std::string& plot : {oneLine, oneLine + "\n", blanksAndCrLf + "\r\n", oneALine + oneALine}) {
        SCOPED_TRACE(plot);
        auto records = ReadPlot(plot);
        // Only the doubled text is this long. It draws everything a second time, so the records of
        // its second copy are dropped before the comparison.
        if (plot.size() > 2 * oneALine.size() - 2) records.resize(expected.size());
        ExpectRecords(records, expected);
    }
}

// The semicolons inside the label are text, and so is PD9; the label runs on to \x03. Only the PD
// after it draws, from the origin to (1, 0).
TEST_F(HpglReaderTest, ALabelMayHoldSemicolons) {
    ExpectRecords(ReadPlot("PU;LBA;PD9;\x03PD1016,0;"), {LineRecord(0, 0, 1, 0)});
}

// The plot comes to nearly 189,000 characters without a line end. Each PA moves one plot unit on
// from the last, so a command lost or split where a buffer is refilled changes the count or the
// final position.
TEST_F(HpglReaderTest, AOneLinePlotLongerThanALineBufferLosesNoCommand) {
    std::string plot = "PD;";
    for (int k = 1; k <= 20000; ++k) plot += "PA" + std::to_string(k) + ",0;";
    const auto records = ReadPlot(plot);
    ASSERT_EQ(records.size(), 20000u);
    EXPECT_FLOAT_EQ(records.back().endX, 20000.0f / 1016.0f);
}

// "SP" and its digits fill exactly kHpglMaxCommand characters, which puts the cut right in front
// of "PD". A filler one character longer or shorter would no longer test that boundary.
TEST_F(HpglReaderTest, ACommandPastTheLineLimitIsCutAndItsRestReadOnItsOwn) {
    // The rest after the cut starts with "PD" and is read as a command of its own.
    const std::string plot = "SP" + std::string(import::kHpglMaxCommand - 2, '1') + "PD1016,0;";
    ExpectRecords(ReadPlot(plot), {LineRecord(0, 0, 1, 0)});
}

// Only sweeps above 360 are reduced: 450 becomes 90, while a full turn stays 360 and does not
// collapse to 0. The decimals are cut, not rounded: 720.123456 leaves 0.123456, which gives
// 0.12345 where rounding would give 0.12346. Negative sweeps come back unchanged.
TEST(HpglScannerTest, SweepsAboveATurnKeepFiveDecimals) {
    EXPECT_DOUBLE_EQ(import::ReduceSweep(450.0), 90.0);
    EXPECT_DOUBLE_EQ(import::ReduceSweep(360.0), 360.0);
    EXPECT_NEAR(import::ReduceSweep(720.123456), 0.12345, 1e-9);
    EXPECT_DOUBLE_EQ(import::ReduceSweep(-450.0), -450.0);
    // For a sweep this large either NaN or a value below one turn is accepted.
    EXPECT_TRUE(std::isnan(import::ReduceSweep(1e300)) || import::ReduceSweep(1e300) < 360.0);
}

}  // namespace
}  // namespace importtest
