// The running controller for the command window's tests: demo mode, offscreen, the
// command line and the message list at hand, the engine's position readable.
#pragma once

#include <QTest>

#include <cmath>

#include "data/settings/settings.h"
#include "application_fixture.h"
#include "motion/motion_queue.h"
#include "ui/core/jobs/run_control_commands.h"

namespace uitest {

// The list's row showing `text`, or -1.
inline int RowShowing(const MessageListWidget& list, const QString& text) {
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->text() == text) return row;
    }
    return -1;
}

class CommandRunTest : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        if (HasFatalFailure()) return;
        BeforeStart();
        app_ = std::make_unique<MorvexApplication>(options_);
        ASSERT_TRUE(app_->Start());
        view_ = app_->Frame()->View();
        edit_ = view_->CommandWindow().Edit();
        list_ = view_->CommandWindow().List();
        // The list's store lives with the process; each test starts from an empty list.
        view_->CommandWindow().ClearMessageList();
        QApplication::setActiveWindow(app_->Frame());
    }
    void TearDown() override {
        if (app_) {
            app_->Frame()->close();
            app_->Exit();
            app_.reset();
        }
        ApplicationTest::TearDown();
    }

    // What a test puts into the program folder before the controller starts there.
    virtual void BeforeStart() {}

    // Types `text` and Enter into the command line, then waits (watchdog) for the job's
    // end to have been handled.
    bool RunTyped(const char* text) {
        QTest::keyClicks(edit_, text);
        QTest::keyClick(edit_, Qt::Key_Return);
        if (uicore::g_ViewJobsRunning == 0) return false;
        return ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0; });
    }
    int RowOf(const QString& text) const { return RowShowing(*list_, text); }
    std::uint32_t ColourOf(int row) const { return list_->item(row)->data(kLineColourRole).toUInt(); }
    // Waits until the list shows `text`.
    bool Shows(const QString& text) {
        return ProcessEventsUntil([&] { return RowOf(text) >= 0; });
    }
    std::int32_t EngineSteps(int axis) const {
        std::int32_t steps[8] = {};
        ReadAxisPositions(steps, 8);
        return steps[axis];
    }
    std::int32_t StepsFor(int axis, double units) const {
        return static_cast<std::int32_t>(std::lround(units * g_StepsPerUnit[axis]));
    }

    std::unique_ptr<MorvexApplication> app_;
    CncView* view_ = nullptr;
    CCmdEdit* edit_ = nullptr;
    MessageListWidget* list_ = nullptr;
};

}  // namespace uitest
