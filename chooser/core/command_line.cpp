// The chooser's command line.
#include "chooser/core/command_line.h"

namespace rigsel {

std::string BaseFolderFromArguments(int argc, const char* const* argv) {
    if (argc < 2 || argv[1] == nullptr) {
        return {};
    }
    return argv[1];
}

}  // namespace rigsel
