// The height axis as one height-control loop drives it, through JogLimitTarget and the
// engine's height following.
//
// Each loop sends "stop" only while a move of its own runs: a loop that idles every
// millisecond would otherwise cancel the input height adjust and the other loop's move.
// Without a height axis nothing is moved and nothing indexes by the axis.
#pragma once

#include <cstdint>

namespace devices {
// The block's step period is 16 bits; slower feeds hold at the slowest period it holds.
inline constexpr int kMaxHeightStepPeriod = 65535;
}  // namespace devices

// Whether the block names a height axis among the machine's axes.
bool HaveHeightAxis();

// The engine's step period of the height axis, held to 0..65535 ticks.
void StoreHeightStepPeriod(int periodTicks);

class HeightJog {
public:
    // Stops the height move when this loop has one running.
    void Stop();
    // -1 down, +1 up (1000 units out, within the fences), 0 stop.
    void Drive(int direction);
    // A move to `target` in program coordinates.
    void MoveTo(float target);
    bool Running() const { return running_; }

private:
    bool running_ = false;
};
