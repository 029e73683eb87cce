// The process-wide message queue.
#include "data/texts/message_queue.h"

// Holds the lines behind one mutex, which each method takes for its own step alone. A Post between
// the drain's Front and Pop appends at the back, so both act on the same line.
MessageQueue g_MessageQueue;

void MessageQueue::Post(std::string_view text, uint32_t colour) {
    // The text is copied before locking, which keeps the lock short.
    CCmdDisplayMsg line{std::string(text), colour};
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
}

void MessageQueue::Front(CCmdDisplayMsg& out) {
    std::lock_guard lock(mutex_);
    if (!lines_.empty()) {
        out = lines_.front();
    }
}

void MessageQueue::Pop() {
    std::lock_guard lock(mutex_);
    if (!lines_.empty()) {
        lines_.pop_front();
    }
}

bool MessageQueue::IsEmpty() {
    std::lock_guard lock(mutex_);
    return lines_.empty();
}

void MessageQueue::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}
