// The view's replay pass, every 20 ms on the screen's thread: the display records up to
// the one the engine runs, then the message queue into the message list.
#pragma once

#include "ui/core/view/message_list.h"
#include "ui/core/view/replay_screen.h"

class ReplayDriver {
public:
    // Panels and the list widget may be null (not made yet); the driver does not own them.
    ReplayDriver(ReplayPanels* panels, MessageListDisplay* list) : m_Sink(panels), m_Panels(panels), m_List(list) {}

    // One pass: at most kReplayBatch records (none while no record runs); when nothing
    // was pending, a pending pause is completed and the first such pass moves the start-up
    // phase from 1 to 2. Then the position panel and the message list catch up. Returns
    // the records replayed.
    int ReadDisplayQueue();

private:
    ScreenReplaySink m_Sink;
    ReplayPanels* m_Panels;
    MessageListDisplay* m_List;
};
