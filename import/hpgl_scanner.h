// The pieces of a plot the HPGL reader works on: commands cut from the file, and the
// numbers and pairs scanned from a command's text.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace import {

// Cuts a plot into commands. A command ends after its ";" or at the end of its line (the
// newline kept, a CR before it dropped), so a plot that writes many commands on one line
// reads as one command a line; a command that runs past 63,999 characters is cut there
// and its rest read as commands of their own. A label (LB) runs to its terminator (ETX)
// or its line's end, so its text may hold ";". Blanks before a command that follows a
// ";" on the same line are skipped.
class HpglCommandReader {
public:
    explicit HpglCommandReader(FILE* plot) : plot_(plot) {}
    // False at the end of the file.
    bool Next(std::string& command);

private:
    int Get();
    FILE* plot_;
    int pending_ = EOF;
    bool afterSemicolon_ = false;
};

constexpr size_t kHpglMaxCommand = 63999;

// A cursor over one command's text that never reads past its end; past the end it reads
// as '\0'.
class HpglCursor {
public:
    HpglCursor(std::string_view text, size_t at) : text_(text), at_(at < text.size() ? at : text.size()) {}
    char Peek(size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
    bool AtEnd() const { return at_ >= text_.size(); }
    void Skip() {
        if (at_ < text_.size()) ++at_;
    }
    // The longest run of digits, "-" and "." at the cursor, read as a decimal (an empty
    // or malformed run reads 0); the cursor moves past the run.
    double ScanNumber();
    // Scans x, skips one character (the separator), scans y; both in plotter units.
    void ReadFirstPair(double& x, double& y);
    // Skips one character, scans x, skips one character, scans y.
    void ReadNextPair(double& x, double& y);
    // The text up to the first of `stops` (or the end); the cursor moves past that stop.
    std::string_view Field(std::string_view stops);

private:
    std::string_view text_;
    size_t at_;
};

// A sweep above 360 degrees taken modulo 360 with five decimals kept; any other sweep,
// not-a-number included, as it stands.
double ReduceSweep(double sweepDeg);

}  // namespace import
