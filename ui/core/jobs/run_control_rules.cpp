// The Run, Stop and Pause/Resume decisions.
#include "ui/core/jobs/run_control_rules.h"

namespace uicore {

namespace {
// Each function here works from its arguments alone and keeps nothing between calls. A Run passes
// through DecideRun, and only its TakeText answer leads on to StartedPreviewMode and
// ClassifyRunText; a drawing's name then goes to ImportJobName. Where several facts hold at once,
// the order of the tests sets which one wins.
constexpr int kSimulateChosen = 1;
constexpr int kViewChosen = 2;
constexpr int kSimulating = 3;
constexpr int kViewing = 4;
}  // namespace

RunDecision DecideRun(bool paused, int queueRunFlag, int previewMode) {
    // Tested first, so a paused simulating pass (mode 3) resumes instead of being ignored.
    if (paused) return RunDecision::Resume;
    if (queueRunFlag != 0 || previewMode == kSimulating || previewMode == kViewing) {
        return RunDecision::Ignore;
    }
    return RunDecision::TakeText;
}

int StartedPreviewMode(int previewMode) {
    if (previewMode == kSimulateChosen) return kSimulating;
    if (previewMode == kViewChosen) return kViewing;
    return previewMode;
}

std::string RunTextFileName(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // A non-blank character is known to exist by now, so the backward search succeeds and the
    // length is at least 1.
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        const std::string_view name = text.substr(1, text.size() - 2);
        // A further quote inside means more than one quoted word, as in "A" "B", so no name
        // results; blanks inside the quotes are kept.
        return name.find('"') == std::string_view::npos ? std::string(name) : std::string();
    }
    return text.find_first_of(" \"") == std::string_view::npos ? std::string(text) : std::string();
}

RunText ClassifyRunText(std::string_view text) {
    if (text.empty()) return RunText::Empty;
    // Measured with surrounding blanks still on; exactly 256 characters pass.
    if (text.size() > static_cast<size_t>(kMaxRunTextLength)) return RunText::TooLong;
    const std::string name = RunTextFileName(text);
    // The match is case-sensitive: PART.DXF is imported, part.dxf is a Job, as is text that yields
    // no single name.
    if (name.ends_with(".DXF")) return RunText::ImportDxf;
    if (name.ends_with(".PLT")) return RunText::ImportHpgl;
    return RunText::Job;
}

bool ShouldRequestStop(bool busy, bool jogActive, bool followUpJob, bool paused) {
    return busy && !jogActive && (!followUpJob || paused);
}

int ToggledSingleStep(bool busy, int singleStep) {
    if (singleStep != 0) return 0;
    return busy ? 0 : 1;
}

PauseDecision DecidePause(const PauseFacts& facts) {
    if (!facts.busy || facts.inputWaiting) return PauseDecision::Ignore;
    if (facts.dwellWaiting) return PauseDecision::CancelWait;
    // Tested before the jog, so a paused jog resumes or stays paused and is not stopped.
    if (facts.paused) return facts.pauseInputOn ? PauseDecision::StayPaused : PauseDecision::Resume;
    if (facts.jogActive) return PauseDecision::StopJog;
    return PauseDecision::RequestPause;
}

std::string ImportJobName(std::string_view drawing, bool hpgl) {
    std::string job(drawing);
    // The last match is replaced, so A.DXF.DXF becomes A.DXF.TAP; both extensions are four
    // characters long.
    const size_t at = job.rfind(hpgl ? ".PLT" : ".DXF");
    if (at != std::string::npos) job.replace(at, 4, ".TAP");
    return job;
}

std::string ImportPresetJobName(std::string_view drawingPath) {
    const size_t slash = drawingPath.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? drawingPath : drawingPath.substr(slash + 1);
    // Searched after the folder is cut off, so dots in folder names don't count;
    // jobs.old/part.v2.dxf gives part.
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return std::string(name.substr(0, dot));
}

}  // namespace uicore
