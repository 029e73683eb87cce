// The one reader and writer of the user data files of the program folder (machine state,
// stored positions, tool libraries, scan settings).
//
// The files share one form: a "[Do Not Change This File]" header, a "UNIT=" line naming
// the unit the lengths are stored in, then key lines whose values are numbers or letter
// lists. Each file differs only in how its lines are cleaned and which keys it knows, so
// the differences are parameters (UserDataLineRules, LetterField tables), not copies.
#pragma once

#include <cstdio>
#include <span>
#include <string>

#include "platform/files.h"

namespace app {
constexpr char kUserDataHeader[] = "[Do Not Change This File]";
}  // namespace app

// "IN", "CM", "MM" for the unit codes; "IN" for anything else.
const char* UnitWord(int unit);
// The unit code of a word that begins with "IN", "CM" or "MM" (any case); -1 otherwise.
int UnitCode(const char* word);

// How one file's lines are cleaned before their keys are compared.
struct UserDataLineRules {
    int pieceLength;          // characters one read takes; a longer line reads as pieces
    bool keepQuotedCase;      // upper-case outside double quotes only, else the whole line
    bool tabsAsBlanks;        // a TAB counts as a blank
    bool unknownUnitIsInch;   // a "UNIT=" word that is no unit reads as inch, else ignored
};

// How a letter's value is stored and read; F is the file factor (Fw on writing, Fr on
// reading), whole numbers are truncated toward zero.
enum class LetterScale {
    None,         // as it stands
    Length,       // x F
    PerLength,    // integer count per length: / F
    WholeLength,  // integer length: x F
    WholeRead,    // float length read as a whole number (fraction dropped), then x F
};

// One letter of a letter-list line and the setting it holds: exactly one of `number`
// and `integer` is set. `format` prints the stored value ("%.3f", "%d").
struct LetterField {
    char letter;
    const char* format;
    float* number;
    int* integer;
    LetterScale scale;
};

constexpr LetterField LengthField(char letter, float* value, const char* format = "%.3f") {
    return {letter, format, value, nullptr, LetterScale::Length};
}
constexpr LetterField IntField(char letter, int* value, LetterScale scale = LetterScale::None) {
    return {letter, "%d", nullptr, value, scale};
}
constexpr LetterField FloatField(char letter, float* value, const char* format,
                                 LetterScale scale) {
    return {letter, format, value, nullptr, scale};
}

// Writes one file: each line is built with Append and ended with EndLine.
class UserDataWriter {
public:
    // `factor` is Fw, the factor from the current unit to the file's unit.
    UserDataWriter(FILE* file, float factor) : file_(file), factor_(factor) {}

    float Factor() const { return factor_; }

    // The header line and "UNIT=" with `unit` (the settings file's unit).
    void Header(int unit);
    // Appends printf-formatted text to the line being built. Formats are the program's
    // own constants; texts from files and the operator only ever go in as arguments.
    void Append(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Appends a text with its line breaks turned into blanks, so it cannot split a line.
    void AppendText(const std::string& text);
    // A whole line: `key` followed by a text.
    void TextLine(const char* key, const std::string& text);
    // Writes the line and its line break; `lineBreak` false leaves the break off.
    void EndLine(bool lineBreak = true);
    // Writes bytes as they stand.
    void Raw(const std::string& bytes);
    // `key` then every field as its letter and value, `separator` between them.
    void LetterLine(const char* key, std::span<const LetterField> fields,
                    const char* separator);
    // A length (x Fw) or, for a rotary axis, the value unscaled.
    float Stored(float value, bool rotary = false) const {
        return rotary ? value : value * factor_;
    }

    // False once a write failed.
    bool Ok() const { return ok_; }

private:
    FILE* file_;
    float factor_;
    std::string line_;
    bool ok_ = true;
};

// Reads one file line by line. Letter lists are split by the interpreter's
// ParseArguments, so the reader is for one thread at a time (start-up, or the
// user-interface thread while no job runs).
class UserDataReader {
public:
    UserDataReader(FILE* file, const UserDataLineRules& rules) : file_(file), rules_(rules) {}

    // The next line, cleaned: cut at '[' or a line break, upper-cased, trimmed. It may be
    // empty. False at the end of the file.
    bool NextCleanedLine();
    // The next cleaned line that has a key: not empty and with '='. False at the end of
    // the file.
    bool NextLine();
    // The cleaned line.
    const char* Line() const { return line_.c_str(); }
    // The text after the first '='.
    const char* Value() const { return value_; }
    // Whether the line begins with `key`, compared without case over the key's length.
    bool KeyIs(const char* key) const;

    // Fr: 1.0 until a "UNIT=" line; ReadUnit takes the unit from the current line's value.
    float Factor() const { return factor_; }
    void ReadUnit();

    // The value's leading decimal number, and its leading integer in C notation ("0x"
    // and a leading 0 honoured).
    double Number() const;
    long Integer() const;

    // Splits the value against `letters`; a letter maps to its first place in the list
    // and splitting stops at the first letter not in it. False when the value could not
    // be split (every letter then reads as absent).
    bool SplitLetters(const char* letters);
    // The text of a letter of the last split, or null when it was not given.
    const char* Letter(char letter) const;
    bool Has(char letter) const { return Letter(letter) != nullptr; }
    double LetterNumber(char letter) const;
    // Read as a decimal integer (a leading 0 is not octal); 0 when absent.
    int LetterInteger(char letter) const;
    // Every field whose letter was given takes its value, scaled by Fr.
    void ReadFields(std::span<const LetterField> fields) const;

private:
    bool ReadPiece();

    FILE* file_;
    UserDataLineRules rules_;
    std::string pending_;  // the rest of a line longer than one piece
    bool pendingValid_ = false;
    std::string line_;
    const char* value_ = "";
    float factor_ = 1.0f;
    std::string letters_;  // the letter list of the last split
    std::string split_;
};

// Copies `text` into a fixed text field of `size` bytes, cut to fit and terminated.
void CopyText(char* field, int size, const char* text);

// Opens a user data file for reading; `result` tells a missing file from one that exists
// but cannot be read.
FILE* OpenUserDataFile(const std::string& path, platform::OpenResult& result);
// The box shown for a user data file that does not exist and is about to be written
// anew: `notFoundText` (translated) and the "Creating new file" line, as a warning owned
// by no window.
void ShowUserDataFileMissing(const char* notFoundText);
// Reports a user data file that exists but cannot be read: it is left as it is and never
// written over with defaults.
void ReportUserDataFileUnreadable(const std::string& path);
// Reports a save that did not happen (the file may not be written, or writing failed) on
// the message list; the file keeps its old content.
void ReportUserDataFileNotSaved(const std::string& path);
