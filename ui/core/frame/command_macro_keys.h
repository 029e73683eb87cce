// Ctrl+F1 to Ctrl+F8: the command texts the settings give those keys.
#pragma once

#include <optional>
#include <string>

namespace uicore {

// The text UM_MACRO_KEY submits for virtual key `key` (F1 to F8): the key's "CTRLFn="
// text. Nothing while the machine is busy, for another key, or for an empty text.
std::optional<std::string> MacroKeyCommand(int key);

}  // namespace uicore
