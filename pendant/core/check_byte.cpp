// The chosen check-byte rule of the second pendant.
#include "pendant/core/check_byte.h"

namespace pendant {

std::uint8_t ExpectedCheckByte(std::uint8_t checkInput, std::uint8_t key1, int dayOfMonth) {
    return static_cast<std::uint8_t>(checkInput ^ key1 ^ static_cast<std::uint8_t>(dayOfMonth));
}

}  // namespace pendant
