// Process-wide objects: build order, reverse tear-down and the start states.
#include <string>
#include <vector>

#include "startup/process_objects.h"
#include "data/app_fixture.h"

namespace {

using apptest::AppTest;

// Builds and tears down the process objects with a trace callback attached, which logs each step
// as "+name" or "-name" in events_. The tests check that the table's order numbers rise, that
// tear-down mirrors the build, and that a build puts dirtied globals back to their start values.
// The callback holds the fixture's this pointer, so it must be detached before the fixture goes.
class ProcessObjectsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        SetProcessObjectTrace([this](bool built, std::string_view name) {
            events_.push_back((built ? "+" : "-") + std::string(name));
        });
    }
    void TearDown() override {
        // Runs while the callback and events_ are still in place. After a test that already tore
        // down, this second call does nothing.
        TearDownProcessObjects();
        SetProcessObjectTrace(nullptr);
        AppTest::TearDown();
    }
    std::vector<std::string> events_;
};

TEST_F(ProcessObjectsTest, TableIsInItsOrder) {
    // Starting at 0 requires the first order number to be positive, and the strict comparison
    // rejects duplicates as well as reversals.
    int previous = 0;
    for (const ProcessObject& object : ProcessObjects()) {
        EXPECT_GT(object.order, previous) << object.name;
        previous = object.order;
    }
}

TEST_F(ProcessObjectsTest, BuiltInOrderAndTornDownInReverse) {
    BuildProcessObjects();
    TearDownProcessObjects();
    const std::vector<std::string> expected = {
        "+folder record",  "+axis letter record", "+g_MessageQueue", "+g_App",
        "+g_Positions",    "+g_SerialAnalogModule", "+g_DriverLink", "+g_DioBoards",
        "+g_AdMeterPort",  "+g_KeypadPort",       "+g_MpgPort",      "+g_AutoGasPort",
        "-g_AutoGasPort",  "-g_MpgPort",          "-g_KeypadPort",   "-g_AdMeterPort",
        "-g_DioBoards",    "-g_DriverLink",       "-g_SerialAnalogModule", "-g_Positions",
        "-g_App",          "-g_MessageQueue",     "-axis letter record", "-folder record",
    };
    EXPECT_EQ(events_, expected);
    TearDownProcessObjects();
    EXPECT_EQ(events_.size(), expected.size()) << "a second tear-down does nothing";
}

TEST_F(ProcessObjectsTest, ObjectsStartEmpty) {
    // The objects are dirtied first; otherwise the checks below could pass even if the build reset
    // nothing.
    GetApp().m_History.newest = 4;
    GetApp().m_History.text[4] = "G0 X1";
    GetApp().m_MessageTable[3].colour = 9;
    g_MessageQueue.Post("left over", 1);
    std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%s", "XYZ");
    BuildProcessObjects();

    EXPECT_EQ(GetApp().m_History.newest, -1);
    EXPECT_EQ(GetApp().m_History.lastFile, -1);
    EXPECT_TRUE(GetApp().m_History.text[4].empty());
    EXPECT_EQ(GetApp().m_MessageTable[3].colour, 0);
    EXPECT_TRUE(g_MessageQueue.IsEmpty());
    EXPECT_STREQ(g_ProgramFolder, "");
    EXPECT_STREQ(g_AxisLetters, "");
}

}  // namespace
