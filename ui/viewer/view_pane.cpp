// The graphic pane's forwards from the display records to the draw file and the drawing.
#include "ui/viewer/view_pane.h"

#include <QResizeEvent>

#include "data/settings/settings.h"
#include "data/settings/settings_screen.h"
#include "motion/display/display_records.h"
#include "ui/core/viewer/draw_file.h"
#include "ui/viewer/path_view.h"

// Passes display records and direct calls on to the draw file and to the one drawing child that
// fills the frame's inside. The file is held by reference and must outlive the pane, while Qt
// deletes the drawing with its parent. PathViewRecord picks the call by opcode. The frame's width
// is set before the first contentsRect, which depends on it, and each resize fits the drawing
// again.
CViewDisp::CViewDisp(CViewDispFile& file, QWidget* parent)
    : QFrame(parent), m_File(file), m_Drawing(new CViewDispDraw(file, this)) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(g_ScreenLayout.colours[2] != 0 ? 1 : 0);
    m_Drawing->setGeometry(contentsRect());
    m_Drawing->show();
}

void CViewDisp::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    m_Drawing->setGeometry(contentsRect());
    m_Drawing->update();
}

void CViewDisp::PathViewRecord(const DecodedDisplayRecord& record) {
    switch (static_cast<DisplayOpcode>(record.opcode)) {
        case DisplayOpcode::ViewImage:
            // The record's text is the image file and its first number goes on as n. Unlike the
            // public LoadBitmapPreview, this path also expects an acknowledgement.
            m_Drawing->LoadBitmapPreview(record.text, CViewDispDraw::kBitmapEngrave, record.ints[0]);
            m_Drawing->ExpectAcknowledge();
            m_Drawing->update();
            return;
        case DisplayOpcode::ViewRow: m_Drawing->SetEngraveProgress(record.ints[0]); return;
        case DisplayOpcode::ViewStart:
            // The numbers go over in reverse: ints[1] is zoomToPath and ints[0] is centreMessage.
            m_Drawing->BuildPathView(record.ints[1], record.ints[0]);
            m_Drawing->ExpectAcknowledge();
            return;
        case DisplayOpcode::ViewRefresh: m_Drawing->CountSegment(record.ints[0]); return;
        case DisplayOpcode::ViewRefreshCount: m_Drawing->RedrawPath(record.ints[0]); return;
        case DisplayOpcode::ViewFinish:
            // The file is finished before the drawing, each with its own number from the record.
            m_File.Finish(record.ints[1]);
            m_Drawing->FinishPath(record.ints[0]);
            return;
        case DisplayOpcode::ViewRebuild:
            // The file goes first, so the build that follows starts after the old one was deleted.
            m_File.Delete(g_ProgramFolder);
            m_Drawing->BuildPathView(0, 0);
            return;
        default: return;
    }
}

void CViewDisp::SetWorkOrigin(float x, float y) { m_Drawing->SetWorkOrigin(x, y); }

void CViewDisp::SetToolMarker(float x, float y) { m_Drawing->SetToolMarker(x, y); }

void CViewDisp::BuildPathView(int zoomToPath, int centreMessage) { m_Drawing->BuildPathView(zoomToPath, centreMessage); }

void CViewDisp::DeleteDrawFile() { m_File.Delete(g_ProgramFolder); }

void CViewDisp::LoadBitmapPreview(const std::string& imageFile, int mode, int n) {
    m_Drawing->LoadBitmapPreview(imageFile, mode, n);
    m_Drawing->update();
}
