// The pieces of a plot the HPGL reader works on: commands cut from the file, and the
// numbers and pairs scanned from a command's text.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace import {

// Cuts a plot into commands. A command starts at its two letters and runs to the next
// command's two letters, past its ";", or to the end of its line (the newline kept, a CR
// before it dropped), so commands written without ";" read apart. A command that runs
// past 63,999 characters is cut there and its rest read as commands of their own.
// A label (LB, BL) runs to its terminator (ETX, or the one DT names) or its line's end,
// and a quoted text (CO"...") to its closing quote, so neither is cut at letters or ";"
// inside. A device escape (ESC "." a character, and its parameters up to ":") is a piece
// of its own. Text that starts no command (a line that begins with a blank or a digit)
// is passed over to its ";" or its line's end; blanks after a ";" are skipped.
class HpglCommandReader {
public:
    explicit HpglCommandReader(FILE* plot) : plot_(plot) {}
    // False at the end of the file.
    bool Next(std::string& command);

private:
    int Raw();
    int Get();
    int Peek();
    void Unget(int ch);
    void ReadArguments(std::string& command);
    void ReadDeviceEscape(std::string& command);
    void ReadPassedOver(std::string& command);
    FILE* plot_;
    int pushed_[4] = {};
    int pushedCount_ = 0;
    bool afterSemicolon_ = false;
    int labelTerminator_ = 0x03;  // ETX until a DT names another
};

constexpr size_t kHpglMaxCommand = 63999;

// A cursor over one command's text that never reads past its end; past the end it reads
// as '\0'.
class HpglCursor {
public:
    HpglCursor(std::string_view text, size_t at) : text_(text), at_(at < text.size() ? at : text.size()) {}
    void Skip() {
        if (at_ < text_.size()) ++at_;
    }
    // The longest run of digits, "-" and "." at the cursor, read as a decimal (an empty
    // or malformed run reads 0); the cursor moves past the run.
    double ScanNumber();
    // The text up to the first of `stops` (or the end); the cursor moves past that stop.
    std::string_view Field(std::string_view stops);

private:
    std::string_view text_;
    size_t at_;
};

// The numbers after a command's two letters, up to its ";" or line end: each run of
// characters between separators ("," and blanks) is one number, read as the scanner reads
// it (a malformed run reads 0). An empty run, as between two commas or after a trailing
// one, is no number.
std::vector<double> HpglParameters(std::string_view command);

// A sweep above 360 degrees taken modulo 360 with five decimals kept; any other sweep,
// not-a-number included, as it stands.
double ReduceSweep(double sweepDeg);

}  // namespace import
