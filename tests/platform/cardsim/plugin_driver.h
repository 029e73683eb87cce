// Drives the simulated card's registers the way the driver plug-in does: byte strobes,
// the status handshake, the 8254 waits and the card reset with its identity read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cardsim/sim_card.h"

namespace cardsim::testing {

inline constexpr uint32_t kPluginReadLimit = 1000;
inline constexpr uint32_t kBootReadLimit = 1'000'000;
inline constexpr uint32_t kTimerReadLimit = 2'000'000;

class PluginDriver {
 public:
  explicit PluginDriver(SimCard& card, uint32_t outputLines = 0)
      : card_(card), lines_(outputLines) {}

  void WriteOutput(uint32_t word) { card_.Write32(kOutputRegister.space, kOutputRegister.offset, word); }
  uint32_t Status() { return card_.Read32(kStatusRegister.space, kStatusRegister.offset); }

  // Strobe-high word, then the same word with the strobe dropped; the run line stays set.
  void SendByte(uint8_t byte, int strobe) {
    const uint32_t word = lines_ | static_cast<uint32_t>(byte) << kLaneShift | kRunLine;
    WriteOutput(word | static_cast<uint32_t>(strobe) << kStrobeShift);
    WriteOutput(word);
  }

  void Send(uint8_t code, std::optional<uint8_t> value = {}, std::optional<uint8_t> extra = {}) {
    if (value) SendByte(*value, 1);
    if (extra) SendByte(*extra, 2);
    SendByte(code, 3);
  }

  // The plug-in's wait after 253 and 254: until bit 17, then while bit 16, keeping the
  // word before the last. `reads` counts every status read.
  uint32_t AwaitAcknowledge(int* reads = nullptr) {
    int count = 0;
    uint32_t word = 0;
    for (uint32_t i = 0; i < kPluginReadLimit; ++i) {
      word = Status();
      ++count;
      if (word & kStatusAck) break;
    }
    uint32_t kept = word;
    word |= kStatusBusy;
    for (uint32_t i = 0; i < kPluginReadLimit && (word & kStatusBusy); ++i) {
      kept = word;
      word = Status();
      ++count;
    }
    if (reads) *reads = count;
    return kept;
  }

  bool ReadInfoBit(uint16_t address) {
    Send(0xFD, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8));
    return (AwaitAcknowledge() & kStatusAck) != 0;
  }

  std::string ReadInfoBytes(int firstByte, int count) {
    std::string bytes;
    for (int b = firstByte; b < firstByte + count; ++b) {
      uint8_t value = 0;
      for (int bit = 0; bit < 8; ++bit) {
        if (ReadInfoBit(static_cast<uint16_t>(b * 8 + bit))) value |= 1 << bit;
      }
      bytes.push_back(static_cast<char>(value));
    }
    return bytes;
  }

  void SetRunLine(bool high) { WriteOutput(high ? lines_ | kRunLine : lines_); }

  // Status reads while busy, as the reset does after the run line rises.
  uint32_t WaitWhileBusy() {
    uint32_t reads = 0;
    while (reads < kBootReadLimit && (Status() & kStatusBusy)) ++reads;
    return reads;
  }

  // Raises the run line and waits out the boot.
  void Boot() {
    SetRunLine(true);
    WaitWhileBusy();
  }

  uint16_t LatchCounter1() {
    card_.Write32(kTimerCtl.space, kTimerCtl.offset, 0x40);
    const uint32_t low = card_.Read32(kCounter1.space, kCounter1.offset) & 0xFF;
    const uint32_t high = card_.Read32(kCounter1.space, kCounter1.offset) & 0xFF;
    return static_cast<uint16_t>(low | high << 8);
  }

  bool CheckTimerRunning() {
    card_.Write32(kTimerCtl.space, kTimerCtl.offset, 0x72);
    card_.Write32(kCounter1.space, kCounter1.offset, 0xFF);
    card_.Write32(kCounter1.space, kCounter1.offset, 0xFF);
    const uint16_t first = LatchCounter1();
    for (uint32_t i = 0; i < kTimerReadLimit; ++i) {
      if (LatchCounter1() != first) return true;
    }
    return false;
  }

  void WaitTimerCounts(int64_t counts) {
    int64_t elapsed = 0;
    int64_t previous = LatchCounter1();
    for (uint32_t reads = 0; elapsed < counts && reads < kTimerReadLimit; ++reads) {
      const int64_t now = LatchCounter1();
      if (now < previous) elapsed += previous - now;
      if (now > previous) elapsed += 65535 + previous - now;
      previous = now;
    }
  }

  // The card reset with its identity read: true when the card answered "PIC".
  bool ResetCard() {
    CheckTimerRunning();
    SetRunLine(true);
    WaitTimerCounts(10'000);
    for (int attempt = 0; attempt < 4; ++attempt) {
      SetRunLine(false);
      WaitTimerCounts(20'000);
      SetRunLine(true);
      WaitWhileBusy();
      identity_ = ReadInfoBytes(10, 10);
      if (identity_.compare(0, 3, "PIC") == 0) return true;
    }
    return false;
  }

  const std::string& Identity() const { return identity_; }

 private:
  SimCard& card_;
  uint32_t lines_;
  std::string identity_;
};

}  // namespace cardsim::testing
