// Line grammar and number readings of the machine settings file.
//
// The float reading avoids strtod on purpose: the screen's toolkit may switch the
// process to a locale with a decimal comma, and strtod would also take hexadecimal and
// "INF" texts that a decimal reading must not.
#include "files/settings_file/machine_ini_line.h"

#include <charconv>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "interp/parser.h"

namespace {

bool IsLeadingSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether an out-of-range decimal text was too small (negative exponent) rather than too
// large.
bool IsUnderflow(const char* number) {
    const char* exponent = std::strpbrk(number, "eE");
    return exponent != nullptr && exponent[1] == '-';
}

}  // namespace

bool ReadIniPiece(std::FILE* file, char (&piece)[app::kIniLineSize]) {
    int length = 0;
    while (length < app::kIniLineSize - 1) {
        int c = std::getc(file);
        if (c == EOF) {
            break;
        }
        if (c == '\r') {
            const int next = std::getc(file);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, file);
            }
        }
        piece[length++] = static_cast<char>(c);
        if (c == '\n') {
            break;
        }
    }
    piece[length] = '\0';
    return length > 0;
}

void UpperCaseAscii(char* text) {
    for (; *text != '\0'; ++text) {
        if (*text >= 'a' && *text <= 'z') {
            *text = static_cast<char>(*text - 'a' + 'A');
        }
    }
}

void CleanIniLine(char* line) {
    for (char* c = line; *c != '\0'; ++c) {
        if (*c == '\t') {
            *c = ' ';
        }
    }
    line[std::strcspn(line, "[\n\r")] = '\0';
    TrimBlanks(line);
}

float ReadIniFloat(const char* value) {
    while (IsLeadingSpace(*value)) {
        ++value;
    }
    const bool negative = *value == '-';
    if (*value == '-' || *value == '+') {
        ++value;
    }
    if (!IsDigit(*value) && !(*value == '.' && IsDigit(value[1]))) {
        return 0.0f;
    }
    double number = 0.0;
    const auto [end, error] = std::from_chars(value, value + std::strlen(value), number);
    if (error == std::errc::result_out_of_range) {
        number = IsUnderflow(value) ? 0.0 : DBL_MAX;
    }
    if (number > FLT_MAX) {
        number = FLT_MAX;
    }
    return static_cast<float>(negative ? -number : number);
}

int ReadIniInteger(const char* value) {
    const long long number = std::strtoll(value, nullptr, 0);
    if (number > INT_MAX) {
        return INT_MAX;
    }
    if (number < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(number);
}
