// The torch and laser height panels' rules without the toolkit: the commands their
// buttons submit, the checks on a typed target, the keypad's raise and lower, the
// texts of their value boxes, and the torch lamp read from the I/O image.
#pragma once

#include <optional>
#include <string>

namespace uicore {

// Tenths of a volt per step of the torch panel's spin control, hundredths the laser's.
inline constexpr int kThcSpinPerVolt = 10;
inline constexpr int kLhcSpinPerVolt = 100;
// The keypad's raise and lower steps.
inline constexpr float kThcKeypadStepV = 1.0f;
inline constexpr float kLhcKeypadStepV = 0.01f;

// What each lamp button submits: the "off" command when its lamp is lit, else the "on".
const char* ThcButtonCommand(bool lit);    // "L37" / "L36"
const char* AutoButtonCommand(bool lit);   // "L37.1" / "L36.1"
const char* TorchButtonCommand(bool lit);  // "L39" / "L38"
const char* LhcButtonCommand(bool lit);    // "L47" / "L46"
const char* ReadButtonCommand(bool lit);   // "L47.1" / "L46.1"
const char* LaserButtonCommand(bool lit);  // "L250" / "L251"

// A target typed in a target dialog: a number within `minV`..`maxV` (both inclusive);
// nothing for an empty text, one that is not a number or one outside the limits.
std::optional<float> AcceptTargetText(const std::string& text, float minV, float maxV);

// The keypad's raise and lower: one step while the target is inside the range, never
// leaving it (349.5 V raised by 1 within 350 gives 350).
float RaisedTarget(float target, float step, float minV, float maxV);
float LoweredTarget(float target, float step, float minV, float maxV);

// The spin control's position for a target and back.
int SpinPosition(float target, int perVolt);
float SpinTarget(int position, int perVolt);

// Value box texts: the torch target "%3.1f", the arc voltage "%.1f", the laser's "%3.3f".
std::string ThcTargetText(float volts);
std::string ArcVoltageText(float volts);
std::string LhcVoltsText(float volts);

// The torch lamp: grey with the torch output off, green with it on and the arc-ok input
// on, red with the output on and the input off.
enum class TorchLamp { Grey, Red, Green };
TorchLamp TorchLampOf(int torchOutputState, int arcInputState);

// The torch panel's last readings of the I/O image. Refresh reads the arc-ok input
// `ArcInput` and the torch output `TorchOutput` as the port was last written, active-low
// outputs inverted (1-based; 0, not configured, reads off).
struct TorchStateReading {
    int arcInputState = 0;
    int torchOutputState = 0;
    struct Changes {
        bool lamp = false;   // either state changed: the lamp wants a repaint
        bool torch = false;  // the output changed: TorchOn and the Torch button follow
    };
    Changes Refresh(int arcInput, int torchOutput);
};

// The laser's on state as the screen knows it: the laser state record of the display
// replay, which the laser commands write as they switch it.
int PanelLaserState();

// The laser lamp's shown state; true when `laserState` differs from it (it is then stored).
struct LaserLampReading {
    int shown = 0;
    bool Refresh(int laserState);
};

}  // namespace uicore
