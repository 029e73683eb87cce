// The button panel's rules without the toolkit: lamp colours, the key codes that press
// and release buttons, the operator's overrides of user buttons, the jog-mode
// bookkeeping and the machine states the state buttons show.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/core/panels/screen_elements.h"

namespace uicore {

inline constexpr std::uint32_t kLampGreen = 0x00FF00;
inline constexpr std::uint32_t kLampRed = 0x0000FF;
inline constexpr std::uint32_t kLampGrey = 0x969696;
// The lamp colour (0x00BBGGRR) of scheme 1 to 6 for an input on or off; grey outside.
std::uint32_t LampColour(int scheme, bool on);

// Whether input lamp `input` (1 to 64) is on: a digital input of the I/O image, or a
// bit of g_VirtualInputs.
bool AuxInputOn(int input);
bool VirtualInputOn(int input);

// The key codes of the panel's buttons, in list order.
struct KeyedButton {
    int press;
    int release;
};
enum class PanelKeyAction { kNone, kPress, kReleaseAndClick };
struct KeyResult {
    PanelKeyAction action = PanelKeyAction::kNone;
    int button = -1;  // index into the list
};
// The held code starts at -1; a repeat of it does nothing, a release code acts only for
// the button whose press code is held.
class PanelKeyCodes {
public:
    KeyResult OnKeyCode(int code, const std::vector<KeyedButton>& buttons);
    int Held() const { return m_Held; }
    void Reset() { m_Held = -1; }

private:
    int m_Held = -1;
};

// Every override entry of the user button's number, in table order: each one's label and
// command become the record's, the record's own becoming the entry's layout texts.
void ApplyButtonOverrides(ButtonInfo& record);

// Jog-mode buttons built so far, the default jog mode, and which modes have a button.
extern int g_JogModeButtonCount;
extern int g_DefaultJogMode;
extern int g_JogModeAvailable[8];
// One JOGMODE element built: counts it, notes its default and its mode, and gives it its
// ordinal as state.
void NoteJogModeButton(ButtonInfo& record);
// The jog mode the view selects at start: the noted default, else the first mode with a
// button, else 0.
int StartJogMode();
void ResetJogModeBookkeeping();

// Whether the machine state that state button `number` shows holds; outside 0 to 10, off.
bool StateButtonLit(int number);

// The rapid fraction of rapid mode 1 to 5; 0 outside.
float RapidFraction(int mode);
// The step of jog modes 1 to 4; mode 8 reads the caption's number; 0 otherwise.
float JogModeStep(int mode, const char* caption);

}  // namespace uicore
