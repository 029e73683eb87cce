// The path view's redraw: a million-segment draw file drawn whole into a 1280 × 1024 pane
// at the zoom that fits the path and at ten times that, and the paint that adds the
// thousand segments reached since the last one. Also the planner's cost of recording a
// move. Offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>
#include <memory>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_limits.h"
#include "tests/platform/temp_folder.h"
#include "tests/ui/qt_test_app.h"
#include "ui/core/viewer/draw_file.h"
#include "ui/viewer/path_view.h"

namespace {

constexpr int kSegments = 1'000'000;
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

// A draw file of short feed moves winding over the table, rapids between rows.
struct DrawFileRig {
    DrawFileRig() {
        const float table[4] = {0, 36, 0, 36};
        for (int i = 0; i < 4; ++i) g_TableExtents[i] = table[i];
        g_TableMargin = 1;
        g_ViewExtentsMode = 1;
        job = folder.Write("BENCH.TAP", "G0 X0\n");
        file.Delete(folder.Path().c_str());
        file.Open(job.c_str(), EmptyDrawHeader());
        float x = 0.0f, y = 0.0f;
        for (int n = 0; n < kSegments; ++n) {
            const float start[4] = {x, y, 0, 0};
            x += 0.01f;
            if (x > 30.0f) {
                x = 0.0f;
                y += 0.03f;
            }
            const float end[4] = {x, y + 0.005f * std::sin(n * 0.1f), 0, 0};
            file.Append(x == 0.0f ? kDrawRapid : kDrawFeed, start, end);
        }
        file.Finish(0);
    }
    testing_support::TempFolder folder;
    std::string job;
    CViewDispFile file;
};

DrawFileRig& Rig() {
    static DrawFileRig rig;
    return rig;
}

std::unique_ptr<CViewDispDraw> ShownView() {
    uitest::QtTestApp();
    auto view = std::make_unique<CViewDispDraw>(Rig().file, nullptr);
    view->resize(kWidth, kHeight + CViewDispDraw::kTextStripHeight);
    view->show();
    QApplication::processEvents();
    view->BuildPathView(0, 0);
    view->FinishPath(1);  // every recorded segment as done
    return view;
}

void FullRedraw(benchmark::State& state, float zoom) {
    auto view = ShownView();
    ViewWindow window;
    Rig().file.GetExtents(window.left, window.bottom, window.right, window.top);
    const float cx = (window.left + window.right) / 2, cy = (window.bottom + window.top) / 2;
    const float half = (window.right - window.left) / 2 / zoom;
    const ViewWindow zoomed{cx - half, cx + half, cy - half, cy + half};
    for (auto _ : state) {
        view->ZoomTo(zoomed, 0);
        view->repaint();
    }
    state.counters["segments"] = view->DoneCount();
}

void BM_FullRedrawFitted(benchmark::State& state) { FullRedraw(state, 1.0f); }
void BM_FullRedrawZoomed10(benchmark::State& state) { FullRedraw(state, 10.0f); }

// The reached segments: the file holds them all, the view learns a thousand at a time.
void BM_ThousandReachedSegments(benchmark::State& state) {
    uitest::QtTestApp();
    CViewDispDraw view(Rig().file, nullptr);
    view.resize(kWidth, kHeight + CViewDispDraw::kTextStripHeight);
    view.show();
    QApplication::processEvents();
    view.BuildPathView(0, 0);
    view.repaint();
    int reached = 0;
    for (auto _ : state) {
        if (reached + 1000 > kSegments) {
            state.PauseTiming();
            view.BuildPathView(0, 0);
            view.repaint();
            reached = 0;
            state.ResumeTiming();
        }
        for (int i = 0; i < 1000; ++i) view.CountSegment(0);
        reached += 1000;
        view.repaint();
    }
}

// What recording adds to each planned move.
void BM_AppendSegment(benchmark::State& state) {
    testing_support::TempFolder folder;
    const std::string job = folder.Write("APPEND.TAP", "G0 X0\n");
    CViewDispFile file;
    file.Delete(folder.Path().c_str());
    file.Open(job.c_str(), EmptyDrawHeader());
    const float start[4] = {1, 2, 3, 0};
    const float end[4] = {4, 5, 6, 0};
    for (auto _ : state) file.Append(kDrawFeed, start, end);
}

}  // namespace

BENCHMARK(BM_FullRedrawFitted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedrawZoomed10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandReachedSegments)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendSegment)->Unit(benchmark::kNanosecond);
