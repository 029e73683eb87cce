// Commands cut from a plot, and the coordinate scanners of the HPGL reader.
#include "import/hpgl_scanner.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/c_numbers.h"

namespace import {
namespace {

// Cuts a plot's characters into command texts and scans numbers out of them. Next looks at the
// first character and hands over to one of three readers: for a device escape, for a two-letter
// command, or for text that starts neither. They look ahead through Get, Peek and Unget, which
// share a small stack of returned characters. Two facts outlive a command: whether it ended at a
// semicolon, and the label terminator set by the last DT. HpglParameters and HpglCursor need only
// a finished command's text, not the file.
constexpr int kEndOfText = 0x03;
constexpr int kEscape = 0x1B;
constexpr size_t kLetters = 2;

bool IsNumberChar(char ch) { return (ch >= '0' && ch <= '9') || ch == '-' || ch == '.'; }

bool IsLetter(int ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

char Upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

bool IsCommand(const std::string& command, const char* letters) {
    return Upper(command[0]) == letters[0] && Upper(command[1]) == letters[1];
}

bool IsSeparator(char ch) { return ch == ',' || ch == ' ' || ch == '\t' || ch == '\r'; }

}  // namespace

int HpglCommandReader::Raw() {
    // Returned characters come back last in, first out, so of two characters the one that stands
    // earlier in the plot must be returned last.
    if (pushedCount_ > 0) return pushed_[--pushedCount_];
    return std::fgetc(plot_);
}

// A CR before a line feed is dropped.
int HpglCommandReader::Get() {
    const int ch = Raw();
    if (ch != '\r') return ch;
    const int next = Raw();
    if (next == '\n') return next;
    // A lone CR is kept, and the character after it waits for the next read.
    Unget(next);
    return ch;
}

int HpglCommandReader::Peek() {
    const int ch = Get();
    Unget(ch);
    return ch;
}

void HpglCommandReader::Unget(int ch) {
    // EOF is not stored, as the next Raw asks the stream again and gets the same answer.
    if (ch != EOF && pushedCount_ < static_cast<int>(std::size(pushed_))) pushed_[pushedCount_++] = ch;
}

bool HpglCommandReader::Next(std::string& command) {
    command.clear();
    int ch = Get();
    if (afterSemicolon_) {
        while (ch == ' ' || ch == '\t') ch = Get();
    }
    afterSemicolon_ = false;
    if (ch == EOF) return false;
    command.push_back(static_cast<char>(ch));
    if (ch == kEscape) {
        ReadDeviceEscape(command);
    } else if (IsLetter(ch) && IsLetter(Peek())) {
        command.push_back(static_cast<char>(Get()));
        ReadArguments(command);
    } else {
        ReadPassedOver(command);
    }
    return true;
}

void HpglCommandReader::ReadArguments(std::string& command) {
    const bool label = IsCommand(command, "LB") || IsCommand(command, "BL");
    bool quoted = false;
    // The limit is tested before a character is taken, so nothing is lost at the cut: the rest is
    // still in the stream for Next.
    while (command.size() < kHpglMaxCommand) {
        const int ch = Get();
        if (ch == EOF) break;
        // One letter alone stays an argument; two in a row start a new command. In "PU10,20PD30"
        // the P sees D behind it, so "PU10,20" is returned. Peek has already put D back, and P
        // goes on top of it, so the next command begins with "PD".
        if (!label && !quoted && (ch == kEscape || (IsLetter(ch) && IsLetter(Peek())))) {
            Unget(ch);
            break;
        }
        command.push_back(static_cast<char>(ch));
        // Tested before labels and quotes, so an unclosed one cannot run on into the next line.
        if (ch == '\n') break;
        if (label) {
            if (ch == labelTerminator_) {
                afterSemicolon_ = true;
                break;
            }
            continue;
        }
        if (ch == '"') quoted = !quoted;
        if (!quoted && ch == ';') {
            afterSemicolon_ = true;
            break;
        }
    }
    if (IsCommand(command, "DT")) {
        // "DT#" makes "#" the terminator, while a bare "DT" or "DT;" brings ETX back.
        const char terminator = command.size() > kLetters ? command[kLetters] : ';';
        // Get delivers bytes as 0 to 255, so without the cast a terminator above 127 could turn
        // negative where char is signed and never match.
        labelTerminator_ = terminator == ';' || terminator == '\n' ? kEndOfText : static_cast<unsigned char>(terminator);
    }
}

// ESC "." and the escape's character; its parameters (digits and ";") with the ":" that
// ends them, when one does.
void HpglCommandReader::ReadDeviceEscape(std::string& command) {
    // Without the dot the piece is the escape character alone, and Next reads what follows afresh.
    if (Peek() != '.') return;
    command.push_back(static_cast<char>(Get()));
    const int name = Get();
    if (name == EOF || name == '\n') {
        // The newline goes back so that it ends a piece of its own.
        Unget(name);
        return;
    }
    command.push_back(static_cast<char>(name));
    for (int ch = Peek(); (ch >= '0' && ch <= '9') || ch == ';'; ch = Peek()) {
        command.push_back(static_cast<char>(Get()));
    }
    if (Peek() == ':') command.push_back(static_cast<char>(Get()));
}

void HpglCommandReader::ReadPassedOver(std::string& command) {
    // Starts from the character Next has already stored, so a lone newline or semicolon is a whole
    // piece.
    for (int ch = command.back(); command.size() < kHpglMaxCommand; ) {
        if (ch == '\n') return;
        if (ch == ';') {
            afterSemicolon_ = true;
            return;
        }
        ch = Get();
        if (ch == EOF) return;
        command.push_back(static_cast<char>(ch));
    }
}

std::vector<double> HpglParameters(std::string_view command) {
    std::vector<double> numbers;
    const size_t end = std::min(command.find_first_of(";\n"), command.size());
    // Keeps the start within the text when the command is shorter than its two letters, which then
    // gives no numbers.
    size_t at = std::min(kLetters, end);
    while (at < end) {
        while (at < end && IsSeparator(command[at])) ++at;
        const size_t start = at;
        while (at < end && !IsSeparator(command[at])) ++at;
        // Each run gets its own cursor, so characters left after the number are dropped: "12x"
        // counts as 12 and does not disturb the next run.
        if (at > start) numbers.push_back(HpglCursor(command.substr(start, at - start), 0).ScanNumber());
    }
    return numbers;
}

double HpglCursor::ScanNumber() {
    const size_t start = at_;
    while (at_ < text_.size() && IsNumberChar(text_[at_])) ++at_;
    if (at_ == start) return 0.0;
    const std::string run(text_.substr(start, at_ - start));
    const double value = platform::ReadCDouble(run.c_str());
    // Infinity and not-a-number become 0, so neither reaches the coordinates.
    return std::isfinite(value) ? value : 0.0;
}

// The result points into the command's own text and is valid only as long as that text is. At the
// end of the text Skip does nothing, so a last field without a stop is returned whole.
std::string_view HpglCursor::Field(std::string_view stops) {
    const size_t start = at_;
    while (at_ < text_.size() && stops.find(text_[at_]) == std::string_view::npos) ++at_;
    const std::string_view field = text_.substr(start, at_ - start);
    Skip();
    return field;
}

double ReduceSweep(double sweepDeg) {
    if (!(sweepDeg > 360.0)) return sweepDeg;
    // Works in hundred-thousandths of a degree, where a full turn is 36,000,000: 725.5 becomes
    // 72,550,000, leaves 550,000 and returns 5.5.
    return std::fmod(std::trunc(sweepDeg * 100000.0), 36000000.0) / 100000.0;
}

}  // namespace import
