// A production job in the running controller (demo mode, offscreen): after each run its
// name stands in the command line again, so Enter runs the next part, and the total
// reached is told once.
#include <QMessageBox>

#include <vector>

#include "ui/command_run_fixture.h"
#include "ui/modal_driver.h"

namespace uitest {
namespace {

class ProductionJobAppTest : public CommandRunTest {
protected:
    void BeforeStart() override { folder_.Write("machine/JOB1.TAP", "G0 X1\nG0 X0\n"); }

    // Enter on the command line as it stands, and the job's end handled.
    bool PressEnter() {
        QTest::keyClick(edit_, Qt::Key_Return);
        if (uicore::g_ViewJobsRunning == 0) return false;
        return ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0; });
    }
};

TEST_F(ProductionJobAppTest, TheJobsNameComesBackAfterEachCountedRun) {
    std::vector<QString> boxes;
    ModalDriver<QMessageBox> completed([&boxes](QMessageBox* box) {
        boxes.push_back(box->windowTitle() + ": " + box->text());
        box->accept();
    });
    ASSERT_TRUE(RunTyped("L203 JOB1.TAP T4 C2 S1"));
    EXPECT_EQ(edit_->text(), "JOB1.TAP") << "the defined job is ready to run";

    // Two parts a run: the second run reaches the total of four.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(PressEnter());
        EXPECT_EQ(edit_->text(), "JOB1.TAP");
        EXPECT_EQ(edit_->selectedText(), "JOB1.TAP") << "typing replaces it";
        EXPECT_EQ(boxes.size(), run == 2 ? 1u : 0u);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Finished: All Jobs Completed.");
    EXPECT_EQ(EngineSteps(0), 0) << "each run went out and back";
}

}  // namespace
}  // namespace uitest
