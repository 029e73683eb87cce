// Bitmap raster engraving on the simulated card: a grey image of 0.1 mm pixels engraved at
// 6,000 mm/min by the job thread and the real engine, the card's clock stepped at the job
// thread's waits as the job tests step it. Reported: the raster records the engine reached
// before their row was in a buffer (target: none after the first), and the rows engraved.
//
// The job machine of the tests, at 100 steps/mm on X and Y so that 6,000 mm/min is within
// the card's rates; a record counts as waiting when, at one of the job thread's waits, it is
// the next record for the engine, released, with no row buffer named.
#include <benchmark/benchmark.h>

#include <set>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_motion.h"
#include "import/bitmap_engrave.h"
#include "data/state/run_state.h"
#include "machine/bitmap_raster.h"
#include "jobs/job_thread.h"
#include "motion/feed_rate.h"
#include "motion/motion_queue.h"
#include "data/shared/controller_access.h"
#include "data/shared/motion_record.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "tests/import/bmp_test_image.h"
#include "tests/jobs/runner/job_thread_fixture.h"

namespace {

constexpr float kStepsPerMm = 100.0f;
constexpr int kWidth = 400;   // 40 mm
constexpr int kHeight = 40;   // 4 mm

class RasterCardRun : public runnertest::JobThreadTest {
public:
    void TestBody() override {}

    bool Start() {
        SetUp();
        if (HasFatalFailure()) return false;
        ResetBitmapEngrave();
        ResetAxisGroups();
        Store(g_SharedMemory, shm::VectorLaserEnabled, 1);
        Store(g_SharedMemory, shm::UnitsPerMetre, 1000.0f);
        for (int axis = 0; axis < 2; ++axis) {
            g_StepsPerUnit[axis] = kStepsPerMm;
            g_AxisVelocity[axis] = g_AxisLaserVelocity[axis] =
                static_cast<float>(e2etest::kAxisMaxRate[axis]) * 60.0f / kStepsPerMm;
            g_AxisFeedAccel[axis] = g_AxisRapidAccel[axis] =
                static_cast<float>(e2etest::kAxisAccel[axis]) * 60.0f / kStepsPerMm;
        }
        g_BitmapEngrave.SetRasterAxes(0, 1);
        g_BitmapEngrave.SetStartCommand("F6000");
        g_BitmapEngrave.SetMinRunUp(2.0f);
        g_LaserClockFactor = 1;
        g_LaserPowerPercent = 50.0f;
        g_LaserFeedFraction = 1.0f;
        bmptest::Image image;
        image.bits = 8;
        for (int r = 0; r < kHeight; ++r) {
            image.grey.emplace_back();
            for (int x = 0; x < kWidth; ++x) image.grey.back().push_back((x + r) % 256);
        }
        WriteFile("GREY.BMP", bmptest::Bytes(image));
        return true;
    }

    // Runs the image; the records that waited for their row.
    int Engrave() {
        waited_.clear();
        atPause_ = [this] {
            const int next = Load(g_SharedMemory, shm::ConsumerIndex);
            const void* record = MotionRecordAt(next);
            if (Load(record, rec::State) == kRecordReleased && Load(record, rec::RasterMode) >= 3 &&
                Load(record, rec::RasterBuffer) == 255) {
                waited_.insert(next);
            }
            return false;
        };
        ++runs_;
        if (!RunOnThread("GREY.BMP", runs_) || g_JobErrorFlag != 0) return -1;
        return static_cast<int>(waited_.size());
    }

    void Stop() {
        atPause_ = nullptr;
        CloseBitmap();
        ResetBitmapEngrave();
        TearDown();
    }

private:
    std::set<int> waited_;
    std::size_t runs_ = 0;
};

void BM_RasterRecordsWaiting(benchmark::State& state) {
    RasterCardRun run;
    if (!run.Start()) {
        state.SkipWithError("the machine did not start");
        return;
    }
    int waited = 0;
    for (auto _ : state) {
        waited = run.Engrave();
        if (waited < 0) {
            state.SkipWithError("the job failed");
            break;
        }
    }
    run.Stop();
    state.counters["waiting_records"] = waited;
    state.counters["rows"] = kHeight;
}
BENCHMARK(BM_RasterRecordsWaiting)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
