// Bitmap raster engraving, the controller's side: the time one image row costs — its
// read and placement, its two program lines executed and planned into the ring, and its
// bytes read again for the driver's row buffer — on a 4,000 x 4,000 8-bit image of 0.1 mm
// pixels at 6,000 mm/min (target: under 50 µs a row). The anchor is two plain G1 lines of
// the same length through ExecuteLine, which a row cannot cost much less than.
//
// The machine: X, Y, Z at 200 steps/mm, 6000 mm/min, 100,000 steps/s²; released records
// are freed at once by the engine stand-in of the tests.
#include <benchmark/benchmark.h>

#include "bench/bench_ring.h"

#include <cstdio>
#include <string>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "data/state/job_levels.h"
#include "data/texts/app_object.h"
#include "data/texts/messages.h"
#include "files/user_data/state.h"
#include "import/bitmap_engrave.h"
#include "interp/command_protocol.h"
#include "interp/command_table.h"
#include "commands/command_state.h"
#include "commands/motion_mode.h"
#include "interp/state.h"
#include "machine/bitmap_raster.h"
#include "machine/machine_commands.h"
#include "motion/feed_rate.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/record_writers.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "tests/motion/move_machine.h"
#include "tests/platform/temp_folder.h"

namespace {

constexpr int kRingLength = 5000;
constexpr int kSide = 4000;
constexpr int kPixelsPerMetre = 10'000;  // 0.1 mm pixels
constexpr float kStepsPerMm = 200.0f;

// A 4,000 x 4,000 grey image: a ramp across each row, every tenth row blank (255).
std::string GreyImage() {
    const int rowBytes = (8 * kSide + 31) / 32 * 4;
    const int dataOffset = 14 + 40 + 4 * 256;
    std::string out = "BM";
    const auto put32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    put32(static_cast<std::uint32_t>(dataOffset + rowBytes * kSide));
    put32(0);
    put32(dataOffset);
    for (std::uint32_t v : {40u, std::uint32_t{kSide}, std::uint32_t{kSide}}) put32(v);
    out += '\1';
    out += '\0';
    out += '\x08';
    out += '\0';
    for (std::uint32_t v : {0u, std::uint32_t(rowBytes * kSide), std::uint32_t{kPixelsPerMetre},
                            std::uint32_t{kPixelsPerMetre}, 0u, 0u}) {
        put32(v);
    }
    for (int i = 0; i < 256; ++i) put32(static_cast<std::uint32_t>(i * 0x010101));
    std::string row(static_cast<std::size_t>(rowBytes), '\xFF');
    for (int r = 0; r < kSide; ++r) {
        for (int x = 0; x < kSide; ++x) row[static_cast<std::size_t>(x)] = r % 10 == 0 ? '\xFF' : static_cast<char>(x % 255);
        out += row;
    }
    return out;
}

class Machine {
public:
    Machine() : ring_(kRingLength) {
        ResetAppState();
        ResetInterpState();
        ResetMoveExecution();
        ResetMoveTarget();
        LoadDefaultMessages(GetApp());
        ResetCommandState();
        movetest::SetUpMachine(g_SharedMemory, {kStepsPerMm, 6000.0f, 100'000, 20'000, movetest::kNoLimit});
        ResetAxisGroups();
        g_RapidScale = 1.0f;
        g_MotionQueuePause = FreeReleasedRecords;
        ResetMotionQueue();
        Store(g_SharedMemory, shm::QueueRunFlag, 1);
        Store(g_SharedMemory, shm::UnitsPerMetre, 1000.0f);
        RegisterBuiltinCommands();
        RegisterMachineCommands();
        ResetMotionMode();
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%-8s", "XYZ");
        Execute("G1 F6000");
        path_ = folder_.Write("GREY.BMP", GreyImage());
        ResetBitmapEngrave();
        g_BitmapEngrave.SetRasterAxes(0, 1);
        g_BitmapEngrave.SetMinRunUp(1.0f);
    }
    ~Machine() {
        g_BitmapEngrave.CloseImage();
        ResetCommandState();
        ResetInterpState();
    }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    static void Execute(const char* line) {
        std::snprintf(g_LineBuffer, sizeof g_LineBuffer, "%s", line);
        ExecuteLine(0);
    }

    // The image opened and set up as an image start does; false when it failed.
    bool Open() {
        g_BitmapEngrave.SetFileName(path_.c_str());
        if (g_BitmapEngrave.OpenImage(g_SharedMemory) != 0) return false;
        ScanAxis axis;
        axis.stepsPerUnit = kStepsPerMm;
        axis.feedUnitsPerMin = 6000.0f;
        if (g_BitmapEngrave.BeginImage(g_SharedMemory, 0, axis) != 0) return false;
        rowBuffer_.assign(static_cast<std::size_t>(g_BitmapEngrave.RowBytes()), 0);
        Store(g_SharedMemory, shm::RasterActive, 1);
        g_LaserMode = 1;
        return true;
    }

    // One row step as the job runner and the job loop make it: false at the image's end.
    bool Row() {
        RowMoves moves;
        if (g_BitmapEngrave.NextRow(moves) != 0) return false;
        if (moves.emit) {
            EmitRasterMoves(moves.from, moves.to, moves.cross);
            g_BitmapEngrave.LoadRow(g_BitmapEngrave.GetRowFilePos(), rowBuffer_.data());
        }
        FreeReleasedRecords();
        return g_LineError == 0 && g_BitmapEngrave.GetRowNumber() <= g_BitmapEngrave.Height();
    }

private:
    testing_support::TempFolder folder_;
    BenchRing ring_;
    std::string path_;
    std::vector<std::uint8_t> rowBuffer_;
};

void BM_RasterRow(benchmark::State& state) {
    Machine machine;
    if (!machine.Open()) {
        state.SkipWithError("the image did not open");
        return;
    }
    for (auto _ : state) {
        if (!machine.Row()) {
            state.PauseTiming();
            const bool reopened = machine.Open();
            state.ResumeTiming();
            if (!reopened) {
                state.SkipWithError("the image did not open again");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RasterRow)->Unit(benchmark::kMicrosecond);

// Two G1 lines of a row's length back and forth through ExecuteLine, nothing else.
void BM_TwoG1Lines(benchmark::State& state) {
    Machine machine;
    double y = 0.0;
    char line[96];
    for (auto _ : state) {
        y += 0.1;
        std::snprintf(line, sizeof line, "G1 X0 Y%f", y);
        Machine::Execute(line);
        std::snprintf(line, sizeof line, "G1 X400 Y%f", y);
        Machine::Execute(line);
        FreeReleasedRecords();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TwoG1Lines)->Unit(benchmark::kMicrosecond);

}  // namespace
