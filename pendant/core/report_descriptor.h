// Report lengths read from a HID report descriptor, since the hidraw backend reports none.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pendant {

struct ReportLengths {
    int input = 0;
    int feature = 0;
};

// Longest input and feature report in bytes, plus one for the report id byte as the
// device's capabilities count it; 0 for a kind the descriptor does not declare.
ReportLengths ParseReportLengths(const std::uint8_t* descriptor, std::size_t length);

}  // namespace pendant
