// The records corpus jobs hand to the engine, every byte, in release order and with the
// point of the job each was released at, folded into one hash per job: a speed-up of the
// planner that must leave every record and its release as they were is held to it here.
//
// An engine stand-in takes the released records whenever the writer waits for room and
// after every step of the runner, noting the line and the write index it took them at, so
// a record released a step later, or with other speeds, changes the hash. A short ring
// makes the writer wait for room, and so plan the newest record to stop (the full-ring
// release), many times a job.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_gcode.h"
#include "data/state/job_levels.h"
#include "corpus_rig.h"
#include "fast_machine.h"
#include "interp/state.h"
#include "jobs/job_runner.h"
#include "motion/motion_queue.h"
#include "motion/segment_positions.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace corpustest {
namespace {

// The deferred state the engine leaves at a synchronisation record.
constexpr std::int32_t kSyncReached = 4;

struct StreamCase {
    const char* file;
    int ringRecords;
    bool lookAhead;
    bool fast;            // on the fast machine, whose stops span hundreds of records
    int records;          // records released over the whole job
    std::uint64_t hash;   // FNV-1a over each record's release point and bytes
};

void PrintTo(const StreamCase& c, std::ostream* out) {
    *out << c.file << " ring " << c.ringRecords << (c.lookAhead ? " look-ahead" : "") << (c.fast ? " fast" : "");
}

// Regenerate only for a change meant to alter the records (a failure prints the new
// hash).
const StreamCase kStreamCases[] = {
    {"camotics-locket_inside.ngc", 500, false, false, 6824, 0xdc91f028a65fdf76ull},
    {"camotics-locket_inside.ngc", 40, false, false, 6824, 0x9489f424bc4b40a3ull},
    {"camotics-locket_inside.ngc", 500, true, false, 6824, 0xdc91f028a65fdf76ull},
    {"cncjs-tball.gcode", 500, false, false, 2680, 0xced117ed6862f846ull},
    {"cncjs-tball.gcode", 500, true, false, 2680, 0x61d4fa90d1148ae4ull},
    {"camotics-compass-text.ngc", 40, true, false, 892, 0x9e2138c7d91fed11ull},
    {"ugs-Gates_combined_R12-crlf.nc", 500, false, false, 63721, 0x4ff52e7d2228bcafull},
    {"camotics-locket_inside.ngc", 500, false, true, 6824, 0x4c2c602f8090976aull},
    {"cncjs-tball.gcode", 500, true, true, 2680, 0x121e516521d5fe01ull},
    {"camotics-compass-text.ngc", 60, false, true, 892, 0xbe7923170232c8d5ull},
    {"ugs-Gates_combined_R12-crlf.nc", 60, true, false, 63721, 0x01ea2084a145319eull},
};

class ReleaseStreamTest : public CorpusRunTest, public ::testing::WithParamInterface<StreamCase> {
public:
    ReleaseStreamTest() { ringRecords_ = GetParam().ringRecords; }

protected:
    std::string MachineIni(std::string sampleText) const override {
        if (!GetParam().fast) return sampleText;
        int replaced = 0;
        return FastMachineIni(sampleText, replaced);
    }
    void SetUp() override {
        CorpusRunTest::SetUp();
        if (HasFatalFailure()) return;
        stream_ = this;
        g_MotionQueuePause = [] { stream_->TakeReleased(); };
        g_LookAheadEnabled = GetParam().lookAhead ? 1 : 0;
    }
    void TearDown() override {
        stream_ = nullptr;
        CorpusRunTest::TearDown();
    }

    void Mix(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
    }

    // The engine stand-in: every released record in ring order, with the line and the
    // write index it was released at, then freed.
    void TakeReleased() {
        for (;;) {
            const int index = Load(g_SharedMemory, shm::ConsumerIndex);
            void* r = MotionRecordAt(index);
            if (Load(r, rec::State) != kRecordReleased) return;
            const int point[] = {g_LineCounter, g_MotionWriteIndex, index};
            Mix(point, sizeof point);
            Mix(r, sizeof(MotionRecord));
            ++records_;
            if (Load(r, rec::Kind) == kRecordSync) ReachSync();
            Store(r, rec::State, kRecordFree);
            Store(g_SharedMemory, shm::ConsumerIndex, NextRingIndex(index));
        }
    }

    // What the engine does at a synchronisation record, its step counts being where the
    // planner put the axes: it never ran a step.
    static void ReachSync() {
        for (int axis = 0; axis < app::kMaxAxes; ++axis) {
            Store(g_SharedMemory, shm::SyncPosition, axis, g_SegmentEndSteps[axis]);
        }
        Store(g_SharedMemory, shm::DeferredState, kSyncReached);
        Store(g_SharedMemory, shm::QueueRunFlag, 0);
    }

    static ReleaseStreamTest* stream_;
    std::uint64_t hash_ = 14695981039346656037ull;
    int records_ = 0;
};

ReleaseStreamTest* ReleaseStreamTest::stream_ = nullptr;

TEST_P(ReleaseStreamTest, ReleasesTheSameRecordsAtTheSamePoints) {
    const StreamCase& c = GetParam();
    const std::string path = CorpusFile("gcode", c.file);
    ASSERT_FALSE(path.empty()) << "corpus file missing from tests/testdata/corpus";
    std::filesystem::copy_file(path, folder_.Path() + "/" + c.file,
                               std::filesystem::copy_options::overwrite_existing);
    g_LineError = 0;
    Store(g_SharedMemory, shm::QueueRunFlag, 1);
    for (int steps = 0; RunJobStep(c.file) != -1; ++steps) {
        ASSERT_LT(steps, 1'000'000) << "the job never ended";
        TakeReleased();
    }
    TakeReleased();
    EXPECT_EQ(g_LineError, 0) << g_LineErrorText << " at line " << g_LineCounter;
    EXPECT_EQ(records_, c.records);
    EXPECT_EQ(hash_, c.hash) << std::hex << "0x" << hash_;
}

INSTANTIATE_TEST_SUITE_P(Corpus, ReleaseStreamTest, ::testing::ValuesIn(kStreamCases));

}  // namespace
}  // namespace corpustest
