// L810.2: the centre and slice profiles of a section into one output file, the bottoms
// turned over onto the tops and each bottom slice joined to its top slice.
#include "digitize/profile_merge.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/state/run_state.h"
#include "digitize/probe_moves.h"
#include "digitize/probe_state.h"
#include "digitize/profile_scan.h"
#include "interp/command_protocol.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "platform/c_numbers.h"
#include "platform/files.h"

namespace {

constexpr int kSlices = app::kFrameScanSlices;
constexpr std::size_t kLineSize = 256;
// How close in X a bottom slice must come to its top slice to be joined to it.
constexpr double kJoinReach = 0.01;

struct MergePoint {
    double x, y, z;
};

struct MergeLine {
    bool top;
    bool bottom;
    std::string output;
};
MergeLine g_merge{};

// A point line: at least 2 characters, not a header, three comma-separated values.
bool ReadPointLine(const char* line, MergePoint& point) {
    if (std::strlen(line) < 2 || line[0] == '[') return false;
    return ReadThreeValues(line, point.x, point.y, point.z);
}

void WritePoint(std::FILE* out, const MergePoint& p) {
    char line[160];
    platform::FormatC(line, sizeof line, "%.3f, %.3f, %.3f\n", p.x, p.y, p.z);
    std::fputs(line, out);
}

bool OppositeSides(double a, double b) { return (a > 0.0 && b < 0.0) || (a < 0.0 && b > 0.0); }

// The last point of TS<slice>.txt, raised by the top offset; false when there is none.
bool TopSliceEnd(int slice, MergePoint& end, bool& closed) {
    closed = true;
    const std::string path = platform::JoinPath(g_ProgramFolder, "TS" + std::to_string(slice) + ".txt");
    std::FILE* in = OpenFileShared(path.c_str(), "rt");
    if (in == nullptr) return false;
    bool found = false;
    char line[kLineSize];
    while (std::fgets(line, sizeof line, in) != nullptr) {
        MergePoint p{};
        if (ReadPointLine(line, p)) {
            end = {p.x, p.y, p.z + g_FrameScanSettings.offsetT};
            found = true;
        }
    }
    closed = CloseFileShared(in) == 0;
    return found;
}

}  // namespace

bool MergeScanProfile(std::FILE* in, std::FILE* out, int sign, int slice) {
    MergePoint join{};
    bool haveJoin = false;
    if (slice > 0) {
        bool closed = true;
        haveJoin = TopSliceEnd(slice, join, closed);
        if (!closed) {
            g_LineError = digitize::kErrorCouldNotCloseFile;
            return false;
        }
    }
    bool joining = slice > 0;
    MergePoint c{};
    MergePoint previous{};
    bool haveC = false;
    bool havePrevious = false;
    char line[kLineSize];
    while (std::fgets(line, sizeof line, in) != nullptr) {
        MergePoint p{};
        if (!ReadPointLine(line, p)) continue;
        c = sign > 0 ? MergePoint{p.x, p.y, p.z + g_FrameScanSettings.offsetT}
                     : MergePoint{-p.x, p.y, -p.z + g_FrameScanSettings.offsetB};
        haveC = true;
        if (joining && (!haveJoin || OppositeSides(c.x, join.x))) {
            // Without a top slice, or on its other side of X 0, the bottom is copied whole.
            joining = false;
        }
        if (!joining) {
            WritePoint(out, c);
            continue;
        }
        if (c.z > join.z && std::fabs(join.x - c.x) < kJoinReach) {
            // The first point already meeting the top has no previous point to average.
            if (havePrevious) WritePoint(out, {(previous.x + join.x) / 2, previous.y, (previous.z + join.z) / 2});
            break;
        }
        WritePoint(out, c);
        previous = c;
        havePrevious = true;
    }
    if (joining && haveC && haveJoin && !OppositeSides(c.x, join.x)) {
        WritePoint(out, {(c.x + join.x) / 2, c.y, (c.z + join.z) / 2});
    }
    return true;
}

namespace {

// The first line of a profile file: its section header.
std::string HeaderLine(std::FILE* in) {
    char line[kLineSize];
    if (std::fgets(line, sizeof line, in) == nullptr) return {};
    return line;
}

bool SectionMatches(const std::string& header) {
    const std::string wanted = "[" + g_SectionName;
    if (header.size() < wanted.size()) return false;
    for (std::size_t n = 0; n < wanted.size(); ++n) {
        const auto upper = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
        if (upper(header[n]) != upper(wanted[n])) return false;
    }
    return true;
}

// Merges one input under `heading`; false when the command must end (error set).
bool MergeFile(const std::string& name, const std::string& heading, std::FILE* out, int sign, int slice,
               bool centre) {
    const std::string path = platform::JoinPath(g_ProgramFolder, name);
    std::FILE* in = OpenFileShared(path.c_str(), "rt");
    if (in == nullptr) return true;
    const std::string header = HeaderLine(in);
    bool merged = true;
    const bool wanted = centre ? g_SectionPending == 1 && SectionMatches(header)
                               : g_SectionPending != 1 || SectionMatches(header);
    if (wanted) {
        std::fputs(heading.c_str(), out);
        merged = MergeScanProfile(in, out, sign, slice);
    }
    if (CloseFileShared(in) != 0) {
        g_LineError = digitize::kErrorCouldNotCloseFile;
        return false;
    }
    return merged;
}

bool MergeSide(std::FILE* out, bool top) {
    const char side = top ? 'T' : 'B';
    const int sign = top ? 1 : -1;
    if (!MergeFile(top ? "tcenter.txt" : "bcenter.txt", top ? "[TCenter\n" : "[BCenter\n", out, sign, 0, true)) {
        return false;
    }
    for (int n = 1; n <= kSlices; ++n) {
        const std::string slice = std::string(1, side) + "S" + std::to_string(n);
        if (!MergeFile(slice + ".txt", "[" + slice + "\n", out, sign, top ? 0 : n, false)) return false;
    }
    return true;
}

void MergeSection() {
    if (!g_merge.top && !g_merge.bottom) return;
    const std::string& path = g_merge.output;
    std::FILE* out = path.empty() ? nullptr : OpenFileShared(path.c_str(), "wt");
    if (out == nullptr) {
        g_LineError = interp::kErrorCouldNotOpenFile;
        return;
    }
    const bool merged = MergeSide(out, true) && MergeSide(out, false);
    const bool failed = std::ferror(out) != 0;
    if ((CloseFileShared(out) != 0 || failed) && g_LineError == 0) g_LineError = digitize::kErrorCouldNotCloseFile;
    if (merged) g_SectionPending = 0;
}

}  // namespace

void CmdL810_2(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseStageDue(text, "l810.2$")) return;
        if (g_ScanType < 2) {
            g_LineError = digitize::kErrorProbeNotEnabled;
            return;
        }
        if (ParseArguments(text, "TBF") == nullptr) return;
        g_merge.top = g_ArgumentSlots[0] != nullptr;
        g_merge.bottom = g_ArgumentSlots[1] != nullptr;
        // Without F the output is the last profile file, as L810 left it.
        if (g_ArgumentSlots[2] != nullptr && g_ArgumentSlots[2][0] != '\0') {
            g_merge.output = ProgramFolderFile(g_ArgumentSlots[2]);
            if (g_merge.output.empty()) g_LineError = interp::kErrorCouldNotOpenFile;
        } else {
            g_merge.output = g_ProfileScan.file;
        }
        return;
    }
    if (g_LineError != 0 || IsCommandDeferred() || g_PreviewMode.load() != 0) return;
    MergeSection();
}
