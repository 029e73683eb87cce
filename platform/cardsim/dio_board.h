// An add-on DIO board: one (24H) or two (48H) 8255 chips in mode 0, each with ports A, B
// and C at offsets 0 to 2 and its control register at 3 (the second chip at 4 to 7).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace cardsim {

class Ppi8255 {
 public:
  void WriteControl(uint8_t word);
  void WritePort(int port, uint8_t value);
  uint8_t ReadPort(int port) const;
  uint8_t Latch(int port) const { return latch_[port]; }
  void SetInputs(int port, uint8_t value) { inputs_[port] = value; }

 private:
  uint8_t InputBits(int port) const;

  uint8_t control_ = 0x9B;  // every port an input, as after power-up
  std::array<uint8_t, 3> latch_{};
  std::array<uint8_t, 3> inputs_{};
};

class DioBoard {
 public:
  explicit DioBoard(int chips) : chips_(static_cast<size_t>(chips)) {}
  // False for an offset the board does not decode.
  bool Write(uint32_t offset, uint8_t value);
  std::optional<uint8_t> Read(uint32_t offset) const;
  // Port bytes by offset (0-2 first chip, 4-6 second): the output latch, and the levels
  // the outside world drives on input bits.
  uint8_t Latch(uint32_t offset) const;
  void SetInputs(uint32_t offset, uint8_t value);

 private:
  std::vector<Ppi8255> chips_;
};

}  // namespace cardsim
