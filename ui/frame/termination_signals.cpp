// The self-pipe behind the termination signals.
#include "ui/frame/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace {

// The handler writes each signal into this pipe and TakeTerminationSignal reads it later, so the
// real work runs outside the handler. A read end of -1 means nothing is being watched.
int g_SignalPipe[2] = {-1, -1};

// Only async-signal-safe calls here: one byte into the pipe.
extern "C" void OnTerminationSignal(int signalNumber) {
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // When the pipe is full the write fails at once and the byte is dropped; the unread ones still
    // wake the reader.
    [[maybe_unused]] const ssize_t written = write(g_SignalPipe[1], &byte, 1);
}

}  // namespace

int StartWatchingTerminationSignals() {
    if (g_SignalPipe[0] >= 0) {
        return g_SignalPipe[0];
    }
    if (pipe2(g_SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_SignalPipe[0] = g_SignalPipe[1] = -1;
        return -1;
    }
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    return g_SignalPipe[0];
}

bool TakeTerminationSignal() {
    unsigned char byte = 0;
    return g_SignalPipe[0] >= 0 && read(g_SignalPipe[0], &byte, 1) == 1;
}

void StopWatchingTerminationSignals() {
    if (g_SignalPipe[0] < 0) {
        return;
    }
    // The default handlers return before the pipe closes, or a late signal would write to a closed
    // descriptor.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    close(g_SignalPipe[0]);
    close(g_SignalPipe[1]);
    g_SignalPipe[0] = g_SignalPipe[1] = -1;
}
