// The thread that runs the card clock in real time for the running program.
#include <chrono>

#include "platform/cardsim/sim_card_impl.h"

namespace cardsim {
namespace {

constexpr auto kClockStep = std::chrono::milliseconds(1);

}  // namespace

// Card time follows wall time from the moment the thread starts. Register reads move the
// clock on by themselves, so the card may run ahead; it then waits for wall time to catch
// up rather than going back.
void SimCard::Impl::ClockLoop(uint64_t generation) {
  std::unique_lock lock(mutex);
  const auto wallStart = std::chrono::steady_clock::now();
  const int64_t cardStart = logic.Now();
  for (;;) {
    clockCv.wait_for(lock, kClockStep);
    if (clockGeneration != generation) {
      break;
    }
    const auto wall = std::chrono::steady_clock::now() - wallStart;
    const int64_t wallPs = std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count() * 1000;
    AdvanceLocked(cardStart + wallPs);
  }
}

void SimCard::StartClockThread() {
  std::lock_guard lock(impl_->mutex);
  if (impl_->clockThread.joinable()) {
    return;
  }
  impl_->clockThread = std::thread(
      [impl = impl_.get(), generation = impl_->clockGeneration] { impl->ClockLoop(generation); });
}

void SimCard::StopClockThread() {
  std::thread thread;
  {
    std::lock_guard lock(impl_->mutex);
    ++impl_->clockGeneration;
    thread = std::move(impl_->clockThread);
  }
  impl_->clockCv.notify_all();
  if (thread.joinable()) {
    thread.join();
  }
}

}  // namespace cardsim
