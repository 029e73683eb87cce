// The spline step: the converter program started from the program folder and waited for
// within a bound, and what the converter writes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "import_fixture.h"

namespace importtest {
namespace {

// A rational quadratic quarter circle of radius 10 about the origin, from (10, 0) to
// (0, 10), on layer ARCS; its lines use CR LF like many drawings that hold splines.
std::string QuarterCircleSpline() {
    // The middle weight of a quarter circle is the cosine of half its angle, cos 45° = sqrt(0.5).
    // The six knots are the three control points plus the degree 2 plus 1. std::to_string keeps
    // six decimals, 0.707107, which is close enough for the tolerances of 1e-4 used on the result.
    const double w = std::sqrt(0.5);
    return Pairs({{0, "SPLINE"}, {8, "ARCS"}, {100, "AcDbSpline"}, {70, "12"}, {71, "2"}, {72, "6"}, {73, "3"},
                  {74, "0"}, {40, "0.0"}, {40, "0.0"}, {40, "0.0"}, {40, "1.0"}, {40, "1.0"}, {40, "1.0"},
                  {41, "1.0"}, {41, std::to_string(w)}, {41, "1.0"}, {10, "10.0"}, {20, "0.0"}, {30, "0.0"},
                  {10, "10.0"}, {20, "10.0"}, {30, "0.0"}, {10, "0.0"}, {20, "10.0"}, {30, "0.0"}});
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

class SplineConverterTest : public ImportTest {
protected:
    // Puts the built converter where the step looks for it. copy_file throws if the target already
    // exists, so call this once per test.
    void InstallConverter() { std::filesystem::copy_file(MORVEX_BIN_DIR "/Curvemend", folder_ / "Curvemend"); }

    // A stand-in converter: a shell script in the program folder.
    void InstallScript(const std::string& body) {
        // Stored under the converter's name and then given its execute bits, without which the
        // script could not be started.
        const std::string path = folder_.Write("Curvemend", "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
    }
};

TEST_F(SplineConverterTest, SplinesBecomeLinesWithinOneThousandthAndTheRestIsCopied) {
    InstallConverter();
    const std::string drawing = WithCrLf(Drawing(Line(-5, -5, -4, -4, "KEEP") + QuarterCircleSpline()));
    std::string job;
    ASSERT_EQ(ConvertText(drawing, TwoAxisSettings(), &job, "PART.DXF"), 1) << ::testing::PrintToString(BoxTexts());
    const std::string converted = testing_support::ReadAll(folder_ / "_PART.DXF");
    // The opening bytes are compared with their CR LF, so the converter has to keep the line ends
    // too.
    EXPECT_EQ(converted.substr(0, 40), drawing.substr(0, 40));
    EXPECT_EQ(converted.find("SPLINE"), std::string::npos);
    EXPECT_NE(converted.find(WithCrLf(Line(-5, -5, -4, -4, "KEEP"))), std::string::npos) << "copied as it stands";
    // Layers are numbered as they first appear, which makes ARCS layer 1, the number the loop
    // below expects.
    EXPECT_EQ(converter_.Layers(), (std::vector<std::string>{"KEEP", "ARCS"}));

    const auto records = WorkRecords();
    // At 0.001 from a radius of 10, a chord spans at most about 0.0283 radians, so the quarter
    // circle takes some 56 chords. The bound is loose, but it keeps the loop from passing on
    // almost no records.
    ASSERT_GT(records.size(), 8u);
    float lastX = 10.0f;
    float lastY = 0.0f;
    // Record 0 is the KEEP line. From there on, each chord must start where the one before it
    // ended, beginning at (10, 0).
    for (size_t k = 1; k < records.size(); ++k) {
        const auto& r = records[k];
        EXPECT_EQ(r.layer, 1);
        EXPECT_NEAR(r.startX, lastX, 1e-4f);
        EXPECT_NEAR(r.startY, lastY, 1e-4f);
        EXPECT_NEAR(std::hypot(r.endX, r.endY), 10.0, 1e-4);
        // A chord is farthest from its arc at its middle, so this one point decides whether it
        // stays within 0.001; the further 1e-5 covers float rounding.
        const double middle = std::hypot((r.startX + r.endX) / 2.0, (r.startY + r.endY) / 2.0);
        EXPECT_GE(middle, 10.0 - 0.001 - 1e-5) << "chord " << k;
        lastX = r.endX;
        lastY = r.endY;
    }
    EXPECT_NEAR(lastX, 0.0f, 1e-4f);
    EXPECT_NEAR(lastY, 10.0f, 1e-4f);
    EXPECT_NE(job.find("[" + folder_ / "PART.DXF" + "]"), std::string::npos) << "the title names the chosen file";
}

TEST_F(SplineConverterTest, FitPointsAloneAreFollowedThroughEachPoint) {
    InstallConverter();
    // Three fit points and no knots or control points, so the converter has to work out the curve
    // itself.
    const std::string spline = Pairs({{0, "SPLINE"}, {8, "0"}, {70, "8"}, {71, "3"}, {74, "3"}, {11, "0.0"},
                                      {21, "0.0"}, {31, "0.0"}, {11, "5.0"}, {21, "2.0"}, {31, "0.0"},
                                      {11, "10.0"}, {21, "0.0"}, {31, "0.0"}});
    ASSERT_EQ(ConvertText(Drawing(spline), TwoAxisSettings()), 1);
    const auto records = WorkRecords();
    ASSERT_FALSE(records.empty());
    bool passesMiddle = false;
    // A curve that merely passes near (5, 2) is not enough: one of the lines must end on that
    // point.
    for (const auto& r : records) passesMiddle = passesMiddle || (std::fabs(r.endX - 5) < 1e-4 && std::fabs(r.endY - 2) < 1e-4);
    EXPECT_TRUE(passesMiddle);
    EXPECT_NEAR(records.back().endX, 10.0f, 1e-4f);
    EXPECT_NEAR(records.front().startX, 0.0f, 1e-4f);
}

TEST_F(SplineConverterTest, ConverterThatNeverEndsIsKilledAtTheBound) {
    // The shell writes its own process number, and exec then turns that same process into the
    // sleep. Without exec the sleep would be a child, and killing the recorded process would leave
    // it running.
    InstallScript("echo $$ > \"" + folder_ / "converter.pid" + "\"\nexec sleep 600");
    converter_.SetConverterTimeout(0.3);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ConvertText(Drawing(QuarterCircleSpline()), TwoAxisSettings()), 0);
    // Far above the 0.3 second bound to allow for a slow machine, yet far below the 600 seconds of
    // the sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"The Spline Converter Did Not Finish In Time."}));
    std::ifstream pidFile(folder_ / "converter.pid");
    pid_t pid = 0;
    ASSERT_TRUE(pidFile >> pid);
    // Signal 0 sends nothing and only asks whether the process exists. A killed process that
    // nobody has waited for still exists, so a failure here shows that it was reaped as well.
    EXPECT_NE(::kill(pid, 0), 0) << "the converter is gone, reaped";
    EXPECT_FALSE(std::filesystem::exists(folder_ / "OUT.TAP"));
}

TEST_F(SplineConverterTest, MissingOrFailingConverterEndsTheConversionWithAWarning) {
    // No converter has been installed yet, so this run fails at the start of the program.
    EXPECT_EQ(ConvertText(Drawing(QuarterCircleSpline()), TwoAxisSettings()), 0);
    // A failing converter must not leave an older result to be read as its output.
    folder_.Write("_PART.DXF", Drawing(Line(0, 0, 1, 0)));
    // The older result is a valid drawing with no spline; if it were read, the conversion would
    // return 1 and write OUT.TAP.
    InstallScript("exit 3");
    EXPECT_EQ(ConvertText(Drawing(QuarterCircleSpline()), TwoAxisSettings()), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Could Not Start the Spline Converter.",
                                                    "The Spline Converter Failed."}));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "OUT.TAP"));
}

TEST_F(SplineConverterTest, ConverterGetsTheDrawingsFullPathAsOneArgument) {
    // Records the argument count and the first argument, then copies the drawing to the
    // underscored name so the conversion can go on. If the path were split at its blank, the count
    // would be 2 and the text would end at MY.
    InstallScript("printf '%s|%s' \"$#\" \"$1\" > \"" + folder_ / "args.txt" + "\"\ncp \"$1\" \"$(dirname \"$1\")/_$(basename \"$1\")\"");
    const std::string name = "MY PART.DXF";
    ASSERT_EQ(ConvertText(Drawing(QuarterCircleSpline() + Line(0, 0, 1, 0)), TwoAxisSettings(), nullptr, name), 1);
    EXPECT_EQ(testing_support::ReadAll(folder_ / "args.txt"), "1|" + folder_ / name);
}

}  // namespace
}  // namespace importtest
