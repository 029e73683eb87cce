// The operator screen's one view. Start-up makes it empty; the screen's panels, its
// layout file and its worker threads come with the screen itself.
#pragma once

#include <QWidget>

#include <cstdint>

class CncDoc;

class CncView : public QWidget {
    Q_OBJECT
public:
    CncView(CncDoc& document, QWidget* parent = nullptr);

    CncDoc& GetDocument() const { return m_Document; }

    // A message posted to the view (platform::ViewPost), handled on the screen's thread.
    // The view handles none of them yet; each is counted so a poster can be seen to
    // reach it.
    void HandlePostedMessage(uint32_t message, intptr_t wParam, intptr_t lParam);
    int PostedMessageCount() const { return m_PostedMessages; }

private:
    CncDoc& m_Document;
    int m_PostedMessages = 0;
};
