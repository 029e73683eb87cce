// The request that makes the gas console's thread start the console afresh (close its
// port, open it again with its start-up commands).
#pragma once

#include <atomic>

// Raised by the job's restart command, cleared by the console's thread once it has opened
// the console again. Any thread.
extern std::atomic<int> g_AutoGasRestartRequest;
