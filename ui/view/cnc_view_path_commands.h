// The view's path view commands: View, Refresh View, Clear Screen and the Draw GCode
// toggle's follow-up on the graphic pane.
#pragma once

#include <cstdint>

class CncView;

// Handles `message` when it is one of those commands; false for any other message.
bool HandlePathViewMessage(CncView& target, std::uint32_t message, intptr_t wParam, intptr_t lParam);
