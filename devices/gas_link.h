// The gas console link: one worker thread that owns the console's port, puts the
// console on line, sends it the current and gases of the live material configuration
// (again whenever one is applied), polls its state once a second and, with dialect 3,
// its active errors, stopping a running job on a failure. The screen's dialogs hand it
// single commands through a one-place queue and read the reply it leaves.
//
// The queue's handshake is g_AutoGasCommand: the caller writes g_AutoGasData, then the
// number; the link claims the number (kGasCommandTaken), sends it, leaves the reply in
// g_AutoGasReply and puts -1 back. A caller that gives up takes its number back, and one
// whose command was claimed waits for the reply, so a late reply never lands under a
// later caller's reading.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "devices/gas_error_texts.h"
#include "devices/gas_lists.h"

namespace platform {
class ViewPost;
}

namespace devices {
constexpr int kGasDataChars = 256;
constexpr int kGasReplyBytes = 20480;
// g_AutoGasCommand while the link sends the queued command.
constexpr int kGasCommandTaken = -2;
// Commands and registers of the three dialects.
constexpr int kXdStatus = 2;
constexpr int kXdLastError = 3;
constexpr int kXdCurrent = 58;
constexpr int kXdFlows = 78;
constexpr int kXdGases = 96;
constexpr int kPmaxOnLine = 8339;
constexpr int kPmaxCurrent = 8340;
constexpr int kPmaxPressure = 8342;
constexpr int kPmaxHeartbeat = 8344;
constexpr int kXprStatus = 603;
constexpr int kXprProcess = 609;
constexpr int kXprActiveErrors = 784;
constexpr int kXprErrorHistory = 785;
}  // namespace devices

// The data text sent with the next queued command, and the reply of the last one,
// terminated. The dialogs write the data and read the reply on the screen's thread.
extern char g_AutoGasData[devices::kGasDataChars];
extern char g_AutoGasReply[devices::kGasReplyBytes];

// Hands command `number` to the link's thread and waits in 1 ms passes until it was
// sent, the link is not running, or 3 x D + 2 passes went by with the command untaken
// (it is then withdrawn). The caller then reads g_AutoGasReply. Returns the passes.
int QueueAutoGasCommand(int number);

// Set when the console should be sent the current and gas settings again (a torch height
// configuration was applied); the console thread clears it once it has sent them.
extern std::atomic<int> g_AutoGasResend;
// Raised by the job's restart command (L39.2): the console's thread closes its port and
// opens it again with its start-up commands, then clears it. Any thread.
extern std::atomic<int> g_AutoGasRestartRequest;

// One transaction on g_AutoGasPort in the configured dialect (for dialect 2 `command` is
// the register): the frame written, `delayMs` waited, what arrived read once into
// `reply` (kGasReplyBytes of room) and terminated. 1 when something arrived (and, for
// dialect 3, passed its check); 0 otherwise, `reply` then empty. Link thread only.
int AutoGasTransact(int command, const char* data, char* reply, int delayMs);
// Characters 4 to 7 of a reply as a number in the configured dialect; -1 when too short.
int AutoGasReplyValue(const char* reply);

// The thread's body; ends at once without a view or with port 0, silently when the port
// does not open, else when g_AppRunning drops or StopAutoGasLink asks. Keeps
// g_AutoGasThreadAlive set while it runs. Returns 0.
unsigned AutoGasThread(platform::ViewPost* view);
// Starts the thread when "AUTOGAS=" switched the console on; true when it was started.
bool StartAutoGasLink(platform::ViewPost* view);
// Asks the thread to end and joins it, the port closed (dialect 2 first sends its
// closing writes); bounded by a few transactions. Nothing when it does not run.
void StopAutoGasLink();
// The view's UM_AUTOGAS: true for (-1, -1), when the view forgets the thread.
bool HandleAutoGasMessage(std::intptr_t wParam, std::intptr_t lParam);

// Back to process start: the thread stopped, the texts emptied, the flags cleared.
void ResetGasLink();
