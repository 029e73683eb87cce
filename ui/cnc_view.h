// The operator screen's one view. Start-up makes it empty; the screen's panels, its
// layout file and its worker threads come with the screen itself.
#pragma once

#include <QWidget>

#include <cstdint>

#include "ui/command_window.h"

class CncDoc;

class CncView : public QWidget {
    Q_OBJECT
public:
    CncView(CncDoc& document, QWidget* parent = nullptr);

    CncDoc& GetDocument() const { return m_Document; }

    // A message posted to the view (platform::ViewPost), handled on the screen's thread.
    // The view handles none of them yet; each is counted so a poster can be seen to
    // reach it.
    void HandlePostedMessage(uint32_t message, intptr_t wParam, intptr_t lParam);
    int PostedMessageCount() const { return m_PostedMessages; }

    // The command line and the message list.
    CCmdDisplay& CommandWindow() { return m_CmdDisplay; }
    // A menu command sent, not posted: handled before this returns.
    void SendCommand(int commandId);

    // Run, stop, pause and the end of a job (cnc_view_run.cpp). Screen thread only.
    // Run (32770): resumes a pause, or starts the submitted or command-line text as a job.
    void RunCommand();
    // Stop (32773): stop request 1 while a job runs (a follow-up job only once paused).
    void StopJob();
    // Pause/Resume (32774): ends a dwell wait, resumes a pause, stops a jog or pauses.
    void PauseResumeJob();
    // UM_JOB_ENDED: drops the ended job thread and runs the follow-up lParam names.
    void OnJobEnded(intptr_t wParam, intptr_t lParam);

private:
    CncDoc& m_Document;
    CCmdDisplay m_CmdDisplay;
    int m_PostedMessages = 0;
};
