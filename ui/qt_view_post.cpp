// Posting to the view through the screen's event queue.
#include "ui/qt_view_post.h"

#include <mutex>

// Queues messages for the view on its own thread, with one lock guarding the view pointer in both
// SetView and Post.
void QtViewPost::SetView(CncView* view) {
    std::lock_guard lock(m_Lock);
    m_View = view;
}

bool QtViewPost::Post(uint32_t message, intptr_t wParam, intptr_t lParam) {
    std::lock_guard lock(m_Lock);
    if (m_View.isNull()) {
        return false;
    }
    QPointer<CncView> view = m_View;
    return QMetaObject::invokeMethod(
        m_View.data(),
        [view, message, wParam, lParam] {
            // The view can be destroyed while the call waits in the queue, so it is tested again
            // on delivery.
            if (!view.isNull()) {
                view->HandlePostedMessage(message, wParam, lParam);
            }
        },
        Qt::QueuedConnection);
}
