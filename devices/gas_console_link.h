// The gas console link's words that other parts of the controller set.
#pragma once

#include <atomic>

// Set when the console should be sent the current and gas settings again (a torch height
// configuration was applied); the console thread clears it once it has sent them.
extern std::atomic<int> g_AutoGasResend;
