// Posting and sending to the view through the screen's event queue.
#include "ui/frame/qt_view_post.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

QtViewPost::~QtViewPost() { Abandon(); }

void QtViewPost::SetView(CncView* view) {
    {
        std::lock_guard lock(m_Lock);
        m_View = view;
    }
    // Called after the lock is released, because Abandon takes the same non-recursive mutex. A
    // view set later does not make Send work again.
    if (view == nullptr) Abandon();
}

bool QtViewPost::Post(uint32_t message, intptr_t wParam, intptr_t lParam) {
    std::lock_guard lock(m_Lock);
    if (m_View.isNull()) {
        return false;
    }
    // The queued call keeps a guarded pointer, which turns null if the view is destroyed before
    // the message is delivered.
    QPointer<CncView> view = m_View;
    return QMetaObject::invokeMethod(
        m_View.data(),
        [view, message, wParam, lParam] {
            if (!view.isNull()) {
                view->HandlePostedMessage(message, wParam, lParam);
            }
        },
        Qt::QueuedConnection);
}

bool QtViewPost::Send(uint32_t message, intptr_t wParam, intptr_t lParam) {
    std::unique_lock lock(m_Lock);
    if (m_View.isNull() || m_Abandoned) return false;
    QPointer<CncView> view = m_View;
    if (QThread::currentThread() == view->thread()) {
        // On the view's own thread the handler runs directly, as waiting for the queue would
        // deadlock. The lock goes first so the handler may itself post or send.
        lock.unlock();
        view->HandlePostedMessage(message, wParam, lParam);
        return true;
    }
    // The handler may run after the sender gave up; the flag outlives both.
    auto done = std::make_shared<bool>(false);
    const bool queued = QMetaObject::invokeMethod(
        view.data(),
        [this, view, done, message, wParam, lParam] {
            {
                std::lock_guard hold(m_Lock);
                if (m_Abandoned) return;
            }
            if (!view.isNull()) view->HandlePostedMessage(message, wParam, lParam);
            {
                std::lock_guard hold(m_Lock);
                *done = true;
            }
            m_Handled.notify_all();
        },
        Qt::QueuedConnection);
    if (!queued) return false;
    // The wait releases the lock, which the queued call needs before it can handle the message. If
    // Abandon comes while the handler is running, the handler finishes but the sender gets false.
    m_Handled.wait(lock, [&] { return *done || m_Abandoned; });
    return *done;
}

void QtViewPost::Abandon() {
    {
        std::lock_guard lock(m_Lock);
        m_Abandoned = true;
    }
    m_Handled.notify_all();
}
