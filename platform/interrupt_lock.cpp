// The interrupt lock: a plain mutex with a per-thread flag that turns re-entry into a
// clear failure.
#include "platform/interrupt_lock.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// Constant-initialised, so it is ready before any static constructor could need it.
std::mutex g_InterruptLock;
thread_local bool g_InterruptLockHeldHere = false;
// Threads blocked in the lock, and how often it was taken: a hand-over waits until a
// waiter has really had the lock, since a mutex may go straight back to the thread that
// released it.
std::atomic<int> g_Waiters{0};
std::atomic<uint64_t> g_Acquisitions{0};

void Acquire() {
    g_Waiters.fetch_add(1, std::memory_order_acq_rel);
    g_InterruptLock.lock();
    g_Waiters.fetch_sub(1, std::memory_order_acq_rel);
    g_Acquisitions.fetch_add(1, std::memory_order_acq_rel);
    g_InterruptLockHeldHere = true;
}

}  // namespace

InterruptLockGuard::InterruptLockGuard() {
    if (g_InterruptLockHeldHere) {
        std::fprintf(stderr, "interrupt lock taken again by the thread that holds it\n");
        std::abort();
    }
    Acquire();
}

InterruptLockGuard::~InterruptLockGuard() {
    g_InterruptLockHeldHere = false;
    g_InterruptLock.unlock();
}

bool InterruptLockHeld() { return g_InterruptLockHeldHere; }

void LetInterruptLockWaitersIn() {
    if (!g_InterruptLockHeldHere || g_Waiters.load(std::memory_order_acquire) == 0) {
        return;
    }
    const uint64_t taken = g_Acquisitions.load(std::memory_order_acquire);
    g_InterruptLockHeldHere = false;
    g_InterruptLock.unlock();
    while (g_Acquisitions.load(std::memory_order_acquire) == taken &&
           g_Waiters.load(std::memory_order_acquire) != 0) {
        std::this_thread::yield();
    }
    Acquire();
}

int InterruptLockWaiters() { return g_Waiters.load(std::memory_order_acquire); }
