// The DXF reader's view of a drawing: a text file read one line at a time and compared
// with fixed words, never parsed into group-code pairs.
//
// A search reads forward until a line equals one of its words; the value of a code is
// the line after it, by position. Raw searches compare the line as it stands (only a
// trailing CR dropped, so a copy with CR LF line ends reads the same); stripped searches
// first take the blanks off both ends.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace import {

class DxfLineScanner {
public:
    explicit DxfLineScanner(FILE* file) : file_(file) {}
    ~DxfLineScanner();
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

    long Tell() const { return std::ftell(file_); }
    void Seek(long position) { std::fseek(file_, position, SEEK_SET); }

private:
    FILE* file_;
    char* buffer_ = nullptr;
    size_t capacity_ = 0;
    std::string line_;
};

}  // namespace import
