// The view's commands about the machine's running time and the last simulation: the
// maintenance pass (32867, every 15 s from the timer) and the simulation result the job
// thread posts (32819), which the main window's sheet shows.
#pragma once

#include <cstdint>

class CncView;

// Handles `message` when it is one of those commands; false for any other message.
bool HandleJobInfoMessage(CncView& target, std::uint32_t message, intptr_t wParam);
