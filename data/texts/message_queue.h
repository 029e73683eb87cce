// The queue of {text, colour} lines that any thread posts and the screen drains into
// its message list.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

struct CCmdDisplayMsg {
    std::string text;
    uint32_t colour;  // 0x00BBGGRR
};

// First in, first out, unbounded. Post is safe from any thread and never waits on the
// screen; Front, Pop and IsEmpty belong to the one draining thread, which copies the
// front line out, shows it without the lock, then pops it.
class MessageQueue {
public:
    void Post(std::string_view text, uint32_t colour);
    // Copies the oldest line into `out`; it stays queued. Call only when not empty.
    void Front(CCmdDisplayMsg& out);
    // Removes the oldest line; nothing when empty.
    void Pop();
    bool IsEmpty();
    // Drops every queued line.
    void Clear();

private:
    std::mutex mutex_;
    std::deque<CCmdDisplayMsg> lines_;
};

extern MessageQueue g_MessageQueue;
