// The graphic pane: the container of the path drawing window and the one object through
// which the display replay, the view's commands and the position panel reach the draw
// file and the drawing. Screen thread.
#pragma once

#include <QFrame>

#include <string>

#include "ui/core/view/replay_screen.h"

class CViewDispDraw;
class CViewDispFile;

class CViewDisp : public QFrame, public ReplayPanels {
public:
    static constexpr int kWindowId = 32834;

    CViewDisp(CViewDispFile& file, QWidget* parent);

    CViewDispDraw* Drawing() const { return m_Drawing; }

    // The replay's records 50, 51 and 60 to 64.
    void PathViewRecord(const DecodedDisplayRecord& record) override;
    void SetWorkOrigin(float x, float y) override;
    void SetToolMarker(float x, float y);
    void BuildPathView(int zoomToPath, int centreMessage);
    void DeleteDrawFile();
    // A bitmap shown before its job runs (mode 1, no row) or while it is engraved.
    void LoadBitmapPreview(const std::string& imageFile, int mode, int n);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CViewDispFile& m_File;
    CViewDispDraw* m_Drawing;
};
