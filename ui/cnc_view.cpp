// The empty view.
#include "ui/cnc_view.h"

CncView::CncView(CncDoc& document, QWidget* parent) : QWidget(parent), m_Document(document) {
    setObjectName("CncView");
}

void CncView::HandlePostedMessage(uint32_t, intptr_t, intptr_t) { ++m_PostedMessages; }
