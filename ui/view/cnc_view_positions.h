// The view's stored-position and coordinate commands: Positions, Home Positions, Tool
// Positions, Tool Library and Local Coordinates; and the document's Restart and Position
// Information, which reach the view first.
#pragma once

#include <cstdint>

class CncView;

// The entries the stored-positions strip chose for the next Positions, Home Positions and
// Tool Positions command; each is used once and goes back to 0.
struct ChosenPositions {
    int position = 0;
    int home = 0;
    int tool = 0;
};

// Handles `message` when it is one of those commands; false for any other message.
bool HandlePositionMenuMessage(CncView& target, std::uint32_t message, intptr_t wParam, intptr_t lParam);
