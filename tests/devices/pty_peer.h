// A scripted serial peer on a pseudo-terminal, for the tests of the serial devices: the
// device under test opens the slave side as its COM port (through MORVEX_COM<n> or the
// registry), the peer reads and answers on the master side.
//
// The peer expects bytes and answers them after a delay, step by step, then (when told)
// answers every CR-terminated frame alike. Everything that crosses the line is recorded
// with its time. The peer keeps the slave open itself, so the line stays up while the
// device closes and reopens it, and so its settings can be read back.
#pragma once

#include <termios.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ptypeer {

using Clock = std::chrono::steady_clock;

struct Record {
    Clock::time_point at;
    bool fromPeer;  // false: the device sent it
    std::string bytes;
};

class PtyPeer {
public:
    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    // Makes COM `port` name this peer's line (MORVEX_COM<port>) until the peer goes.
    void ServeAsCom(unsigned port);

    // The next step of the script: once `expect` has arrived (after the earlier steps'
    // bytes), `reply` is sent `delayMs` later.
    void Expect(std::string expect, std::string reply, int delayMs = 0);
    // Once the steps are used up, every frame up to a CR gets `reply` after `delayMs`.
    void AnswerEachFrame(std::string reply, int delayMs = 0);
    // Once the steps are used up, every arrival of `expect` gets `reply` after
    // `delayMs`, for frames without a CR; a second call for the same `expect` changes its
    // reply, an empty reply keeps the peer silent.
    void AnswerEvery(std::string expect, std::string reply, int delayMs = 0);
    // Sends bytes now, outside the script.
    void Send(const std::string& bytes);

    // Starts reading and answering; a peer never started never reads, so the line's
    // queue fills up.
    void Start();
    void Stop();

    // Everything the device sent, in order.
    std::string Received() const;
    // The device's bytes split after each CR (a trailing part without one included).
    std::vector<std::string> Frames() const;
    std::vector<Record> Log() const;
    // Waits until `count` frames came (true) or `timeout` passed (false).
    bool WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) const;

    // The line settings of the slave as the device left them.
    termios SlaveSettings() const;
    // Moves the slave's stored speed away from what the device set, so that the device's
    // next open changes it. Some kernels refuse (EINVAL) a setting that changes nothing
    // the pty keeps, such as parity alone, which a reopen at the same settings would be.
    void UnsettleSpeed();
    // The frame bits (CSIZE, PARENB, PARODD, CMSPAR, CSTOPB) a pseudo-terminal keeps as
    // set: some kernels force CS8 and clear PARENB on every pty, whatever was asked.
    static tcflag_t KeptFrameBits();

private:
    struct Step {
        std::string expect;
        std::string reply;
        int delayMs;
    };
    struct Due {
        Clock::time_point at;
        std::string bytes;
    };
    void Serve();
    void MatchLocked();
    void WriteMaster(const std::string& bytes);

    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string comVariable_;
    mutable std::mutex lock_;
    mutable std::condition_variable arrived_;
    std::deque<Step> steps_;
    std::vector<Step> rules_;
    bool answerFrames_ = false;
    std::string frameReply_;
    int frameDelayMs_ = 0;
    std::string unmatched_;
    std::string received_;
    std::vector<Due> due_;
    std::vector<Record> log_;
    bool running_ = false;
    std::thread thread_;
};

}  // namespace ptypeer
