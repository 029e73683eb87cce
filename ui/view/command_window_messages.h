// The view's messages that belong to the command window and the document: the command
// line's lock, the macro keys, the watched folder's pickup and its end of job.
#pragma once

#include <cstdint>

class CncView;

// Handles `message` when it is one of those; false for any other, and for UM_JOB_ENDED,
// which the run handler acts on too.
bool HandleCommandWindowMessage(CncView& target, std::uint32_t message, intptr_t wParam, intptr_t lParam);
