// The lines the message list got so far, taken off the queue in order.
#pragma once

#include <vector>

#include "data/texts/message_queue.h"

inline std::vector<CCmdDisplayMsg> DrainMessageLines() {
    std::vector<CCmdDisplayMsg> lines;
    while (!g_MessageQueue.IsEmpty()) {
        lines.emplace_back();
        g_MessageQueue.Front(lines.back());
        g_MessageQueue.Pop();
    }
    return lines;
}
