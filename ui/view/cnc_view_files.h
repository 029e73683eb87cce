// The view's job file and option commands: Open, Edit, History, List, Create Home File,
// the option toggles and the units.
#pragma once

#include <cstdint>

class CncView;

// Handles `message` when it is one of those commands (the command message with the id in
// wParam); false for any other message.
bool HandleFileMenuMessage(CncView& target, std::uint32_t message, intptr_t wParam, intptr_t lParam);
