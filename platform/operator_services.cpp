// Registration of the operator services, and the stand-ins used until the screen
// registers its own.
#include "platform/operator_services.h"

#include <atomic>

namespace platform {

namespace {

class AbandoningPrompt final : public OperatorPrompt {
public:
    BoxAnswer MessageBox(std::string_view, std::string_view, BoxStyle style) override {
        return AbandonedAnswer(style.buttons);
    }
    std::optional<std::string> InputText(std::string_view, std::string_view) override {
        return std::nullopt;
    }
};

class NoView final : public ViewPost {
public:
    bool Post(uint32_t, intptr_t, intptr_t) override { return false; }
};

class NoLauncher final : public Launcher {
public:
    bool Start(std::string_view, const std::vector<std::string>&, std::string_view) override {
        return false;
    }
};

// The stand-ins hold no state, so one of each serves every thread for the life of the
// process.
AbandoningPrompt g_AbandoningPrompt;
NoView g_NoView;
NoLauncher g_NoLauncher;

std::atomic<OperatorPrompt*> g_OperatorPrompt{&g_AbandoningPrompt};
std::atomic<ViewPost*> g_ViewPost{&g_NoView};
std::atomic<Launcher*> g_Launcher{&g_NoLauncher};

}  // namespace

// A box with only an OK button also yields Cancel, so an abandoned box never reads as accepted.
BoxAnswer AbandonedAnswer(BoxButtons buttons) {
    return buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Cancel;
}

bool OperatorPrompt::AskYesNo(std::string_view text, std::string_view caption, BoxIcon icon,
                              bool ownedByMainWindow) {
    // Compared with Yes alone, so an abandoned box, which answers No, gives false.
    return MessageBox(text, caption, {BoxButtons::YesNo, icon, ownedByMainWindow}) ==
           BoxAnswer::Yes;
}

void SetOperatorPrompt(OperatorPrompt* prompt) {
    g_OperatorPrompt.store(prompt != nullptr ? prompt : &g_AbandoningPrompt);
}

void SetViewPost(ViewPost* view) {
    g_ViewPost.store(view != nullptr ? view : &g_NoView);
}

void SetLauncher(Launcher* launcher) {
    g_Launcher.store(launcher != nullptr ? launcher : &g_NoLauncher);
}

OperatorPrompt& GetOperatorPrompt() {
    return *g_OperatorPrompt.load();
}

ViewPost& GetViewPost() {
    return *g_ViewPost.load();
}

Launcher& GetLauncher() {
    return *g_Launcher.load();
}

}  // namespace platform
