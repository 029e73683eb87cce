// The second pendant's check byte over each input report.
#pragma once

#include <cstdint>

namespace pendant {

// Unverified against a real device: the pendant's own rule is not published, so this is
// the rule chosen here (check input XOR key 1 XOR day of month). Change it here alone.
std::uint8_t ExpectedCheckByte(std::uint8_t checkInput, std::uint8_t key1, int dayOfMonth);

}  // namespace pendant
