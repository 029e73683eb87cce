// The number and file-name tests the digitizing dialogs share.
#pragma once

#include <string>
#include <string_view>

namespace uicore {

// A number as the digitizing dialogs take it: no letter, no punctuation other than '.'
// and '-', at most one '.'. An empty text passes; callers that need a value refuse it.
bool IsNumberText(std::string_view text);
// The text's value as the C library reads it (0 for no number).
double NumberValue(std::string_view text);
// The text after the last '.', compared without case with `extension`; false with no '.'.
bool HasExtension(std::string_view name, std::string_view extension);
// A name that goes into a command line or a generated program: a double quote or a line
// break would end the name and run the rest as commands.
bool IsSafeFileName(std::string_view name);

inline constexpr char kInvalidFileName[] = "Invalid File Name.";

// What an empty box means to a number check.
enum class EmptyIs { Refused, Kept, Zero };
enum class Bound { None, AtLeastZero, AboveZero };
// What a refused box shows again: the value it had ("%.3f"), nothing, or what was typed.
enum class Restore { Previous, Empty, Typed };

// The first refusal of a form's checks: the message (untranslated), the control to focus
// and the text it gets back.
struct FormRefusal {
    std::string message;
    int control = 0;
    Restore restore = Restore::Typed;
    std::string restoreText;
};

// Runs a form's checks in order and keeps the first refusal; once one refused, later
// checks do nothing.
class FormChecker {
public:
    bool Ok() const { return m_Refused.message.empty(); }
    const FormRefusal& Refusal() const { return m_Refused; }
    // `value` takes the text's number when it passes; an empty box that is kept leaves it.
    void Number(int control, const std::string& text, float& value, EmptyIs empty, Bound bound, const char* message,
                Restore restore = Restore::Previous);
    void Refuse(const char* message, int control, Restore restore = Restore::Typed, float previous = 0.0f);

private:
    FormRefusal m_Refused;
};

}  // namespace uicore
