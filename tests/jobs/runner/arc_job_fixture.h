// The job-run machine for arc and look-ahead jobs: the default arc settings, rapids at 900
// and feeds at 600 units per minute on X, Y and Z, and the move records a job released.
#pragma once

#include <cstdint>

#include "motion/arc_test_settings.h"
#include "motion/feed_rate.h"
#include "data/shared/record_fields.h"
#include "runner_fixture.h"

namespace runnertest {

class ArcJobTest : public JobRunTest {
protected:
    void SetUp() override {
        JobRunTest::SetUp();
        arctest::SetArcDefaults();
        SetFeedRate("***     ", 900.0f, motion::kFeedRapid);
        SetFeedRate("***     ", 600.0f, motion::kFeedNormal);
        SetFeedRate("***     ", 600.0f, motion::kFeedArc);
    }

    // The move records released so far, in ring order.
    std::vector<const std::uint8_t*> MoveRecords() const {
        std::vector<const std::uint8_t*> moves;
        for (const e2etest::CapturedRecord& record : released_) {
            if (Load(record.bytes.data(), rec::Kind) == kRecordMove) moves.push_back(record.bytes.data());
        }
        return moves;
    }
};

}  // namespace runnertest
