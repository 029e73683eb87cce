// Lines of a job file through cutter radius compensation and back.
#include "jobs/compensated_lines.h"

#include <cstring>

#include "data/state/job_levels.h"
#include "commands/cutter_comp.h"
#include "interp/state.h"
#include "jobs/next_line_peek.h"
#include "motion/levels/level_lines.h"
#include "motion/state.h"

namespace {

// Passes job lines into the compensation engine and takes its output back, both through
// g_LineBuffer. The caller first asks for output, reads a file line only when there is none, hands
// that line in and asks again for as long as it is accepted.
constexpr char kFlushLine[] = "G40";
static_assert(sizeof g_LineBuffer == cutcomp::kTextSize && sizeof g_DisplayLineText == cutcomp::kTextSize);

void StripLineEnd(char* text) {
    std::size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) text[--length] = '\0';
}

}  // namespace

bool TakeCompensatedLine(int* countIt, int* fromCutterComp) {
    char line[cutcomp::kTextSize];
    char shown[cutcomp::kTextSize];
    for (;;) {
        const int output = g_CutterComp.TakeOutputLine(line, shown);
        if (output == cutcomp::kOutputNone) return false;
        StripLineEnd(shown);
        if (output == cutcomp::kOutputShowOnly) {
            // Counted here because the loop goes on and the caller never sees this line.
            if (g_LevelCounted[g_JobLevel] != 0) ++g_LineCounter;
            if (g_PreviewMode.load() == 0) ShowLineText(shown, 1);
            continue;
        }
        cutcomp::CopyText(g_LineBuffer, line);
        cutcomp::CopyText(g_DisplayLineText, output == cutcomp::kOutputShown ? shown : "");
        *fromCutterComp = 1;
        if (output == cutcomp::kOutputHidden) *countIt = 0;
        PeekNextCompensatedLine();
        return true;
    }
}

bool HandToCutterComp(bool refused) {
    if (!g_CutterComp.IsActive()) return false;
    if (g_LineBuffer[0] == '\0') {
        // An empty buffer means the stream has ended. Below the top level it is left empty, so the
        // runner can return to the calling file.
        if (g_JobLevel != 0) return false;
        cutcomp::CopyText(g_LineBuffer, kFlushLine);
    }
    if (refused) return false;
    if (g_CutterComp.AddLine(g_LineBuffer) == 0) return false;
    // An error raised while adding the line also returns false, which ends the caller's read loop.
    return g_LineError == 0;
}
