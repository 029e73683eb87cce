// Step 10 of the outline scan: the stylus radius and the output files.
#include "digitize/outline_output.h"

#include <cstdio>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/scan_file_settings.h"
#include "data/texts/messages.h"
#include "digitize/point_file.h"
#include "digitize/probe_moves.h"
#include "digitize/probe_state.h"
#include "digitize/profile_scan.h"
#include "commands/cutter_comp.h"
#include "interp/state.h"
#include "platform/c_numbers.h"
#include "platform/files.h"

namespace {

constexpr int kX = 0;
constexpr int kY = 1;
// The same message entries as digitize::kNoticeSaved and digitize::kNoticeSaveError.
constexpr int kNoticeFileSaved = 54;
constexpr int kNoticeErrorSavingFile = 56;

// Stores the error and returns false, so a failing step can report and leave in one statement. A
// later call replaces an earlier error.
bool Refuse(int error) {
    g_LineError = error;
    return false;
}

// The probe ball's radius taken off the points in XY.
bool CompensateStylus() {
    const int axis = ProbeAxis();
    const std::string path = PointFilePath();
    if (FrameVariant()) {
        // The frame variant passes on a negative value and skips only zero, and its X direction is
        // reversed. The other variant compensates only above zero. Skipping counts as success.
        const float radius = g_FrameScanSettings.stylusDiameter - g_FrameScanSettings.triggerAdjust;
        if (radius == 0.0f) return true;
        return g_CutterComp.OffsetPointFile(path.c_str(), radius, kX, kY, axis, -XDirection(), YDirection(), -1) == 1;
    }
    const float radius = g_OutlineScanSettings.stylusDiameter - g_OutlineScanSettings.triggerAdjust;
    if (!(radius > 0.0f)) return true;
    return g_CutterComp.OffsetPointFile(path.c_str(), radius, kX, kY, axis, XDirection(), YDirection(), -1) == 1;
}

// Writes one line per record with X, Y and the probe axis, whichever axis that is: 1.5, 2 and
// -0.25 become "1.500, 2.000, -0.250".
bool WriteTextOutput() {
    const OutlineScan& scan = g_OutlineScan;
    const int axis = ProbeAxis();
    std::vector<DigitizeRecord> records;
    if (!ReadPointFile(PointFilePath(), records)) return Refuse(interp::kErrorCouldNotOpenFile);
    std::FILE* out = OpenFileShared(scan.output.c_str(), "wt");
    if (out == nullptr) return Refuse(interp::kErrorCouldNotOpenFile);
    if (!FrameVariant()) std::fputs("[Outline]\n", out);
    for (const DigitizeRecord& record : records) {
        char line[160];
        platform::FormatC(line, sizeof line, "%.3f, %.3f, %.3f\n", static_cast<double>(record.Axis[kX]),
                          static_cast<double>(record.Axis[kY]), static_cast<double>(record.Axis[axis]));
        std::fputs(line, out);
    }
    const bool failed = std::ferror(out) != 0;
    // The close stands first in the condition so that it runs even when writing has failed.
    if (CloseFileShared(out) != 0 || failed) return Refuse(digitize::kErrorCouldNotCloseFile);
    return true;
}

// The frame variant's points follow the merged profiles in the frame output file.
bool AppendToFrameOutput() {
    // Reads back the text WriteTextOutput has just written and closed, so it must run after it.
    std::FILE* in = OpenFileShared(g_OutlineScan.output.c_str(), "rt");
    if (in == nullptr) return Refuse(interp::kErrorCouldNotOpenFile);
    const std::string framePath = OutputPath(g_FrameScanFileName);
    // Append mode keeps the profiles already in the file and creates the file if there is none.
    std::FILE* out = OpenFileShared(framePath.c_str(), "a+");
    if (out == nullptr) {
        CloseFileShared(in);
        return Refuse(interp::kErrorCouldNotOpenFile);
    }
    std::fseek(out, 0, SEEK_END);
    std::fputs("\n[Outline\n", out);
    // A line longer than the buffer arrives in pieces and is copied unchanged.
    char line[256];
    while (std::fgets(line, sizeof line, in) != nullptr) std::fputs(line, out);
    const bool failed = std::ferror(out) != 0;
    // Closed in a statement of its own; inside the condition below, a failed close of the output
    // would skip it.
    const bool inClosed = CloseFileShared(in) == 0;
    if (CloseFileShared(out) != 0 || !inClosed || failed) return Refuse(digitize::kErrorCouldNotCloseFile);
    return true;
}

}  // namespace

// The order matters: the point file is closed so its records are on disk, then compensated, and
// then read for the output.
void WriteOutlineOutput() {
    OutlineScan& scan = g_OutlineScan;
    if (scan.pointFile != nullptr) {
        const bool closed = CloseFileShared(scan.pointFile) == 0;
        // Cleared even after a failed close, since the stream can no longer be used.
        scan.pointFile = nullptr;
        if (!closed) {
            Refuse(digitize::kErrorCouldNotCloseFile);
            return;
        }
    }
    // A failure here does not stop the output; the error is raised at the end, and an output error
    // that returns earlier takes its place.
    const bool compensated = CompensateStylus();
    if (scan.outputType == 0 || scan.outputType == 1) {
        if (!WriteTextOutput()) return;
        if (FrameVariant() && !AppendToFrameOutput()) return;
    } else if (scan.outputType == 2) {
        // The DXF result is told as a notice and does not set the line error.
        ReportNotice(WriteDigitizeDxf(scan.output.c_str()) == 1 ? kNoticeFileSaved : kNoticeErrorSavingFile);
    }
    if (!compensated) Refuse(digitize::kErrorRadiusCompensation);
}

std::string OutputPath(const std::string& name) {
    // A leading slash of either kind or a drive colon keeps the name as it is. "scan.txt" is
    // joined to the program folder, and so is an empty name.
    const bool absolute = !name.empty() && (name.front() == '/' || name.front() == '\\' ||
                                            (name.size() > 1 && name[1] == ':'));
    return absolute ? name : platform::JoinPath(g_ProgramFolder, name);
}
