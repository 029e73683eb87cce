// File dialog filters.
#include "ui/core/jobs/file_dialog_filters.h"

#include <strings.h>

namespace uicore {

// Converts between the settings' bar-separated filter pairs and the name filters a dialog shows,
// and picks patterns back out of a chosen filter. The functions work on their arguments alone.
std::vector<std::string> NameFilters(std::string_view pairs) {
    std::vector<std::string> filters;
    std::vector<std::string> parts;
    size_t start = 0;
    // The test includes the end position so that a closing bar yields one last empty part: "a|b||"
    // splits into a, b and two empty parts.
    while (start <= pairs.size()) {
        const size_t bar = pairs.find('|', start);
        const size_t end = bar == std::string_view::npos ? pairs.size() : bar;
        parts.emplace_back(pairs.substr(start, end - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string description = parts[i];
        std::string patterns = parts[i + 1];
        // Drops the empty pair that the closing bars leave behind.
        if (description.empty() || patterns.empty()) continue;
        for (char& c : patterns) {
            if (c == ';' || c == ',') c = ' ';
        }
        // Cuts a pattern list already in the description so it does not appear twice: "DXF Files
        // (*.dxf)" with "*.dxf" comes out unchanged.
        const size_t open = description.rfind(" (");
        if (open != std::string::npos) description.resize(open);
        filters.push_back(description + " (" + patterns + ")");
    }
    return filters;
}

std::string NameFilterPatterns(std::string_view nameFilter) {
    const size_t open = nameFilter.rfind('(');
    const size_t close = nameFilter.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return {};
    return std::string(nameFilter.substr(open + 1, close - open - 1));
}

std::string ManualDigitizeFilterPairs(const std::string& jobFilePairs, const std::string& jobFileTypes) {
    if (!jobFileTypes.empty()) return jobFilePairs;
    const size_t firstPairEnd = jobFilePairs.find("||");
    if (firstPairEnd == std::string::npos) return jobFilePairs;
    // The first double bar is where the job-file entry lacks its pattern; keeping the second bar
    // joins the new pair to the DXF one.
    return "Cnc Files (*.tap)|*.tap" + jobFilePairs.substr(firstPairEnd + 1);
}

bool IsDxfNameFilter(std::string_view nameFilter) {
    return ::strcasecmp(NameFilterPatterns(nameFilter).c_str(), "*.dxf") == 0;
}

}  // namespace uicore
