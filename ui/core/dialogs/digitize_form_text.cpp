// The digitizing dialogs' number and file-name tests.
#include "ui/core/dialogs/digitize_form_text.h"

#include <cctype>
#include <cstdlib>

#include "platform/c_numbers.h"

namespace uicore {

// Tests and converts the text boxes of the digitizing forms. This test looks at characters alone
// and passes an empty text, while NumberValue converts without reporting errors, so a caller needs
// both and its own rule for empty. FormChecker joins the two with a bound and keeps the first
// refusal.
bool IsNumberText(std::string_view text) {
    int dots = 0;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalpha(byte) != 0) return false;
        if (std::ispunct(byte) != 0 && c != '.' && c != '-') return false;
        if (c == '.') ++dots;
    }
    return dots <= 1;
}

// The copy gives atof the terminating null that a view need not have.
double NumberValue(std::string_view text) { return std::atof(std::string(text).c_str()); }

bool HasExtension(std::string_view name, std::string_view extension) {
    // Only the last dot counts, so "part.old.stl" has the extension stl.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view tail = name.substr(dot + 1);
    if (tail.size() != extension.size()) return false;
    for (std::size_t n = 0; n < tail.size(); ++n) {
        if (std::tolower(static_cast<unsigned char>(tail[n])) != std::tolower(static_cast<unsigned char>(extension[n]))) {
            return false;
        }
    }
    return true;
}

void FormChecker::Number(int control, const std::string& text, float& value, EmptyIs empty, Bound bound,
                         const char* message, Restore restore) {
    if (!Ok()) return;
    if (text.empty()) {
        if (empty == EmptyIs::Kept) return;
        if (empty == EmptyIs::Refused) {
            Refuse(message, control, restore, value);
            return;
        }
    }
    // An empty box reaches this line only as Zero, and that 0 must still meet the bound: AboveZero
    // refuses it.
    const double number = text.empty() ? 0.0 : NumberValue(text);
    const bool inBounds = bound == Bound::None || (bound == Bound::AtLeastZero && number >= 0.0) ||
                          (bound == Bound::AboveZero && number > 0.0);
    if (!IsNumberText(text) || !inBounds) {
        Refuse(message, control, restore, value);
        return;
    }
    // Written only after every test has passed, so a refusal above can still show the previous
    // value.
    value = static_cast<float>(number);
}

void FormChecker::Refuse(const char* message, int control, Restore restore, float previous) {
    if (!Ok()) return;
    // Ok() tells a refusal by its message, so an empty message would not count as one.
    m_Refused.message = message;
    m_Refused.control = control;
    m_Refused.restore = restore;
    if (restore == Restore::Previous) {
        char text[64];
        platform::FormatC(text, sizeof text, "%.3f", static_cast<double>(previous));
        m_Refused.restoreText = text;
    }
}

bool IsSafeFileName(std::string_view name) { return name.find_first_of("\"\r\n") == std::string_view::npos; }

}  // namespace uicore
