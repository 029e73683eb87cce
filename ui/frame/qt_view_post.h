// Messages posted or sent to the view from any thread, delivered in order on the
// screen's thread. A send waits for its handler; the program's close abandons every
// waiting send and refuses later ones.
#pragma once

#include <QPointer>

#include <condition_variable>
#include <mutex>

#include "platform/operator_services.h"
#include "ui/view/cnc_view.h"

class QtViewPost : public platform::ViewPost {
public:
    ~QtViewPost() override;
    // The view the messages go to; null: none (posts are refused, sends abandoned).
    void SetView(CncView* view);
    bool Post(uint32_t message, intptr_t wParam, intptr_t lParam) override;
    bool Send(uint32_t message, intptr_t wParam, intptr_t lParam) override;
    // Every waiting send returns false now, and every later one at once. Any thread.
    void Abandon();

private:
    std::mutex m_Lock;
    std::condition_variable m_Handled;
    bool m_Abandoned = false;
    QPointer<CncView> m_View;
};
