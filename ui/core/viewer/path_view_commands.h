// The job file's View and Simulate commands without the toolkit: whether they may run,
// and what they make of the command line's text (a job run as a view or Simulate pass, a
// bitmap shown, or nothing).
#pragma once

#include <optional>
#include <string>

#include "ui/core/frame/frame_commands.h"

namespace uicore {

struct ViewChoice {
    enum Kind { Nothing, Job, Bitmap };
    Kind kind = Nothing;
    std::string path;  // the file as found
};

// The View command on the command line's text: only while the machine is idle and path
// drawing is on. A text too long for a job reports error 2; a found job file (not a
// drawing to import) reports notice 20 with its path, and a job also sets run mode 2,
// which the caller's direct submission turns into a view pass. Either way the restart
// line held back for a view pass is dropped.
ViewChoice DecideView(const std::string& commandText);

// View is enabled while path drawing is on and the machine is idle.
CommandState ViewCommandState();

// The Simulate command on the command line's text: only while the machine is idle and
// the text is not empty. A found job file (a bitmap too, but not a drawing to import)
// reports notice 19 with its path and sets run mode 1, which the caller's direct
// submission turns into a Simulate pass; the path, or nothing.
std::optional<std::string> DecideSimulate(const std::string& commandText);

// Simulate is enabled while the machine is idle and the command line holds a text.
CommandState SimulateCommandState(const std::string& commandText);

}  // namespace uicore
