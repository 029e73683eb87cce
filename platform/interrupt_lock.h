// The interrupt lock: the one process-wide lock that stands in for a kernel's interrupt
// masking between the controller and the driver plug-in.
//
// The toolkit layer holds it around every interrupt-time engine step and every plug-in
// message, so the plug-in never takes it itself. Controller threads take it for the
// shared words both sides change. It does not nest: taking it again on a thread that
// holds it stops the process with a message instead of deadlocking, so a function run
// under it must not send a plug-in message or call back into code that takes it.
#pragma once

#include <utility>

// Holds the interrupt lock for its lifetime.
class InterruptLockGuard {
public:
    InterruptLockGuard();
    ~InterruptLockGuard();
    InterruptLockGuard(const InterruptLockGuard&) = delete;
    InterruptLockGuard& operator=(const InterruptLockGuard&) = delete;
};

// True when the calling thread holds the interrupt lock.
bool InterruptLockHeld();

// On a thread that holds the interrupt lock: when another thread waits for it, hands it
// over and takes it back once that thread has had it; otherwise returns at once. A plug-in
// message that polls the card for a long time calls it between its register reads, so the
// interrupt-time engine is never held up for the whole wait. Whatever the lock guards may
// have changed when it returns.
void LetInterruptLockWaitersIn();

// Threads blocked waiting for the interrupt lock just now (for diagnostics and tests).
int InterruptLockWaiters();

// Runs fn with the interrupt lock held and returns what fn returns.
template <class Fn>
decltype(auto) RunUnderInterruptLock(Fn&& fn) {
    InterruptLockGuard guard;
    return std::forward<Fn>(fn)();
}
