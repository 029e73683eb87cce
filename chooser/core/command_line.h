// The chooser's command line: the program folder the configurations are copied over.
#pragma once

#include <string>

namespace rigsel {

// The first argument, taken whole (blanks and a leading '/' included); empty when there is
// none. The program folder names itself on Linux, so nothing is dropped from its front.
std::string BaseFolderFromArguments(int argc, const char* const* argv);

}  // namespace rigsel
