// G5 and G5.1: a box or the number input on the operator's screen, once the machine has
// stopped at their line.
#include "commands/prompt_commands.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/texts/texts.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "data/state/registers.h"
#include "motion/run_control.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/c_numbers.h"
#include "platform/operator_services.h"

char g_PromptText[256] = {};
int g_PromptInt = 99999;
float g_PromptFloat = 99999.0f;
int g_MessageKind = 0;
int g_MessageDefault = 0;
int g_InputPromptSlot = -1;
int g_InputRegister = -1;
int g_InputAbortOnCancel = 0;

namespace {

constexpr int kNone = 99999;
constexpr int kStopByOperator = 1;

// What G5 asks, by T.
enum : int { kMessage, kAbortQuestion, kContinueQuestion, kRunQuestion, kSkipQuestion };

bool InPreview() { return g_PreviewMode.load() != 0; }

// Ints of a slot: `absent` when not given, `outside` when not within low to high.
int IntArgument(int slot, int absent, int low, int high, int outside) {
    const float value = ArgumentValue(slot);
    if (value >= interp::kUnsetValue) return absent;
    const int number = IntValue(value);
    // G5 with T7 falls outside 0 to 4 and becomes a plain message; in G5.1 a register number past
    // the last becomes -1, so no register is written.
    return number < low || number > high ? outside : number;
}

void TakePromptText(char** slots, int slot) {
    // A missing prompt empties the text instead of keeping the last one; a long one is cut at 255
    // characters.
    std::snprintf(g_PromptText, sizeof g_PromptText, "%s", slots[slot] != nullptr ? slots[slot] : "");
}

// The deferral both commands share: false when this call only stored the line.
bool ParseWhenDue(char* text, const char* prefix, const char* letters, char*** slots) {
    // The mark is asked for first: a line that comes back after its deferral is parsed at once,
    // without asking MustDeferCommand, which could put it off again.
    if (!TakeDeferredMark(text, 0) && MustDeferCommand()) {
        DeferCommand(prefix, text);
        return false;
    }
    *slots = ParseArguments(text, letters);
    return *slots != nullptr;
}

void SkipNextLine() {
    if (g_SharedMemory != nullptr) Store(g_SharedMemory, shm::ConditionResult, 1);
}

std::string MessageText() {
    // Holds the longest result: 255 characters of text, 12 for a space and an int, and 46 for a
    // space and a float near -3.4e38 with four decimals, 313 in all plus the terminator.
    char shown[320];
    if (g_PromptInt < kNone && g_PromptFloat < kNone) {
        platform::FormatC(shown, sizeof shown, "%s %d %.4f", g_PromptText, g_PromptInt, g_PromptFloat);
    } else if (g_PromptFloat < kNone) {
        platform::FormatC(shown, sizeof shown, "%s %.4f", g_PromptText, g_PromptFloat);
    } else if (g_PromptInt < kNone) {
        std::snprintf(shown, sizeof shown, "%s %d", g_PromptText, g_PromptInt);
    } else {
        std::snprintf(shown, sizeof shown, "%s", g_PromptText);
    }
    return shown;
}

void AskMessage() {
    // Indexed by g_MessageKind, so the order must follow the enum; IntArgument keeps the kind
    // within 0 to 4.
    static constexpr const char* kCaptions[] = {"Message.", "Abort?", "Continue?", "Run?", "Skip?"};
    platform::BoxStyle style;
    style.buttons = g_MessageKind == kMessage ? platform::BoxButtons::Ok : platform::BoxButtons::YesNo;
    // Anything but Yes counts as no: a "Continue?" box left in another way stops the job and a
    // "Run?" box skips the next line, while "Abort?" and "Skip?" then change nothing.
    const bool yes = platform::GetOperatorPrompt().MessageBox(MessageText(), TranslateText(kCaptions[g_MessageKind]),
                                                              style) == platform::BoxAnswer::Yes;
    switch (g_MessageKind) {
        case kAbortQuestion: if (yes) RequestStop(kStopByOperator); break;
        case kContinueQuestion: if (!yes) RequestStop(kStopByOperator); break;
        case kRunQuestion: if (!yes) SkipNextLine(); break;
        case kSkipQuestion: if (yes) SkipNextLine(); break;
        default: break;
    }
}

}  // namespace

void CmdMessage(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        char** slots = nullptr;
        if (!ParseWhenDue(text, "g05$", "TDMIF", &slots)) return;
        TakePromptText(slots, 2);
        g_MessageKind = IntArgument(0, kMessage, kMessage, kSkipQuestion, kMessage);
        g_MessageDefault = IntArgument(1, 0, INT32_MIN, INT32_MAX, 0);
        g_PromptInt = IntArgument(3, kNone, INT32_MIN, INT32_MAX, kNone);
        g_PromptFloat = ArgumentValue(4) < interp::kUnsetValue ? ArgumentValue(4) : static_cast<float>(kNone);
        return;
    }
    // When the parse stage only put the line off, the fields still hold what an earlier G5 left
    // there, and asking now would show that question.
    if (IsCommandDeferred()) return;
    if (!InPreview()) {
        AskMessage();
    } else if ((g_MessageKind == kRunQuestion || g_MessageKind == kSkipQuestion) && g_MessageDefault != 0) {
        // Nobody is asked in preview. A nonzero D means skip for both questions, so T3 D1 skips
        // the next line although a Yes in the "Run?" box would not.
        SkipNextLine();
    }
}

void CmdNumberInput(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        char** slots = nullptr;
        if (!ParseWhenDue(text, "g05.1$", "RHAM", &slots)) return;
        TakePromptText(slots, 3);
        // The execute stage uses this and the register number as array indexes, so their range is
        // settled here; -1 means no target.
        g_InputPromptSlot = IntArgument(0, -1, 0, interp::kPromptValueCount - 1, -1);
        g_InputRegister = IntArgument(1, -1, 0, machine::kRegisterCount - 1, -1);
        g_InputAbortOnCancel = IntArgument(2, 0, INT32_MIN, INT32_MAX, 0);
        return;
    }
    if (IsCommandDeferred() || InPreview()) return;
    // The screen's input accepts only a number or nothing (0); any other answer counts as
    // Cancel, never as a stale or half-read value.
    const std::optional<std::string> answer = platform::GetOperatorPrompt().InputText(g_PromptText, "");
    float value = 0.0f;
    if (!answer || !platform::ReadNumberAnswer(*answer, value)) {
        // After Cancel neither target is written; only A1 also stops the job.
        if (g_InputAbortOnCancel == 1) RequestStop(kStopByOperator);
        return;
    }
    if (g_InputPromptSlot >= 0) g_PromptValues[g_InputPromptSlot] = value;
    if (g_InputRegister >= 0) g_Registers[g_InputRegister] = value;
}

void ResetPromptCommands() {
    // These are the values the definitions above start with; change both together.
    g_PromptText[0] = '\0';
    g_PromptInt = kNone;
    g_PromptFloat = static_cast<float>(kNone);
    g_MessageKind = kMessage;
    g_MessageDefault = 0;
    g_InputPromptSlot = g_InputRegister = -1;
    g_InputAbortOnCancel = 0;
}
