// A whole HPGL conversion: the router example written from a plot, plots that cannot be
// opened, read-only plots, and the job's feed moves measured on a plot of known shape.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "data/settings/units.h"
#include "data/texts/message_queue.h"
#include "data/texts/messages.h"
#include "tests/motion/message_lines.h"
#include "gcode_evaluator.h"
#include "hpgl_fixture.h"
#include "platform/files.h"

namespace importtest {
namespace {

import::ImportSettings HpglRouterSettings() {
    import::ImportSettings settings;
    settings.machineType = import::kMachineRouter;
    settings.clearance = 1.0f;
    settings.cutDepth = -1.0f;
    settings.passes = 2;
    settings.feedXY = 100.0f;
    settings.feedZ = 40.0f;
    return settings;
}

class HpglConvertTest : public HpglTest {
protected:
    void SetUp() override {
        HpglTest::SetUp();
        savedUnit_ = g_CurrentUnit;
        g_MessageQueue.Clear();
    }
    void TearDown() override {
        g_CurrentUnit = savedUnit_;
        g_MessageQueue.Clear();
        HpglTest::TearDown();
    }
    static std::vector<std::string> MessageTexts() {
        std::vector<std::string> texts;
        for (const CCmdDisplayMsg& line : DrainMessageLines()) texts.push_back(line.text);
        return texts;
    }
    int savedUnit_ = 0;
};

// A trailing comma cut to the origin across the part; now the pair is not there.
TEST_F(HpglConvertTest, ATrailingCommaCutsNothingMore) {
    std::string job;
    ASSERT_EQ(ConvertPlot("IN;SP1;PU1016,1016;PD2032,1016,2032,2032,;PU3048,3048;", TwoAxisSettings(), &job), 1);
    EXPECT_NE(job.find("G0 X1.0000 Y1.0000\nG1 X2.0000 Y1.0000\nG1 X2.0000 Y2.0000\n"), std::string::npos) << job;
    EXPECT_EQ(job.find("X0.0000 Y0.0000"), std::string::npos) << job;
}

// The operator hears of the commands that would move, draw or scale and were not
// followed, each once; pen, line-type and speed commands pass silently.
TEST_F(HpglConvertTest, CommandsNotFollowedAreNamedOnce) {
    struct Case {
        const char* plot;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"IN;SP1;PU0,0;PD1016,0;PU;SP0;", {}},
        {"IN;SC0,100,0,100;PU0,0;PD50,0;", {"HPGL Commands Not Converted: SC"}},
        {"IN;SC;LT;LT2,4;VS10;PW0.3;SP2;DF;PU0,0;PD1016,0;", {}},
        {"IN;SC0,1,0,1;LBA\x03IP0,0,10,10;SC0,2,0,2;RO90;pu0,0;PA0,0;LBB\x03",
         {"HPGL Commands Not Converted: SC, LB, IP, RO, pu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plot);
        ASSERT_EQ(ConvertPlot(c.plot, TwoAxisSettings()), 1);
        EXPECT_EQ(MessageTexts(), c.lines);
    }
    ASSERT_EQ(ConvertPlot("SC0,1,0,1;", TwoAxisSettings()), 1);
    const std::vector<CCmdDisplayMsg> lines = DrainMessageLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, static_cast<uint32_t>(app::kColourBlue)) << "a notice";
}

// Plot units become the unit in force: coordinates, arc centres and the auto-positioning
// box, as a drawing's units stand for the unit in force; an inch machine's job is as it
// always was.
TEST_F(HpglConvertTest, CoordinatesAreWrittenInTheUnitInForce) {
    struct Case {
        int unit;
        const char* cuts;
        const char* autoPosition;
    };
    const Case cases[] = {
        {app::kUnitInch, "G0 X-1.0000 Y-0.5000\nG1 X0.0000 Y-0.5000\nG3 X0.0000 Y1.5000 I0.0000 J1.0000\n",
         "G92.2 X1.0000 Y0.5000\n"},
        {app::kUnitCentimetre, "G0 X-2.5400 Y-1.2700\nG1 X0.0000 Y-1.2700\nG3 X0.0000 Y3.8100 I0.0000 J2.5400\n",
         "G92.2 X2.5400 Y1.2700\n"},
        {app::kUnitMillimetre,
         "G0 X-25.4000 Y-12.7000\nG1 X0.0000 Y-12.7000\nG3 X0.0000 Y38.1000 I0.0000 J25.4000\n",
         "G92.2 X25.4000 Y12.7000\n"},
    };
    import::ImportSettings settings = TwoAxisSettings();
    settings.autoPosition = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        g_CurrentUnit = c.unit;
        std::string job;
        ASSERT_EQ(ConvertPlot("IN;PU-1016,-508;PD0,-508;AA0,508,180;", settings, &job), 1);
        EXPECT_NE(job.find(c.cuts), std::string::npos) << job;
        EXPECT_NE(job.find(c.autoPosition), std::string::npos) << job;
    }
}

TEST_F(HpglConvertTest, RouterExampleIsWrittenFromAPlot) {
    folder_.Write("C:/A.PLT", "IN;SP1;\nPU0,0;\nPD1016,0;\nPU;SP0;\n");
    char saved[PATH_MAX];
    ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(::chdir(folder_.Path().c_str()), 0);
    const int result = hpgl_.Convert(nullptr, "C:\\A.PLT", "A.TAP", HpglRouterSettings());
    ASSERT_EQ(::chdir(saved), 0);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(testing_support::ReadAll(folder_ / "A.TAP"),
              "[C:\\A.PLT]\n"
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

TEST_F(HpglConvertTest, APlotThatCannotBeOpenedFailsWithoutAMessage) {
    EXPECT_EQ(hpgl_.Convert(nullptr, folder_ / "MISSING.PLT", folder_ / "OUT.TAP", TwoAxisSettings()), 0);
    EXPECT_TRUE(prompt_.Boxes().empty());
    EXPECT_FALSE(std::filesystem::exists(folder_ / "OUT.TAP"));
    import::ImportSettings none = TwoAxisSettings();
    none.passes = 0;
    EXPECT_EQ(ConvertPlot("PD1016,0;\n", none), 0);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "OUT.TAP"));
}

TEST_F(HpglConvertTest, APlotThatMayOnlyBeReadConvertsAndStaysUnchanged) {
    const std::string plot = folder_.Write("LOCKED.PLT", "PD1016,0;\n");
    ASSERT_EQ(::chmod(plot.c_str(), 0444), 0);
    EXPECT_EQ(hpgl_.Convert(nullptr, plot, folder_ / "OUT.TAP", TwoAxisSettings()), 1);
    EXPECT_EQ(testing_support::ReadAll(plot), "PD1016,0;\n");
    ExpectRecords(PlotRecords(), {LineRecord(0, 0, 1, 0)});
    // Another reader of the plot keeps writers out, root included: the conversion only reads.
    FILE* reader = OpenFileShared(plot.c_str(), "rt");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(hpgl_.Convert(nullptr, plot, folder_ / "OUT.TAP", TwoAxisSettings()), 1);
    CloseFileShared(reader);
}

TEST_F(HpglConvertTest, OrderingChainsAcrossTheWholePlot) {
    // Three pieces of one path written out of order, the middle one backwards.
    const std::string plot = "PU0,0;PD1016,0;PU3048,0;PD2032,0;PU2032,0;PD3048,0;PU1016,0;PD2032,0;";
    import::ImportSettings settings = TwoAxisSettings();
    settings.smartOrdering = 1;
    std::string job;
    ASSERT_EQ(ConvertPlot(plot, settings, &job), 1);
    const auto records = PlotRecords();
    ASSERT_EQ(records.size(), 4u);
    for (size_t k = 1; k < records.size(); ++k) {
        EXPECT_FLOAT_EQ(records[k].startX, records[k - 1].endX) << "record " << k;
    }
    EXPECT_EQ(job.find("G0 ", job.find("G0 ") + 1), std::string::npos) << job;
}

TEST_F(HpglConvertTest, FeedMovesCoverTheShapeOfThePlot) {
    // A 2 inch square from (1, 1) and a circle of radius 0.5 whose left end is (2.5, 2),
    // written as one line, as plotting programs write them.
    const std::string plot =
        "IN;SP1;PU1016,1016;PD;PR2032,0,0,2032,-2032,0,0,-2032;PA;PU3048,2032;CI508;PU0,0;SP0;";
    for (int ordering : {0, 1}) {
        SCOPED_TRACE(ordering ? "ordering on" : "ordering off");
        import::ImportSettings settings = TwoAxisSettings();
        settings.smartOrdering = ordering;
        std::string job;
        ASSERT_EQ(ConvertPlot(plot, settings, &job), 1);
        const FeedMeasure m = MeasureFeedMoves(job);
        ASSERT_TRUE(m.ok) << m.problem;
        EXPECT_NEAR(m.length, 8.0 + 3.14159265, 1e-4);
        EXPECT_NEAR(m.minX, 1.0, 1e-4);
        EXPECT_NEAR(m.minY, 1.0, 1e-4);
        EXPECT_NEAR(m.maxX, 3.5, 1e-4);
        EXPECT_NEAR(m.maxY, 3.0, 1e-4);
    }
}

TEST_F(HpglConvertTest, ScalingTurnsAboutTheBoxOfPenUpMovesToo) {
    // The box (0, 0)-(3, 1) spans the origin the pen starts from, so the line scales about
    // (1.5, 0.5), not about its own middle; auto positioning then takes the scaled line.
    import::ImportSettings settings = TwoAxisSettings();
    settings.scaleFactor = 2.0f;
    settings.autoPosition = 1;
    std::string job;
    ASSERT_EQ(ConvertPlot("PU2032,1016;PD3048,1016;", settings, &job), 1);
    EXPECT_NE(job.find("G92.2 X-2.5000 Y-1.5000\n"), std::string::npos) << job;
    EXPECT_NE(job.find("G0 X2.5000 Y1.5000\nG1 X4.5000 Y1.5000\n"), std::string::npos) << job;
}

}  // namespace
}  // namespace importtest
