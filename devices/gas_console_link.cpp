// The gas console link's shared words.
#include "devices/gas_console_link.h"

std::atomic<int> g_AutoGasResend{0};
