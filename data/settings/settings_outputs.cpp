// Output, input and spindle settings: definition and reset.
#include "data/settings/settings_outputs.h"

#include "data/settings/settings_zero.h"

// Stores the settings of the virtual inputs, the automatic and feed timer outputs, the spindle and
// its frequency, PWM and D/A outputs, and clears them group by group. Zero is a blank state here
// and not the default for every value.
int g_VirtualInputModes[app::kVirtualInputCount];
AutoAuxSettings g_AutoAux;
FeedTimerSettings g_FeedTimer;

int g_SpindleOutputType;
float g_SpindleMaxSpeed;
int g_SpindleSpeed;
int g_SpindleOptionA;
float g_SpindleOptionH;
int g_ToolSpeedLimit;
int g_SpindleShownSpeed;
int g_SpindleLastShown;

float g_FreqOutputLow;
float g_FreqOutputHigh;
float g_FreqOutputInitial;

float g_PwmFrequency;
int g_PwmOptionI;
float g_PwmLow;
float g_PwmHigh;

int g_DacConfigured;
float g_DacFullScale;
int g_DacDelay;
int g_DacType;
int g_DacModulePort;
float g_DacInitial;
int g_DacRefreshMs;

int g_PwmDacConfigured;
float g_PwmDacFullScale;
float g_PwmDacInitial;

SliderSettings g_SpindleSlider;
SliderSettings g_DacSlider;

void ResetOutputSettings() {
    // Zero turns every virtual input off. In the feed timer it is a valid mode, since -1 is the
    // off value there, so after the reset only the cleared enabled field marks it as unused.
    ZeroSettings(g_VirtualInputModes, g_AutoAux, g_FeedTimer);
    // The last shown speed becomes 0, which counts as a speed already shown; -1 is the value for
    // none yet.
    ZeroSettings(g_SpindleOutputType, g_SpindleMaxSpeed, g_SpindleSpeed, g_SpindleOptionA,
                 g_SpindleOptionH, g_ToolSpeedLimit, g_SpindleShownSpeed, g_SpindleLastShown);
    ZeroSettings(g_FreqOutputLow, g_FreqOutputHigh, g_FreqOutputInitial, g_PwmFrequency,
                 g_PwmOptionI, g_PwmLow, g_PwmHigh);
    ZeroSettings(g_DacConfigured, g_DacFullScale, g_DacDelay, g_DacType, g_DacModulePort,
                 g_DacInitial, g_DacRefreshMs, g_PwmDacConfigured, g_PwmDacFullScale,
                 g_PwmDacInitial, g_SpindleSlider, g_DacSlider);
}
