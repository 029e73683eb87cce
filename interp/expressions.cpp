// Brace expressions: letter variables, system variables and constants with a suffix,
// and chains of parenthesised groups.
#include "interp/expressions.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "interp/macros.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "interp/system_variables.h"
#include "data/state/job_levels.h"
#include "platform/c_numbers.h"

namespace {

constexpr float kUnset = interp::kUnsetValue;
// An operand of a group, terminator included.
constexpr std::size_t kOperandSize = 24;
constexpr char kOperators[] = "+-*/";
constexpr float kSuffixLimit = 32000.0f;

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

void UpperCase(char* text) {
    for (; *text != '\0'; ++text) {
        *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
    }
}

float Checked(float value) { return std::isfinite(value) ? value : kUnset; }

// The number after the first `letter` of the current level's argument text; false when
// the letter does not occur there.
bool LetterVariable(char letter, float* value) {
    const char* arguments = g_LevelArguments[g_JobLevel];
    const char* at = static_cast<const char*>(
        std::memchr(arguments, letter, strnlen(arguments, sizeof g_LevelArguments[0])));
    if (at == nullptr) {
        return false;
    }
    char number[interp::kLineLength] = {};
    std::strncpy(number, at + 1, std::strspn(at + 1, "0123456789+-."));
    *value = static_cast<float>(platform::ReadCDouble(number));
    return true;
}

// A single letter, or a letter followed by an operator.
bool IsLetterVariable(const char* text) {
    return IsLetter(text[0]) &&
           (text[1] == '\0' || std::strchr(kOperators, text[1]) != nullptr);
}

// A system variable or, failing that, a constant of exactly `text`'s name.
float NamedValue(const char* text) {
    float value = kUnset;
    if (FindSystemVariable(text, &value)) {
        return value;
    }
    char name[interp::kLineLength];
    std::snprintf(name, sizeof name, "%s", text);
    FindConstant(name, &value);
    return value;
}

// The first operator the text holds decides the suffix; a number outside 0 < N < 32000
// leaves the value as it is.
float ApplySuffix(const char* text, float value) {
    for (const char op : std::string_view(kOperators)) {
        const char* at = std::strchr(text, op);
        if (at == nullptr) {
            continue;
        }
        const float n = static_cast<float>(platform::ReadCDouble(at + 1));
        if (!(n > 0.0f && n < kSuffixLimit)) {
            return value;
        }
        switch (op) {
            case '+': return value + n;
            case '-': return value - n;
            case '*': return value * n;
            default: return value / n;
        }
    }
    return value;
}

// Copies an operand (an optional sign, then everything up to the next operator or ')')
// into `operand`; returns the character that ended it, or null when it does not fit.
const char* ReadOperand(const char* text, char (&operand)[kOperandSize]) {
    text += std::strspn(text, " \t");
    const std::size_t sign = (*text == '+' || *text == '-') ? 1 : 0;
    const std::size_t length = sign + std::strcspn(text + sign, "+-*/)");
    if (length >= kOperandSize) {
        return nullptr;
    }
    std::memcpy(operand, text, length);
    operand[length] = '\0';
    return text + length;
}

// Whether the groups neither nest nor leave a parenthesis unmatched.
bool GroupsBalanced(const char* text) {
    bool open = false;
    for (; *text != '\0'; ++text) {
        if (*text == '(' || *text == ')') {
            if (open == (*text == '(')) {
                return false;
            }
            open = !open;
        }
    }
    return !open;
}

float Combine(float result, char op, float group) {
    switch (op) {
        case '+': return result + group;
        case '-': return result - group;
        case '*':
        case '(': return result * group;
        case '/': return group == 0.0f ? kUnset : result / group;
        default: return group;
    }
}

}  // namespace

float EvaluateOperand(const char* text) {
    char operand[interp::kLineLength];
    std::snprintf(operand, sizeof operand, "%s", text);
    TrimBlanks(operand);
    if (operand[0] == '\0') {
        return kUnset;
    }
    if (!IsLetter(operand[0])) {
        char* end = nullptr;
        const float value = static_cast<float>(platform::ReadCDouble(operand, &end));
        return end == operand ? kUnset : Checked(value);
    }
    UpperCase(operand);
    if (IsLetterVariable(operand)) {
        float value = kUnset;
        return LetterVariable(operand[0], &value) ? value : kUnset;
    }
    return NamedValue(operand);
}

float EvaluateGroup(const char* text) {
    char first[kOperandSize];
    const char* end = ReadOperand(text + 1, first);
    if (end == nullptr || *end == '\0') {
        return kUnset;
    }
    if (*end == ')') {
        return EvaluateOperand(first);
    }
    const char op = *end;
    char second[kOperandSize];
    if (ReadOperand(end + 1, second) == nullptr) {
        return kUnset;
    }
    const float a = EvaluateOperand(first);
    const float b = EvaluateOperand(second);
    if (a == kUnset || b == kUnset) {
        return kUnset;
    }
    switch (op) {
        case '+': return Checked(a + b);
        case '-': return Checked(a - b);
        case '*': return Checked(a * b);
        default: return b == 0.0f ? kUnset : Checked(a / b);
    }
}

float EvaluateGroups(const char* text) {
    if (text[0] != '(' || !GroupsBalanced(text)) {
        return kUnset;
    }
    float result = kUnset;
    char op = '\0';
    bool first = true;
    for (const char* open = text; (open = std::strchr(open, '(')) != nullptr;) {
        const float group = EvaluateGroup(open);
        if (group == kUnset) {
            return kUnset;
        }
        result = first ? group : Combine(result, op, group);
        if (result == kUnset) {
            return kUnset;
        }
        first = false;
        const char* close = std::strchr(open, ')');
        op = close[1];
        open = close + 1;
    }
    return Checked(result);
}

float EvaluateValue(char* text) {
    if (std::strchr(text, '(') != nullptr) {
        const float value = EvaluateGroups(text);
        if (value == kUnset) {
            g_LineError = interp::kErrorParameterNotSpecified;
        }
        return value;
    }
    UpperCase(text);
    float value = kUnset;
    if (IsLetterVariable(text)) {
        if (!LetterVariable(text[0], &value)) {
            g_LineError = interp::kErrorParameterNotSpecified;
            return kUnset;
        }
    } else {
        value = NamedValue(text);
    }
    if (value == kUnset) {
        return kUnset;
    }
    value = Checked(ApplySuffix(text, value));
    if (value == kUnset) {
        g_LineError = interp::kErrorParameterNotSpecified;
    }
    return value;
}
