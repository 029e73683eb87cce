// The release walk's memo of stopping speeds answers exactly what the backward pass's stop
// (the ramp or one straight fall, whichever starts higher) gives, whichever entries earlier questions left in its table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "motion/speed/ramp.h"
#include "motion/speed/stopping_speeds.h"

namespace {

struct Question {
    int end;
    std::int32_t ticks, accel;
    int cap;
};

// Questions that share their slots, repeat, and differ from a kept entry in one input only
// (the speed-step cap too), asked in turns so that each answer may come from the table or
// from a fresh computation: every one is the stop's.
TEST(StoppingSpeedsTest, AnswersEveryQuestionAsTheRampArithmeticDoes) {
    std::mt19937 random(29);
    std::vector<Question> questions;
    const std::int32_t accels[] = {0, 100, 100'000, 600'000};
    const int caps[] = {0, 50, 1'000};
    for (int i = 0; i < 20'000; ++i) {
        const Question q{static_cast<int>(random() % 70'000), static_cast<std::int32_t>(random() % 400),
                         accels[random() % 4], caps[random() % 3]};
        questions.push_back(q);
        questions.push_back({q.end + 1, q.ticks, q.accel, q.cap});
        questions.push_back({q.end, q.ticks + 1, q.accel, q.cap});
        questions.push_back({q.end, q.ticks, q.accel + 1, q.cap});
        questions.push_back({q.end, q.ticks, q.accel, q.cap + 1});
    }
    StoppingSpeeds memo;
    int wrong = 0;
    for (int round = 0; round < 3; ++round) {
        for (const Question& q : questions) {
            const int expected = std::max(RampSpeedsAt(q.accel, q.cap).After(q.end, q.ticks),
                                          StraightFallReach(q.end, q.accel, q.ticks));
            const int got = memo.StartFor(q.end, q.ticks, q.accel, q.cap);
            if (got != expected && ++wrong <= 10) {
                ADD_FAILURE() << "end " << q.end << " ticks " << q.ticks << " accel " << q.accel << " cap " << q.cap
                              << ": " << got << " where " << expected;
            }
        }
        if (round == 1) memo.Clear();
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
