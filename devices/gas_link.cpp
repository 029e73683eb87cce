// The gas console link's calls, while the link itself does not run: nothing is sent and
// nothing comes back.
#include "devices/gas_link.h"

char g_AutoGasData[devices::kGasDataChars] = {};
char g_AutoGasReply[devices::kGasReplyBytes] = {};
std::atomic<int> g_AutoGasResend{0};
std::atomic<int> g_AutoGasRestartRequest{0};

// No link thread runs to take the command, so none is queued: a number left in
// g_AutoGasCommand would be sent by a link started later, long after its caller left.
void QueueAutoGasCommand(int) {}

int ParseNumberList(const char*, int*) { return 0; }

int ParseErrorHistory(const char*, int*, int*, int*, int*, int*, int*) { return 0; }

void GasErrorText1(int, char* text) { text[0] = '\0'; }

int GasErrorText3(int, char* text) {
    text[0] = '\0';
    return 0;
}

void ResetGasLink() {
    g_AutoGasData[0] = '\0';
    g_AutoGasReply[0] = '\0';
}
