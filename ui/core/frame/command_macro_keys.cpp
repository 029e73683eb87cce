// The macro keys' texts.
#include "ui/core/frame/command_macro_keys.h"

#include "data/state/machine_busy.h"
#include "data/settings/settings_folders.h"
#include "ui/core/frame/command_keys.h"

namespace uicore {

// Looks up the settings text of a macro key. The range test must come first because the key
// becomes an index: 112 gives 0, 119 gives 7.
std::optional<std::string> MacroKeyCommand(int key) {
    if (key < kKeyF1 || key > kKeyF8 || IsMachineBusy()) return std::nullopt;
    const char* text = g_CtrlFunctionKeys[key - kKeyF1];
    if (text[0] == '\0') return std::nullopt;
    return std::string(text);
}

}  // namespace uicore
