// The operator of a fuzz program: every box abandoned, every number input cancelled,
// every message to the screen taken, no outside program started. What the boxes and
// inputs say goes into the input's digest. Installed once for the whole process: they
// keep nothing from one input to the next, so no input sees what an earlier one showed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_digest.h"
#include "platform/operator_services.h"

namespace fuzzing {

class OperatorStandIn final : public platform::OperatorPrompt,
                              public platform::ViewPost,
                              public platform::Launcher {
public:
    platform::BoxAnswer MessageBox(std::string_view text, std::string_view caption,
                                   platform::BoxStyle style) override {
        Digest::Of().Add(text);
        Digest::Of().Add(caption);
        return platform::AbandonedAnswer(style.buttons);
    }
    std::optional<std::string> InputText(std::string_view prompt, std::string_view defaultValue) override {
        Digest::Of().Add(prompt);
        Digest::Of().Add(defaultValue);
        return std::nullopt;
    }
    bool Post(std::uint32_t message, std::intptr_t, std::intptr_t) override {
        Digest::Of().Add(std::int64_t{message});
        return true;
    }
    bool Start(std::string_view program, const std::vector<std::string>&, std::string_view) override {
        Digest::Of().Add(program);
        return false;
    }
};

// Installs the stand-in on first use; call it before every input (it costs a check).
inline void InstallOperatorStandIn() {
    static const bool installed = [] {
        static OperatorStandIn standIn;
        platform::SetOperatorPrompt(&standIn);
        platform::SetViewPost(&standIn);
        platform::SetLauncher(&standIn);
        return true;
    }();
    (void)installed;
}

}  // namespace fuzzing
