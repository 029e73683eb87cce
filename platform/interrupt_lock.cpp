// The interrupt lock: a plain mutex with a per-thread flag that turns re-entry into a
// clear failure.
#include "platform/interrupt_lock.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Constant-initialised, so it is ready before any static constructor could need it.
std::mutex g_InterruptLock;
thread_local bool g_InterruptLockHeldHere = false;

}  // namespace

InterruptLockGuard::InterruptLockGuard() {
    if (g_InterruptLockHeldHere) {
        std::fprintf(stderr, "interrupt lock taken again by the thread that holds it\n");
        std::abort();
    }
    g_InterruptLock.lock();
    g_InterruptLockHeldHere = true;
}

InterruptLockGuard::~InterruptLockGuard() {
    g_InterruptLockHeldHere = false;
    g_InterruptLock.unlock();
}

bool InterruptLockHeld() { return g_InterruptLockHeldHere; }
