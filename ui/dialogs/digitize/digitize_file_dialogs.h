// The Save As boxes of the digitizing dialogs and of manual digitizing: the toolkit's own
// box, asking before an existing file is replaced.
#pragma once

#include <optional>
#include <string>

#include "digitize/manual_digitize.h"

class QWidget;

namespace ui {

// A box with `pairs` ("description|patterns|...||"), `suffix` added to a bare name, the
// name preset to `name` in `folder`. The chosen path, nothing when cancelled.
std::optional<std::string> AskSaveDigitizeFile(QWidget* parent, const std::string& pairs, const std::string& suffix,
                                               const std::string& name, const std::string& folder);

// Manual digitizing's save: the job-file filter with DXF, opened with the last name and
// folder and the entry of `outputType` selected; the entry chosen comes back.
std::optional<ManualDigitizeHooks::SaveChoice> AskManualDigitizeSave(QWidget* parent, const std::string& name,
                                                                     const std::string& folder, int outputType);

}  // namespace ui
