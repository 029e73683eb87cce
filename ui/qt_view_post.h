// Messages posted to the view from any thread, delivered in order on the screen's thread.
#pragma once

#include <QPointer>

#include "platform/operator_services.h"
#include "ui/cnc_view.h"

class QtViewPost : public platform::ViewPost {
public:
    // The view the messages go to; null: none (posts are refused).
    void SetView(CncView* view);
    bool Post(uint32_t message, intptr_t wParam, intptr_t lParam) override;

private:
    std::mutex m_Lock;
    QPointer<CncView> m_View;
};
