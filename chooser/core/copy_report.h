// The box text that lists what a copy could not do.
#pragma once

#include <string>

#include "chooser/core/configuration_copy.h"

namespace rigsel {

// At most this many paths are listed; the rest are counted.
constexpr size_t kMaxListedFailures = 20;

// The text for a report with failures, as UTF-8 (names that are not UTF-8 are read as
// Latin-1): the paths one a line, then the count of those left out.
std::string CopyFailureText(const CopyReport& report);

}  // namespace rigsel
