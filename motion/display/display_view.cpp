// The path view's display records, among them the two synchronous ones that wait until
// the path view has painted.
//
// A synchronous writer sets the handshake, writes and publishes its record, and waits for
// the path view's next paint to clear the handshake. The wait ends early when the program
// closes and gives up after kDisplayWaitLimit pauses, so a screen that never paints cannot
// hold the job thread or shut-down. With path drawing off there is no path view to answer,
// so nothing is written.
#include <cstdint>
#include <string_view>

#include "motion/display/display_inputs.h"
#include "motion/display/display_record_writer.h"
#include "motion/display/display_writers.h"

namespace {

template <class Write>
void WriteSynchronousRecord(Write write) {
    if (!DisplayPathDrawingOn()) return;
    g_ViewHandshake.store(1);
    if (!write()) {
        g_ViewHandshake.store(0);
        return;
    }
    PublishDisplayPosition();
    for (int tries = 0; tries < kDisplayWaitLimit && g_ViewHandshake.load() != 0 &&
                        g_AppRunning.load() != 0;
         ++tries) {
        g_DisplayPause();
    }
}

// The engraving records belong to a normal run with the vector laser.
bool EngravingShown() { return !DisplayPreviewPass() && DisplayVectorLaser(); }

}  // namespace

void WriteDisplayViewImage(std::string_view text, int n) {
    if (!EngravingShown()) return;
    WriteSynchronousRecord(
        [&] { return WriteDisplayRecord(DisplayOpcode::ViewImage, text, std::int32_t{n}); });
}

void WriteDisplayViewStart(int flag, int n) {
    WriteSynchronousRecord([&] {
        return WriteDisplayRecord(DisplayOpcode::ViewStart, std::int32_t{flag != 0 ? 1 : 0},
                                  std::int32_t{n});
    });
}

void WriteDisplayViewRow(std::int32_t row) {
    if (!EngravingShown()) return;
    WriteDisplayRecord(DisplayOpcode::ViewRow, row);
}

void WriteDisplayViewRefresh(int flag, int n) {
    if (flag != 0 && n == 0) return;
    WriteDisplayRecord(DisplayOpcode::ViewRefresh, std::int32_t{n});
}

void WriteDisplayViewRefreshCount(int n) {
    WriteDisplayRecord(DisplayOpcode::ViewRefreshCount, std::int32_t{n});
}

void WriteDisplayViewFinish(int a, int b) {
    WriteDisplayRecord(DisplayOpcode::ViewFinish, std::int32_t{a}, std::int32_t{b});
}

void WriteDisplayViewRebuild() { WriteDisplayRecord(DisplayOpcode::ViewRebuild); }
