// The Options and Units menus' commands this screen owns (Keyboard, Soft Limits, Auto
// Repeat, Auto Run, Draw GCode, Auto Preview, Inches, Centimeters, Millimeters) and the File menu's enable rules
// (Open, History, List, Create Home File): what each does and when it is enabled and
// checked. None acts while the machine is busy.
#pragma once

#include "ui/core/frame/frame_commands.h"

namespace uicore {

// Whether `id` is one of the option or unit commands above.
bool IsOptionCommand(int id);
// Runs it; false for another id. Refused silently while the machine is busy.
bool RunOptionCommand(int id);
// Its menu state; disabled for another id.
CommandState OptionCommandState(int id);

// The menu state of Open, Edit, History, List and Create Home File.
CommandState FileCommandState(int id);

// The Run button's command while the machine is as given: 32771 (inert) while busy and
// not paused, else 32770.
int RunButtonCommand(bool busy, bool paused);

}  // namespace uicore
