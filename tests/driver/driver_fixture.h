// A controller's-eye fixture for the plug-in: the simulated card found by the toolkit's
// scan, the plug-in loaded from the build's output folder, the shared block and the ring
// locked and handed over, and the card registers set up as the card link sets them.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/driver_messages.h"
#include "data/shared/shared_fields.h"
#include "platform/cardkit/cardkit.h"
#include "platform/cardsim/sim_card.h"

namespace drivertest {

inline constexpr const char* kPluginFolder = MORVEX_BIN_DIR;
inline constexpr uint32_t kIntCtlAOn = 0xB21F00;
inline constexpr uint32_t kIntCtlAOff = 0xB20F00;
inline constexpr uint32_t kIntCtlBOn = 0x21;
inline constexpr uint32_t kIntCtlBOff = 0x20;
inline constexpr int kRingRecords = 64;
// Output register image as the controller's start-up leaves it: the card's run line set.
inline constexpr int32_t kRunLineImage = 0x04000000;

// Register accesses seen crossing the toolkit, in order.
class RegisterLog {
 public:
  void Attach(cardkit::Device* device);
  std::vector<cardkit::RegisterAccess> Take();
  std::vector<cardkit::RegisterAccess> Writes();  // the writes so far, log kept

 private:
  std::mutex mutex_;
  std::vector<cardkit::RegisterAccess> accesses_;
};

bool IsWrite(const cardkit::RegisterAccess& a, cardsim::RegisterRef ref, uint32_t value);
bool Touches(const cardkit::RegisterAccess& a, cardsim::RegisterRef ref);

// The toolkit opened on the simulated card with the plug-in, before any message.
class ToolkitFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Scan, describe and open the simulated card; the card clock runs by hand.
  void OpenSimCard(const std::string& identity = "PIC0014Q", unsigned faults = 0);
  uint32_t Send(uint32_t message, void* data = nullptr);

  cardkit::Device* device_ = nullptr;
  cardsim::SimCard* card_ = nullptr;
  // Add-on DIO boards (address space, 8255 chips), set before OpenSimCard: each is fitted
  // on the card and its range appended to the card's resources as that address space, as
  // the card link does with a board it finds. The toolkit refuses accesses to a space the
  // device was not opened with.
  struct DioFit {
    int space;
    int chips;
  };
  std::vector<DioFit> dioBoards_;
  // False lets the card clock follow wall time, as in the running program.
  bool cardClockByHand_ = true;
};

// The card link's bring-up up to the shared buffers: messages 1 to 4 sent, registers set.
class DriverFixture : public ToolkitFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the register references and interrupt values of a card (not demo mode).
  void SetUpCardRegisters();
  // The output image and masks the controller's start-up leaves, and the engine's loop
  // count: the engine writes the output word at every step, so it must keep the run line.
  void SetUpOutputImage();
  // Fills the card command mailbox and sends message 17.
  uint32_t SendCardCommand(uint8_t code, uint8_t mode, uint16_t value, uint8_t extra);

  void* block_ = nullptr;
  KpDma* blockDma_ = nullptr;
  void* ring_ = nullptr;
  KpDma* ringDma_ = nullptr;
};

}  // namespace drivertest
