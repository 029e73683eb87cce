// What the gas console error dialogs show: the console's replies cut to their lists and
// codes, and the texts of the codes, asked through the gas link. Screen thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace uicore {

// The list part of an error-list reply: from its fifth character on, its last four
// characters (the checksum's frame) dropped when longer than four.
std::string GasListText(const char* reply);
// The number in the three characters of `reply` from position `from` (0-based); a reply
// too short to reach that place gives 0.
int GasReplyCode(const char* reply, int from);

struct GasErrorLists {
    std::vector<std::string> active;
    std::vector<std::string> history;
};
// Asks the console for its active errors and its error history (dialect 3 only; other
// dialects give two empty lists); each code above 0 becomes its text.
GasErrorLists FetchGasErrorLists();
// Asks the console for its last error's text: dialect 1 or 3; nothing for the others.
std::optional<std::string> FetchGasLastError();

}  // namespace uicore
