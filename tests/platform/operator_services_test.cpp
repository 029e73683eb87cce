// Operator services: the safe stand-ins, registration, and the recorders tests rely on.
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/operator_services.h"
#include "platform/recording_services.h"

namespace {

using namespace platform;

TEST(OperatorServices, StandInsNeitherBlockNorPretend) {
    EXPECT_EQ(GetOperatorPrompt().MessageBox("PCI card not found.", "Demo Mode",
                                             {BoxButtons::OkCancel, BoxIcon::Question, false}),
              BoxAnswer::Cancel);
    EXPECT_FALSE(GetOperatorPrompt().AskYesNo("Are you sure?", "Clear List?"));
    EXPECT_EQ(GetOperatorPrompt().InputText("Depth", "0"), std::nullopt);
    EXPECT_FALSE(GetViewPost().Post(0x400, 1, 2));
    EXPECT_FALSE(GetViewPost().PostCommand(32779));
    EXPECT_FALSE(GetLauncher().Start("Knobwell.exe", {"-wCNC"}, "."));
}

// A box with just an OK button still gives Cancel, so a caller can tell an abandoned box from a
// pressed OK.
TEST(OperatorServices, AbandonedAnswerIsTheSafeOne) {
    EXPECT_EQ(AbandonedAnswer(BoxButtons::Ok), BoxAnswer::Cancel);
    EXPECT_EQ(AbandonedAnswer(BoxButtons::OkCancel), BoxAnswer::Cancel);
    EXPECT_EQ(AbandonedAnswer(BoxButtons::YesNo), BoxAnswer::No);
}

TEST(OperatorServices, RegisteredRecordersServeUntilTheScopeEnds) {
    RecordingOperatorPrompt prompt;
    RecordingViewPost view;
    RecordingLauncher launcher;
    {
        // The recorders are declared outside this scope, so they outlive their registration and
        // can be read after it ends.
        ScopedOperatorServices services(&prompt, &view, &launcher);
        // One answer and one input are queued for two questions of each kind. The first of each
        // takes the queued value; the second finds the queue empty and gets the refusal.
        prompt.QueueAnswer(BoxAnswer::Yes);
        prompt.QueueInput("12.5");
        EXPECT_TRUE(GetOperatorPrompt().AskYesNo("Set New Positions?", "Machine Zero Change",
                                                 BoxIcon::Question));
        EXPECT_FALSE(GetOperatorPrompt().AskYesNo("Again?", "Abort?"));
        EXPECT_EQ(GetOperatorPrompt().InputText("Depth", "0"), "12.5");
        EXPECT_EQ(GetOperatorPrompt().InputText("Width", "1"), std::nullopt);
        EXPECT_TRUE(GetViewPost().PostCommand(32779));
        EXPECT_TRUE(GetLauncher().Start("Knobwell.exe", {"-wCNC"}, "/cnc"));
    }
    EXPECT_FALSE(GetViewPost().Post(1, 2, 3));

    const auto boxes = prompt.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Set New Positions?");
    EXPECT_EQ(boxes[0].caption, "Machine Zero Change");
    EXPECT_EQ(boxes[0].style.buttons, BoxButtons::YesNo);
    EXPECT_EQ(boxes[0].style.icon, BoxIcon::Question);
    const auto inputs = prompt.Inputs();
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[1].prompt, "Width");
    EXPECT_EQ(inputs[1].defaultValue, "1");
    // A command is recorded as a plain message: kCommandMessage with the command number 32779 in
    // wParam and 0 after it.
    EXPECT_EQ(view.Messages(),
              (std::vector<RecordingViewPost::Message>{{kCommandMessage, 32779, 0}}));
    const auto launches = launcher.Launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, "Knobwell.exe");
    EXPECT_EQ(launches[0].args, std::vector<std::string>{"-wCNC"});
    EXPECT_EQ(launches[0].folder, "/cnc");
}

TEST(OperatorServices, PostsFromWorkersKeepEachWorkersOrder) {
    RecordingViewPost view;
    ScopedOperatorServices services(nullptr, &view, nullptr);
    constexpr int kWorkers = 4;
    constexpr int kPosts = 200;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([w] {
            for (int i = 0; i < kPosts; ++i) {
                // The message number names the worker and wParam counts its posts: worker 2 sends
                // 0x402 with 0, 1, 2 up to 199.
                GetViewPost().Post(0x400 + w, i, 0);
            }
        });
    }
    ASSERT_TRUE(view.WaitForCount(kWorkers * kPosts, std::chrono::seconds(30)));
    for (auto& worker : workers) {
        worker.join();
    }
    std::vector<intptr_t> next(kWorkers, 0);
    for (const auto& m : view.Messages()) {
        // Workers may interleave freely. next[w] is the count expected from worker w, so a
        // swapped, repeated or skipped post fails here.
        EXPECT_EQ(m.wParam, next[m.message - 0x400]++);
    }
    // The loop above would not notice posts missing at the end of a worker's run; a final count of
    // 200 for each does.
    EXPECT_EQ(next, std::vector<intptr_t>(kWorkers, kPosts));
}

}  // namespace
