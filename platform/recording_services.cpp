// Recording operator services for tests.
#include "platform/recording_services.h"

#include <utility>

namespace platform {

// Each recorder guards its data with its own mutex, so code under test may call it from one thread
// while the test scripts or inspects it from another. A prompt call is logged first and then takes
// the oldest scripted reply, or the abandoned result when none is left. The log readers return
// copies, which later calls cannot change. The scoped registrar installs the services for the code
// under test, so they must outlive it.
void RecordingOperatorPrompt::QueueAnswer(BoxAnswer answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(answer);
}

void RecordingOperatorPrompt::QueueInput(std::optional<std::string> text) {
    std::lock_guard lock(mutex_);
    inputs_.push_back(std::move(text));
}

BoxAnswer RecordingOperatorPrompt::MessageBox(std::string_view text, std::string_view caption,
                                              BoxStyle style) {
    std::lock_guard lock(mutex_);
    // Logged before the queue is looked at, so a box nobody scripted still shows up in Boxes().
    boxes_.push_back({std::string(text), std::string(caption), style});
    if (answers_.empty()) {
        return AbandonedAnswer(style.buttons);
    }
    const BoxAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::optional<std::string> RecordingOperatorPrompt::InputText(std::string_view prompt,
                                                              std::string_view defaultValue) {
    std::lock_guard lock(mutex_);
    inputCalls_.push_back({std::string(prompt), std::string(defaultValue)});
    if (inputs_.empty()) {
        return std::nullopt;
    }
    // A queued nullopt is a scripted Cancel; it is used up like any text.
    std::optional<std::string> text = std::move(inputs_.front());
    inputs_.pop_front();
    return text;
}

std::vector<RecordingOperatorPrompt::Box> RecordingOperatorPrompt::Boxes() const {
    std::lock_guard lock(mutex_);
    return boxes_;
}

std::vector<RecordingOperatorPrompt::Input> RecordingOperatorPrompt::Inputs() const {
    std::lock_guard lock(mutex_);
    return inputCalls_;
}

bool RecordingViewPost::Post(uint32_t message, intptr_t wParam, intptr_t lParam) {
    {
        std::lock_guard lock(mutex_);
        messages_.push_back({message, wParam, lParam});
    }
    // Notified after the lock is released, so a woken waiter can take the mutex at once.
    posted_.notify_all();
    return true;
}

std::vector<RecordingViewPost::Message> RecordingViewPost::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

bool RecordingViewPost::WaitForCount(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so messages posted earlier count too; false means
    // the count was still short at the limit.
    return posted_.wait_for(lock, limit, [&] { return messages_.size() >= count; });
}

void RecordingLauncher::SetResult(bool result) {
    std::lock_guard lock(mutex_);
    result_ = result;
}

bool RecordingLauncher::Start(std::string_view program, const std::vector<std::string>& args,
                              std::string_view folder) {
    std::lock_guard lock(mutex_);
    launches_.push_back({std::string(program), args, std::string(folder)});
    return result_;
}

std::vector<RecordingLauncher::Launch> RecordingLauncher::Launches() const {
    std::lock_guard lock(mutex_);
    return launches_;
}

ScopedOperatorServices::ScopedOperatorServices(OperatorPrompt* prompt, ViewPost* view,
                                               Launcher* launcher) {
    SetOperatorPrompt(prompt);
    SetViewPost(view);
    SetLauncher(launcher);
}

ScopedOperatorServices::~ScopedOperatorServices() {
    SetOperatorPrompt(nullptr);
    SetViewPost(nullptr);
    SetLauncher(nullptr);
}

}  // namespace platform
