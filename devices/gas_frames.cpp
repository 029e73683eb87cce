// The gas console's frames.
#include "devices/gas_frames.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Builds command frames for a gas console in three dialects, checks and reads its replies, and
// turns text into the fixed-width data fields such frames carry. GasFrame picks the builder by
// dialect, and each builder computes the checksum over its own body and appends it as two hex
// digits. Nothing is kept between calls. What cannot be handled comes back as an empty frame,
// false, -1 or no value, and the two field functions also give a reason when the caller passes a
// string for it.
constexpr std::size_t kValueAt = 4;
constexpr std::size_t kValueChars = 4;
constexpr std::size_t kXdShortestValued = 8;
constexpr std::size_t kXprShortestValued = 10;
constexpr std::size_t kXprShortestChecked = 3;
constexpr unsigned kByteMask = 0xFF;
constexpr unsigned kByteCount = 256;
constexpr int kCommandRoom = 16;

unsigned ByteSum(std::string_view bytes) {
    unsigned sum = 0;
    for (const char c : bytes) sum += static_cast<unsigned char>(c);
    return sum & kByteMask;
}

std::string Hex2(unsigned value) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%02X", value & kByteMask);
    return digits;
}

// Pads to three digits but does not cut: 95 gives "095", 1234 stays "1234".
std::string Command3(int command) {
    char digits[kCommandRoom];
    std::snprintf(digits, sizeof digits, "%03d", command);
    return digits;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

}  // namespace

std::string GasFrameXd(int command, std::string_view data) {
    const std::string body = Command3(command) + std::string(data);
    // The marks are not part of the sum. Command 95 without data sums 0x30 + 0x39 + 0x35 = 0x9E
    // and gives ">0959E<".
    return ">" + body + Hex2(ByteSum(body)) + "<";
}

std::string GasFramePmax(int reg, std::string_view data) {
    char address[kCommandRoom];
    std::snprintf(address, sizeof address, "%04x", static_cast<unsigned>(reg) & 0xFFFFu);
    const std::string body = std::string("0106") + address + std::string(data);
    unsigned sum = 0;
    // Sums the byte values that the hex digit pairs stand for, not the characters.
    for (std::size_t i = 0; i + 1 < body.size(); i += 2) {
        sum += static_cast<unsigned>(HexDigit(body[i]) * 16 + HexDigit(body[i + 1]));
    }
    // The check byte brings the total to 0 modulo 256. Register 0x1234 with data "0001" sums to
    // 0x4E, so the check is 0xB2. The outer mask turns 256 into 0 when the sum itself is 0.
    const unsigned lrc = (kByteCount - (sum & kByteMask)) & kByteMask;
    return ":" + body + Hex2(lrc) + "\r\n";
}

std::string GasFrameXpr(int command, std::string_view data) {
    const std::string digits = Command3(command);
    const std::string body = digits + std::string(data) + " ";
    // The sum includes the space before the "c" but not the "c": command 95 without data gives
    // ">095 cBE<".
    return ">" + digits + std::string(data) + " c" + Hex2(ByteSum(body)) + "<";
}

std::string GasFrame(int dialect, int command, std::string_view data) {
    switch (dialect) {
        case devices::kGasDialectXd: return GasFrameXd(command, data);
        case devices::kGasDialectPmax: return GasFramePmax(command, data);
        case devices::kGasDialectXpr: return GasFrameXpr(command, data);
        default: return {};
    }
}

bool GasXprReplyValid(std::string_view reply) {
    const std::size_t n = reply.size();
    if (n < kXprShortestChecked) return false;
    // Between the leading ">" and the "c" of " cSS<": bytes 1 to n-5.
    const std::string_view summed = n > 5 ? reply.substr(1, n - 5) : std::string_view{};
    // In ">095 cBE<" (9 bytes) the summed part is "095 " and the two digits at byte 6 are "BE".
    // The comparison is by character, so lower-case digits do not match.
    return reply.substr(n - 3, 2) == Hex2(ByteSum(summed));
}

int GasReplyValue(int dialect, std::string_view reply) {
    std::size_t shortest = 0;
    if (dialect == devices::kGasDialectXd) {
        shortest = kXdShortestValued;
    } else if (dialect == devices::kGasDialectXpr) {
        shortest = kXprShortestValued;
    } else {
        return -1;
    }
    // The minimum length guarantees that the four value characters at bytes 4 to 7 are there.
    if (reply.size() < shortest) return -1;
    const std::string digits(reply.substr(kValueAt, kValueChars));
    // Leading blanks are skipped, so " 120" gives 120; a field without digits gives 0.
    return static_cast<int>(std::strtol(digits.c_str(), nullptr, 10));
}

std::optional<std::string> GasDigitsField(const char* text, int width, std::string* why) {
    std::string_view value(text);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    const auto refuse = [why](std::string reason) {
        if (why != nullptr) *why = std::move(reason);
        return std::nullopt;
    };
    if (value.empty()) return refuse("empty");
    for (const char c : value) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) return refuse("not a number");
    }
    // Measured in characters, so leading zeros count towards the width.
    if (value.size() > static_cast<std::size_t>(width)) return refuse("more than " + std::to_string(width) + " digits");
    // Right-aligned with blanks: "45" in width 4 becomes "  45".
    return std::string(static_cast<std::size_t>(width) - value.size(), ' ') + std::string(value);
}

std::optional<std::string> GasPmaxValue(const char* text, int scale, int maximum, std::string* why) {
    const auto refuse = [why](std::string reason) {
        if (why != nullptr) *why = std::move(reason);
        return std::nullopt;
    };
    const char* at = text;
    while (*at == ' ') ++at;
    if (*at == '\0') return refuse("empty");
    // Requiring a digit here also refuses a sign, so the value below cannot be negative.
    if (std::isdigit(static_cast<unsigned char>(*at)) == 0) return refuse("not a number");
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good value.
    errno = 0;
    const long value = std::strtol(at, nullptr, 10);
    if (errno != 0 || value > maximum) return refuse("above " + std::to_string(maximum));
    char digits[kCommandRoom];
    // The maximum applies to the value before scaling: 85 with scale 10 is 850, written as "0352".
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(value * scale));
    return std::string(digits);
}
