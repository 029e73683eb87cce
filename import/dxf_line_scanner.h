// The DXF reader's view of a drawing: a text file read one line at a time and compared
// with fixed words, never parsed into group-code pairs.
//
// A search reads forward until a line equals one of its words; the value of a code is
// the line after it, by position. Raw searches compare the line as it stands (only a
// trailing CR dropped, so a copy with CR LF line ends reads the same); stripped searches
// first take the blanks off both ends.
//
// The scanner reads the file through a buffer of its own, so remembering a position and
// going back to it (a polyline looks ahead for its extrusion) costs no system call.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace import {

class DxfLineScanner {
public:
    explicit DxfLineScanner(FILE* file);
    DxfLineScanner(const DxfLineScanner&) = delete;
    DxfLineScanner& operator=(const DxfLineScanner&) = delete;

    // The next line without its line end and a trailing CR; false at the end of the file.
    bool ReadTextLine();
    // The next line with blanks stripped from both ends.
    bool ReadStripped();
    // The next line with its leading blanks stripped (layer names keep trailing ones).
    bool ReadLeftStripped();

    // Reads until a line equals one of `words`; the index of the word met, or -1 at the
    // end of the file.
    int FindRaw(std::initializer_list<std::string_view> words);
    int FindStripped(std::initializer_list<std::string_view> words);

    // The next line as a single-precision number, read as the C library reads it
    // (leading blanks skipped, no number gives 0); false at the end of the file.
    bool ReadNumber(float& value);

    // The last line read, as the last read left it.
    const std::string& Line() const { return line_; }

    // The file position of the next line, and a return to such a position.
    long Tell() const { return bufferStart_ + static_cast<long>(next_); }
    void Seek(long position);

private:
    bool Read(bool stripLeft, bool stripRight);
    // More of the file behind what is left in the buffer; false at its end.
    bool Refill();

    FILE* file_;
    std::vector<char> buffer_;
    long bufferStart_ = 0;  // file position of buffer_[0]
    size_t next_ = 0;       // start of the next line in the buffer
    size_t filled_ = 0;     // bytes of the buffer read from the file
    bool atEnd_ = false;
    std::string line_;
};

}  // namespace import
