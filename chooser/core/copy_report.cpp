// The box text that lists what a copy could not do.
#include "chooser/core/copy_report.h"

#include <algorithm>

#include "chooser/core/chooser_texts.h"
#include "platform/text_encoding.h"

namespace rigsel {

// Joins the intro, the first paths of the report, a count of the rest and the closing warning.
// With 23 failures it lists 20 paths and adds "... and 3 more."; with 20 or fewer that line is
// left out.
std::string CopyFailureText(const CopyReport& report) {
    std::string text = kCopyFailedIntro;
    text += "\n\n";
    const size_t listed = std::min(report.failed.size(), kMaxListedFailures);
    for (size_t i = 0; i < listed; ++i) {
        text += platform::ToDisplayUtf8(report.failed[i]);
        text += '\n';
    }
    if (report.failed.size() > listed) {
        text += kCopyFailedMoreBefore;
        text += std::to_string(report.failed.size() - listed);
        text += kCopyFailedMoreAfter;
        text += '\n';
    }
    text += '\n';
    text += kCopyFailedOutro;
    return text;
}

}  // namespace rigsel
