// The serial remote control: a hand-held unit that sends short commands ending in a full
// stop (wheel jogs, override, spindle and job steps, fixed program lines) and asks for
// 17-byte replies (position, override, spindle speed, job name, output states).
//
// SerialMpgThread owns the port and parses the commands into accumulators; the view's
// handler (OnSerialMpg, UM_SERIAL_MPG) does the work on the screen's thread. Requests
// 1, 3, 5 and 7 consume accumulators and are sent synchronously (ViewPost::Send), so the
// thread changes an accumulator only while no request for it is being handled; the
// others are posted. The replies are written from the screen's thread to the port the
// thread reads, under the lock that also guards the port's open and close.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {
class ViewPost;
}

namespace devices {
inline constexpr int kRemoteAxisSlots = 4;
// Room for one command; a longer one without a full stop is dropped up to its stop.
inline constexpr std::size_t kRemoteCommandRoom = 111;
inline constexpr std::size_t kRemoteReplyBytes = 17;
}  // namespace devices

// UM_SERIAL_MPG's wParam.
enum SerialMpgRequest : int {
    kMpgJog = 1,
    kMpgPositionReply = 2,
    kMpgApplyOverride = 3,
    kMpgOverrideReply = 4,
    kMpgApplySpindle = 5,
    kMpgSpindleReply = 6,
    kMpgApplyJobStep = 7,
    kMpgJobNameReply = 8,
    kMpgRunJob = 9,
    kMpgProgramLine = 10,
    kMpgOutputCommand = 11,
    kMpgOutputPoll = 12,
};

// The thread's accumulators, zeroed when it starts.
struct SerialRemoteAccumulators {
    std::atomic<float> jog[devices::kRemoteAxisSlots];
    std::atomic<float> override;
    std::atomic<float> spindle;
    std::atomic<float> job;
};
extern SerialRemoteAccumulators g_RemoteSteps;

// Starts SerialMpgThread when "MPG=" set a port and none runs; false otherwise.
bool StartSerialMpgThread(platform::ViewPost* view);
// Asks the thread to end, waits up to `bound` and joins it when it ended; false when it
// did not (left running).
bool StopSerialMpgThread(std::chrono::milliseconds bound);

// The command parser's state: bytes in, complete commands out.
class RemoteCommandReader {
public:
    // True when `byte` completed a command (its text, stop included, in Command()). A
    // command that fills the room without a stop is dropped up to and with its stop.
    bool Add(char byte);
    const std::string& Command() const { return m_Command; }

private:
    std::string m_Command;
    bool m_Dropping = false;
    bool m_Complete = false;
};

// Acts on one complete command as the thread does: accumulators, or a posted request.
void ActOnRemoteCommand(const std::string& command, platform::ViewPost& view);

// Writes a reply (its first 17 bytes) to the remote's port; the screen's thread.
void WriteRemoteReply(const std::string& formatted);

// Back to process start (the thread must not run).
void ResetSerialRemote();
