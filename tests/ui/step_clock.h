// A splash clock for tests: time passes only when the splash waits.
#pragma once

#include "ui/frame/splash_window.h"

namespace uitest {

class StepClock : public SplashClock {
public:
    std::chrono::milliseconds Now() override { return now; }
    void Wait(std::chrono::milliseconds slice) override {
        now += slice;
        ++waits;
    }
    std::chrono::milliseconds now{1000};
    int waits = 0;
};

}  // namespace uitest
