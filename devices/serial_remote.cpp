// SerialMpgThread: the remote's port, its command parser and its requests to the view.
#include "devices/serial_remote.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "devices/job_list_selection.h"
#include "devices/port_notice.h"
#include "devices/serial_ports.h"
#include "devices/serial_remote_requests.h"
#include "motion/display/view_messages.h"
#include "platform/operator_services.h"
#include "platform/thread_end.h"

// Reads the remote's port on a thread of its own, gathers the bytes into commands and turns each
// into steps in an accumulator or a request posted to the view. Before each read the thread hands
// the accumulators that are not zero to the view. Starting raises the alive flag and stopping
// raises the stop flag; the thread clears the alive flag near its end, and the bounded join goes
// by that flag.
SerialRemoteAccumulators g_RemoteSteps;

namespace {

// The remote's port is read by its thread and written (replies) by the screen's thread;
// its open and close must not meet a reply.
std::mutex g_MpgPortLock;

constexpr auto kQuietPause = std::chrono::milliseconds(100);

std::thread g_MpgThread;
std::atomic<int> g_MpgStop{0};

// Checked once per pass of the read loop, so a stop takes effect after the current send, read or
// pause.
bool KeepRunning() { return g_AppRunning.load() != 0 && g_MpgStop.load() == 0; }

void ZeroAccumulators() {
    for (auto& slot : g_RemoteSteps.jog) slot = 0.0f;
    g_RemoteSteps.override = 0.0f;
    g_RemoteSteps.spindle = 0.0f;
    g_RemoteSteps.job = 0.0f;
}

// This is a load and a store, not one atomic addition, so it relies on the view emptying the word
// only while the thread waits inside Send.
void Add(std::atomic<float>& word, float step) { word = word.load() + step; }

// An axis argument "1" to "4" is slot 0 to 3; anything else slot 0.
int SlotOf(char digit) { return digit >= '1' && digit <= '4' ? digit - '1' : 0; }

float SignOf(char sign) { return sign == '+' ? 1.0f : -1.0f; }

// A code outside '0' to '3' gives the smallest step, 0.001, and keeps the index inside the table.
float JogStepOf(char code) {
    static constexpr float kSteps[] = {0.001f, 0.01f, 0.1f, 1.0f};
    return code >= '0' && code <= '3' ? kSteps[code - '0'] : kSteps[0];
}

// Hands the accumulators that hold steps to the view, which consumes them.
void SendAccumulated(platform::ViewPost& view) {
    const int axes = GetAxisCount();
    for (int slot = 0; slot < devices::kRemoteAxisSlots && slot < axes; ++slot) {
        // A jog the view leaves alone because the machine is busy stays in its slot and is offered
        // again on the next pass.
        if (g_RemoteSteps.jog[slot].load() != 0.0f) view.Send(view::UM_SERIAL_MPG, kMpgJog, slot);
    }
    if (g_RemoteSteps.override.load() != 0.0f) view.Send(view::UM_SERIAL_MPG, kMpgApplyOverride, 0);
    if (g_RemoteSteps.spindle.load() != 0.0f) view.Send(view::UM_SERIAL_MPG, kMpgApplySpindle, 0);
    if (g_RemoteSteps.job.load() != 0.0f) view.Send(view::UM_SERIAL_MPG, kMpgApplyJobStep, 0);
}

void SerialMpgThread(platform::ViewPost* view) {
    ZeroAccumulators();
    ResetRemoteOutputStates();
    bool opened = false;
    {
        const std::lock_guard hold(g_MpgPortLock);
        opened = g_MpgPort.Open(static_cast<unsigned>(g_MpgComPort), static_cast<unsigned>(g_MpgBaud), 8,
                                devices::kParityNone, devices::kStopOne) != 0;
        if (!opened) ReportPortNotOpened("Serial remote control", static_cast<unsigned>(g_MpgComPort), g_MpgPort);
    }
    RemoteCommandReader reader;
    while (opened && KeepRunning()) {
        SendAccumulated(*view);
        char byte = 0;
        if (g_MpgPort.Read(&byte, 1) == 1) {
            if (reader.Add(byte)) ActOnRemoteCommand(reader.Command(), *view);
            // A byte skips the pause, so a command is read without delay; the pause and the output
            // poll come only when a read brings nothing.
            continue;
        }
        std::this_thread::sleep_for(kQuietPause);
        view->Post(view::UM_SERIAL_MPG, kMpgOutputPoll, 0);
    }
    // Reached also when the port did not open, so the alive flag is cleared and the view is told
    // in both cases.
    ClearJobList();
    {
        const std::lock_guard hold(g_MpgPortLock);
        g_MpgPort.Close();
    }
    // Cleared only after the port is closed and before the last post, so the view finds the flag
    // down when that message arrives.
    g_SerialMpgThreadAlive = 0;
    view->Post(view::UM_SERIAL_MPG, -1, -1);
}

}  // namespace

bool RemoteCommandReader::Add(char byte) {
    // A finished command stays readable until the next byte comes in, so Command() has to be used
    // before the next Add.
    if (m_Complete) {
        m_Command.clear();
        m_Complete = false;
    }
    // Swallows the rest of an overlong command, so its tail is not taken for a new one.
    if (m_Dropping) {
        if (byte == '.') m_Dropping = false;
        return false;
    }
    m_Command.push_back(byte);
    if (byte == '.') {
        m_Complete = true;
        return true;
    }
    // The stop is tested first: 110 characters and a stop still make a command, while 111
    // characters without one are dropped.
    if (m_Command.size() >= devices::kRemoteCommandRoom) {
        m_Command.clear();
        m_Dropping = true;
    }
    return false;
}

void ActOnRemoteCommand(const std::string& command, platform::ViewPost& view) {
    if (command.empty()) return;
    // Arguments past the command's end read as the stop or nothing.
    const auto arg = [&command](std::size_t at) { return at < command.size() ? command[at] : '\0'; };
    const auto post = [&view](int request, std::intptr_t lParam) { view.Post(view::UM_SERIAL_MPG, request, lParam); };
    switch (command[0]) {
        // "J2+1." adds 0.01 to slot 1.
        case 'J': Add(g_RemoteSteps.jog[SlotOf(arg(1))], SignOf(arg(2)) * JogStepOf(arg(3))); break;
        case 'P': post(kMpgPositionReply, SlotOf(arg(1))); break;
        case 'O': Add(g_RemoteSteps.override, SignOf(arg(1))); break;
        case 'F': post(kMpgOverrideReply, 0); break;
        case 'S': Add(g_RemoteSteps.spindle, SignOf(arg(1))); break;
        case 'R': post(kMpgSpindleReply, 0); break;
        case 'C': Add(g_RemoteSteps.job, SignOf(arg(1))); break;
        case 'N': post(kMpgJobNameReply, 0); break;
        case 'X': post(kMpgRunJob, 0); break;
        case 'M': post(kMpgProgramLine, static_cast<unsigned char>(arg(1))); break;
        case 'A':
            // The output's character goes in the low 16 bits and the direction above them: "A2+"
            // gives 0x2B0032, which RunOutputCommand takes apart. The unsigned casts keep a byte
            // above 127 from spreading its sign into the other half.
            post(kMpgOutputCommand, static_cast<unsigned char>(arg(1)) |
                                        (static_cast<std::intptr_t>(static_cast<unsigned char>(arg(2))) << 16));
            break;
        default: break;
    }
}

void WriteRemoteReply(const std::string& formatted) {
    const std::size_t count = std::min(formatted.size(), devices::kRemoteReplyBytes);
    const std::lock_guard hold(g_MpgPortLock);
    g_MpgPort.Write(formatted.data(), count);
}

bool StartSerialMpgThread(platform::ViewPost* view) {
    if (view == nullptr || g_MpgComPort == 0) return false;
    // A thread that ended but was not joined also blocks a start, since assigning over a joinable
    // std::thread terminates the program.
    if (g_SerialMpgThreadAlive.load() != 0 || g_MpgThread.joinable()) return false;
    g_MpgStop = 0;
    // Raised before the thread exists, so a stop that follows at once does not take it for one
    // that has already ended.
    g_SerialMpgThreadAlive = 1;
    g_MpgThread = std::thread(SerialMpgThread, view);
    return true;
}

bool StopSerialMpgThread(std::chrono::milliseconds bound) {
    if (!g_MpgThread.joinable()) return true;
    g_MpgStop = 1;
    return platform::JoinWhenEnded(g_MpgThread, g_SerialMpgThreadAlive, bound);
}

void ResetSerialRemote() {
    g_MpgStop = 0;
    ZeroAccumulators();
    ResetRemoteOutputStates();
}
