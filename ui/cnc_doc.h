// The document of the controller's one window: it keeps no data of its own (jobs are
// files, settings are global). Start-up makes it with the frame and the view.
#pragma once

class CncDoc {
public:
    bool IsModified() const { return m_Modified; }
    void SetModifiedFlag(bool modified = true) { m_Modified = modified; }

private:
    bool m_Modified = false;
};
