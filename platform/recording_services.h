// Operator services for tests: they answer from a script and record every call.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/operator_services.h"

namespace platform {

// Answers boxes and inputs from queued answers, in order; with none queued a box is
// answered as if abandoned and an input as cancelled. Safe from any thread.
class RecordingOperatorPrompt final : public OperatorPrompt {
public:
    struct Box {
        std::string text;
        std::string caption;
        BoxStyle style;
    };
    struct Input {
        std::string prompt;
        std::string defaultValue;
    };

    void QueueAnswer(BoxAnswer answer);
    void QueueInput(std::optional<std::string> text);

    BoxAnswer MessageBox(std::string_view text, std::string_view caption,
                         BoxStyle style) override;
    std::optional<std::string> InputText(std::string_view prompt,
                                         std::string_view defaultValue) override;

    std::vector<Box> Boxes() const;
    std::vector<Input> Inputs() const;

private:
    mutable std::mutex mutex_;
    std::deque<BoxAnswer> answers_;
    std::deque<std::optional<std::string>> inputs_;
    std::vector<Box> boxes_;
    std::vector<Input> inputCalls_;
};

// Keeps every posted message in order; commands appear as kCommandMessage posts.
class RecordingViewPost final : public ViewPost {
public:
    struct Message {
        uint32_t message;
        intptr_t wParam;
        intptr_t lParam;
        bool operator==(const Message&) const = default;
    };

    bool Post(uint32_t message, intptr_t wParam, intptr_t lParam) override;

    std::vector<Message> Messages() const;

    // Waits until at least `count` messages were posted, at most `limit`; for tests whose
    // poster is another thread.
    bool WaitForCount(size_t count, std::chrono::milliseconds limit) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable posted_;
    std::vector<Message> messages_;
};

// Records starts and starts nothing; each start reports `result` (true unless set).
class RecordingLauncher final : public Launcher {
public:
    struct Launch {
        std::string program;
        std::vector<std::string> args;
        std::string folder;
    };

    void SetResult(bool result);
    bool Start(std::string_view program, const std::vector<std::string>& args,
               std::string_view folder) override;
    std::vector<Launch> Launches() const;

private:
    mutable std::mutex mutex_;
    bool result_ = true;
    std::vector<Launch> launches_;
};

// Registers the given services for the life of a test and puts the stand-ins back
// afterwards. Any of them may be null to keep the stand-in.
class ScopedOperatorServices {
public:
    ScopedOperatorServices(OperatorPrompt* prompt, ViewPost* view, Launcher* launcher);
    ~ScopedOperatorServices();
    ScopedOperatorServices(const ScopedOperatorServices&) = delete;
    ScopedOperatorServices& operator=(const ScopedOperatorServices&) = delete;
};

}  // namespace platform
