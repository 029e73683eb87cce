// The gas console link's calls that the operator's gas console dialogs make: a single
// command handed to the link's thread, the reply it leaves, and the error texts and list
// parsers of the console's replies.
//
// The link's thread is not part of this controller yet, so no command is ever sent: the
// calls ask nothing and give nothing (no reply, no values, empty texts), which is what
// the dialogs see of a console that is not configured.
#pragma once

#include <atomic>

namespace devices {
constexpr int kGasDataChars = 256;
constexpr int kGasReplyBytes = 20480;
constexpr int kGasListValues = 100;
}  // namespace devices

// The data text sent with the next queued command, and the reply of the last one,
// terminated. The dialogs write the data and read the reply on the screen's thread.
extern char g_AutoGasData[devices::kGasDataChars];
extern char g_AutoGasReply[devices::kGasReplyBytes];

// Hands command `number` to the link's thread and waits until it was sent; returns at
// once when the link is not running. The caller then reads g_AutoGasReply.
void QueueAutoGasCommand(int number);

// Blank-separated integers of `text` into `values` (room for kGasListValues); the count.
int ParseNumberList(const char* text, int* values);
// Blank-separated records of six underscore-separated fields into the six arrays (room
// for kGasListValues each); the count.
int ParseErrorHistory(const char* text, int* values1, int* values2, int* values3, int* values4,
                      int* values5, int* values6);

// The text of a console error code, for dialects 1 and 3; `text` has
// room for 256 characters. The dialect-3 call answers 1 for a failure that must stop a job.
void GasErrorText1(int code, char* text);
int GasErrorText3(int code, char* text);

// Set when the console should be sent the current and gas settings again (a torch height
// configuration was applied); the console thread clears it once it has sent them.
extern std::atomic<int> g_AutoGasResend;
// Raised by the job's restart command (L39.2): the console's thread closes its port and
// opens it again with its start-up commands, then clears it. Any thread.
extern std::atomic<int> g_AutoGasRestartRequest;

// Empties the data and reply texts.
void ResetGasLink();
