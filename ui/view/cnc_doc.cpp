// The document's submit, output read-back and watched-folder pickup on the screen.
#include "ui/view/cnc_doc.h"

#include <QWidget>

#include "ui/view/cnc_view.h"
#include "ui/core/jobs/document_outputs.h"
#include "ui/core/jobs/document_submit.h"
#include "ui/core/jobs/document_watch_folder.h"
#include "ui/core/frame/frame_command_ids.h"

namespace {

// The view's command line and run command as the submit and the pickup use them.
class ViewScreen : public uicore::SubmitView, public uicore::WatchFolderScreen {
public:
    // Holds only references, so each object is made on the stack for one call and must not outlive
    // the document or the view.
    ViewScreen(CncDoc& document, CncView& view) : m_Document(document), m_View(view) {}

    void SetCommandText(const std::string& text) override { m_View.CommandWindow().SetCommandText(text); }
    void SendRunCommand() override { m_View.SendCommand(uicore::cmd::kRun); }
    void BringToFront() override {
        // The frame is restored first, because raising or activating a minimised window would not
        // bring its contents back.
        QWidget* frame = m_View.window();
        frame->showNormal();
        frame->raise();
        frame->activateWindow();
    }
    // A picked-up file takes the same way as typed text: direct 0 goes through the command line,
    // and showLines 1 shows its lines.
    void SubmitJobFile(const std::string& path) override { m_Document.SubmitCommand(path, 0, 1); }

private:
    CncDoc& m_Document;
    CncView& m_View;
};

}  // namespace

void CncDoc::SubmitCommand(const std::string& text, int direct, int showLines) {
    // Before the view is set there is no command line or run command to use, so the text is
    // dropped.
    if (m_View == nullptr) return;
    ViewScreen screen(*this, *m_View);
    uicore::SubmitCommand(screen, text, direct, showLines);
}

std::uint32_t CncDoc::IsOutputActive(int n) const { return uicore::IsOutputActive(n); }

void CncDoc::WatchFolderPickup() {
    if (m_View == nullptr) return;
    ViewScreen screen(*this, *m_View);
    uicore::WatchFolderPickup(screen);
}
