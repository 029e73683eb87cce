// FSCAN.TAP: the frame digitizer's program of centre scan, slice scans, merge and outline.
#include <cstdarg>
#include <cstdio>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings.h"
#include "data/settings/settings_digitize.h"
#include "data/state/run_state.h"
#include "digitize/outline_scan.h"
#include "digitize/probe_state.h"
#include "data/shared/shared_fields.h"
#include "platform/c_numbers.h"
#include "platform/files.h"
#include "ui/core/dialogs/frame_scan_rules.h"

namespace uicore {

namespace {

// The outline scan's output name in the frame program, and its first move's distance.
constexpr char kOutlineName[] = "outline";
// The same 0.15 is stored as initialYMove by PrepareOutline in frame_scan_rules.cpp, so the two
// values belong together.
constexpr float kOutlineFirstMove = 0.15f;

// The newline is added here, so the formats carry none. The attribute lets the compiler check the
// arguments against the format. The output file name is joined on as a string by the caller and so
// does not have to fit the 256 bytes.
[[gnu::format(printf, 1, 2)]] std::string Line(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    platform::FormatCV(text, sizeof text, format, args);
    va_end(args);
    return std::string(text) + "\n";
}

double D(float value) { return static_cast<double>(value); }

std::string ParkLine(char probeAxis) {
    if (g_ProbeDirection == -1) return Line("G53%c%.3f", probeAxis, D(g_FrameScanSettings.maxNegativeMove));
    return "G53\n";
}

}  // namespace

// Reads the stored settings and not the form, so RunFrameScanForm has to store its values before
// the text is built.
std::string FrameScanProgram(char probeAxis) {
    const FrameScanSettings& s = g_FrameScanSettings;
    const FrameScanFileSettings& f = g_FrameScanFileSettings;
    // The letter starts every scan file's name and is repeated on the merge line, which keeps top
    // and bottom scans in separate files, such as TS3.txt and BS3.txt.
    const char* side = f.sideSwitch != 0 ? "B" : "T";
    const double feed = D(s.feedPositioning);
    std::string out = "G90\n";
    out += std::string("L810.1 ") + g_FrameScanFileName + "\n";
    out += Line("L7P%d", s.accelPercent);
    if (f.centerScan != 0) {
        out += "G53\n";
        out += Line("L90 G1 X0 Y0 F%.0f", feed);
        out += Line("L810 %sCenter.txt Y%.3f I%.3f K%.3f D%d", side, D(s.maxLength) * s.centerDirection, D(s.sliceX),
                    D(f.centerZIncrement), g_ProbeDirection);
    }
    out += ParkLine(probeAxis);
    for (int n = 0; n < kFrameSlices; ++n) {
        // A slot without a position or switched off is left out, but the file number stays the
        // slot's own: with slots 1 and 3 on, the files are S1 and S3.
        if (s.slicePosition[n] == app::kUnsetFloat || s.sliceOn[n] == 0) continue;
        // Positions are checked as distances of at least zero, so the sign comes from the centre
        // direction: 4.5 with direction -1 gives Y-4.500.
        out += Line("L90 G1 X0 Y%.3f F%.0f", D(s.slicePosition[n]) * s.centerDirection, feed);
        out += Line("L810 %sS%d.txt X%.3f I%.3f K%.3f D%d", side, n + 1, D(s.maxWidth) * s.sliceDirection, D(s.sliceX),
                    D(s.sliceZ), g_ProbeDirection);
        out += ParkLine(probeAxis);
    }
    out += std::string("L810.2 ") + side + " F\"" + g_FrameScanFileName + "\"\n";
    out += Line("G53%c", probeAxis);
    if (g_DoOutlineScan != 0) {
        // The move is 0.15 - 0.05 = 0.10, taken against the centre direction: direction -1 gives
        // Y0.100 and direction 1 gives Y-0.100.
        const double y = D(kOutlineFirstMove - 0.05f);
        out += Line("G1 X0 Y%.3f F%.0f", s.centerDirection < 1 ? y : -y, feed);
        out += Line("G1 %c0", probeAxis);
        out += Line("L811 I%.3f T%d N\"%s\"", D(f.outlineIncrement[0]), 0, kOutlineName);
    }
    out += "L7\n";
    return out;
}

bool WriteFrameScanProgram(std::string& path) {
    const int axis = g_SharedMemory != nullptr ? Load(g_SharedMemory, shm::ProbeAxis) : -1;
    // The range test guards the table index; without a shared block the axis is -1 and the letter
    // falls back to Z.
    const char letter = axis >= 0 && axis < app::kMaxAxes ? g_AxisLetters[axis] : 'Z';
    path = platform::JoinPath(g_ProgramFolder, "FSCAN.TAP");
    std::FILE* file = OpenFileShared(path.c_str(), "wt");
    if (file == nullptr) return false;
    const std::string text = FrameScanProgram(letter);
    const bool written = std::fputs(text.c_str(), file) >= 0;
    // The close stands first so that it runs even after a failed write, and its own result counts
    // because buffered text may reach the disk only then.
    return CloseFileShared(file) == 0 && written;
}

}  // namespace uicore
