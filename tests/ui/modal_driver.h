// Drives modal dialogs from inside their own event loops: a test arms a driver before the
// key or click that opens the dialog, and the driver acts once the dialog shows. A dialog
// still open when its deadline passes is rejected, so a test whose dialog misbehaves fails
// instead of hanging in a nested loop.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>

namespace uitest {

template <class Dialog>
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(Dialog*)> act, std::chrono::seconds limit = std::chrono::seconds(15))
        : act_(std::move(act)), deadline_(std::chrono::steady_clock::now() + limit) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    ~ModalDriver() { timer_.stop(); }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    int Times() const { return times_; }
    bool TimedOut() const { return timedOut_; }
    // Acts again on the next dialog of the kind that shows.
    void Rearm(std::function<void(Dialog*)> act) { act_ = std::move(act); }

private:
    void Poll() {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (std::chrono::steady_clock::now() > deadline_) {
            if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                timedOut_ = true;
                open->reject();
            }
            return;
        }
        if (dialog == nullptr || acting_ || !act_) return;
        acting_ = true;
        ++times_;
        auto act = std::move(act_);
        act_ = nullptr;
        act(dialog);
        acting_ = false;
    }

    std::function<void(Dialog*)> act_;
    std::chrono::steady_clock::time_point deadline_;
    QTimer timer_;
    bool acting_ = false;
    bool timedOut_ = false;
    int times_ = 0;
};

// Types a name into the file dialog's name field and presses Enter; a name with folders is
// typed a folder at a time, Enter going into each, as the operator would.
inline void TypeFileName(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (edit == nullptr) {
        dialog->reject();
        return;
    }
    for (const QString& part : name.split('/', Qt::SkipEmptyParts)) {
        edit->setFocus();
        edit->clear();
        // The folder's listing loads in the background; the name is checked against it.
        QTest::qWait(200);
        QTest::keyClicks(edit, part);
        // The name's completion list would take the Enter for itself.
        QTest::qWait(20);
        if (edit->completer() != nullptr && edit->completer()->popup() != nullptr) edit->completer()->popup()->hide();
        QTest::keyClick(edit, Qt::Key_Return);
        if (!dialog->isVisible()) return;
        QTest::qWait(20);
    }
}

// Clicks a standard button of a message box.
inline void ClickBoxButton(QMessageBox* box, QMessageBox::StandardButton which) {
    QAbstractButton* button = box->button(which);
    if (button == nullptr) {
        box->reject();
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace uitest
