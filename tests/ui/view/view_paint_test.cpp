// The view's own paint in the running controller (offscreen): the background bitmap of the
// bitmap folder at the top-left at its own size, the Borders option's etched edges along
// the top and the bottom, and nothing (and no message) when the bitmap is missing.
#include <QImage>

#include <filesystem>
#include <string>

#include "ui/command_run_fixture.h"
#include "ui/panels/button_edges.h"

namespace uitest {
namespace {

constexpr int kPictureWidth = 24;
constexpr int kPictureHeight = 16;
const QRgb kPictureColour = qRgb(200, 30, 40);
const QRgb kEtchShadow = qRgb(160, 160, 160);
const QRgb kEtchHighlight = qRgb(255, 255, 255);

struct PaintCase {
    const char* name;
    bool picture;  // bitmaps/back.bmp is there
    int borders;
};

class ViewPaintTest : public CommandRunTest, public ::testing::WithParamInterface<PaintCase> {
protected:
    void BeforeStart() override {
        folder_.Write("machine/CNC.MAC", ReadExample("CNC.MAC"));
        // The command window moves off the corner so the view's own paint shows there.
        folder_.Write("machine/CncScrn.ini", ReadExample("CncScrn.ini") + "Display Command 60 60 300 120\n" +
                                                 "Display Borders " + std::to_string(GetParam().borders) + "\n");
        if (!GetParam().picture) return;
        std::filesystem::create_directories(folder_ / "machine/bitmaps");
        QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
        picture.fill(kPictureColour);
        ASSERT_TRUE(picture.save(QString::fromStdString(folder_ / "machine/bitmaps/back.bmp"), "BMP"));
    }
    QImage Grab() const {
        view_->repaint();
        return view_->grab().toImage();
    }
};

TEST_P(ViewPaintTest, TheBackgroundBitmapAndTheBordersOption) {
    const PaintCase& c = GetParam();
    const QImage shot = Grab();
    const QRgb mainColour = ui::LayoutMainColour(view_->palette()).rgb();
    const int bottom = shot.height() - 1;
    // Inside the picture, below the top edge, and just outside it.
    EXPECT_EQ(shot.pixel(5, 8), c.picture ? kPictureColour : mainColour);
    EXPECT_EQ(shot.pixel(kPictureWidth - 1, kPictureHeight - 1), c.picture ? kPictureColour : mainColour);
    EXPECT_EQ(shot.pixel(kPictureWidth + 2, 8), mainColour) << "drawn at its own size";
    EXPECT_EQ(shot.pixel(5, kPictureHeight + 2), mainColour);
    if (c.borders != 0) {
        EXPECT_EQ(shot.pixel(5, 0), kEtchShadow);
        EXPECT_EQ(shot.pixel(5, 1), kEtchHighlight);
        EXPECT_EQ(shot.pixel(shot.width() - 1, 0), kEtchShadow) << "to the right side";
        EXPECT_EQ(shot.pixel(2, bottom - 1), kEtchShadow);
        EXPECT_EQ(shot.pixel(2, bottom), kEtchHighlight);
    } else {
        EXPECT_EQ(shot.pixel(5, 0), c.picture ? kPictureColour : mainColour);
        EXPECT_EQ(shot.pixel(2, bottom), mainColour);
    }
    int passes = 0;
    ProcessEventsUntil([&] { return list_->count() > 0 || ++passes > 100; });
    EXPECT_EQ(list_->count(), 0) << "a missing picture reports nothing: "
                                 << (list_->count() > 0 ? list_->item(0)->text().toStdString() : "");
}

INSTANTIATE_TEST_SUITE_P(Pictures, ViewPaintTest,
                         ::testing::Values(PaintCase{"PictureAndBorders", true, 1},
                                           PaintCase{"PictureWithoutBorders", true, 0},
                                           PaintCase{"NoPictureAndBorders", false, 1}),
                         [](const ::testing::TestParamInfo<PaintCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace uitest
