// The chooser program's run: the dialog over one program folder, then what the copy could
// not do.
#pragma once

#include <string>

// Shows the dialog for `baseFolder` (non-empty; a QApplication must exist) and returns the
// program's exit status: 0 when the operator chose and everything was copied, cancelled,
// or there was nothing to offer; 1 when the program folder is missing, the configuration
// folder cannot be read (both told on stderr, nothing shown) or a part of the chosen
// configuration could not be copied (listed in a box after the copy).
int RunRigsel(const std::string& baseFolder);
