// The guarded job status text.
#include "data/texts/status_text.h"

// Keeps one string under a mutex; Get returns a copy made under the lock.
JobStatusText g_JobStatusText;

void JobStatusText::Set(std::string_view text) {
    std::lock_guard lock(mutex_);
    text_.assign(text);
}

std::string JobStatusText::Get() const {
    std::lock_guard lock(mutex_);
    return text_;
}
