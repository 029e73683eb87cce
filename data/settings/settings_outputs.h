// Output, input and spindle settings: virtual inputs, the automatic output, the
// feed-following timer output, the spindle speed range and the spindle outputs
// (frequency, PWM, card D/A and serial D/A module).
//
// Plain data, zero at process start; SetDefaultSettings and the settings file give the
// values. The I/O image itself lives in the shared block (data/shared/io_image.h).
#pragma once

namespace app {
// Logical outputs and inputs of the I/O image, and its ports.
constexpr int kIoOutputCount = 128;
constexpr int kIoInputCount = 64;
constexpr int kIoPortCount = 16;
constexpr int kVirtualInputCount = 64;
// The spindle speed range a "SPINDLE=" type restores.
constexpr float kDefaultSpindleMaxSpeed = 18000.0f;
// PWM output frequencies, Hz, and the clock the full scale is counted in.
constexpr float kMinPwmFrequency = 75.0f;
constexpr float kMaxPwmFrequency = 1000000.0f;
constexpr float kPwmDacDefaultFrequency = 4000.0f;
constexpr float kPwmClockHz = 4000000.0f;
// Highest full-scale voltage of a D/A output.
constexpr float kMaxDacVolts = 80.0f;
// D/A sources of "DA=" T.
constexpr int kDacCard = 1;
constexpr int kDacSerialModule = 2;
}  // namespace app

// Virtual input modes ("VIRTIN="): 0 off, 1 on, other values keep the saved state.
extern int g_VirtualInputModes[app::kVirtualInputCount];

// The output switched with feed moves ("AUTOAUX=").
struct AutoAuxSettings {
    int output;       // C: output number, 0 to 128
    int enabled;      // I
    float onDelay;    // S, seconds
    float offDelay;   // E, seconds
    int immediate;    // T
    float cornerAngle;  // A
    float cornerDwell;  // D
    int fileJobsOnly;   // M
    int whileJogging;   // K
    int verticalMoves;  // V
};
extern AutoAuxSettings g_AutoAux;

// The feed-following timer output ("PUMPCONT=").
struct FeedTimerSettings {
    int enabled;
    int mode;       // T: 0 to 3, -1 off
    float i;        // percent, 0 to 99
    float l;        // low feed
    float h;        // high feed
    int a;          // mode 3: at least 1
    int b;          // mode 3
    int modeOne;    // set by mode 1
    float r;        // percent, 0 to 99
};
extern FeedTimerSettings g_FeedTimer;

// Spindle ("SPINDLE="): output type (0 none), speed range and start speed, options A, H.
extern int g_SpindleOutputType;
extern float g_SpindleMaxSpeed;
extern int g_SpindleSpeed;
extern int g_SpindleOptionA;
extern float g_SpindleOptionH;
// The spindle speed limit of the current tool (0 none).
extern int g_ToolSpeedLimit;
// The speed the screen shows and the value it showed last (-1 none yet).
extern int g_SpindleShownSpeed;
extern int g_SpindleLastShown;

// Frequency output ("FREQ="), Hz.
extern float g_FreqOutputLow;
extern float g_FreqOutputHigh;
extern float g_FreqOutputInitial;

// PWM output ("PWM=", "PWMDA="): frequency in Hz, option I, low and high duty (0 to 1).
extern float g_PwmFrequency;
extern int g_PwmOptionI;
extern float g_PwmLow;
extern float g_PwmHigh;

// Card D/A or serial D/A module ("DA="): volts, milliseconds, source, COM port.
extern int g_DacConfigured;
extern float g_DacFullScale;
extern int g_DacDelay;
extern int g_DacType;
extern int g_DacModulePort;
extern float g_DacInitial;
extern int g_DacRefreshMs;

// The PWM output used as a D/A ("PWMDA="), volts.
extern int g_PwmDacConfigured;
extern float g_PwmDacFullScale;
extern float g_PwmDacInitial;

// A slider of the operator screen as the settings set it up.
struct SliderSettings {
    int shown;
    int value;
    int lowest;
    int highest;
};
extern SliderSettings g_SpindleSlider;
extern SliderSettings g_DacSlider;

// Puts every setting of this header back to zero.
void ResetOutputSettings();
