// The drawing window of the graphic pane: the tool path of the job drawn into an
// off-screen image (only what was added since the last paint), a bitmap before and while
// it is engraved, or the image of a laser scan; zoom, pan and cursor coordinates by mouse.
//
// Screen thread, except BeginScanImage and UpdateScanPixel, which laser scanning calls on
// the job thread; the scan image is guarded by its own lock.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ui/core/viewer/draw_file.h"
#include "ui/core/viewer/path_view_geometry.h"
#include "ui/core/viewer/path_view_pixels.h"

class QPainter;

class CViewDispDraw : public QWidget {
public:
    static constexpr int kWindowId = 32835;
    static constexpr int kTextStripHeight = 14;

    enum Mode { kNothing = 0, kBitmapPreview = 1, kBitmapEngrave = 2, kPath = 3, kScan = 4 };

    CViewDispDraw(CViewDispFile& file, QWidget* parent);

    void BuildPathView(int zoomToPath, int centreMessage);
    void CountSegment(int restartLine);
    void RedrawPath(int refreshCount);
    void FinishPath(int runMode);
    void SetWorkOrigin(float x, float y);
    void SetToolMarker(float x, float y);
    void LoadBitmapPreview(const std::string& imageFile, int mode, int n);
    void SetEngraveProgress(int row);
    void BeginScanImage(int mode, int columns, int rows, float low, float high);
    void UpdateScanPixel(const ScanRow& row);
    void ShowGenerating();
    bool ZoomTo(const ViewWindow& window, int centring);

    // The next paint answers a synchronous display record.
    void ExpectAcknowledge() { m_AcknowledgePending = true; }

    int Mode() const { return m_Mode; }
    const std::string& StatusText() const { return m_StatusText; }
    const PathViewGeometry& Geometry() const { return m_Geometry; }
    const QImage& PathImage() const { return m_Image; }
    int DoneCount() const { return m_DoneCount; }
    int EngravedRow() const { return m_EngravedRow; }
    int PlannedCount() const { return m_PlannedCount; }
    int GridStepShown() const { return m_GridStep; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Pen {
        std::uint32_t colour;
        bool dotted;
        int width;
    };
    void MeasureArea();
    void SetView(int centring);
    void UpdateGridStep();
    void PaintPath(QPainter& painter);
    void PaintBitmap(QPainter& painter);
    void PaintScanImage(QPainter& painter);
    void DrawTextStrip(QPainter& painter);
    void DrawToolMarker(QPainter& painter);
    void DrawBackground();
    void DrawSegments(int count, int& drawn, bool done);
    void DrawWorldLine(float x1, float y1, float x2, float y2, const Pen& pen);
    PixelImage ImagePixels();
    static void SetPainterPen(QPainter& painter, const Pen& pen);
    Pen LayoutPen(int colourWord, int kindWord, int widthWord) const;
    void ShowCursorText(QPoint point, bool keep);
    void ZoomToTable();
    void PanTo(QPoint point);
    void ZoomByClick(bool in);
    void ZoomToRectangle();
    bool InsideArea(QPoint point) const;

    // The path image has no alpha, so the paint copies it to the window as it stands.
    static constexpr QImage::Format kImageFormat = QImage::Format_RGB32;
    // Records read from the draw file per take of its lock.
    static constexpr int kReadChunk = 1024;

    CViewDispFile& m_File;
    int m_Mode = kNothing;
    QImage m_Image;
    std::vector<DrawSegment> m_ReadBuffer;
    PathViewGeometry m_Geometry;
    std::string m_StatusText;
    std::string m_CentreMessage;
    int m_CentreMessageState = 0;
    int m_PlannedCount = 0;
    int m_PlannedDrawn = 0;
    int m_DoneCount = 0;
    int m_DoneDrawn = 0;
    int m_SkippedCount = 0;
    bool m_BackgroundDrawn = false;
    bool m_CountRefresh = false;
    bool m_LeftDown = false;
    bool m_RightDown = false;
    int m_DragState = 0;
    bool m_Handled = false;
    QPoint m_DragStart;
    QRect m_ZoomRect;
    float m_MarkerX = 0.0f;
    float m_MarkerY = 0.0f;
    float m_LocalX = 0.0f;
    float m_LocalY = 0.0f;
    int m_GridStep = 1;
    bool m_AcknowledgePending = false;
    // Bitmap preview and engraving.
    QImage m_Bitmap;
    float m_ImageScale = 1.0f;
    QPoint m_ImageOrigin;
    int m_EngravedRow = 0;
    int m_PreviousRow = 0;
    // The scan image and its fields, shared with the job thread.
    std::mutex m_ScanLock;
    QImage m_ScanImage;
    float m_ScanLow = 0.0f;
    float m_ScanHigh = 0.0f;
};

// The one last cursor position of the process.
extern QPoint g_LastCursorPoint;
// g_ViewWindow (left, right, bottom, top) as a window, and back.
ViewWindow StoredViewWindow();
void StoreViewWindow(const ViewWindow& window);
