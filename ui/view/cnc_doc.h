// The document of the controller's one window: it keeps no data of its own (jobs are
// files, settings are global). It is where a program line or a job file name is handed
// to the view's run command, and where an output's state is read.
#pragma once

#include <cstdint>
#include <string>

class CncView;

class CncDoc {
public:
    bool IsModified() const { return m_Modified; }
    void SetModifiedFlag(bool modified = true) { m_Modified = modified; }

    // The view that shows the document (there is one); null before it exists.
    void SetView(CncView* view) { m_View = view; }
    CncView* View() const { return m_View; }

    // Runs `text` (a program line or a job file name) through the view's run command:
    // directly (`direct` 1) or through the command line (0); `showLines` 0 runs the
    // lines unseen. Nothing while a job's motion is queued or running. Screen thread.
    void SubmitCommand(const std::string& text, int direct, int showLines);

    // Output `n` (1 to 128): its bit mask when on, 0 when off.
    std::uint32_t IsOutputActive(int n) const;

    // The watched folder's pickup (command 32852): moves a dropped job file and loads or
    // runs it as the folder's mode says.
    void WatchFolderPickup();

private:
    bool m_Modified = false;
    CncView* m_View = nullptr;
};
