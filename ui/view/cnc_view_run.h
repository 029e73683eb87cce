// The view's dispatch of the run, stop and pause commands and of UM_JOB_ENDED.
#pragma once

#include <cstdint>

class CncView;

// Handles `message` when it is the Run, Stop, Pause/Resume or Single Step command (the
// command message with the id in wParam) or UM_JOB_ENDED; false for any other message.
bool HandleRunMessage(CncView& target, std::uint32_t message, intptr_t wParam, intptr_t lParam);
