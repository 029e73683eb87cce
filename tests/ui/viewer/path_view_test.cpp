// The graphic pane fed only by real display records: jobs planned by the runner, run by
// the engine on the simulated card, replayed into the pane and painted offscreen.
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/import/bmp_test_image.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_screen.h"
#include "data/settings/units.h"
#include "files/settings_file/default_settings_parts.h"
#include "data/state/run_state.h"
#include "machine/material_rect_commands.h"
#include "import/bitmap_engrave.h"
#include "interp/state.h"
#include "machine/bitmap_raster.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_replay.h"
#include "motion/display/display_state.h"
#include "motion/levels/sub_files.h"
#include "motion/motion_queue.h"
#include "motion/path_recording.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "tests/jobs/runner/runner_fixture.h"
#include "platform/temp_folder.h"
#include "tests/ui/qt_test_app.h"
#include "ui/core/viewer/path_recording.h"
#include "ui/core/view/replay_driver.h"
#include "ui/core/panels/screen_layout.h"
#include "ui/viewer/path_view.h"
#include "ui/viewer/view_pane.h"

namespace {

// The mouse test clicks at fixed points that rely on this size, such as (200, 150) for the middle
// of the drawing area.
constexpr int kPaneWidth = 400;
constexpr int kPaneHeight = 314;  // a drawing area of 400 × 300
// Colours expected under the default screen settings; the tool marker is checked against the
// table's red as well.
const QRgb kFeed = qRgb(0, 0, 255);
const QRgb kTable = qRgb(255, 0, 0);
const QRgb kMaterial = qRgb(0x96, 0x44, 0x06);

// One inch square in millimetres, back to the start.
constexpr const char* kSquareJob = "G0 X25.4\nG1 Y25.4 F600\nG1 X0\nG1 Y0\n";

// Runs whole jobs with the job thread's part and the screen's part on one thread. Step puts
// records into the display queue, driver_ replays them into pane_, and a repaint makes them
// visible to Shot.
class PathViewJobTest : public runnertest::JobRunTest {
protected:
    void SetUp() override {
        JobRunTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before going on.
        if (HasFatalFailure()) return;
        SetScreenDefaults();
        ResetScreenLayoutExtras();
        // The queue must exist before the replay is reset and before the driver reads from it.
        AllocDisplayQueue();
        ASSERT_NE(g_DisplayBuffer, nullptr);
        ResetDisplayReplay();
        const float table[4] = {0, 36, 0, 36};
        std::memcpy(g_TableExtents, table, sizeof table);
        g_TableMargin = 1;
        g_ViewExtentsMode = 1;
        g_GraphicsEnabled = 1;
        // Jobs are written in millimetres while the path is recorded in inches, so X25.4 is
        // expected as 1.0.
        g_CurrentUnit = app::kUnitMillimetre;
        g_AutoView = 0;
        g_AutoRepeat = g_AutoRepeatSecond = 0;
        std::snprintf(g_JobFileTypes, sizeof g_JobFileTypes, "%s", ".TAP;.NC");
        // Fills g_PathRecordingHooks, whose endJob the run helpers call at the end of each job.
        InstallPathRecording();
        pane_ = std::make_unique<CViewDisp>(g_DrawFile, nullptr);
        // Without a frame the drawing gets the pane's full width of 400.
        pane_->setLineWidth(0);
        pane_->resize(kPaneWidth, kPaneHeight);
        pane_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane_.get()));
        driver_ = std::make_unique<ReplayDriver>(pane_.get(), nullptr);
        // The job thread waits on a synchronous record until the screen has replayed and
        // painted it; here both run on this thread, so the wait does the screen's part.
        s_Current = this;
        savedPause_ = g_DisplayPause;
        g_DisplayPause = [] { s_Current->Screen(); };
        // Starts each test from an empty path, and the Screen call shows that state before the
        // first job.
        pane_->DeleteDrawFile();
        pane_->BuildPathView(0, 0);
        Screen();
    }
    void TearDown() override {
        // The recording hooks go first, and the pause hook is restored before s_Current is
        // cleared, since the lambda dereferences it. The driver goes before the pane it feeds, and
        // the queue is freed once neither is left.
        g_PathRecordingHooks = {};
        g_DisplayPause = savedPause_;
        s_Current = nullptr;
        g_DrawFile.Delete(g_ProgramFolder);
        driver_.reset();
        pane_.reset();
        FreeDisplayQueue();
        g_GraphicsEnabled = 0;
        g_CurrentUnit = app::kUnitInch;
        g_PreviewMode = 0;
        JobRunTest::TearDown();
    }

    void Screen() {
        // Replay comes before paint, so the picture holds the records just read. repaint() paints
        // at once, where update() would wait for the event loop.
        driver_->ReadDisplayQueue();
        Drawing()->repaint();
    }

    // The job to its end as the job thread runs it, the screen replaying all the way.
    void RunToEnd(const std::string& name, const std::function<void()>& afterStep = {}) {
        // Each job starts from the empty ring the job thread leaves at the end of the last.
        ResetMotionQueue();
        RestartCaptures();
        // Step returns -1 at the end of the job; the cap only keeps a job that never ends from
        // hanging the test.
        int steps = 0;
        while (Step(name) != -1 && ++steps < 4'000'000) {
            // The replay after every step; a paint now and then, as the screen's timer
            // paints far less often than the job steps (every step when a test watches).
            if (afterStep || steps % 16 == 0) {
                // A watching test gets a paint before its callback, so the counts it reads already
                // include this step.
                Screen();
            } else {
                driver_->ReadDisplayQueue();
            }
            if (afterStep) afterStep();
        }
        // The last line has been read by now but its moves may still be in the queue, so the
        // machine is driven on until the run flag turns negative.
        DriveUntil([] { return GetQueueRunFlag() < 0; });
        CloseJobStreams();
        // endJob needs the preview mode this job ran in, so the mode is cleared only afterwards.
        // The second argument is 1 when a line failed.
        g_PathRecordingHooks.endJob(g_PreviewMode.load(), g_LineError != 0 ? 1 : 0);
        g_PreviewMode = 0;
        // More than one round, because a paint may lay only the background and leave the path to
        // the next one.
        for (int i = 0; i < 3; ++i) Screen();
    }

    // A bitmap job to its end as the job thread runs it: the rows reach the driver's
    // buffers between the steps, and the screen replays after each.
    void RunEngraving(const std::string& name) {
        ResetMotionQueue();
        RestartCaptures();
        int steps = 0;
        while (Step(name) != -1 && ++steps < 4'000'000) {
            // Done after each step, so that the engraving finds its rows when it reaches them.
            FillRowBuffers();
            if (g_PreviewMode.load() != 0) ReleaseDoneRecords();
            // The replay after every step, a paint now and then, as in RunToEnd.
            if (steps % 16 == 0) {
                Screen();
            } else {
                driver_->ReadDisplayQueue();
            }
        }
        int drives = 0;
        DriveUntil([this, &drives] {
            // Rows are still needed after the last step, while the queued moves run out, so
            // filling goes on here together with the replay.
            FillRowBuffers();
            if (++drives % 16 == 0) {
                Screen();
            } else {
                driver_->ReadDisplayQueue();
            }
            return GetQueueRunFlag() < 0;
        });
        CloseJobStreams();
        g_PathRecordingHooks.endJob(g_PreviewMode.load(), g_LineError != 0 ? 1 : 0);
        g_PreviewMode = 0;
        for (int i = 0; i < 3; ++i) Screen();
    }

    CViewDispDraw* Drawing() const { return pane_->Drawing(); }
    // grab() renders the widget anew, so the picture includes what is painted over the path, such
    // as the tool marker.
    QImage Shot() const { return Drawing()->grab().toImage(); }
    // The window pixel of world point (x, y) inches.
    QPoint At(float x, float y) const {
        // Takes inches even when the job is in millimetres, so callers divide by 25.4. y is
        // rounded before it is turned into a row counted from the top, as lines are placed in the
        // redraw test.
        const PixelPoint p = Drawing()->Geometry().ToPixel(x, y);
        return {static_cast<int>(std::lround(p.x)), Drawing()->Geometry().Height() - static_cast<int>(std::lround(p.y))};
    }
    void Press(QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers keys = {}) {
        QTest::mousePress(Drawing(), button, keys, point);
    }
    void Release(QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseRelease(Drawing(), button, keys, point);
    }

    // Set only between SetUp and TearDown; the pause hook must not run outside that span.
    static inline PathViewJobTest* s_Current = nullptr;
    DisplayPauseFunction savedPause_ = nullptr;
    // Declared before the pane and the driver, so the application outlives both.
    uitest::QtTestAppGuard app_;
    std::unique_ptr<CViewDisp> pane_;
    std::unique_ptr<ReplayDriver> driver_;
};

TEST_F(PathViewJobTest, PlannerRecordsInInchesAndTheScreenDrawsTheSquare) {
    WriteFile("SQUARE.TAP", kSquareJob);
    RunToEnd("SQUARE.TAP");
    // One segment for each of the job's four moves: the rapid along the bottom and three feeds.
    ASSERT_EQ(g_DrawFile.GetCount(), 4);
    DrawSegment first{};
    g_DrawFile.Rewind();
    ASSERT_TRUE(g_DrawFile.Read(0, first));
    EXPECT_EQ(first.kind, kDrawRapid);
    EXPECT_FLOAT_EQ(first.start[0], 0.0f);
    EXPECT_FLOAT_EQ(first.end[0], 1.0f);
    EXPECT_FLOAT_EQ(first.end[1], 0.0f);
    EXPECT_FLOAT_EQ(first.end[2], 0.0f);
    EXPECT_EQ(Drawing()->DoneCount(), 4);

    // The marker is set in millimetres, which is why it is looked for below at 10 / 25.4, about
    // 0.39 inches.
    Drawing()->SetToolMarker(10, 10);
    const QImage shot = Shot();
    // Each feed edge is sampled at its middle, away from the corners where two lines meet. The
    // bottom edge is left out because it is the rapid.
    EXPECT_EQ(shot.pixel(At(1, 0.5f)), kFeed) << "the first feed edge";
    EXPECT_EQ(shot.pixel(At(0.5f, 1)), kFeed);
    EXPECT_EQ(shot.pixel(At(0, 0.5f)), kFeed);
    EXPECT_EQ(shot.pixel(At(18, 36)), kTable) << "the table's top side";
    EXPECT_EQ(shot.pixel(At(36, 18)), kTable);
    const QPoint marker = At(10 / 25.4f, 10 / 25.4f);
    // The centre pixel and a ring two pixels away: three pixels on each of the four sides, without
    // the corners, which makes 1 + 12 = 13 points.
    const int markerPoints[13][2] = {{0, 0}, {-1, -2}, {0, -2}, {1, -2}, {-1, 2}, {0, 2}, {1, 2},
                                     {2, 1}, {2, 0},   {2, -1}, {-2, 1}, {-2, 0}, {-2, -1}};
    for (const auto& d : markerPoints) {
        EXPECT_EQ(shot.pixel(marker + QPoint(d[0], d[1])), kTable) << d[0] << "," << d[1];
    }
    const std::filesystem::path folder = std::filesystem::path(MORVEX_BIN_DIR).parent_path() / "artifacts";
    // Saving does not create folders, so the folder has to exist first.
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(Drawing()->grab().save(QString::fromStdString((folder / "path_view_square.png").string())));
}

TEST_F(PathViewJobTest, SecondRunFromTheSameStartAppendsNothing) {
    WriteFile("SQUARE.TAP", kSquareJob);
    RunToEnd("SQUARE.TAP");
    const auto size = std::filesystem::file_size(folder_ / "draw.tmp");
    // Four segments of 36 bytes over a fixed 428 make 572 bytes, so a single extra segment would
    // show in the size.
    EXPECT_EQ(size, 428u + 4 * 36u);
    RunToEnd("SQUARE.TAP");
    // The same start and the same moves let the second run take over the file. The unchanged size
    // proves that nothing was appended, and the done count that its moves were still followed.
    EXPECT_TRUE(g_DrawFile.Reused());
    EXPECT_EQ(std::filesystem::file_size(folder_ / "draw.tmp"), size);
    EXPECT_EQ(Drawing()->DoneCount(), 4) << "the reached moves still count on the reused file";
}

TEST_F(PathViewJobTest, AutoPreviewDrawsAViewPassThenTheRepeatedRunReusesIt) {
    g_AutoView = 1;
    WriteFile("SQUARE.TAP", kSquareJob);
    const int stepsBefore = 0;
    RunToEnd("SQUARE.TAP");
    EXPECT_EQ(g_AutoRepeat, 1) << "the view pass asks for the run that follows";
    EXPECT_EQ(Drawing()->DoneCount(), 4) << "the view pass shows the whole path as done";
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::AxisPosition, 0), stepsBefore) << "the card did not move";
    // The view pass is the first to record this path, so it has to write the file itself.
    EXPECT_FALSE(g_DrawFile.Reused());

    // The repeated run: the whole path planned first, then turning to done move by move.
    int sawPlannedOnly = 0;
    RunToEnd("SQUARE.TAP", [&] {
        // Counts the steps at which the whole path is planned but not all of it done. RunToEnd
        // paints before each call, so the counts are current; one such step is enough to prove the
        // order.
        if (Drawing()->PlannedCount() == 4 && Drawing()->DoneCount() < 4) ++sawPlannedOnly;
    });
    EXPECT_TRUE(g_DrawFile.Reused());
    EXPECT_EQ(Drawing()->PlannedCount(), 4);
    EXPECT_GT(sawPlannedOnly, 0);
    EXPECT_EQ(Drawing()->DoneCount(), 4);
    // Still 572 bytes: two passes over the path have stored it once.
    EXPECT_EQ(std::filesystem::file_size(folder_ / "draw.tmp"), 428u + 4 * 36u);
}

TEST_F(PathViewJobTest, MaterialRectangleFromL502) {
    WriteFile("MAT.TAP", "L502 X100 Y100 W200 H100\nG0 X25.4\n");
    RunToEnd("MAT.TAP");
    EXPECT_EQ(g_LineError, 0);
    EXPECT_EQ(g_MaterialRect.shown, 1);
    // The rectangle is 200 wide from X100, so (200, 100) millimetres is the middle of its lower
    // side, well away from the corners and from the job's short move.
    EXPECT_EQ(Shot().pixel(At(200 / 25.4f, 100 / 25.4f)), kMaterial);
    // The bare L502 waits for the move before it to end: a short one keeps the screen's
    // replay after every step quick.
    WriteFile("BARE.TAP", "L502 X100 Y100 W200 H100\nG0 X25.3\nL502\n");
    RunToEnd("BARE.TAP");
    // Both the stored flag and the pixel are checked, since clearing the flag alone would leave
    // the old rectangle on the screen.
    EXPECT_EQ(g_MaterialRect.shown, 0);
    EXPECT_NE(Shot().pixel(At(200 / 25.4f, 100 / 25.4f)), kMaterial);
}

TEST_F(PathViewJobTest, CursorTextAndMouseZooms) {
    // Changes the unit for the status text; the repaint brings the geometry up to date before it
    // is read.
    g_CurrentUnit = app::kUnitInch;
    Drawing()->repaint();
    const int height = Drawing()->Geometry().Height();
    // Mouse rows count downwards, so the row equal to the height is the lower edge. With a margin
    // of 1 around a table that starts at 0, that corner is (-1, -1).
    QTest::mouseMove(Drawing(), QPoint(0, height));
    // The first 24 characters end right after the Y value, so the text behind it does not matter.
    EXPECT_EQ(Drawing()->StatusText().substr(0, 24), "X:-1.0000 in., Y:-1.0000") << Drawing()->StatusText();

    // Reads the stored window afresh at each call, while table and zoomed below are copies kept
    // for comparison.
    const auto window = [] { return StoredViewWindow(); };
    const ViewWindow table = window();
    // A press and a release at the same point make a click. The repaint after it comes before the
    // window is read.
    Press(QPoint(200, 150), Qt::LeftButton);
    Release(QPoint(200, 150), Qt::LeftButton);
    Drawing()->repaint();
    EXPECT_LT(window().right - window().left, table.right - table.left) << "a click zooms in";
    const ViewWindow zoomed = window();
    Press(QPoint(200, 150), Qt::RightButton);
    Release(QPoint(200, 150), Qt::RightButton);
    Drawing()->repaint();
    EXPECT_GT(window().right - window().left, zoomed.right - zoomed.left) << "a right click zooms out";

    Press(QPoint(10, 10), Qt::LeftButton, Qt::ShiftModifier);
    Release(QPoint(10, 10), Qt::LeftButton, Qt::ShiftModifier);
    Drawing()->repaint();
    // The table from 0 to 36 with its margin of 1 on each side gives -1 to 37.
    EXPECT_FLOAT_EQ(window().left, -1.0f) << "Shift zooms to the table";
    EXPECT_FLOAT_EQ(window().right, 37.0f);

    Press(QPoint(300, 150), Qt::LeftButton, Qt::ControlModifier);
    Release(QPoint(300, 150), Qt::LeftButton, Qt::ControlModifier);
    Drawing()->repaint();
    const PixelPoint centre = Drawing()->Geometry().ToWorld(200, 150);
    // The expected value is the world x that lay under pixel 300 before the pan: pixels divided by
    // the scale give inches from the window's left edge, less the offset.
    EXPECT_NEAR(centre.x, table.left + 300 / Drawing()->Geometry().Scale() - Drawing()->Geometry().OffsetX(), 0.2f)
        << "Ctrl pans the point to the centre";

    // Back to the whole table, so that the drag below starts from a known window 38 inches wide.
    Press(QPoint(10, 10), Qt::LeftButton, Qt::ShiftModifier);
    Release(QPoint(10, 10), Qt::LeftButton, Qt::ShiftModifier);
    Drawing()->repaint();
    // The drag is 40 by 30 pixels. If 38 inches fill the 300 rows, 40 pixels are about 5.1 inches,
    // well under the limit of 8.
    Press(QPoint(50, 50), Qt::LeftButton);
    QTest::mouseMove(Drawing(), QPoint(90, 80));
    Release(QPoint(90, 80), Qt::LeftButton);
    Drawing()->repaint();
    EXPECT_LT(window().right - window().left, 8.0f) << "the rubber band zooms to its square";

    Press(QPoint(10, 10), Qt::LeftButton, Qt::ShiftModifier);
    Release(QPoint(10, 10), Qt::LeftButton, Qt::ShiftModifier);
    Drawing()->repaint();
    // This drag is 30 pixels high but only 2 wide, and one narrow side is enough to treat it as a
    // click: 38 / 1.1 is about 34.5 inches.
    Press(QPoint(50, 50), Qt::LeftButton);
    QTest::mouseMove(Drawing(), QPoint(52, 80));
    Release(QPoint(52, 80), Qt::LeftButton);
    EXPECT_NEAR(window().right - window().left, 38.0f / 1.1f * (300.0f / 300.0f), 0.5f)
        << "a band under 4 pixels wide zooms in by 1.1 about the centre";
}

// The path view's records 50 to 64 on their way to the pane, in the order replayed.
class PathRecordSpy final : public ReplayPanels {
public:
    // Keeps only a reference, so the pane must outlive the spy.
    explicit PathRecordSpy(CViewDisp& pane) : pane_(pane) {}
    void PathViewRecord(const DecodedDisplayRecord& record) override {
        // Notes two kinds of record, 50 as "image" and 51 as "row" with its first integer. Each
        // record is passed on, noted or not, so the pane draws as usual and its mode and row can
        // be checked too.
        if (record.opcode == 50 || record.opcode == 51) {
            seen.push_back(record.opcode == 50 ? "image" : "row " + std::to_string(record.ints[0]));
        }
        pane_.PathViewRecord(record);
    }
    void SetWorkOrigin(float x, float y) override { pane_.SetWorkOrigin(x, y); }
    std::vector<std::string> seen;

private:
    CViewDisp& pane_;
};

// A 3 x 3 image engraved by the raster commands: the job thread shows the image in the
// pane before the first row (and waits for the screen), then each engraved row; a View
// pass of the same job shows neither.
TEST_F(PathViewJobTest, AnEngravingShowsItsImageAndItsRowsButAViewPassNeither) {
    // The engraving settings are global; they are reset here and again at the end, so neither an
    // earlier test nor a later one is affected.
    ResetBitmapEngrave();
    Store(g_SharedMemory, shm::VectorLaserEnabled, 1);
    Store(g_SharedMemory, shm::UnitsPerMetre, 1000.0f);
    g_BitmapEngrave.SetRasterAxes(0, 1);
    g_BitmapEngrave.SetStartCommand("F300");
    // Gives each axis its ordinary velocity for laser moves as well.
    for (int axis = 0; axis < e2etest::kAxes; ++axis) g_AxisLaserVelocity[axis] = g_AxisVelocity[axis];
    g_LaserClockFactor = 1;
    g_LaserPowerPercent = 50.0f;
    g_LaserFeedFraction = 1.0f;
    bmptest::Image image;
    image.rows = {"X.X", ".X.", "XXX"};
    WriteFile("IMG.BMP", bmptest::Bytes(image));

    PathRecordSpy spy(*pane_);
    // Replaces the fixture's driver, so that the records pass through the spy on their way to the
    // pane.
    driver_ = std::make_unique<ReplayDriver>(&spy, nullptr);
    RunEngraving("IMG.BMP");
    EXPECT_EQ(g_LineError, 0);
    EXPECT_EQ(spy.seen, (std::vector<std::string>{"image", "row 1", "row 2", "row 3", "row 3"}))
        << "the last row is shown again as the image ends";
    EXPECT_EQ(Drawing()->Mode(), CViewDispDraw::kBitmapEngrave);
    EXPECT_EQ(Drawing()->EngravedRow(), 3);

    // The list is emptied so that the second run is judged alone. Mode 4 makes it a View pass;
    // RunEngraving sets the mode back to 0 when it ends.
    spy.seen.clear();
    g_PreviewMode = 4;
    RunEngraving("IMG.BMP");
    EXPECT_EQ(g_LineError, 0);
    EXPECT_TRUE(spy.seen.empty()) << ::testing::PrintToString(spy.seen);
    CloseBitmap();
    ResetBitmapEngrave();
}

}  // namespace

namespace {

// A 24-bit BMP of 2 × 2 pixels; a negative height marks it top-down.
std::string Bitmap(std::int32_t pixelsPerMetre, std::int32_t height) {
    // The headers take 14 + 40 = 54 bytes. A row of two 3-byte pixels is padded from 6 to 8 bytes,
    // so two rows take 16. Fields not set below stay zero.
    std::string bytes(54 + 16, '\0');
    // Copied bytewise because offsets such as 2 and 10 are not aligned for a 32-bit integer. BMP
    // numbers are little-endian, so this relies on a little-endian host.
    const auto put = [&](int at, std::int32_t v) { std::memcpy(bytes.data() + at, &v, 4); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, static_cast<std::int32_t>(bytes.size()));
    // The pixels start right after the headers; then come the info header's own size of 40 and the
    // width of 2.
    put(10, 54);
    put(14, 40);
    put(18, 2);
    put(22, height);
    // The plane count and the bits per pixel are 16-bit fields; both values fit the low byte and
    // the high byte is already zero.
    bytes[26] = 1;
    bytes[28] = 24;
    put(38, pixelsPerMetre);
    put(42, pixelsPerMetre);
    return bytes;
}

TEST(PathViewImages, BitmapResolutionAndScanSamples) {
    uitest::QtTestApp();
    testing_support::TempFolder folder;
    CViewDispFile file;
    CViewDispDraw view(file, nullptr);
    // Of the 114 rows, 100 are left for drawing, which the origin computed below relies on.
    view.resize(200, 114);
    for (std::int32_t height : {2, -2}) {
        // 3937 pixels per metre times 0.0254 is 99.9998 per inch, shown as 100. Both row orders
        // must give the same text.
        view.LoadBitmapPreview(folder.Write("IMG.BMP", Bitmap(3937, height)), 1, -1);
        EXPECT_EQ(view.Mode(), CViewDispDraw::kBitmapPreview);
        EXPECT_NE(view.StatusText().find("100x100res. 24bit"), std::string::npos) << view.StatusText();
    }
    // A file may leave its resolution at zero; the preview must still open.
    view.LoadBitmapPreview(folder.Write("ZERO.BMP", Bitmap(0, 2)), 2, -1);
    EXPECT_EQ(view.Mode(), CViewDispDraw::kBitmapPreview) << "a resolution of 0 is not shown";

    // Laser scanning fills the image from its own thread.
    unsigned char samples[2 * kScanSampleBytes] = {};
    const float height = 5.0f;
    const std::uint16_t signal = 1024, error = 1;
    for (int i = 0; i < 2; ++i) {
        // In each sample the height is a float at byte 4 and the signal a 16-bit word at byte 18;
        // memcpy avoids unaligned writes into the byte buffer.
        std::memcpy(samples + i * kScanSampleBytes + 4, &height, 4);
        std::memcpy(samples + i * kScanSampleBytes + 18, &signal, 2);
    }
    std::memcpy(samples + 22, &error, 2);  // the first sample's error word
    std::thread scanner([&] {
        view.BeginScanImage(4, 2, 1, 0, 10);
        view.UpdateScanPixel({samples, 0.5f, 2, 1, 0, 0});
        // The second pass brings the first sample without its error, so the red pixel checked
        // below can only come from the first pass.
        std::memset(samples + 22, 0, 2);
        view.UpdateScanPixel({samples, 0.5f, 2, 1, 0, 0});  // a later pass over the same row
    });
    // Joined before the picture is taken, so the image is complete and no longer being written
    // when it is read.
    scanner.join();
    const QImage shot = view.grab().toImage();
    // The scan image of 2 by 1 pixels is centred in the area of 200 by 100; integer division puts
    // its first pixel at (99, 49).
    const QPoint origin((200 - 2) / 2, (100 - 1) / 2);
    EXPECT_EQ(shot.pixel(origin), qRgb(255, 0, 0)) << "an error sample stays red";
    // The second sample never had an error, so its signal shows as grey, equal in all three
    // channels.
    EXPECT_EQ(shot.pixel(origin + QPoint(1, 0)), qRgb(127, 127, 127));
    EXPECT_EQ(view.StatusText(), "Zodoviv Laser Scan: 2 x 1");
}

}  // namespace
