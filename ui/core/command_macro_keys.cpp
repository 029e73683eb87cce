// The macro keys' texts.
#include "ui/core/command_macro_keys.h"

#include "app/state/machine_busy.h"
#include "app/settings/settings_folders.h"
#include "ui/core/command_keys.h"

namespace uicore {

// Looks up a macro key's text by its offset from F1; other keys, a busy machine or an empty text
// give no value.
std::optional<std::string> MacroKeyCommand(int key) {
    if (key < kKeyF1 || key > kKeyF8 || IsMachineBusy()) return std::nullopt;
    const char* text = g_CtrlFunctionKeys[key - kKeyF1];
    if (text[0] == '\0') return std::nullopt;
    return std::string(text);
}

}  // namespace uicore
