// Bitmap jobs on the real job thread over the engine and the simulated card: the pixels
// the card fired are the image's burned pixels row by row; the row buffers change
// hands by the engine's busy flags; the feed override, the end command and a stop.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../../import/bmp_test_image.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_motion.h"
#include "data/state/run_state.h"
#include "import/bitmap_engrave.h"
#include "interp/state.h"
#include "job_thread_fixture.h"
#include "machine/bitmap_raster.h"
#include "motion/cardlink/card_link.h"
#include "motion/feed_rate.h"
#include "jobs/job_thread.h"
#include "motion/record_writers.h"
#include "motion/run_control.h"
#include "data/shared/controller_access.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"

namespace runnertest {
namespace {

// 10 pixels and rows per millimetre on 1000 steps per millimetre: a pixel is 100 steps.
constexpr int kStepsPerPixel = 100;

class BitmapJobTest : public JobThreadTest {
protected:
    void SetUp() override {
        JobThreadTest::SetUp();
        if (HasFatalFailure()) return;
        ResetBitmapEngrave();
        ResetAxisGroups();
        Store(g_SharedMemory, shm::VectorLaserEnabled, 1);
        Store(g_SharedMemory, shm::UnitsPerMetre, 1000.0f);
        g_BitmapEngrave.SetRasterAxes(0, 1);
        g_BitmapEngrave.SetStartCommand("F300");
        g_BitmapEngrave.SetMinRunUp(0.2f);
        for (int axis = 0; axis < e2etest::kAxes; ++axis) g_AxisLaserVelocity[axis] = g_AxisVelocity[axis];
        g_LaserClockFactor = 1;
        g_LaserPowerPercent = 50.0f;
        g_LaserFeedFraction = 1.0f;
        g_OverrideEnabled = g_OverrideSwitch = 1;
        g_OverrideCentrePercent = g_OverridePercent = 100;
        g_OverrideMaxPercent = 200;
    }
    void TearDown() override {
        CloseBitmap();
        ResetBitmapEngrave();
        JobThreadTest::TearDown();
    }

    // Fired ticks per (row, pixel), from the step lines' positions the card counted.
    std::map<std::pair<int, int>, int> FiredPixels() const {
        std::map<std::pair<int, int>, int> fired;
        std::array<std::int64_t, 2> position = start_;
        for (const cardsim::ExecutedTick& tick : ticks_) {
            const std::array<std::int64_t, 2> before = position;
            for (int axis = 0; axis < 2; ++axis) {
                if ((tick.stepBits >> axis & 1) == 0) continue;
                position[axis] += (tick.directionLines >> axis & 1) != 0 ? -1 : 1;
            }
            if ((tick.stepBits >> cardsim::kLaserFireLine & 1) == 0) continue;
            const std::int64_t x = std::min(before[0], position[0]);
            ++fired[{static_cast<int>(position[1] / kStepsPerPixel), static_cast<int>(x / kStepsPerPixel)}];
        }
        return fired;
    }

    // The pixels burned: those with most of a pixel's ticks fired; a stray tick at a
    // pixel's edge (where the table's fixed point puts the boundary) counts for nothing.
    std::set<std::pair<int, int>> Burned() const {
        std::set<std::pair<int, int>> burned;
        for (const auto& [pixel, count] : FiredPixels()) {
            if (count >= kStepsPerPixel / 2) burned.insert(pixel);
        }
        return burned;
    }

    // Runs the job from the card's present position with fresh captures.
    bool RunFromHere(const std::string& job, std::size_t ends) {
        for (int axis = 0; axis < 2; ++axis) start_[axis] = card_->State().lines[axis].position;
        ticks_.clear();
        started_.clear();
        RestartCaptures();
        return RunOnThread(job, ends);
    }

    // The image's burned pixels, rows in stored order (row 0 at cross position 0), as
    // the laser burns them. A burning pixel of a 1-bit image keeps the laser on for one
    // pixel's steps after its last step, so the pixel after it in the row's direction of
    // travel (rows run forward and back in turn) is burned with it; a grey pixel burns
    // alone.
    static std::set<std::pair<int, int>> Expected(const bmptest::Image& image) {
        std::set<std::pair<int, int>> burned;
        int way = 1;
        for (int r = 0; r < bmptest::Height(image); ++r) {
            bool any = false;
            for (int x = 0; x < bmptest::Width(image); ++x) {
                const bool burns = image.bits == 1 ? image.rows[r][x] == 'X' : image.grey[r][x] != 255;
                if (!burns) continue;
                any = true;
                burned.insert({r, x});
                const int next = x + way;
                if (image.bits == 1 && next >= 0 && next < bmptest::Width(image)) burned.insert({r, next});
            }
            // Where a set bit burns, the padding bits after a row's last pixel are set
            // too, so no row of a width short of whole bytes counts as blank.
            const bool padded = image.bits == 1 && image.whiteFirst && bmptest::Width(image) % 8 != 0;
            if (any || padded || image.bits == 8) way = -way;
        }
        return burned;
    }

    std::array<std::int64_t, 2> start_{};

    void WriteImage(const std::string& name, const bmptest::Image& image) {
        WriteFile(name, bmptest::Bytes(image));
    }

    // Every raster record the engine started had its row in a buffer.
    void ExpectRowsLoadedAtStart() {
        int rasterRecords = 0;
        for (const e2etest::CapturedRecord& record : started_) {
            if (Load(record.bytes.data(), rec::RasterMode) < 3) continue;
            ++rasterRecords;
            EXPECT_LE(Load(record.bytes.data(), rec::RasterBuffer), 1) << "record " << record.index;
        }
        EXPECT_GT(rasterRecords, 0);
    }
};

bmptest::Image Sample() {
    bmptest::Image image;
    image.rows = {"X...........X", "..XX.........", ".............", "XXXX.....XXXX"};
    return image;
}

TEST_F(BitmapJobTest, TheCardBurnsTheImagesPixels) {
    struct Case {
        const char* what;
        bmptest::Image image;
    };
    bmptest::Image black = Sample();
    black.whiteFirst = false;
    bmptest::Image grey;
    grey.bits = 8;
    grey.grey = {{0, 255, 128, 255, 10}, {255, 255, 255, 255, 255}, {255, 0, 0, 255, 200}};
    std::size_t ends = 0;
    for (const Case& c : std::vector<Case>{{"white first", Sample()}, {"black first", black}, {"grey", grey}}) {
        WriteImage("IMAGE.BMP", c.image);
        ASSERT_TRUE(RunFromHere("IMAGE.BMP", ++ends)) << c.what;
        EXPECT_EQ(g_JobErrorFlag, 0) << c.what;
        EXPECT_EQ(Burned(), Expected(c.image)) << c.what;
        ExpectRowsLoadedAtStart();
        EXPECT_FALSE(g_BitmapEngrave.IsOpen()) << c.what << ": closed at the job's end";
        EXPECT_EQ(g_RasterBuffers[0], nullptr) << c.what;
        EXPECT_EQ(g_OverrideEnabled, 1) << c.what << ": the override lock is back";
        EXPECT_EQ(g_LaserMode, 0) << c.what;
    }
}

// The grey levels: pixel value v fires with trunc((256 - v) / 256 x 50 % x the full
// count) divided by the row's feed in steps per second (300 mm/min = 5000 steps/s).
TEST_F(BitmapJobTest, GreyLevelsSetThePulseWidth) {
    bmptest::Image grey;
    grey.bits = 8;
    grey.grey = {{0, 128, 192}};
    WriteImage("GREY.BMP", grey);
    ASSERT_TRUE(RunFromHere("GREY.BMP", 1));
    std::map<int, std::set<int>> widths;
    std::int64_t x = 0;
    for (const cardsim::ExecutedTick& tick : ticks_) {
        const std::int64_t before = x;
        if ((tick.stepBits & 1) != 0) x += (tick.directionLines & 1) != 0 ? -1 : 1;
        if ((tick.stepBits >> cardsim::kLaserFireLine & 1) == 0) continue;
        widths[static_cast<int>(std::min(before, x) / kStepsPerPixel)].insert(tick.laserWidth);
    }
    const double full = static_cast<double>(cardsim::kTickClockHz);
    for (const auto& [pixel, value] : std::vector<std::pair<int, int>>{{0, 0}, {1, 128}, {2, 192}}) {
        const auto level = static_cast<std::uint16_t>(static_cast<std::int64_t>((256.0 - value) / 256.0 * 0.5 * full) / 5000);
        EXPECT_EQ(Load(g_SharedMemory, shm::RasterLevelTable, static_cast<std::size_t>(value)), level) << value;
        EXPECT_TRUE(widths[pixel].count(level) == 1) << "pixel " << pixel << " value " << value << " widths "
                                                     << ::testing::PrintToString(widths[pixel]);
    }
}

// The override stays at its default and locked while the image runs; the end command
// runs once, for the bitmap job only; a stop mid-image closes the image.
TEST_F(BitmapJobTest, OverrideEndCommandAndStop) {
    g_BitmapEngrave.SetEndCommand("L256 R7");
    WriteImage("IMAGE.BMP", Sample());
    g_OverridePercent = 150;
    bool lockedSeen = false;
    atPause_ = [&] {
        if (g_BitmapEngrave.IsOpen()) {
            lockedSeen = g_OverrideEnabled == 0 && g_OverridePercent == 100;
            return true;
        }
        return false;
    };
    ASSERT_TRUE(RunOnThread("IMAGE.BMP"));
    EXPECT_TRUE(lockedSeen);
    EXPECT_EQ(g_OverrideEnabled, 1);
    EXPECT_FLOAT_EQ(g_BitmapEngrave.rotaryRadius, 7.0f) << "the end command ran";

    g_BitmapEngrave.SetRotaryRadius(0.0f);
    WriteFile("MAIN.TAP", "F300\nL252 " + folder_.Path() + "/IMAGE.BMP\n");
    atPause_ = nullptr;
    ASSERT_TRUE(RunOnThread("MAIN.TAP", 2));
    EXPECT_EQ(g_JobErrorFlag, 0);
    EXPECT_FLOAT_EQ(g_BitmapEngrave.rotaryRadius, 0.0f) << "an image of a G-code job runs no end command";

    ticks_.clear();
    atPause_ = [] {
        if (g_BitmapEngrave.GetRowNumber() < 2) return false;
        RequestStop(1);
        return true;
    };
    ASSERT_TRUE(RunOnThread("IMAGE.BMP", 3));
    EXPECT_EQ(g_JobAbortFlag, 1);
    EXPECT_FALSE(g_BitmapEngrave.IsOpen());
    EXPECT_EQ(g_RasterBuffers[0], nullptr);
    EXPECT_EQ(g_PowerTable, nullptr);
    EXPECT_EQ(g_OverrideEnabled, 1);
    EXPECT_EQ(g_LaserMode, 0);
}

// M98 of an image engraves it in the remembered direction, inside the G-code job.
TEST_F(BitmapJobTest, SubprogramCallOfAnImage) {
    WriteImage("IMAGE.BMP", Sample());
    g_BitmapEngrave.SetDirection(1);
    g_BitmapEngrave.SetEndCommand("L256 R7");
    WriteFile("MAIN.TAP", "F300\nM98 " + folder_.Path() + "/IMAGE.BMP\n");
    ASSERT_TRUE(RunFromHere("MAIN.TAP", 1));
    EXPECT_EQ(g_JobErrorFlag, 0) << ::testing::PrintToString(DrainLines());
    EXPECT_EQ(Load(g_SharedMemory, shm::PowerTableOrder), 1);
    EXPECT_EQ(Load(g_SharedMemory, shm::RasterAxis), 1) << "direction 1 scans the second raster axis";
    EXPECT_FLOAT_EQ(g_BitmapEngrave.rotaryRadius, 0.0f) << "no end command outside a bitmap job";
    EXPECT_FALSE(Burned().empty());
}

TEST_F(BitmapJobTest, BrokenImagesEndTheJob) {
    constexpr const char* kInvalidHeader = "Error - BMP File Invalid Header";
    struct Case {
        const char* what;
        std::string bytes;
        const char* text;
    };
    bmptest::Image cut = Sample();
    cut.cutBytes = 3;
    bmptest::Image topFirst = Sample();
    topFirst.topRowFirst = true;
    int ends = 0;
    for (const Case& c : std::vector<Case>{{"truncated", bmptest::Bytes(cut), kInvalidHeader},
                                           {"top row first", bmptest::Bytes(topFirst), kInvalidHeader},
                                           {"not a bitmap", "hello", kInvalidHeader}}) {
        WriteFile("BAD.BMP", c.bytes);
        ASSERT_TRUE(RunOnThread("BAD.BMP", ++ends)) << c.what;
        EXPECT_EQ(g_JobErrorFlag, 1) << c.what;
        bool reported = false;
        const std::vector<std::string> lines = DrainLines();
        for (const std::string& line : lines) reported = reported || line.rfind(c.text, 0) == 0;
        EXPECT_TRUE(reported) << c.what << ::testing::PrintToString(lines);
        EXPECT_FALSE(g_BitmapEngrave.IsOpen()) << c.what;
        EXPECT_EQ(g_OverrideEnabled, 1) << c.what;
    }
}

// Bitmaps netpbm's ppmtobmp wrote: it gives no density, which the engraver refuses;
// with the density set they burn as the same images written here do.
TEST_F(BitmapJobTest, ImagesOfAnotherWriter) {
    struct Case {
        const char* file;
        bmptest::Image same;
    };
    bmptest::Image oneBit = Sample();
    oneBit.whiteFirst = false;
    bmptest::Image grey;
    grey.bits = 8;
    grey.grey = {{0, 255, 128, 255, 10}, {255, 255, 255, 255, 255}, {255, 0, 0, 255, 200}};
    std::size_t ends = 0;
    for (const Case& c : std::vector<Case>{{"netpbm_1bit.bmp", oneBit}, {"netpbm_8bit.bmp", grey}}) {
        std::ifstream in(std::string(MORVEX_SOURCE_DIR) + "/tests/testdata/bmp/" + c.file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 62u) << c.file;
        WriteFile("NETPBM.BMP", bytes);
        ASSERT_TRUE(RunFromHere("NETPBM.BMP", ++ends)) << c.file;
        EXPECT_EQ(g_JobErrorFlag, 1) << c.file << ": no density";
        constexpr std::size_t kXDensityAt = 38;
        constexpr std::size_t kYDensityAt = 42;
        for (std::size_t at : {kXDensityAt, kYDensityAt}) {
            const std::string density = bmptest::Bytes(c.same).substr(at, 4);
            bytes.replace(at, 4, density);
        }
        WriteFile("NETPBM.BMP", bytes);
        ASSERT_TRUE(RunFromHere("NETPBM.BMP", ++ends)) << c.file;
        EXPECT_EQ(g_JobErrorFlag, 0) << c.file;
        EXPECT_EQ(Burned(), Expected(c.same)) << c.file;
    }
}

}  // namespace
}  // namespace runnertest
