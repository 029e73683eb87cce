// The file dialogs' filters: the settings' "description|patterns|...||" form turned into
// the name filters a dialog shows, patterns separated by blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace uicore {

// One "Description (*.a *.b)" per pair; a pair without patterns is left out.
std::vector<std::string> NameFilters(std::string_view pairs);

// The patterns of a name filter ("DXF Files (*.dxf)" gives "*.dxf"): the text in its last
// parentheses, empty when it has none.
std::string NameFilterPatterns(std::string_view nameFilter);

// Manual digitizing's save box: the job-file entry, then DXF ("Cnc Files (%s)|%s|DXF
// Files (*.dxf)|*.dxf||" as the job-file filter builds it). With no job file types the
// job-file entry offers "*.tap", the type its G-code output is written as, so that it
// stays in the box instead of dropping out for want of a pattern.
std::string ManualDigitizeFilterPairs(const std::string& jobFilePairs, const std::string& jobFileTypes);

// Whether the entry chosen in manual digitizing's save box is the DXF one: its only
// pattern is "*.dxf", whatever its place in the box.
bool IsDxfNameFilter(std::string_view nameFilter);

}  // namespace uicore
