// The operator's part of a job: G5 boxes and G5.1 number input, asked only once the
// machine has reached their line, and their answers acting on the job.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "commands/prompt_commands.h"
#include "interp/state.h"
#include "data/state/job_levels.h"
#include "data/state/registers.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/run_control.h"
#include "motion/state.h"
#include "platform/comma_locale.h"
#include "platform/operator_services.h"
#include "runner_fixture.h"

namespace runnertest {
namespace {

// Answers every box and input as scripted and notes what it was shown, with the card
// time of the question.
class ScriptedOperator : public platform::OperatorPrompt {
public:
    platform::BoxAnswer MessageBox(std::string_view text, std::string_view caption,
                                   platform::BoxStyle style) override {
        shown.push_back(std::string(caption) + "|" + std::string(text));
        buttons.push_back(style.buttons);
        return boxAnswer;
    }
    std::optional<std::string> InputText(std::string_view prompt, std::string_view) override {
        shown.push_back("input|" + std::string(prompt));
        return inputAnswer;
    }

    platform::BoxAnswer boxAnswer = platform::BoxAnswer::Ok;
    std::optional<std::string> inputAnswer;
    std::vector<std::string> shown;
    std::vector<platform::BoxButtons> buttons;
};

class JobPromptTest : public JobRunTest {
protected:
    void SetUp() override {
        JobRunTest::SetUp();
        ResetPromptCommands();
        platform::SetOperatorPrompt(&operator_);
        // The prompts are answered inside a run reading its lines, as the job thread runs them.
        DropEarlierRequests(BeginRun());
    }
    void TearDown() override {
        platform::SetOperatorPrompt(nullptr);
        ResetRunRequests();
        JobRunTest::TearDown();
    }

    ScriptedOperator operator_;
};

TEST_F(JobPromptTest, QuestionShowsItsMessageAfterTheMachineStopped) {
    operator_.boxAnswer = platform::BoxAnswer::No;
    WriteFile("MAIN.TAP", "G4 X0.5\nG5 T1 M\"Tool ok\" I3\nG4 X0.1\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(operator_.shown, (std::vector<std::string>{"Abort?|Tool ok 3"}));
    EXPECT_EQ(operator_.buttons, (std::vector<platform::BoxButtons>{platform::BoxButtons::YesNo}));
    // The dwell before it, the synchronisation round trip, then the rest of the job.
    EXPECT_EQ(DwellSeconds().front(), 0.5);
}

TEST_F(JobPromptTest, AnswersStopOrSkipAsTheQuestionAsks) {
    struct Case {
        const char* line;
        platform::BoxAnswer answer;
        bool stops;
        bool skips;
    };
    const Case cases[] = {
        {"G5 T1 M\"a\"", platform::BoxAnswer::Yes, true, false},
        {"G5 T2 M\"a\"", platform::BoxAnswer::No, true, false},
        {"G5 T3 M\"a\"", platform::BoxAnswer::No, false, true},
        {"G5 T4 M\"a\"", platform::BoxAnswer::Yes, false, true},
        {"G5 T4 M\"a\"", platform::BoxAnswer::No, false, false},
        // A kind past the int range is a plain message, as any kind outside the five.
        {"G5 T-99999999999 M\"a\"", platform::BoxAnswer::Yes, false, false},
    };
    // One job per case would need a fresh card: the box's own effects are read at once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RunUnderInterruptLock([] { Store(g_SharedMemory, shm::StopRequest, 0); });
        Store(g_SharedMemory, shm::ConditionResult, 0);
        Store(g_SharedMemory, shm::DeferredState, 0);
        operator_.boxAnswer = c.answer;
        // The re-run of the stored line, as the runner makes it after the machine stopped.
        char text[64];
        std::snprintf(text, sizeof text, "$%s", c.line + 2);
        g_LineError = 0;
        CmdMessage(text);
        CmdMessage(nullptr);
        EXPECT_EQ(LockedLoad(g_SharedMemory, shm::StopRequest) == 1, c.stops);
        EXPECT_EQ(Load(g_SharedMemory, shm::ConditionResult), c.skips ? 1 : 0);
    }
}

TEST_F(JobPromptTest, SkipAnswerDropsTheNextLineOfTheJob) {
    operator_.boxAnswer = platform::BoxAnswer::Yes;
    WriteFile("MAIN.TAP", "G5 T4 M\"skip\"\nG4 X1\nG4 X0.2\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    // The question's line and the last one ran; the line after the question was dropped.
    EXPECT_EQ(g_LineCounter, 2);
}

TEST_F(JobPromptTest, NumberInputStoresTheAnswerOrAbortsOnCancel) {
    operator_.inputAnswer = "12.5";
    WriteFile("MAIN.TAP", "G5.1 R2 H7 M\"Depth?\"\nG5.1 H40 M\"Lost\"\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(operator_.shown, (std::vector<std::string>{"input|Depth?", "input|Lost"}));
    EXPECT_EQ(g_PromptValues[2], 12.5f);
    EXPECT_EQ(g_Registers[7], 12.5f);
}

TEST_F(JobPromptTest, CancelledInputWithAbortStopsTheJob) {
    WriteFile("MAIN.TAP", "G5.1 R1 A1 M\"Go?\"\nG4 X1\n");
    const double start = CardSeconds();
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(g_PromptValues[1], 0.0f);
    // The stop ends the run long before the next line's dwell could run out.
    EXPECT_LT(CardSeconds() - start, 1.0);
}

struct AnswerCase {
    const char* answer;
    float stored;
    bool stops;
};

class NumberAnswerTest : public JobPromptTest, public ::testing::WithParamInterface<AnswerCase> {};

// An empty answer is 0; text that is no whole decimal number counts as Cancel (here with
// the abort option), never as a half-read or earlier value.
TEST_P(NumberAnswerTest, StoredOrCancelled) {
    const AnswerCase& c = GetParam();
    operator_.inputAnswer = c.answer;
    g_PromptValues[1] = 7.0f;
    WriteFile("MAIN.TAP", "G5.1 R1 A1 M\"Go?\"\nG4 X1\n");
    const double start = CardSeconds();
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(g_PromptValues[1], c.stored);
    EXPECT_EQ(CardSeconds() - start < 1.0, c.stops) << "whether the job stopped";
}

INSTANTIATE_TEST_SUITE_P(Answers, NumberAnswerTest,
                         ::testing::Values(AnswerCase{"", 0.0f, false}, AnswerCase{" -4.5 ", -4.5f, false},
                                           AnswerCase{"1.2.3", 7.0f, true}, AnswerCase{"abc", 7.0f, true}));

TEST_F(JobPromptTest, NumbersKeepTheirPointsUnderADecimalCommaLocale) {
    testing_support::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale: " << comma.Why();
    operator_.inputAnswer = "12.5";
    WriteFile("MAIN.TAP", "G4 X0.5\nG5 M\"Depth\" F2.5\nG5.1 R2 H7 M\"Depth?\"\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(operator_.shown, (std::vector<std::string>{"Message.|Depth 2.5000", "input|Depth?"}));
    EXPECT_EQ(DwellSeconds().front(), 0.5);
    EXPECT_EQ(g_PromptValues[2], 12.5f);
    EXPECT_EQ(g_Registers[7], 12.5f);
}

}  // namespace
}  // namespace runnertest
