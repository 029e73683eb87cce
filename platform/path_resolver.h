// The resolver's full answer, for callers that must tell an ambiguous name from a
// missing one (ResolvePath in files.h gives only the path).
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct Resolved {
    std::string path;
    // Some component matched more than one entry when case is ignored; `path` keeps that
    // component (and the rest) as written.
    bool ambiguous = false;
};

Resolved ResolvePathDetailed(std::string_view name);

}  // namespace platform
