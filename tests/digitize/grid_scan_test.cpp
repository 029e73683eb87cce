// Grid scans L803 and L802 run node by node by the job runner over a surface under the
// simulated card's probe; scan.bin and the STL output on disk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/state/run_state.h"
#include "digitize/probe_state.h"
#include "motion/compensation_maps.h"
#include "jobs/job_thread.h"
#include "motion/run_control.h"
#include "data/shared/shared_fields.h"
#include "probe_fixture.h"
#include "stl_reader.h"

namespace digitizetest {
namespace {

constexpr double kTripTolerance = 1.5 * kStep;

struct Node {
    float x, y, z;
};

struct ScanBin {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::vector<Node> nodes;
};

ScanBin ReadScanBin(const std::string& path) {
    ScanBin bin;
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(&bin.columns), 4);
    in.read(reinterpret_cast<char*>(&bin.rows), 4);
    for (Node node{}; in.read(reinterpret_cast<char*>(&node), sizeof node);) bin.nodes.push_back(node);
    return bin;
}

struct Contact {
    double x, y, z;
};

class GridScanTest : public ProbeJobTest {
protected:
    void SetUp() override {
        ProbeJobTest::SetUp();
        // Every closing of the probe, where the tip was.
        onRead_ = [this](double x, double y, double z, bool closed) {
            if (closed && !wasClosed_) contacts_.push_back({x, y, z});
            wasClosed_ = closed;
        };
    }
    ScanBin Bin() const { return ReadScanBin(folder_.Path() + "/scan.bin"); }
    bool HasMessage(const std::string& text) {
        for (const std::string& t : MessageTexts()) {
            if (t == text) return true;
        }
        return false;
    }

    std::vector<Contact> contacts_;
    bool wasClosed_ = false;
};

double Tilted(double x, double y) { return -2.0 + 0.1 * x + 0.05 * y; }

TEST_F(GridScanTest, UpDownScanMeasuresEveryNodeInSerpentineOrder) {
    SetSurface(Tilted);
    ASSERT_EQ(Run("L803 X1 Y1 I0.25 J0.5"), 0);
    const ScanBin bin = Bin();
    EXPECT_EQ(bin.columns, 5);
    EXPECT_EQ(bin.rows, 3);
    ASSERT_EQ(bin.nodes.size(), 15u);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 5; ++c) {
            const Node& n = bin.nodes[static_cast<size_t>(r * 5 + c)];
            EXPECT_NEAR(n.x, 0.25 * c, kStep) << r << "," << c;
            EXPECT_NEAR(n.y, 0.5 * r, kStep) << r << "," << c;
            EXPECT_NEAR(n.z, Tilted(n.x, n.y), kTripTolerance) << r << "," << c;
        }
    }
    ASSERT_EQ(contacts_.size(), 15u);
    const int serpentine[] = {0, 1, 2, 3, 4, 9, 8, 7, 6, 5, 10, 11, 12, 13, 14};
    for (size_t i = 0; i < contacts_.size(); ++i) {
        const Node& n = bin.nodes[static_cast<size_t>(serpentine[i])];
        EXPECT_NEAR(contacts_[i].x, n.x, kStep) << "contact " << i;
        EXPECT_NEAR(contacts_[i].y, n.y, kStep) << "contact " << i;
    }
    const StlFile stl = ReadStl(folder_.Path() + "/scan.stl");
    EXPECT_TRUE(stl.wellFormed) << stl.problem;
    EXPECT_EQ(stl.facets.size(), 16u);
    EXPECT_EQ(g_ScanState, digitize::kScanIdle);
    EXPECT_NEAR(CardPosition(2), 0.0, kStep) << "back at the retract height";
}

// The probe meets a wall 2 units high on its way sideways: it lifts until the probe
// opens, goes on over the wall and measures the node on top.
TEST_F(GridScanTest, UpDownSideScanLiftsOverAWallAndMeasuresBothLevels) {
    SetSurface([](double x, double) { return x < 0.75 ? -3.0 : -1.0; });
    ASSERT_EQ(Run("L802 X1 Y0 Z5 I0.5 J1"), 0);
    const ScanBin bin = Bin();
    ASSERT_EQ(bin.columns, 3);
    ASSERT_EQ(bin.rows, 1);
    ASSERT_EQ(bin.nodes.size(), 3u);
    const double heights[] = {-3.0, -3.0, -1.0};
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(bin.nodes[c].x, 0.5 * static_cast<double>(c), kStep) << c;
        EXPECT_NEAR(bin.nodes[c].z, heights[c], kTripTolerance) << c;
    }
    bool sideContact = false;
    for (const Contact& contact : contacts_) {
        if (std::fabs(contact.x - 0.75) < 2 * kStep && contact.z < -2.9) sideContact = true;
    }
    EXPECT_TRUE(sideContact) << "the sideways move stopped at the wall";
    EXPECT_GT(contacts_.size(), 3u);
    EXPECT_TRUE(HasMessage("Creating Probe Scan Output File")) << "a single row exports nothing";
}

struct CountCase {
    const char* line;
    int columns;
};

// 0.9 / 0.3: L802 adds its allowance in double precision; L803 divides in single
// precision, just below 3.
TEST_F(GridScanTest, GridCountsFollowEachScansArithmetic) {
    SetSurface([](double, double) { return -0.2; });
    for (const CountCase& c : {CountCase{"L802 X0.9 Y0 Z1 I0.3 J1", 4}, CountCase{"L803 X0.9 Y0 Z1 I0.3 J1", 3}}) {
        ASSERT_EQ(Run(c.line), 0) << c.line;
        const ScanBin bin = Bin();
        EXPECT_EQ(bin.columns, c.columns) << c.line;
        EXPECT_EQ(bin.rows, 1) << c.line;
        EXPECT_EQ(bin.nodes.size(), static_cast<size_t>(c.columns)) << c.line;
    }
}

struct ClearingCase {
    const char* name;
    int attempts;  // SCAN= U
    const char* notice;
};

// The probe sticks after the first node's contact. With U attempts the scan moves down
// to clear it by itself; without, it waits for the operator. Either way the scan goes on.
TEST_F(GridScanTest, AStuckProbeIsClearedAutomaticallyOrByTheOperator) {
    const ClearingCase cases[] = {
        {"automatic", 1, "Probe Stuck - Attempting to Clear"},
        {"operator", 0, "Probe Stuck - Clear Probe and Push ENTER"},
    };
    size_t ends = 0;
    for (const ClearingCase& c : cases) {
        g_ProbeSettings.optionU = c.attempts;
        SetSurface([](double, double) { return -0.5; });
        bool stuckOnce = false;
        std::atomic<bool> clearing{false};
        onRead_ = [&](double, double, double z, bool) {
            if (!stuckOnce && z <= -0.5) {
                stuckOnce = true;
                stuck_ = true;
            } else if (stuck_ && z > -0.1) {
                clearing = true;
            } else if (clearing && z <= -0.5) {
                stuck_ = false;
                clearing = false;
            }
        };
        atPause_ = [&] {
            if (!IsDwellWaiting()) return false;
            stuck_ = false;
            ClearRunState();
            return true;
        };
        ASSERT_TRUE(RunOnThread("L803 X0.25 Y0 Z1 I0.25 J1", ++ends)) << c.name;
        EXPECT_EQ(g_JobErrorFlag, 0) << c.name;
        EXPECT_EQ(g_JobAbortFlag, 0) << c.name;
        EXPECT_TRUE(HasMessage(c.notice)) << c.name;
        const ScanBin bin = Bin();
        ASSERT_EQ(bin.nodes.size(), 2u) << c.name;
        for (const Node& n : bin.nodes) EXPECT_NEAR(n.z, -0.5, g_ClearLift + kTripTolerance) << c.name;

        stuck_ = false;
    }
}

// The compensation switches are off while the scan runs and back once the job ends; the
// guard goes back too.
TEST_F(GridScanTest, CompensationSwitchesAreOffDuringTheScanAndBackAfter) {
    g_AxisMap.axisInEffect[0] = 1;
    g_AxisMap.axisInEffect[1] = 1;
    SetSurface([](double, double) { return -0.3; });
    bool onDuringScan = false;
    onRead_ = [&](double, double, double, bool) {
        if (g_ScanState != digitize::kScanIdle && (g_AxisMap.axisInEffect[0] != 0 || g_AxisMap.axisInEffect[1] != 0)) {
            onDuringScan = true;
        }
    };
    ASSERT_TRUE(RunOnThread("L803 X0.5 Y0.5 Z1 I0.5 J0.5"));
    EXPECT_FALSE(onDuringScan);
    EXPECT_EQ(g_AxisMap.axisInEffect[0], 1);
    EXPECT_EQ(g_AxisMap.axisInEffect[1], 1);
    EXPECT_EQ(g_ScanGrid[0], -1) << "nothing stays saved";
    EXPECT_EQ(Load(g_SharedMemory, shm::ProbeArmed), 0);
    EXPECT_EQ(g_SavedProbeArmed, -1);
}

// The operator stops the job at the seventh node: the job's end exports what scan.bin
// holds (its first row of cells) and closes the files.
TEST_F(GridScanTest, AScanStoppedMidwayExportsWhatScanBinHolds) {
    SetSurface(Tilted);
    atPause_ = [this] {
        if (contacts_.size() < 7) return false;
        RequestStop(1);
        return true;
    };
    ASSERT_TRUE(RunOnThread("L803 X1 Y1 I0.25 J0.5"));
    EXPECT_EQ(g_JobAbortFlag, 1);
    EXPECT_TRUE(HasMessage("Creating Probe Scan Output File"));
    const StlFile stl = ReadStl(folder_.Path() + "/scan.stl");
    ASSERT_TRUE(stl.wellFormed) << stl.problem;
    EXPECT_EQ(stl.facets.size(), 8u);
    EXPECT_EQ(g_ScanState, digitize::kScanIdle);
    EXPECT_EQ(g_ScanBinFile, nullptr);
}

TEST_F(GridScanTest, AScanFileThatCannotBeCreatedEndsStepZeroBeforeAnythingMoves) {
    std::filesystem::create_directory(folder_.Path() + "/scan.bin");
    const auto pulses = card_->State().lines[0].pulses;
    EXPECT_EQ(Run("L803 X1 Y1 I0.5 J0.5"), 35);
    EXPECT_EQ(card_->State().lines[0].pulses, pulses);
    EXPECT_EQ(g_ScanState, digitize::kScanIdle);
}

}  // namespace
}  // namespace digitizetest
