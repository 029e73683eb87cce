// The scripted pseudo-terminal peer.
#include "pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace ptypeer {

namespace {
// Plays the far end of a serial line on a pseudo-terminal, with a thread of its own once started.
// Serve reads the master side, adds the bytes to unmatched_ and lets MatchLocked turn them into
// entries of due_, which a later round of the loop writes back when their time has come. The
// script, the rules, the pending replies and the records are shared with the test's thread under
// lock_. Replies can be set up before or after Start.
constexpr int kPollMs = 1;
}  // namespace

// Both sides are made raw, so that bytes cross unchanged: no echo, and no CR turned into a
// newline, which would break the matching of frames.
PtyPeer::PtyPeer() {
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    slavePath_ = name;
    termios raw{};
    tcgetattr(master_, &raw);
    cfmakeraw(&raw);
    tcsetattr(master_, TCSANOW, &raw);
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    // A non-blocking master keeps a full queue from holding up WriteMaster, whose write then fails
    // and ends its loop.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

// The thread must be gone before the descriptors are closed, or Serve could poll a closed or
// reused one.
PtyPeer::~PtyPeer() {
    Stop();
    if (!comVariable_.empty()) unsetenv(comVariable_.c_str());
    close(slave_);
    close(master_);
}

void PtyPeer::ServeAsCom(unsigned port) {
    comVariable_ = "MORVEX_COM" + std::to_string(port);
    setenv(comVariable_.c_str(), slavePath_.c_str(), 1);
}

// Steps are matched only when bytes arrive, so a step added after its bytes came waits for the
// next arrival.
void PtyPeer::Expect(std::string expect, std::string reply, int delayMs) {
    std::lock_guard<std::mutex> hold(lock_);
    steps_.push_back({std::move(expect), std::move(reply), delayMs});
}

void PtyPeer::AnswerEachFrame(std::string reply, int delayMs) {
    std::lock_guard<std::mutex> hold(lock_);
    answerFrames_ = true;
    frameReply_ = std::move(reply);
    frameDelayMs_ = delayMs;
}

void PtyPeer::AnswerEvery(std::string expect, std::string reply, int delayMs) {
    std::lock_guard<std::mutex> hold(lock_);
    for (Step& rule : rules_) {
        if (rule.expect == expect) {
            rule.reply = std::move(reply);
            rule.delayMs = delayMs;
            return;
        }
    }
    rules_.push_back({std::move(expect), std::move(reply), delayMs});
}

void PtyPeer::Send(const std::string& bytes) { WriteMaster(bytes); }

void PtyPeer::Start() {
    std::lock_guard<std::mutex> hold(lock_);
    if (running_) return;
    running_ = true;
    // Assigning is allowed even after an earlier run, because Stop has joined the old thread;
    // assigning over a joinable one would end the program.
    thread_ = std::thread([this] { Serve(); });
}

void PtyPeer::Stop() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        running_ = false;
    }
    // The join happens outside the lock, since Serve needs lock_ to see that running_ is false.
    if (thread_.joinable()) thread_.join();
}

// Takes lock_ itself for the log entry, so a caller must not hold it; Serve therefore collects the
// due replies first and writes them after letting go.
void PtyPeer::WriteMaster(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    std::lock_guard<std::mutex> hold(lock_);
    log_.push_back({Clock::now(), true, bytes});
}

// Turns what arrived into due replies: the script's steps first, then one reply a frame.
void PtyPeer::MatchLocked() {
    // One time serves for the whole pass, so each delay counts from the arrival, not from the
    // reply before it.
    const Clock::time_point now = Clock::now();
    while (!steps_.empty()) {
        // Bytes in front of the expected text are thrown away with it. While a step is still
        // unmatched, the rules and the frame answer get no turn.
        const std::size_t at = unmatched_.find(steps_.front().expect);
        if (at == std::string::npos) return;
        unmatched_.erase(0, at + steps_.front().expect.size());
        due_.push_back({now + std::chrono::milliseconds(steps_.front().delayMs), steps_.front().reply});
        steps_.pop_front();
    }
    // Picks the rule whose text comes earliest, so replies follow the order of arrival: with rules
    // A and B, the bytes "BA" are answered for B, then for A. A rule without a match yields npos,
    // which is not below firstAt, and on a tie the rule added first wins. Each match shortens
    // unmatched_ as long as the expected text is not empty, which brings the loop to its end.
    for (;;) {
        const Step* first = nullptr;
        std::size_t firstAt = std::string::npos;
        for (const Step& rule : rules_) {
            const std::size_t at = unmatched_.find(rule.expect);
            if (at < firstAt) {
                firstAt = at;
                first = &rule;
            }
        }
        if (first == nullptr) break;
        unmatched_.erase(0, firstAt + first->expect.size());
        if (!first->reply.empty()) due_.push_back({now + std::chrono::milliseconds(first->delayMs), first->reply});
    }
    if (!answerFrames_) return;
    std::size_t end;
    // For "A\rB" one reply is queued and "B" stays until its CR comes.
    while ((end = unmatched_.find('\r')) != std::string::npos) {
        unmatched_.erase(0, end + 1);
        if (!frameReply_.empty()) due_.push_back({now + std::chrono::milliseconds(frameDelayMs_), frameReply_});
    }
}

void PtyPeer::Serve() {
    char buffer[512];
    for (;;) {
        std::vector<std::string> send;
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (!running_) return;
            const Clock::time_point now = Clock::now();
            // Replies due in the same round go out in the order queued, but one with a shorter
            // delay may overtake an older one.
            for (auto it = due_.begin(); it != due_.end();) {
                if (it->at <= now) {
                    send.push_back(it->bytes);
                    it = due_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const std::string& bytes : send) WriteMaster(bytes);
        pollfd wait{master_, POLLIN, 0};
        // The short wait bounds how late a due reply is sent and how soon a stop is noticed on a
        // quiet line.
        if (poll(&wait, 1, kPollMs) <= 0 || (wait.revents & POLLIN) == 0) continue;
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) continue;
        std::lock_guard<std::mutex> hold(lock_);
        const std::string bytes(buffer, static_cast<std::size_t>(n));
        log_.push_back({Clock::now(), false, bytes});
        received_ += bytes;
        unmatched_ += bytes;
        MatchLocked();
        arrived_.notify_all();
    }
}

std::string PtyPeer::Received() const {
    std::lock_guard<std::mutex> hold(lock_);
    return received_;
}

std::vector<std::string> PtyPeer::Frames() const {
    // Received takes the lock itself, so this method must not hold it: std::mutex cannot be locked
    // twice by one thread.
    const std::string all = Received();
    std::vector<std::string> frames;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find('\r', start);
        const std::size_t next = end == std::string::npos ? all.size() : end + 1;
        frames.push_back(all.substr(start, next - start));
        start = next;
    }
    return frames;
}

std::vector<Record> PtyPeer::Log() const {
    std::lock_guard<std::mutex> hold(lock_);
    return log_;
}

bool PtyPeer::WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) const {
    // The deadline is fixed once, so arrivals that do not complete enough frames do not extend the
    // wait.
    const Clock::time_point until = Clock::now() + timeout;
    for (;;) {
        std::size_t complete = 0;
        {
            std::unique_lock<std::mutex> hold(lock_);
            for (char c : received_) complete += c == '\r' ? 1 : 0;
            if (complete >= count) return true;
            if (arrived_.wait_until(hold, until) == std::cv_status::timeout) return false;
        }
    }
}

termios PtyPeer::SlaveSettings() const {
    termios settings{};
    tcgetattr(slave_, &settings);
    return settings;
}

void PtyPeer::UnsettleSpeed() {
    termios settings{};
    if (tcgetattr(slave_, &settings) != 0) return;
    // The speed must differ from the present one: 38400 becomes 19200, and anything else becomes
    // 38400.
    const speed_t other = cfgetospeed(&settings) == B38400 ? B19200 : B38400;
    cfsetispeed(&settings, other);
    cfsetospeed(&settings, other);
    tcsetattr(slave_, TCSANOW, &settings);
}

// Sets a scratch pty to seven bits, mark parity and two stop bits, then reads back what stayed.
// CS7 serves as the probe because a kernel that forces CS8 shows up at once; in that case CSIZE is
// left out of the result.
tcflag_t PtyPeer::KeptFrameBits() {
    PtyPeer probe;
    termios line = probe.SlaveSettings();
    line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    line.c_cflag |= CS7 | PARENB | PARODD | CMSPAR | CSTOPB;
    tcsetattr(probe.slave_, TCSANOW, &line);
    const tcflag_t back = probe.SlaveSettings().c_cflag;
    tcflag_t kept = (back & CSIZE) == CS7 ? CSIZE : 0;
    for (tcflag_t bit : {PARENB, PARODD, CMSPAR, CSTOPB}) kept |= back & bit;
    return kept;
}

}  // namespace ptypeer
