// The file dialogs' filters: the settings' "description|patterns|...||" form turned into
// the name filters a dialog shows, patterns separated by blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace uicore {

// One "Description (*.a *.b)" per pair; a pair without patterns is left out.
std::vector<std::string> NameFilters(std::string_view pairs);

}  // namespace uicore
