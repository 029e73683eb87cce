// The start-up splash: splash.bmp of the bitmap folder, centred on the screen and held at
// least three seconds before the main window is made.
#pragma once

#include <chrono>
#include <memory>

#include <QLabel>

// The time the splash counts its three seconds with; tests step it by hand.
class SplashClock {
public:
    virtual ~SplashClock() = default;
    virtual std::chrono::milliseconds Now() = 0;
    // Lets `slice` pass (the screen keeps painting meanwhile).
    virtual void Wait(std::chrono::milliseconds slice) = 0;
};

// Wall time; waiting keeps the event loop running so the splash stays painted.
class SteadySplashClock : public SplashClock {
public:
    std::chrono::milliseconds Now() override;
    void Wait(std::chrono::milliseconds slice) override;
};

namespace ui {
constexpr char kSplashFile[] = "splash.bmp";
constexpr char kSplashTitle[] = "Splash";
constexpr std::chrono::milliseconds kSplashHold{3000};
constexpr std::chrono::milliseconds kSplashSlice{50};
}  // namespace ui

class SplashWindow {
public:
    explicit SplashWindow(SplashClock& clock) : m_Clock(clock) {}
    ~SplashWindow();

    // Shows the bitmap, or nothing when it cannot be opened or read as a picture (the
    // shown flag is then set at once, so start-up never waits on a splash that shows
    // nothing).
    void ShowSplashWindow();
    // 1 while the splash's three seconds are not over (after waiting one slice), else 0
    // with the window destroyed.
    int CloseSplashWindow();

    // The window while it stands, else null.
    QLabel* Window() const { return m_Window.get(); }

private:
    SplashClock& m_Clock;
    std::unique_ptr<QLabel> m_Window;
    std::chrono::milliseconds m_ShownAt{0};
    bool m_Shown = true;
};
