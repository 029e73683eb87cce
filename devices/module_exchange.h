// One command to an ASCII serial module and its reply, and the number format the modules
// take. Shared by the analog output module and the A/D meter.
//
// The modules answer a command only after it has crossed the line and they have worked
// on it; at 300 baud a reply read at once is always empty. So each exchange waits until a
// reply's CR arrives, or for as long as the command and a full reply take on the line.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "devices/com_port.h"

namespace devices {
// The longest reply taken, and the characters of line time allowed for it.
constexpr std::size_t kModuleReplyMax = 20;
}  // namespace devices

// The sign and the magnitude × 1000 as "%c%08.2f" ("+05000.00" for 5, "-02500.00" for
// -2.5, "+" for 0); empty when the magnitude needs more than eight characters or the
// value is not a number.
std::string ModuleNumber(float value);

// Writes `command`, then waits until a CR arrives or the line time of the command and
// kModuleReplyMax characters at the port's settings has passed, and returns what came
// (at most kModuleReplyMax bytes; empty for no answer or a failed write). The wait ends
// early when `keepGoing` is given and answers false.
std::string ModuleExchange(CComPort& port, std::string_view command,
                           const std::function<bool()>& keepGoing = {});
