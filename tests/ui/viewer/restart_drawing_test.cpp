// The path drawn after a restart in the running controller: the sample's square run to
// its end, run again and stopped, then restarted from the File menu at its fifth line; the
// edges after the restart point are drawn in the done pens as a plain run draws them.
#include <QCheckBox>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/settings/settings_screen.h"
#include "data/settings/units.h"
#include "data/state/run_state.h"
#include "motion/display/display_replay.h"
#include "motion/file_restart.h"
#include "motion/run_control.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/viewer/path_view_geometry.h"
#include "ui/dialogs/restart_dialog.h"
#include "ui/positions_fixture.h"
#include "ui/view/cnc_view.h"
#include "ui/viewer/path_view.h"
#include "ui/viewer/view_pane.h"

namespace uitest {
namespace {

namespace cmd = uicore::cmd;

constexpr float kMmPerInch = 25.4f;

class RestartDrawingTest : public PositionsTest {
protected:
    // The sample's square with the sample's macros (G21 is millimetres there).
    void BeforeStart() override {
        folder_.Write("machine/SQUARE.TAP", ReadExample("SQUARE.TAP"));
        folder_.Write("machine/CNC.MAC", ReadExample("CNC.MAC"));
    }

    CViewDispDraw* Drawing() const { return Frame()->View()->GraphicPane()->Drawing(); }

    // The colours within a pixel of the world point (x, y) in millimetres, as the path view
    // now shows it (the draw file's world is in inches).
    std::vector<QRgb> ColoursNear(float xMm, float yMm) const {
        Drawing()->repaint();
        const QImage& image = Drawing()->PathImage();
        const PixelPoint p = Drawing()->Geometry().ToPixel(xMm / kMmPerInch, yMm / kMmPerInch);
        const int column = static_cast<int>(std::lround(p.x));
        const int row = Drawing()->Geometry().Height() - static_cast<int>(std::lround(p.y));
        std::vector<QRgb> colours;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (image.valid(column + dx, row + dy)) colours.push_back(image.pixel(column + dx, row + dy));
            }
        }
        return colours;
    }
    bool Shows(float xMm, float yMm, QRgb colour) const {
        const std::vector<QRgb> near = ColoursNear(xMm, yMm);
        return std::find(near.begin(), near.end(), colour) != near.end();
    }
    void RunSquare() {
        Edit()->setText("SQUARE.TAP");
        Key(Qt::Key_Return);
    }
};

TEST_F(RestartDrawingTest, TheEdgesAfterTheRestartPointAreDrawnAsDone) {
    // The layout's FeedLine colour, 0x00BBGGRR.
    const int feedWord = g_ScreenLayout.colours[4];
    const QRgb doneFeed = qRgb(feedWord & 0xFF, (feedWord >> 8) & 0xFF, (feedWord >> 16) & 0xFF);
    RunSquare();
    ASSERT_TRUE(JobsDone());
    ASSERT_TRUE(Shows(50.0f, 50.0f, doneFeed)) << "a plain run draws the top edge";
    ASSERT_TRUE(Shows(0.0f, 25.0f, doneFeed)) << "and the left edge";

    RunSquare();
    ASSERT_TRUE(ProcessEventsUntil([] { return g_ShownLine.load() >= 4; }));
    Key(Qt::Key_Escape);
    ASSERT_TRUE(JobsDone());

    ModalDriver<CRestartDlg> driver([&](CRestartDlg* dialog) {
        EXPECT_NE(dialog->PathEdit()->text().indexOf("SQUARE.TAP"), -1) << "the stopped job is the newest entry";
        TypeInto(dialog->LineEdit(), "5", false);
        Click(dialog, 1);
    });
    ClickMenu(cmd::kRestart);
    ASSERT_EQ(driver.Times(), 1);
    // The preamble waits for the operator before the job goes on.
    ASSERT_TRUE(ProcessEventsUntil([] { return g_RestartLine == 0 && g_PreviewMode.load() == 0 && IsDwellWaiting(); }));
    Key(Qt::Key_Return);
    ASSERT_TRUE(JobsDone());

    EXPECT_TRUE(Shows(50.0f, 50.0f, doneFeed)) << "the top edge (G01 X0) after the restart point";
    EXPECT_TRUE(Shows(0.0f, 25.0f, doneFeed)) << "the left edge (G01 Y0) after the restart point";
    EXPECT_TRUE(Shows(100.0f, 25.0f, doneFeed)) << "the restart line itself (G01 Y50)";
    EXPECT_FALSE(Shows(50.0f, 0.0f, doneFeed)) << "the bottom edge lies before the restart point";
    Key(Qt::Key_F5);
    EXPECT_TRUE(Shows(0.0f, 25.0f, doneFeed)) << "and after Refresh View";
}

}  // namespace
}  // namespace uitest
