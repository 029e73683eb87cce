// Message boxes and the number input on the screen's thread.
#include "ui/frame/qt_operator_prompt.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QThread>

#include <memory>

#include "ui/dialogs/var_input_dialog.h"

namespace {

QMessageBox::Icon ToQtIcon(platform::BoxIcon icon) {
    switch (icon) {
    case platform::BoxIcon::Information: return QMessageBox::Information;
    case platform::BoxIcon::Warning: return QMessageBox::Warning;
    case platform::BoxIcon::Error: return QMessageBox::Critical;
    case platform::BoxIcon::Question: return QMessageBox::Question;
    case platform::BoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(platform::BoxButtons buttons) {
    switch (buttons) {
    case platform::BoxButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case platform::BoxButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case platform::BoxButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

// Cancel has no case of its own: it takes the default, like any other result, and yields the
// abandoned answer for this set of buttons.
platform::BoxAnswer FromQtAnswer(int answer, platform::BoxButtons buttons) {
    switch (answer) {
    case QMessageBox::Ok: return platform::BoxAnswer::Ok;
    case QMessageBox::Yes: return platform::BoxAnswer::Yes;
    case QMessageBox::No: return platform::BoxAnswer::No;
    default: return platform::AbandonedAnswer(buttons);
    }
}

QString FromBytes(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool OnScreenThread() {
    return QApplication::instance() != nullptr &&
           QThread::currentThread() == QApplication::instance()->thread();
}

}  // namespace

QtOperatorPrompt::~QtOperatorPrompt() {
    std::lock_guard lock(m_Lock);
    m_Abandoned = true;
}

// Takes no lock, so it must be called on the screen's thread, the same one that walks the set in
// Abandon.
void QtOperatorPrompt::Track(QDialog* dialog, bool open) {
    if (open) {
        m_Open.insert(dialog);
    } else {
        m_Open.erase(dialog);
    }
}

void QtOperatorPrompt::Abandon() {
    {
        std::lock_guard lock(m_Lock);
        // Set under the lock so that a waiting thread cannot test the flag, miss the change and
        // then sleep through the notification. Nothing sets it back, so abandoning is final.
        m_Abandoned = true;
    }
    m_Changed.notify_all();
    // Walks a copy, because reject can emit finished at once, and the number input's handler then
    // erases its dialog from m_Open.
    for (QDialog* dialog : std::set<QDialog*>(m_Open)) {
        dialog->reject();
    }
}

bool QtOperatorPrompt::RunOnScreen(const std::function<void()>& show) {
    {
        std::lock_guard lock(m_Lock);
        if (m_Abandoned || QApplication::instance() == nullptr) {
            return false;
        }
    }
    // Already on the screen's thread, so show runs directly; queuing it and waiting here would
    // block the very thread that has to run it. The lock is free meanwhile, since Abandon needs it
    // to close the box.
    if (OnScreenThread()) {
        show();
        std::lock_guard lock(m_Lock);
        return !m_Abandoned;
    }
    // Shared, because an abandoned caller returns while the queued call may still be pending.
    auto done = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QApplication::instance(),
        [this, show, done] {
            {
                std::lock_guard lock(m_Lock);
                // Tested again here, since the prompt may have been abandoned while the call sat
                // in the queue; no box opens then.
                if (m_Abandoned) {
                    return;
                }
            }
            show();
            {
                std::lock_guard lock(m_Lock);
                *done = true;
            }
            m_Changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_Lock);
    // Either event ends the wait, which is why a plain blocking connection is not used: that could
    // not be released by Abandon.
    m_Changed.wait(lock, [&] { return *done || m_Abandoned; });
    return *done && !m_Abandoned;
}

platform::BoxAnswer QtOperatorPrompt::MessageBox(std::string_view text, std::string_view caption,
                                                 platform::BoxStyle style) {
    // The answer and both texts are held by the queued call itself, because the caller's views may
    // be gone by the time it runs.
    auto answer = std::make_shared<int>(QMessageBox::Cancel);
    const QString shownText = FromBytes(text);
    const QString shownCaption = FromBytes(caption);
    const bool answered = RunOnScreen([this, answer, shownText, shownCaption, style] {
        QMessageBox box(ToQtIcon(style.icon), shownCaption, shownText, ToQtButtons(style.buttons),
                        style.ownedByMainWindow ? QApplication::activeWindow() : nullptr);
        // Tracked only while exec runs, so Abandon can reject the box and never meets a pointer to
        // one already destroyed.
        Track(&box, true);
        *answer = box.exec();
        Track(&box, false);
    });
    return answered ? FromQtAnswer(*answer, style.buttons)
                    : platform::AbandonedAnswer(style.buttons);
}

std::optional<std::string> QtOperatorPrompt::InputText(std::string_view prompt, std::string_view) {
    auto typed = std::make_shared<std::optional<std::string>>();
    const std::string shownPrompt(prompt);
    const auto open = [this, typed, shownPrompt](const std::function<void()>& closed) {
        g_VarInputDlg.prompt = shownPrompt;
        // On the heap and deleted on close, because open() returns at once and the dialog has to
        // live on after this function object has ended.
        auto* dialog = new CVarInputDlg(QApplication::activeWindow());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::ApplicationModal);
        Track(dialog, true);
        // finished comes for acceptance and rejection alike, so closed runs either way; typed
        // stays empty unless the operator accepted.
        QObject::connect(dialog, &QDialog::finished, [this, dialog, typed, closed](int result) {
            Track(dialog, false);
            if (result == QDialog::Accepted) *typed = dialog->Typed().toStdString();
            closed();
        });
        dialog->open();
    };
    if (OnScreenThread()) {
        QEventLoop loop;
        bool done = false;
        open([&] {
            done = true;
            loop.quit();
        });
        // If the dialog has already closed inside open, quit came before exec and would have no
        // effect, so the loop must not be started.
        if (!done) loop.exec();
        return *typed;
    }
    return RunWhileOpen(open) ? *typed : std::nullopt;
}

// Unlike RunOnScreen, the queued call returns as soon as the dialog is open, and done is set later
// by closed. The screen's event loop is therefore never nested, and only the asking thread waits.
bool QtOperatorPrompt::RunWhileOpen(const std::function<void(const std::function<void()>&)>& open) {
    {
        std::lock_guard lock(m_Lock);
        if (m_Abandoned || QApplication::instance() == nullptr) return false;
    }
    auto done = std::make_shared<bool>(false);
    const auto closed = [this, done] {
        {
            std::lock_guard lock(m_Lock);
            *done = true;
        }
        m_Changed.notify_all();
    };
    QMetaObject::invokeMethod(
        QApplication::instance(),
        [this, open, closed] {
            {
                std::lock_guard lock(m_Lock);
                if (m_Abandoned) return;
            }
            open(closed);
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_Lock);
    m_Changed.wait(lock, [&] { return *done || m_Abandoned; });
    return *done && !m_Abandoned;
}
