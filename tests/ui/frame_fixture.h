// The started controller's main window on the offscreen screen, for the frame's tests:
// its commands can be recorded instead of run, and menu items are reached by mouse
// clicks through their popups as the operator would.
#pragma once

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <vector>

#include "application_fixture.h"
#include "ui/frame/main_frame.h"
#include "ui/frame/menus.h"

namespace uitest {

class FrameTest : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        if (HasFatalFailure()) return;
        StartApplication();
    }
    void TearDown() override {
        StopApplication();
        ApplicationTest::TearDown();
    }

    void StartApplication() {
        application_ = std::make_unique<MorvexApplication>(options_);
        ASSERT_TRUE(application_->Start());
        Frame()->SetQuitQuestion([] { return true; });
        QApplication::setActiveWindow(Frame());
    }
    void StopApplication() {
        if (!application_) return;
        if (Frame() != nullptr && Frame()->isVisible()) Frame()->close();
        application_->Exit();
        application_.reset();
    }

    CMainFrame* Frame() const { return application_->Frame(); }

    // The menu item of command `id`, or null.
    QAction* CommandMenuAction(int id) const {
        for (QAction* action : ui::MenuCommandActions(Frame()->menuBar())) {
            if (ui::ActionCommand(action) == id) return action;
        }
        return nullptr;
    }

    // Every command id in `ids` records itself instead of running; one not registered is
    // registered (enabled) as a recorder.
    void RecordCommands(const std::vector<int>& ids) {
        for (int id : ids) {
            auto record = [this, id] { ran_.push_back(id); };
            if (!Frame()->Commands().ReplaceHandler(id, record)) Frame()->Commands().Register(id, record);
        }
    }

    // Clicks the menu bar title and each popup on the way to `action`, then the action.
    static void ClickMenuItem(QMenuBar* bar, QAction* action) {
        std::vector<QMenu*> chain;
        for (QObject* up = action->parent(); qobject_cast<QMenu*>(up) != nullptr; up = up->parent()) {
            chain.insert(chain.begin(), static_cast<QMenu*>(up));
        }
        ASSERT_FALSE(chain.empty());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(chain[0]->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return chain[0]->isVisible(); }));
        for (size_t i = 1; i < chain.size(); ++i) {
            QMenu* parent = chain[i - 1];
            const QPoint at = parent->actionGeometry(chain[i]->menuAction()).center();
            QTest::mouseMove(parent, at);
            QTest::mouseClick(parent, Qt::LeftButton, {}, at);
            ASSERT_TRUE(QTest::qWaitFor([&] { return chain[i]->isVisible(); })) << "popup " << i;
        }
        QMenu* menu = chain.back();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        for (QMenu* open : chain) open->close();
    }

    std::unique_ptr<MorvexApplication> application_;
    std::vector<int> ran_;
};

}  // namespace uitest
