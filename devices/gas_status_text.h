// What the gas console panel shows: its title and the console's state in words, for
// the two dialects that have a panel. Texts before translation; any thread.
#pragma once

#include <string>

// "XD Status:" for dialect 1, "XPR Status:" for dialect 3, else empty.
const char* GasPanelTitle(int dialect);
// The state text of `status` (-1: no response) in `dialect`; a dialect-3 state past
// the table as its number. Empty for a dialect without a panel.
std::string GasStatusText(int dialect, int status);
