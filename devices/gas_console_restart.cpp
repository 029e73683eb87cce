// The gas console's restart request.
#include "devices/gas_console_restart.h"

std::atomic<int> g_AutoGasRestartRequest{0};
