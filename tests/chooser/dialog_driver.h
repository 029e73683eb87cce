// Drives the chooser's modal dialog and its box from inside their event loops, with real
// input events, on the offscreen platform.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "chooser/dir_list_dlg.h"

namespace choosertest {

inline QApplication& ChooserTestApp() {
    static int argc = 1;
    static char name[] = "chooser_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Counts the windows that were shown while it lives.
class ShownWindows : public QObject {
public:
    ShownWindows() { ChooserTestApp().installEventFilter(this); }
    ~ShownWindows() override { ChooserTestApp().removeEventFilter(this); }
    int Count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow()) ++count_;
        return false;
    }

private:
    int count_ = 0;
};

// Once the dialog is up, runs `act` on it (once); a box that comes up is read and closed
// with its OK button. A dialog still up after ten seconds is closed, so a test whose
// event went nowhere fails instead of hanging.
class DialogDriver {
public:
    explicit DialogDriver(std::function<void(CDirListDlg&)> act) : act_(std::move(act)) {
        ChooserTestApp();
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(5);
        started_ = std::chrono::steady_clock::now();
    }

    bool Acted() const { return acted_; }
    const QStringList& BoxTexts() const { return boxTexts_; }
    // The dialog as it stood when `act` ran: its list entries and the selected row.
    const QStringList& Entries() const { return entries_; }
    int SelectedRow() const { return selectedRow_; }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxTexts_ << box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            return;
        }
        auto* dialog = qobject_cast<CDirListDlg*>(modal);
        if (dialog == nullptr) return;
        if (!acted_ && dialog->isVisible()) {
            acted_ = true;
            for (int row = 0; row < dialog->List()->count(); ++row) {
                entries_ << dialog->List()->item(row)->text();
            }
            selectedRow_ = dialog->List()->currentRow();
            if (!dialog->List()->currentItem() || !dialog->List()->currentItem()->isSelected()) {
                selectedRow_ = -1;
            }
            act_(*dialog);
        } else if (std::chrono::steady_clock::now() - started_ > std::chrono::seconds(10)) {
            dialog->reject();
        }
    }

    std::function<void(CDirListDlg&)> act_;
    QTimer timer_;
    std::chrono::steady_clock::time_point started_;
    bool acted_ = false;
    QStringList boxTexts_;
    QStringList entries_;
    int selectedRow_ = -1;
};

}  // namespace choosertest
