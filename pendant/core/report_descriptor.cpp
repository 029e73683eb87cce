// HID report descriptor walk: sums the bits of each report per kind and report id.
#include "pendant/core/report_descriptor.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace pendant {
namespace {

// Computes how long a device's input and feature reports are by walking its descriptor item by
// item. Global items update the running size, count and id, and each input or feature item adds
// size times count to the bits of the current id. LongestBytes then turns the largest sum of each
// kind into bytes.
struct Globals {
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

constexpr int kMainInput = 0x8;
constexpr int kMainFeature = 0xB;
constexpr int kGlobalReportSize = 0x7;
constexpr int kGlobalReportId = 0x8;
constexpr int kGlobalReportCount = 0x9;
constexpr int kGlobalPush = 0xA;
constexpr int kGlobalPop = 0xB;
constexpr std::uint8_t kLongItem = 0xFE;

// Bits round up to whole bytes and one more is added for the report id: 56 bits give 8. A kind
// without items gives 0, not 1.
int LongestBytes(const std::map<std::uint32_t, std::uint64_t>& bitsById) {
    std::uint64_t longest = 0;
    for (const auto& [id, bits] : bitsById) longest = std::max(longest, bits);
    if (bitsById.empty()) return 0;
    return static_cast<int>((longest + 7) / 8) + 1;
}

}  // namespace

ReportLengths ParseReportLengths(const std::uint8_t* descriptor, std::size_t length) {
    Globals globals;
    std::vector<Globals> pushed;
    std::map<std::uint32_t, std::uint64_t> inputBits;
    std::map<std::uint32_t, std::uint64_t> featureBits;
    std::size_t at = 0;
    while (at < length) {
        const std::uint8_t prefix = descriptor[at];
        // Tested first, since its low bits would otherwise read as a short item with two data
        // bytes. The 3 covers prefix, size byte and tag.
        if (prefix == kLongItem) {
            if (at + 1 >= length) break;
            at += 3 + descriptor[at + 1];
            continue;
        }
        // Size code 3 stands for four bytes. Prefix 0xB1 splits into size 1, type 0 and tag 0xB, a
        // feature item.
        const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        // An item cut off by the end stops the walk; the sums so far still count.
        if (at + 1 + size > length) break;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) value |= std::uint32_t{descriptor[at + 1 + i]} << (8 * i);
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        if (type == 0 && (tag == kMainInput || tag == kMainFeature)) {
            auto& bits = tag == kMainInput ? inputBits : featureBits;
            bits[globals.reportId] += std::uint64_t{globals.reportSize} * globals.reportCount;
        } else if (type == 1) {
            if (tag == kGlobalReportSize) globals.reportSize = value;
            if (tag == kGlobalReportCount) globals.reportCount = value;
            if (tag == kGlobalReportId) globals.reportId = value;
            if (tag == kGlobalPush) pushed.push_back(globals);
            if (tag == kGlobalPop && !pushed.empty()) {
                // Brings back the report id too, so later items count towards the id in force at
                // the push.
                globals = pushed.back();
                pushed.pop_back();
            }
        }
        at += 1 + size;
    }
    return {LongestBytes(inputBits), LongestBytes(featureBits)};
}

}  // namespace pendant
