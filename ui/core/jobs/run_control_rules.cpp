// The Run, Stop and Pause/Resume decisions.
#include "ui/core/jobs/run_control_rules.h"

namespace uicore {

namespace {
constexpr int kSimulateChosen = 1;
constexpr int kViewChosen = 2;
constexpr int kSimulating = 3;
constexpr int kViewing = 4;
}  // namespace

RunDecision DecideRun(bool paused, int queueRunFlag, int previewMode) {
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

RunText ClassifyRunText(std::string_view text) {
    if (text.empty()) return RunText::Empty;
    if (text.size() > static_cast<size_t>(kMaxRunTextLength)) return RunText::TooLong;
    if (text.find(".DXF") != std::string_view::npos) return RunText::ImportDxf;
    if (text.find(".PLT") != std::string_view::npos) return RunText::ImportHpgl;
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
    if (facts.paused) return facts.pauseInputOn ? PauseDecision::StayPaused : PauseDecision::Resume;
    if (facts.jogActive) return PauseDecision::StopJog;
    return PauseDecision::RequestPause;
}

std::string ImportJobName(std::string_view drawing, bool hpgl) {
    std::string job(drawing);
    const size_t at = job.find(hpgl ? ".PLT" : ".DXF");
    if (at != std::string::npos) job.replace(at, 4, ".TAP");
    return job;
}

std::string ImportPresetJobName(std::string_view drawingPath) {
    const size_t slash = drawingPath.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? drawingPath : drawingPath.substr(slash + 1);
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return std::string(name.substr(0, dot));
}

}  // namespace uicore
