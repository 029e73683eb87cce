// The running controller with stored positions, homes and tools configured, the strip on
// its screen and restart records on disk: the sheets, the strip, the set-local, restart
// and position information dialogs are driven by real clicks and keys, and what they
// choose runs on the engine.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <string>

#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "data/texts/app_object.h"
#include "job_files_fixture.h"
#include "ui/dialogs/dialog_controls.h"

namespace uitest {

class PositionsTest : public JobFilesTest {
protected:
    // POSITIONS= letters for the test's machine, and the files to lay before it starts.
    virtual std::string PositionsSetting() const { return "P4 H3 T4"; }
    virtual void BeforeStart() {}

    // The files are laid once the first start has gone, so its exit saves none over them.
    void SetUp() override {
        JobFilesTest::SetUp();
        if (HasFatalFailure()) return;
        StopApplication();
        ResetController();
        ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
        folder_.Write("machine/MORVEX.INI", ReadExample("MORVEX.INI") + "POSITIONS=" + PositionsSetting() + "\n");
        folder_.Write("machine/CncScrn.ini", ReadExample("CncScrn.ini") + "Display StoredPosition 400 380\n");
        BeforeStart();
        StartApplication();
    }

    static void Click(QWidget* dialog, int id) {
        QWidget* control = ui::FindControl(dialog, id);
        ASSERT_NE(control, nullptr) << id;
        QTest::mouseClick(control, Qt::LeftButton);
    }
    static void ClickRow(QListWidget* list, int row) {
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // Replaces a field's text by typing, then leaves it with Tab.
    static void TypeInto(QLineEdit* edit, const QString& text, bool leave = true) {
        QApplication::setActiveWindow(edit->window());
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        if (!text.isEmpty()) QTest::keyClicks(edit, text);
        if (leave) QTest::keyClick(edit, Qt::Key_Tab);
    }
    // Picks a strip entry with the keys of a closed drop-down list.
    static void ChooseEntry(QComboBox* combo, int index) {
        QApplication::setActiveWindow(combo->window());
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
    }
    static std::string NewestHistoryEntry() {
        const CommandHistory& history = GetApp().m_History;
        return history.newest >= 0 ? history.text[history.newest] : std::string();
    }
    static std::string RecordText(int record) {
        return std::string(g_PositionRecords[record].name, strnlen(g_PositionRecords[record].name, 40));
    }
};

}  // namespace uitest
