// The user data files' common reader and writer: line cleaning, units, letter lists.
#include "files/user_data/user_data_file.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "data/texts/app_object.h"
#include "data/texts/messages.h"
#include "files/settings_file/machine_ini_line.h"
#include "data/texts/texts.h"
#include "data/settings/units.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "platform/c_numbers.h"
#include "platform/operator_services.h"

namespace {

constexpr const char* kUnitWords[app::kUnitCount] = {"IN", "CM", "MM"};
// Notice 56: "Error Saving File".
constexpr int kErrorSavingFile = 56;

// A double as an int, truncated toward zero and held to the int range (a file can hold
// any number; converting one out of range would be undefined).
int Truncate(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double kLow = std::numeric_limits<int>::min();
    constexpr double kHigh = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(value), kLow, kHigh));
}

// Whole numbers are scaled in single precision, the precision of the unit factors: in
// double, a float factor's error survives the product (254 x 0.03937008f is 9.99999996,
// 10 x 25.4f is 253.999996) and truncation then loses a whole unit.
int ScaleWhole(int value, float factor) {
    const float scaled = static_cast<float>(value) * factor;
    return Truncate(scaled);
}

// A count per length divided by a factor; a zero factor (no unit) leaves it as it is.
int DivideWhole(int value, float factor) {
    if (factor == 0.0f) {
        return value;
    }
    const float scaled = static_cast<float>(value) / factor;
    return Truncate(scaled);
}

}  // namespace

const char* UnitWord(int unit) {
    return unit >= 0 && unit < app::kUnitCount ? kUnitWords[unit] : kUnitWords[0];
}

int UnitCode(const char* word) {
    for (int unit = 0; unit < app::kUnitCount; ++unit) {
        if (strncasecmp(word, kUnitWords[unit], 2) == 0) {
            return unit;
        }
    }
    return -1;
}

// ---- Writer

void UserDataWriter::Header(int unit) {
    Append("%s", app::kUserDataHeader);
    EndLine();
    Append("UNIT=%s", UnitWord(unit));
    EndLine();
}

void UserDataWriter::Append(const char* format, ...) {
    // A machine state save appends a thousand short values: each is printed once into
    // `piece`, and only a longer text is measured first and printed again.
    char piece[128];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = platform::FormatCV(piece, sizeof piece, format, copy);
    va_end(copy);
    if (length > 0 && static_cast<size_t>(length) < sizeof piece) {
        line_.append(piece, static_cast<size_t>(length));
    } else if (length > 0) {
        const size_t start = line_.size();
        line_.resize(start + static_cast<size_t>(length) + 1);
        platform::FormatCV(line_.data() + start, static_cast<size_t>(length) + 1, format, args);
        line_.resize(start + static_cast<size_t>(length));
    }
    va_end(args);
}

void UserDataWriter::AppendText(const std::string& text) {
    for (const char c : text) {
        line_ += c == '\n' || c == '\r' ? ' ' : c;
    }
}

void UserDataWriter::TextLine(const char* key, const std::string& text) {
    Append("%s", key);
    AppendText(text);
    EndLine();
}

void UserDataWriter::EndLine(bool lineBreak) {
    if (lineBreak) {
        line_ += '\n';
    }
    Raw(line_);
    line_.clear();
}

void UserDataWriter::Raw(const std::string& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        ok_ = false;
    }
}

void UserDataWriter::LetterLine(const char* key, std::span<const LetterField> fields,
                                const char* separator) {
    Append("%s", key);
    for (size_t i = 0; i < fields.size(); ++i) {
        const LetterField& field = fields[i];
        Append("%s%c", i > 0 ? separator : "", field.letter);
        if (field.number != nullptr) {
            const bool scaled = field.scale != LetterScale::None;
            Append(field.format, static_cast<double>(scaled ? *field.number * factor_
                                                             : *field.number));
        } else if (field.scale == LetterScale::PerLength) {
            Append(field.format, DivideWhole(*field.integer, factor_));
        } else if (field.scale == LetterScale::WholeLength) {
            Append(field.format, ScaleWhole(*field.integer, factor_));
        } else {
            Append(field.format, *field.integer);
        }
    }
    EndLine();
}

// ---- Reader

bool UserDataReader::ReadPiece() {
    if (!pendingValid_ && !platform::ReadLine(file_, pending_)) {
        return false;
    }
    const size_t length = std::min(pending_.size(), static_cast<size_t>(rules_.pieceLength));
    line_.assign(pending_, 0, length);
    pending_.erase(0, length);
    pendingValid_ = !pending_.empty();
    return true;
}

bool UserDataReader::NextCleanedLine() {
    if (!ReadPiece()) {
        return false;
    }
    // Cut at a NUL as well: the cleaning below reads the line as a C text, so nothing
    // after one was ever kept.
    line_.resize(std::strcspn(line_.c_str(), "[\n\r"));
    if (rules_.tabsAsBlanks) {
        std::replace(line_.begin(), line_.end(), '\t', ' ');
    }
    if (rules_.keepQuotedCase) {
        CMorvexApp::UpperCaseOutsideQuotes(line_.data());
    } else {
        UpperCaseAscii(line_.data());
    }
    TrimBlanks(line_.data());
    line_.resize(std::strlen(line_.c_str()));
    return true;
}

bool UserDataReader::NextLine() {
    while (NextCleanedLine()) {
        const size_t equals = line_.find('=');
        if (equals != std::string::npos) {
            value_ = line_.c_str() + equals + 1;
            return true;
        }
    }
    return false;
}

bool UserDataReader::KeyIs(const char* key) const {
    return strncasecmp(line_.c_str(), key, std::strlen(key)) == 0;
}

void UserDataReader::ReadUnit() {
    int unit = UnitCode(value_);
    if (unit < 0 && rules_.unknownUnitIsInch) {
        unit = app::kUnitInch;
    }
    if (unit >= 0) {
        factor_ = UnitFactor(unit, g_CurrentUnit);
    }
}

double UserDataReader::Number() const { return platform::ReadCDouble(value_); }

long UserDataReader::Integer() const { return std::strtol(value_, nullptr, 0); }

bool UserDataReader::SplitLetters(const char* letters) {
    split_ = value_;
    // A value that cannot be split is the file's fault, not the current line's.
    const int lineError = g_LineError;
    const bool split = ParseArguments(split_.data(), letters) != nullptr;
    g_LineError = lineError;
    letters_ = split ? letters : "";
    return split;
}

const char* UserDataReader::Letter(char letter) const {
    const size_t place = letters_.find(letter);
    if (letter == '\0' || place == std::string::npos ||
        place >= static_cast<size_t>(interp::kArgumentSlotCount)) {
        return nullptr;
    }
    return g_ArgumentSlots[place];
}

double UserDataReader::LetterNumber(char letter) const {
    const char* text = Letter(letter);
    return text != nullptr ? platform::ReadCDouble(text) : 0.0;
}

int UserDataReader::LetterInteger(char letter) const {
    const char* text = Letter(letter);
    return text != nullptr ? Truncate(static_cast<double>(std::strtoll(text, nullptr, 10)))
                           : 0;
}

void UserDataReader::ReadFields(std::span<const LetterField> fields) const {
    for (const LetterField& field : fields) {
        if (!Has(field.letter)) {
            continue;
        }
        switch (field.scale) {
            case LetterScale::None:
                if (field.number != nullptr) {
                    *field.number = static_cast<float>(LetterNumber(field.letter));
                } else {
                    *field.integer = LetterInteger(field.letter);
                }
                break;
            case LetterScale::Length:
                *field.number = static_cast<float>(LetterNumber(field.letter) * factor_);
                break;
            case LetterScale::WholeRead:
                *field.number = static_cast<float>(LetterInteger(field.letter)) * factor_;
                break;
            case LetterScale::PerLength:
                *field.integer = DivideWhole(LetterInteger(field.letter), factor_);
                break;
            case LetterScale::WholeLength:
                *field.integer = ScaleWhole(LetterInteger(field.letter), factor_);
                break;
        }
    }
}

// ---- Files

void CopyText(char* field, int size, const char* text) {
    if (size <= 0) {
        return;
    }
    const size_t length = std::min(std::strlen(text), static_cast<size_t>(size - 1));
    std::memcpy(field, text, length);
    field[length] = '\0';
}

FILE* OpenUserDataFile(const std::string& path, platform::OpenResult& result) {
    return OpenFileShared(path.c_str(), "rt", &result);
}

void ShowUserDataFileMissing(const char* notFoundText) {
    std::string text = TranslateText(notFoundText);
    text += '\n';
    text += TranslateText("Creating new file with default values.");
    platform::GetOperatorPrompt().MessageBox(
        text, TranslateText("Warning"),
        {platform::BoxButtons::Ok, platform::BoxIcon::Warning, false});
}

void ReportUserDataFileUnreadable(const std::string& path) {
    std::string text = path;
    text += ' ';
    text += TranslateText("Could Not Be Opened");
    text += '.';
    platform::GetOperatorPrompt().MessageBox(
        text, TranslateText("Warning"),
        {platform::BoxButtons::Ok, platform::BoxIcon::Warning, false});
}

// On the message list rather than in a box: saves run on the job thread at a job's end
// and at shut-down, where a box would hold them up.
void ReportUserDataFileNotSaved(const std::string& path) {
    ReportNotice(kErrorSavingFile, " - " + path);
}
