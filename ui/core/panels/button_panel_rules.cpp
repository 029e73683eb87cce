// Lamp colours, key codes, user-button overrides, jog-mode bookkeeping, state buttons.
#include "ui/core/panels/button_panel_rules.h"

#include <cstdlib>

#include "data/settings/button_overrides.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace uicore {

// Holds the decisions behind the panel's buttons and lamps, with inputs taken from shared memory
// and global settings. Key codes go through a small state machine that remembers one held press
// code. Jog-mode state builds up in the three globals below as elements are noted, and
// StartJogMode reads it afterwards, so a rebuild has to reset it first.
int g_JogModeButtonCount = 0;
int g_DefaultJogMode = 0;
int g_JogModeAvailable[8] = {};

std::uint32_t LampColour(int scheme, bool on) {
    struct Pair {
        std::uint32_t on, off;
    };
    static constexpr Pair kSchemes[] = {
        {kLampGreen, kLampRed}, {kLampGreen, kLampGrey}, {kLampRed, kLampGrey},
        {kLampRed, kLampGreen}, {kLampGrey, kLampGreen}, {kLampGrey, kLampRed},
    };
    if (scheme < 1 || scheme > 6) return kLampGrey;
    // Schemes count from 1 and the table from 0: scheme 4 reads row 3, red when on and green when
    // off.
    return on ? kSchemes[scheme - 1].on : kSchemes[scheme - 1].off;
}

bool AuxInputOn(int input) {
    if (g_SharedMemory == nullptr || input < 1 || input > kMaxLampInput) return false;
    return LockedLoad(g_SharedMemory, shm::InputState, input - 1) != 0;
}

bool VirtualInputOn(int input) {
    if (input < 1 || input > kMaxLampInput) return false;
    // Inputs are packed 32 to a word, so input 33 is bit 0 of word 1.
    const auto word = static_cast<std::uint32_t>(g_VirtualInputs[(input - 1) / 32]);
    return ((word >> ((input - 1) % 32)) & 1u) != 0;
}

KeyResult PanelKeyCodes::OnKeyCode(int code, const std::vector<KeyedButton>& buttons) {
    if (code == m_Held) return {};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const KeyedButton& b = buttons[i];
        // Code 0 never presses, so a button whose press code is 0 stays out of key handling.
        const bool press = code == b.press && code != 0;
        // With press 30 and release 158, code 158 acts only while 30 is the held code.
        const bool release = code == b.release && b.press == m_Held;
        if (!press && !release) continue;
        if (press) {
            m_Held = code;
            return {PanelKeyAction::kPress, static_cast<int>(i)};
        }
        // Forgetting the code lets the same key press again; otherwise the check at the top would
        // take it for a repeat.
        m_Held = -1;
        return {PanelKeyAction::kReleaseAndClick, static_cast<int>(i)};
    }
    return {};
}

void ApplyButtonOverrides(ButtonInfo& record) {
    // Every entry keeps the element's own layout texts, so restoring the defaults of any
    // of them gives back what the layout file wrote, not an earlier entry's texts.
    const std::string layoutLabel = record.firstText;
    const std::string layoutCommand = record.secondText;
    for (int i = 0; i < g_ButtonOverrideCount && i < app::kButtonOverrideCount; ++i) {
        ButtonOverride& entry = g_ButtonOverrides[i];
        if (entry.number != record.number) continue;
        entry.layoutLabel = layoutLabel;
        entry.layoutCommand = layoutCommand;
        // The loop goes on after a match, so with several entries for one number the last one's
        // texts stay in the record.
        record.firstText = entry.label;
        record.secondText = entry.command;
    }
}

void NoteJogModeButton(ButtonInfo& record) {
    ++g_JogModeButtonCount;
    // On entry the state is the element's default flag, so it must be read before the ordinal
    // replaces it below. With several flagged buttons the last one noted wins.
    if (record.state != 0) g_DefaultJogMode = record.number;
    record.state = g_JogModeButtonCount;
    if (record.number >= 1 && record.number <= 8) g_JogModeAvailable[record.number - 1] = 1;
}

int StartJogMode() {
    if (g_DefaultJogMode != 0) return g_DefaultJogMode;
    for (int mode = 1; mode <= 8; ++mode) {
        if (g_JogModeAvailable[mode - 1] != 0) return mode;
    }
    return 0;
}

void ResetJogModeBookkeeping() {
    g_JogModeButtonCount = 0;
    g_DefaultJogMode = 0;
    for (int& available : g_JogModeAvailable) available = 0;
}

bool StateButtonLit(int number) {
    AppDriverSharedMemory* block = g_SharedMemory;
    switch (number) {
        case 4: return block != nullptr && Load(block, shm::FeedTimerState) == 1;
        // A timer state of 0 is not enough to light this one; the sequence must be non-zero as
        // well.
        case 5: return block != nullptr && Load(block, shm::FeedTimerState) == 0 && Load(block, shm::TimerSequence) != 0;
        case 6: return block != nullptr && Load(block, shm::TimerOutputDone) == 1;
        case 7: return g_KnifeActive != 0;
        case 8: return block != nullptr && Load(block, shm::ProbeArmed) != 0;
        // Raster direction and blank trimming of bitmap engraving, and the automatic aux
        // output: off until those are built.
        default: return false;
    }
}

float RapidFraction(int mode) {
    static constexpr float kFractions[] = {0.05f, 0.25f, 0.5f, 0.75f, 1.0f};
    return mode >= 1 && mode <= 5 ? kFractions[mode - 1] : 0.0f;
}

float JogModeStep(int mode, const char* caption) {
    static constexpr float kSteps[] = {0.001f, 0.01f, 0.1f, 1.0f};
    if (mode >= 1 && mode <= 4) return kSteps[mode - 1];
    // The caption must not be null here. One that does not begin with a number gives a step of 0.
    if (mode == 8) return static_cast<float>(std::atof(caption));
    return 0.0f;
}

}  // namespace uicore
