// The running controller in demo mode with lines added to the sample's settings and
// layout files, for the job windows, the job time log, the I/O monitors and the sheets:
// typed lines run as the operator runs them, and pictures go to build/artifacts.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>

#include <filesystem>
#include <string>

#include "data/state/machine_busy.h"
#include "frame_fixture.h"
#include "modal_driver.h"
#include "ui/view/command_window.h"
#include "ui/core/jobs/run_control_commands.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/view/message_list_widget.h"

namespace uitest {

// The text of a sheet page's edit field `id`, or "<none>" when the page has no such field.
inline QString SheetFieldText(QWidget* page, int id) {
    auto* field = ui::FindControlAs<QLineEdit>(page, id);
    return field != nullptr ? field->text() : QString("<none>");
}

class JobInfoTest : public FrameTest {
protected:
    void SetUp() override { ApplicationTest::SetUp(); }

    void Start(const std::string& settings, const std::string& layout = {}) {
        folder_.Write("machine/MORVEX.INI", ReadExample("MORVEX.INI") + settings);
        folder_.Write("machine/CncScrn.ini", ReadExample("CncScrn.ini") + layout);
        StartApplication();
    }
    void Restart() {
        StopApplication();
        ResetController();
        ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
        StartApplication();
    }
    QLineEdit* Edit() const { return Frame()->View()->CommandWindow().Edit(); }
    void TypeAndRun(const std::string& text) {
        QApplication::setActiveWindow(Frame());
        Edit()->setText(QString::fromStdString(text));
        QTest::keyClick(Edit(), Qt::Key_Return);
    }
    bool JobsDone() {
        return ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0 && !IsMachineBusy(); });
    }
    // The screen runs until the message list shows a line starting with `start`.
    bool ListShowsStart(const QString& start) {
        return ProcessEventsUntil([&] {
            const auto* list = Frame()->View()->CommandWindow().List();
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->text().startsWith(start)) return true;
            }
            return false;
        });
    }
    static void SavePicture(QWidget* widget, const char* name) {
        const std::filesystem::path folder = std::filesystem::path(MORVEX_BIN_DIR).parent_path() / "artifacts";
        std::filesystem::create_directories(folder);
        const QPixmap picture = widget->grab();
        EXPECT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(QString::fromStdString((folder / name).string())));
    }
};

}  // namespace uitest
