// L503: setting, counting up or counting down one of the operator's ten counters.
#pragma once

namespace machine {
constexpr int kCounterMax = 32768;
}  // namespace machine

// C the counter (0-9), then V the new value, or I to add, or D to subtract; a change
// that would leave 0 to 32768 is passed over.
void CmdL503(char* text);
