// The path view's redraw drawn pixel for pixel as one line at a time would draw it: each
// segment mapped to pixels, clipped to the area, rounded and stepped (a painter for wider
// pens), in the order of the draw file. The batched drawing must not move a pixel, at
// any zoom, for lines that cross the edges, and whether the segments arrive at once or a
// few at a time. The default pens are also pinned by a hash of the whole image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_screen.h"
#include "data/settings/units.h"
#include "files/settings_file/default_settings_parts.h"
#include "tests/platform/temp_folder.h"
#include "tests/ui/qt_test_app.h"
#include "ui/core/viewer/draw_file.h"
#include "ui/core/viewer/path_view_geometry.h"
#include "ui/core/viewer/path_view_pixels.h"
#include "ui/core/panels/screen_layout.h"
#include "ui/viewer/path_view.h"

namespace {

// Shown adds the text strip's height on top of this, so the images compared are 640 by 480; the
// hashes in kViews hold for this size only.
constexpr int kAreaWidth = 640;
constexpr int kAreaHeight = 480;

// Layout colour, kind and width words of the four path pens.
struct PenWords {
    // Indexes, not values: they pick entries of colours, colourKinds and colourSwitches in
    // g_ScreenLayout. ReferenceLine looks them up for each segment, so a pen changed by a test
    // reaches the reference without a change here.
    int colour, kind, width;
};
constexpr PenWords kDoneRapid{5, 2, 2};
constexpr PenWords kDoneFeed{4, 1, 1};
constexpr PenWords kPlannedRapid{7, 4, 4};
constexpr PenWords kPlannedFeed{6, 3, 3};

// Layout colours keep red in the lowest byte, while an image pixel wants it in bits 16 to 23, so
// the outer bytes change places, green stays and alpha is set to opaque: 0x064496 becomes
// 0xff964406.
std::uint32_t Argb(int colour) {
    return 0xff000000u | (std::uint32_t(colour & 0xff) << 16) | (colour & 0xff00) | ((colour >> 16) & 0xff);
}

// One segment drawn the plain way, into `image`, with the view's mapping.
void ReferenceLine(QImage& image, const PathViewGeometry& g, const DrawSegment& s, const PenWords& words) {
    const PixelPoint a = g.ToPixel(s.start[0], s.start[1]);
    const PixelPoint b = g.ToPixel(s.end[0], s.end[1]);
    float ax = a.x, ay = a.y, bx = b.x, by = b.y;
    // Clipping works on the unrounded ends. Rounding first would tilt a long line slightly and let
    // it enter the area at another pixel. A segment wholly outside draws nothing.
    if (!ClipToArea(ax, ay, bx, by, static_cast<float>(g.Width()), static_cast<float>(g.Height()))) return;
    // World y grows upwards and image rows grow downwards. y is rounded before the subtraction
    // because lround takes halves away from zero: with a height of 480, y = 100.5 gives row 480 -
    // 101 = 379, whereas rounding 379.5 would give 380.
    const int c1 = static_cast<int>(std::lround(ax)), r1 = g.Height() - static_cast<int>(std::lround(ay));
    const int c2 = static_cast<int>(std::lround(bx)), r2 = g.Height() - static_cast<int>(std::lround(by));
    const std::uint32_t colour = Argb(g_ScreenLayout.colours[words.colour]);
    const bool dotted = g_ScreenLayout.colourKinds[words.kind] == 2;
    const int width = std::max(1, g_ScreenLayout.colourSwitches[words.width]);
    // A width word of 0 or less counts as 1. One-pixel lines are stepped straight into the image
    // memory; only wider ones go through QPainter, whose choice of pixels may differ from
    // StepLine's.
    if (width <= 1) {
        // The stride is counted in pixels, so the division by 4 relies on a 32-bit image format.
        const PixelImage pixels{reinterpret_cast<std::uint32_t*>(image.bits()),
                                static_cast<int>(image.bytesPerLine() / 4), image.width(), image.height()};
        StepLine(pixels, c1, r1, c2, r2, colour, dotted);
        return;
    }
    QPainter painter(&image);
    painter.setPen(QPen(QColor::fromRgba(colour), width, dotted ? Qt::DotLine : Qt::SolidLine));
    painter.drawLine(c1, r1, c2, r2);
}

// Folds whole pixels, row by row, into 64 bits that wrap on overflow. The order of the pixels
// counts, and row padding does not enter because pixel() is used. Changing the constants or the
// order invalidates each hash in kViews.
std::uint64_t PixelHash(const QImage& image) {
    std::uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            hash = (hash ^ image.pixel(x, y)) * 1099511628211ull;
        }
    }
    return hash;
}

// The first pixel where two images differ, for the failure message.
std::string FirstDifference(const QImage& a, const QImage& b) {
    // Checked first, so that the loops below never read outside the second image.
    if (a.size() != b.size()) return "sizes differ";
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d): %08x against %08x", x, y, a.pixel(x, y), b.pixel(x, y));
                return text;
            }
        }
    }
    // An empty text means the images are equal, which is what the tests compare with.
    return {};
}

// A job of every sort of segment: sub-pixel feeds winding over the table with rapids
// between rows, long lines far beyond the table, axis-parallel and zero-length ones.
void WriteJob(CViewDispFile& file) {
    // The fixed seed gives the same segments on each run; the pinned hashes depend on it.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        // The product wraps at 32 bits. The upper 24 bits divided by 2^24 give a value from 0 up
        // to but not including 1, which a float holds exactly.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    float x = 0.0f, y = 0.0f;
    // A row of 36 inches takes about 3000 steps of 0.012, so the 30000 segments make about ten
    // rows.
    for (int n = 0; n < 30000; ++n) {
        const float start[4] = {x, y, 0, 0};
        x += 0.012f;
        if (x > 36.0f) {
            x = 0.0f;
            y += 0.4f;
        }
        const float end[4] = {x, y + 0.02f * std::sin(n * 0.1f), 0, 0};
        // The exact comparison is sound because x is set to the literal 0 when a row ends; just
        // those segments, which run back to the left edge, are rapids.
        file.Append(x == 0.0f ? kDrawRapid : kDrawFeed, start, end);
        // The next segment starts where this one ended, sine included, so the path has no gaps.
        y = end[1];
    }
    // Starts lie between -12 and 48, on and around the 36 inch table. Length goes by n % 3 and
    // kind by n % 4, so each length occurs with both kinds.
    for (int n = 0; n < 3000; ++n) {
        const float length = n % 3 == 0 ? 80.0f : (n % 3 == 1 ? 4.0f : 0.05f);
        const float start[4] = {next() * 60.0f - 12.0f, next() * 60.0f - 12.0f, 0, 0};
        const float angle = next() * 6.2831853f;
        const float end[4] = {start[0] + length * std::cos(angle), start[1] + length * std::sin(angle), 0, 0};
        file.Append(n % 4 == 0 ? kDrawRapid : kDrawFeed, start, end);
    }
    const float lines[][4] = {{-20, 5, 60, 5},  {5, -20, 5, 60},    {-5, -5, -5, 50}, {10, 10, 10, 10},
                              {0, 0, 36, 36},   {36, 0, 0, 36},     {-40, -1, 80, 2}, {18, 18, 18.001f, 18},
                              {1e4f, 0, -1e4f, 1}, {17, 17, 19, 19.5f}, {36, 36, 37, 37}, {-1, -1, 0, 0}};
    for (int i = 0; i < static_cast<int>(std::size(lines)); ++i) {
        const float start[4] = {lines[i][0], lines[i][1], 0, 0};
        const float end[4] = {lines[i][2], lines[i][3], 0, 0};
        file.Append(i % 2 == 0 ? kDrawFeed : kDrawRapid, start, end);
    }
    file.Finish(0);
}

// Holds one job in file_, which both sides of a comparison read: the view under test through its
// own redraw, and Reference segment by segment over the background of a view on empty_.
class PathViewRedrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetScreenDefaults();
        ResetScreenLayoutExtras();
        const float table[4] = {0, 36, 0, 36};
        std::memcpy(g_TableExtents, table, sizeof table);
        g_TableMargin = 1;
        g_ViewExtentsMode = 1;
        g_CurrentUnit = app::kUnitInch;
        job_ = folder_.Write("REDRAW.TAP", "G0 X0\n");
        file_.Delete(folder_.Path().c_str());
        file_.Open(job_.c_str(), EmptyDrawHeader());
        WriteJob(file_);
        empty_.SetPath((folder_.Path() + "/empty").c_str());
    }
    // The screen layout is global and a test widens its pens, so the defaults are put back for the
    // tests that follow.
    void TearDown() override { SetScreenDefaults(); }

    std::unique_ptr<CViewDispDraw> Shown(CViewDispFile& file) {
        auto view = std::make_unique<CViewDispDraw>(file, nullptr);
        view->resize(kAreaWidth, kAreaHeight + CViewDispDraw::kTextStripHeight);
        view->show();
        // Lets the pending show and resize events run before the view is used.
        QApplication::processEvents();
        return view;
    }

    // The background alone at the window, as a view with nothing to draw paints it.
    QImage Background(const ViewWindow& window, int centring, PathViewGeometry& geometry) {
        auto view = Shown(empty_);
        view->BuildPathView(0, 0);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(view->ZoomTo(window, centring));
        view->repaint();
        geometry = view->Geometry();
        // A deep copy, since the view ends with this function and Reference goes on to draw into
        // the image.
        return view->PathImage().copy();
    }

    // The background, then the first `planned` segments in the planned pens, then the
    // first `done` in the done pens.
    QImage Reference(const ViewWindow& window, int centring, int planned, int done, PathViewGeometry& geometry) {
        QImage image = Background(window, centring, geometry);
        // The planned pass must come first: where a segment is in both ranges, its done line has
        // to cover the planned one.
        for (int pass = 0; pass < 2; ++pass) {
            const bool isDone = pass == 1;
            file_.Rewind();
            for (int n = 0; n < (isDone ? done : planned); ++n) {
                DrawSegment segment{};
                EXPECT_TRUE(file_.Read(n, segment));
                const bool rapid = segment.kind == kDrawRapid;
                ReferenceLine(image, geometry, segment,
                              isDone ? (rapid ? kDoneRapid : kDoneFeed) : (rapid ? kPlannedRapid : kPlannedFeed));
            }
        }
        return image;
    }

    static void ExpectSameGeometry(const PathViewGeometry& a, const PathViewGeometry& b) {
        // Compared exactly: even a tiny difference in scale or offset can round a line end to the
        // next pixel.
        EXPECT_EQ(a.Scale(), b.Scale());
        EXPECT_EQ(a.OffsetX(), b.OffsetX());
        EXPECT_EQ(a.OffsetY(), b.OffsetY());
        EXPECT_EQ(a.Window().left, b.Window().left);
        EXPECT_EQ(a.Window().bottom, b.Window().bottom);
    }

    // Members are destroyed in reverse order, so the draw files go before their folder and the
    // application goes last.
    uitest::QtTestAppGuard app_;
    testing_support::TempFolder folder_;
    std::string job_;
    CViewDispFile file_;
    CViewDispFile empty_;
};

struct ViewCase {
    const char* name;
    ViewWindow window;
    int centring;
    std::uint64_t hash;  // of the image with the default pens
};

// The second window is 3.8 inches wide, a tenth of the first one's 38, about the same middle at
// 18. A hash must be renewed when the job, the area or the default pens change on purpose; a
// mismatch prints the new value in hex.
const ViewCase kViews[] = {
    {"the table with its margin", {-1, 37, -1, 37}, 0, 0x55112e054eddf744ull},
    {"ten times closer about the middle", {16.1f, 19.9f, 16.1f, 19.9f}, 0, 0x7a5a6d99ed4e8242ull},
    {"a corner, centred", {-2.5f, 3.1f, -1.7f, 2.2f}, 1, 0x84926825a06af80eull},
    {"beyond the table's far edge", {30, 45, 20, 40}, -1, 0x584813179fd24496ull},
};

TEST_F(PathViewRedrawTest, FullRedrawDrawsWhatSegmentBySegmentDrawingDraws) {
    struct Pens {
        const char* name;
        bool wide;
    };
    for (const Pens pens : {Pens{"default pens", false}, Pens{"wide and dotted pens", true}}) {
        // Each round starts from the defaults, so the wide pens cannot leak into a round that
        // checks hashes.
        SetScreenDefaults();
        if (pens.wide) {
            // Both done pens get wider than one pixel, which sends all reference lines through
            // QPainter, the feeds dotted and the rapids solid.
            g_ScreenLayout.colourSwitches[kDoneFeed.width] = 3;
            g_ScreenLayout.colourSwitches[kDoneRapid.width] = 2;
            g_ScreenLayout.colourKinds[kDoneFeed.kind] = 2;
            g_ScreenLayout.colourKinds[kDoneRapid.kind] = 0;
        }
        for (const ViewCase& c : kViews) {
            SCOPED_TRACE(std::string(pens.name) + ", " + c.name);
            PathViewGeometry geometry;
            const QImage expected = Reference(c.window, c.centring, 0, file_.GetCount(), geometry);
            auto view = Shown(file_);
            view->BuildPathView(0, 0);
            view->FinishPath(1);
            ASSERT_TRUE(view->ZoomTo(c.window, c.centring));
            view->repaint();
            // Checked before the pixels, so that a path only partly drawn fails by its count.
            ASSERT_EQ(view->DoneCount(), file_.GetCount());
            ExpectSameGeometry(view->Geometry(), geometry);
            const QImage& drawn = view->PathImage();
            EXPECT_EQ(FirstDifference(drawn, expected), "");
            if (!pens.wide) {
                // The reference shares ToPixel, ClipToArea and StepLine, so a change in those
                // would move the reference too; the fixed hash does not move with it.
                EXPECT_EQ(PixelHash(drawn), c.hash) << std::hex << PixelHash(drawn);
            }
        }
    }
}

TEST_F(PathViewRedrawTest, SegmentsReachedAFewAtATimeDrawWhatOneRedrawDraws) {
    const int total = file_.GetCount();
    for (const ViewCase& c : {kViews[0], kViews[2]}) {
        SCOPED_TRACE(c.name);
        auto view = Shown(file_);
        view->BuildPathView(1, 0);  // the whole path planned, read at the paint after the background
        ASSERT_TRUE(view->ZoomTo(c.window, c.centring));
        // The first paint lays the background and the second reads the planned path, hence two
        // before the count is checked.
        view->repaint();
        view->repaint();
        ASSERT_EQ(view->PlannedCount(), total);
        int reached = 0;
        // The uneven chunks add up to 14112 of the job's 33012 segments, so batches end at odd
        // places and the rest of the path must stay in the planned pens.
        for (const int chunk : {1, 2, 7, 100, 999, 1000, 3, 12000}) {
            for (int i = 0; i < chunk; ++i) view->CountSegment(0);
            reached += chunk;
            view->repaint();
        }
        PathViewGeometry geometry;
        const QImage expected = Reference(c.window, c.centring, total, reached, geometry);
        ExpectSameGeometry(view->Geometry(), geometry);
        EXPECT_EQ(FirstDifference(view->PathImage(), expected), "");
    }
}

}  // namespace
