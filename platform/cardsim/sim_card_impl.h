// SimCard's inside: the card logic behind one lock, the input model and the clock thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/cardsim/card_logic.h"
#include "platform/cardsim/dio_board.h"
#include "platform/cardsim/sim_card.h"

namespace cardsim {

struct SimCard::Impl {
  explicit Impl(const SimCardConfig& config) : logic(config) {}

  uint32_t Read(int space, uint32_t offset, int width);
  void Write(int space, uint32_t offset, uint32_t value, int width);
  // Moves card time on to `timePs` and wakes interrupt waiters when that delivered an
  // interrupt. Called with the lock held.
  void AdvanceLocked(int64_t timePs);
  // Wakes interrupt waiters when the logic delivered since `deliveredBefore`. Called with
  // the lock held.
  void NotifyIfDelivered(uint64_t deliveredBefore);
  // Runs until clockGeneration moves past `generation`.
  void ClockLoop(uint64_t generation);

  mutable std::mutex mutex;
  std::condition_variable interruptCv;
  std::condition_variable clockCv;
  CardLogic logic;
  uint32_t inputLines = 0;
  std::map<int, DioBoard> boards;
  std::shared_ptr<const InputModel> inputModel;
  uint64_t wakeGeneration = 0;
  uint64_t unmappedAccesses = 0;
  std::thread clockThread;
  uint64_t clockGeneration = 0;
};

}  // namespace cardsim
