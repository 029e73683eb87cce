// File-name helpers that accept both '\' and '/' as separators.
#include "platform/files.h"

namespace platform {

namespace {

// Splits and joins paths purely as text at the last separator; the views returned point into the
// caller's string, which must outlive them.
constexpr std::string_view kSeparators = "\\/";

}  // namespace

std::string_view FileNamePart(std::string_view path) {
    const size_t last = path.find_last_of(kSeparators);
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

std::string_view FolderPart(std::string_view path) {
    const size_t last = path.find_last_of(kSeparators);
    // Without a separator the whole path comes back, as in FileNamePart; "/a" gives an empty
    // folder.
    return last == std::string_view::npos ? path : path.substr(0, last);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    if (!joined.empty() && kSeparators.find(joined.back()) == std::string_view::npos) {
        joined += '/';
    }
    joined += name;
    return joined;
}

}  // namespace platform
