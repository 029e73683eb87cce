// What the pendant's input handlers on the screen's thread and the pendant thread share:
// the pendant's mode, step and speed choice, the continuous-jog request and the queue of
// wheel steps. Plain values without a lock: the screen's thread writes them all except
// the wheel-alive flag's clearing and the jog request's move from requested to running,
// which the pendant thread makes.
#pragma once

#include <string>

inline constexpr int kPendantStepQueueSize = 20;

enum PendantJogRequest { kPendantJogIdle = 0, kPendantJogRequested = 1, kPendantJogRunning = 2 };

// wParam of UM_PENDANT.
enum PendantPost { kPendantStartJog = 1, kPendantStopJog = 2, kPendantRunSteps = 3 };

struct PendantStep {
    int axis;
    float increment;
};

struct PendantStepQueue {
    PendantStep entries[kPendantStepQueueSize];
    int count = 0;

    // False (and the step dropped) when the queue is full.
    bool Append(int axis, float increment);
    void Clear() { count = 0; }
    // The leading entries equal to the first in axis and increment, taken off the front:
    // their axis, their summed increment and how many there were (0 when empty).
    struct Run {
        int axis = 0;
        float increment = 0.0f;
        int count = 0;
    };
    Run TakeLeadingRun();
};

struct PendantHostState {
    int type = 0;              // the library type, 1 or 2, while the pendant thread runs
    int mode = 0;
    float stepValue = 0.1f;
    int speedClass = 0;        // 0 fast, 1 medium, 2 slow
    int jogRequest = kPendantJogIdle;
    int jogAxis = 0;
    int jogDirection = 1;
    int wheelAlive = 0;
    PendantStepQueue steps;
    int displayPage = 0;
    int refresh = 0;
};

extern PendantHostState g_PendantHost;

void ResetPendantHostState();

// The relative rapid move of a run of wheel steps ("L91 G0 X0.040").
std::string PendantStepLine(char axisLetter, float increment);
