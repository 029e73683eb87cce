// The interrupt lock's hand-over: a long holder lets a waiting thread in between its steps.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/interrupt_lock.h"

namespace {

TEST(InterruptLockTest, AHolderLetsAWaitingThreadInAndHoldsTheLockAgain) {
  // Stays at -1 until the other thread has been inside the lock, so a hand-over that let nobody in
  // shows up too.
  std::atomic<int> steps{0};
  std::atomic<int> enteredAtStep{-1};
  RunUnderInterruptLock([&] {
    std::thread other([&] { RunUnderInterruptLock([&] { enteredAtStep = steps.load(); }); });
    while (InterruptLockWaiters() == 0) std::this_thread::yield();
    // Set once the other thread is queued: reading 1 means it entered during the call below, 0
    // that it got in before.
    steps = 1;
    LetInterruptLockWaitersIn();
    EXPECT_TRUE(InterruptLockHeld());
    EXPECT_EQ(enteredAtStep.load(), 1) << "the waiter ran at the hand-over";
    steps = 2;
    // Joining with the lock held can end because the other thread has already had its turn.
    other.join();
  });
  EXPECT_FALSE(InterruptLockHeld());
}

TEST(InterruptLockTest, WithNobodyWaitingOrNoLockHeldTheHandOverDoesNothing) {
  LetInterruptLockWaitersIn();
  EXPECT_FALSE(InterruptLockHeld());
  RunUnderInterruptLock([] {
    LetInterruptLockWaitersIn();
    EXPECT_TRUE(InterruptLockHeld());
  });
}

}  // namespace
