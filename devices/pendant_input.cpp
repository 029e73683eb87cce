// The pendant's input handlers and jog requests, on the screen's thread.
#include "devices/pendant_input.h"

#include <algorithm>

#include "data/settings/settings.h"
#include "data/settings/settings_motion.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "data/texts/messages.h"
#include "devices/pendant_display_text.h"
#include "devices/pendant_host_state.h"
#include "motion/display/view_messages.h"
#include "motion/run_control.h"
#include "pendant/pendant_api.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace {

// Turns pendant messages into jogs, override and spindle steps and key actions. An input message
// goes to the handler of the running library type, which settles the mode first, then acts on the
// wheel and last on the key. Wheel jogs are not started here at once: a continuous jog is left as
// a request in g_PendantHost and single steps go into its queue. The pendant thread picks these up
// and posts UM_PENDANT back, and OnPendant then starts or stops the jog or submits the steps.
constexpr int kNoticePausing = 65;
constexpr int kNoticeContinuing = 66;
constexpr int kStopByOperator = 1;
constexpr int kPreviewSimulate = 3;
constexpr int kPreviewView = 4;
constexpr int kFastButton = 7;
constexpr int kMediumButton = 6;
constexpr int kSlowButton = 5;

bool ContinuousJogRuns() { return g_JogContinuous.load() != 0; }

// Only the sign of the wheel count is kept, so a count of 3 makes one step, just as a count of 1
// does.
int DirectionOf(int wheel) { return wheel < 0 ? -1 : (wheel > 0 ? 1 : 0); }

int SlotAxis(int slot) {
    if (slot < 0 || slot >= app::kPendantPlaces) return -1;
    const std::uint8_t axis = g_PendantAxisMap[slot];
    return axis == app::kPendantNoAxis ? -1 : axis;
}

void AdoptMode(int requested) {
    PendantHostState& host = g_PendantHost;
    // A message that repeats the mode must leave the queue alone. On a real change the waiting
    // steps are dropped, and the cleared wheelAlive makes the thread's next check stop a running
    // continuous jog.
    if (requested == host.mode) return;
    host.steps.Clear();
    host.wheelAlive = 0;
    host.mode = requested;
}

void ContinuousWheel(int slot, int direction) {
    PendantHostState& host = g_PendantHost;
    const int axis = SlotAxis(slot);
    host.wheelAlive = 1;
    // While a jog runs, turning the other way or choosing another axis takes the alive mark back,
    // so the thread's next check stops the jog. The new direction can be requested only after that
    // stop has set the request to idle.
    if (ContinuousJogRuns() && host.jogRequest != kPendantJogIdle) {
        if (host.jogDirection != direction || host.jogAxis != axis) host.wheelAlive = 0;
    } else if (!ContinuousJogRuns() && host.jogRequest == kPendantJogIdle && axis >= 0) {
        host.jogAxis = axis;
        host.jogDirection = direction;
        host.jogRequest = kPendantJogRequested;
    }
}

void QueueStep(int slot, float increment) {
    const int axis = SlotAxis(slot);
    // An empty slot queues nothing, and Append's refusal is ignored, so turns beyond a full queue
    // are lost rather than run later.
    if (axis >= 0) g_PendantHost.steps.Append(axis, increment);
}

void StopKey() {
    const int preview = g_PreviewMode.load();
    // A continuous jog gets no RequestStop here. Clearing wheelAlive below ends it instead,
    // through the thread's check and the decelerated stop in OnPendant.
    if (IsMachineBusy() && preview != kPreviewSimulate && preview != kPreviewView && !ContinuousJogRuns()) {
        RequestStop(kStopByOperator);
    }
    g_PendantHost.steps.Clear();
    g_PendantHost.wheelAlive = 0;
}

void StartPauseResume(PendantView& view) {
    if (IsMachineBusy() && !IsInputWaiting() && !ContinuousJogRuns()) {
        // The dwell wait is tested before the pause, so during a dwell the key clears the run
        // state and neither resumes nor pauses.
        if (IsDwellWaiting()) {
            ClearRunState();
        } else if (IsPaused()) {
            ReportNotice(kNoticeContinuing);
            ResumeFromPause();
        } else if (RequestPause()) {
            ReportNotice(kNoticePausing);
        }
    } else if (!IsPaused() && !IsInputWaiting() && !ContinuousJogRuns()) {
        // The machine is idle here: a busy one that passes these three tests would have taken the
        // first branch.
        view.SendRunCommand();
    }
}

void RunHistoryAgain(PendantView& view) {
    if (IsMachineBusy()) return;
    const std::string line = view.NewestHistoryEntry();
    if (line.find_first_not_of(" \t\r\n") == std::string::npos) return;
    view.SubmitLine(line, true);
}

void PressAndRelease(PendantView& view, int code) {
    if (!IsMachineBusy()) view.PressScreenButton(code);
}

// Type 1 keys 1, 4, 12, 6 ... 16 are the screen buttons 1 to 12 in that order.
int Type1ScreenButton(int key) {
    // Key 12 is the third entry and gives button 3. A key outside the table gives 0, which the
    // caller takes as no button.
    static constexpr int kKeys[] = {1, 4, 12, 6, 7, 8, 9, 10, 11, 5, 15, 16};
    for (int i = 0; i < 12; ++i) {
        if (kKeys[i] == key) return i + 1;
    }
    return 0;
}

void Type1Keys(PendantView& view, int key) {
    PendantHostState& host = g_PendantHost;
    if (key == 22) return StopKey();
    if (key == 2) return StartPauseResume(view);
    if (key == 3) return RunHistoryAgain(view);
    // Keys 22, 2 and 3 are handled before this test because stop and pause have to work on a busy
    // machine.
    if (IsMachineBusy()) return;
    if (key == 13) {
        struct Next {
            float from, to;
            int button;
        };
        // These are step codes, not lengths: 0.1, 1 and 10 stand for 0.1, 0.01 and 0.001 per
        // detent, and then the cycle starts over. From continuous (0) it enters at 0.1.
        static constexpr Next kCycle[] = {{0.0f, 0.1f, 3}, {0.1f, 1.0f, 2}, {1.0f, 10.0f, 1}, {10.0f, 0.1f, 3}};
        for (const Next& next : kCycle) {
            // The exact comparison holds because stepValue is set from the same literals. Without
            // the break, a step just changed from 0 to 0.1 would match the next row and move on
            // again.
            if (host.stepValue == next.from) {
                host.stepValue = next.to;
                view.PressJogModeButton(next.button);
                break;
            }
        }
    } else if (key == 14) {
        // When already continuous, the key goes round the speeds, 7 to 6 to 5 and back to 7. From
        // a step it switches to continuous at button 7.
        if (host.stepValue == 0.0f) {
            const int jogMode = view.JogMode();
            view.PressJogModeButton(jogMode == 7 ? kMediumButton : (jogMode == 6 ? kSlowButton : kFastButton));
        } else {
            view.PressJogModeButton(kFastButton);
            host.stepValue = 0.0f;
        }
    } else if (const int code = Type1ScreenButton(key); code != 0) {
        PressAndRelease(view, code);
    }
}

int SpeedClassOf(int jogMode, int otherwise) {
    if (jogMode == 7) return 0;
    if (jogMode == 6) return 1;
    if (jogMode == 5) return 2;
    return otherwise;
}

// These are increments, unlike the codes of type 1: jog mode 2 gives 0.01. Callers pass -1 as
// `otherwise` to notice that the screen is in no step mode.
float StepOfJogMode(int jogMode, float otherwise) {
    static constexpr float kSteps[] = {0.0f, 0.001f, 0.01f, 0.1f, 1.0f};
    return jogMode >= 1 && jogMode <= 4 ? kSteps[jogMode] : otherwise;
}

int ButtonOfStep(float step) {
    if (step == 1.0f) return 4;
    if (step == 0.1f) return 3;
    if (step == 0.01f) return 2;
    return 1;
}

void Type2Keys(PendantView& view, int key) {
    PendantHostState& host = g_PendantHost;
    if (key == 1) return StopKey();
    if (key == 2) return StartPauseResume(view);
    if (key == 3) return RunHistoryAgain(view);
    if (IsMachineBusy()) return;
    if (key == 13 && host.mode == 1) {
        static constexpr int kNextClass[] = {1, 2, 0};
        static constexpr int kButton[] = {kFastButton, kMediumButton, kSlowButton};
        // Moves on from the screen's jog mode, not from the stored class: mode 7 is class 0, so
        // class 1 follows and button 6 is pressed. A screen in a step mode counts as class 2, so
        // the key leads to fast.
        host.speedClass = kNextClass[SpeedClassOf(view.JogMode(), 2)];
        view.PressJogModeButton(kButton[host.speedClass]);
    } else if (key == 13 && host.mode == 2) {
        const float step = StepOfJogMode(view.JogMode(), 1.0f);
        // Goes 1.0, 0.1, 0.01, 0.001 and back to 1.0. A screen in a speed mode counts as 1.0, so
        // the first press gives 0.1.
        host.stepValue = step == 1.0f ? 0.1f : (step == 0.1f ? 0.01f : (step == 0.01f ? 0.001f : 1.0f));
        view.PressJogModeButton(ButtonOfStep(host.stepValue));
    } else if (key >= 4 && key <= 12) {
        PressAndRelease(view, key - 3);
    }
}

}  // namespace

void StepPendantFeedOverride(int direction) {
    const int percent = g_OverridePercent.load();
    // An override already outside its limits is left as it is; the clamp alone would make it jump
    // to the limit on the first detent.
    if (percent < g_OverrideMinPercent || percent > g_OverrideMaxPercent) return;
    g_OverridePercent = std::clamp(percent + direction, g_OverrideMinPercent, g_OverrideMaxPercent);
    if (g_SharedMemory != nullptr) LockedStore(g_SharedMemory, shm::FeedOverride, FeedOverrideWord());
    g_OverrideChanged = 1;
}

void OnPendantInputType1(PendantView& view, std::uintptr_t, std::intptr_t lParam) {
    PendantHostState& host = g_PendantHost;
    const auto word = static_cast<std::uint32_t>(lParam);
    const int key1 = static_cast<int>(word & 0xFF);
    // The selector is the whole upper half, wheel byte included. 0x00120000 selects mode 2, while
    // 0x01120000 gives 0x112, matches no case and keeps the mode, with a wheel count of 1.
    const std::uint32_t selector = word >> 16;
    const int wheel = static_cast<std::int8_t>(word >> 24);
    int requested = host.mode;
    switch (selector) {
        case 0x11: requested = 1; break;
        case 0x12: requested = 2; break;
        case 0x13: requested = 3; break;
        case 0x18: requested = 4; break;
        case 0x14: requested = 5; break;
        case 0x15: requested = 6; break;
        default: break;
    }
    AdoptMode(requested);
    const int direction = DirectionOf(wheel);
    if (host.mode >= 1 && host.mode <= 4 && direction != 0 && host.mode <= GetAxisCount() && !IsPaused()) {
        const int jogMode = view.JogMode();
        static constexpr float kStepOfJogMode[] = {0.0f, 10.0f, 1.0f, 0.1f, 0.1f, 0.0f, 0.0f, 0.0f};
        // The screen's jog mode overrides the stored step on each turn. Modes 5 to 7 give 0, which
        // means continuous; modes 3 and 4 both give 0.1, the largest step of this type.
        if (jogMode >= 1 && jogMode <= 7) host.stepValue = kStepOfJogMode[jogMode];
        if (host.stepValue == 0.0f) {
            ContinuousWheel(host.mode - 1, direction);
        } else {
            const float increment = host.stepValue == 10.0f ? 0.001f : (host.stepValue == 1.0f ? 0.01f : 0.1f);
            QueueStep(host.mode - 1, static_cast<float>(direction) * increment);
        }
    }
    if (host.mode == 5 && direction != 0) view.StepSpindleSlider(direction);
    if (host.mode == 6 && direction != 0) StepPendantFeedOverride(direction);
    if (key1 != 0) Type1Keys(view, key1);
}

void OnPendantInputType2(PendantView& view, std::uintptr_t wParam, std::intptr_t lParam) {
    PendantHostState& host = g_PendantHost;
    const auto word = static_cast<std::uint32_t>(lParam);
    const int key1 = static_cast<int>(word & 0xFF);
    const int modeSelector = static_cast<int>(word >> 24);
    const int axisSelector = static_cast<int>((word >> 16) & 0x3F);
    // Here the wheel comes in the low byte of wParam, read as signed, so 0xFF is -1. The top byte
    // of lParam carries the mode instead.
    const int wheel = static_cast<std::int8_t>(wParam & 0xFF);
    int requested = host.mode;
    if (modeSelector != 0) {
        // A selector of 0 keeps the mode, but one not listed sets mode 0, in which the wheel does
        // nothing.
        requested = modeSelector == 0x11 ? 1 : modeSelector == 0x12 ? 2 : modeSelector == 0x13 ? 3
                  : modeSelector == 0x14 ? 4 : 0;
    }
    int slot = 0;
    if (axisSelector != 0) {
        slot = axisSelector == 13 ? 0 : axisSelector == 14 ? 1 : axisSelector == 15 ? 2 : axisSelector == 16 ? 3
             : axisSelector == 26 ? 4 : 0;
        if (slot < g_PendantMappedCount) host.displayPage = slot;
    }
    if (requested != host.mode) {
        // PendantShown does not compare the mode, so a mode change has to ask for a refresh
        // itself.
        host.refresh = 1;
        const int jogMode = view.JogMode();
        if (requested == 1 || requested == 2) {
            // Takes over the speed or step the screen already has. If the screen is in the other
            // kind of jog mode, the stored choice stays and its button is pressed below.
            host.speedClass = SpeedClassOf(jogMode, host.speedClass);
            host.stepValue = StepOfJogMode(jogMode, host.stepValue);
        }
        if (requested == 1) {
            static constexpr int kButton[] = {kFastButton, kMediumButton, kSlowButton};
            view.PressJogModeButton(kButton[std::clamp(host.speedClass, 0, 2)]);
        } else if (requested == 2) {
            view.PressJogModeButton(ButtonOfStep(host.stepValue));
        }
        AdoptMode(requested);
    }
    const int direction = DirectionOf(wheel);
    if ((host.mode == 1 || host.mode == 2) && direction != 0 && slot < app::kPendantPlaces && !IsPaused()) {
        const int jogMode = view.JogMode();
        if (host.mode == 1) {
            host.speedClass = SpeedClassOf(jogMode, -1);
            // The screen may have been switched to a step mode since the pendant entered mode 1.
            // Pressing the fast button brings both back in line before the jog; mode 2 does the
            // same with 0.1.
            if (host.speedClass < 0) {
                host.speedClass = 0;
                view.PressJogModeButton(kFastButton);
            }
            ContinuousWheel(slot, direction);
        } else {
            host.stepValue = StepOfJogMode(jogMode, -1.0f);
            if (host.stepValue < 0.0f) {
                host.stepValue = 0.1f;
                view.PressJogModeButton(3);
            }
            QueueStep(slot, static_cast<float>(direction) * host.stepValue);
        }
    }
    if (host.mode == 4 && direction != 0) view.StepSpindleSlider(direction);
    if (host.mode == 3 && direction != 0) StepPendantFeedOverride(direction);
    if (key1 != 0) Type2Keys(view, key1);
}

void OnPendantInput(PendantView& view, std::uintptr_t wParam, std::intptr_t lParam) {
    if (g_PendantHost.type == 1) OnPendantInputType1(view, wParam, lParam);
    if (g_PendantHost.type == 2) OnPendantInputType2(view, wParam, lParam);
}

void OnPendant(PendantView& view, std::intptr_t wParam, std::intptr_t) {
    PendantHostState& host = g_PendantHost;
    if (wParam == kPendantStartJog) {
        // The machine can have become busy since the post. The start is then skipped, and the
        // request stays at running until the wheel rests and the thread posts a stop.
        if (!IsMachineBusy()) view.JogContinuous(host.jogAxis, host.jogDirection);
    } else if (wParam == kPendantStopJog) {
        // Goes idle even when no jog runs, so that the next turn can request one. Only a
        // continuous jog is slowed to a stop, not other motion.
        host.jogRequest = kPendantJogIdle;
        view.ClearJogFlags();
        if (IsMachineBusy() && ContinuousJogRuns()) RequestDecelStop();
    } else if (wParam == kPendantRunSteps) {
        // The thread posts on each pass while steps wait, so several posts can arrive for one run.
        // Those that find the machine busy or the queue empty do nothing, and a further run waits
        // for a later post.
        if (IsMachineBusy() || host.steps.count == 0) return;
        const PendantStepQueue::Run run = host.steps.TakeLeadingRun();
        const int axis = std::clamp(run.axis, 0, kPendantAxes - 1);
        view.SubmitLine(PendantStepLine(g_AxisLetters[axis], run.increment), false);
    }
}

bool HandlePendantMessage(PendantView& view, std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
    if (message == static_cast<std::uint32_t>(pendant::kMessageInput)) {
        OnPendantInput(view, static_cast<std::uintptr_t>(wParam), lParam);
        return true;
    }
    if (message == static_cast<std::uint32_t>(pendant::kMessageIdle)) return true;
    if (message == view::UM_PENDANT) {
        OnPendant(view, wParam, lParam);
        return true;
    }
    return false;
}
