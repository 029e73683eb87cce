// Line reading and word searches of the DXF reader.
#include "import/dxf_line_scanner.h"

#include <cstdlib>

#include "platform/c_numbers.h"

namespace import {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

DxfLineScanner::~DxfLineScanner() { std::free(buffer_); }

bool DxfLineScanner::ReadTextLine() {
    const ssize_t length = ::getline(&buffer_, &capacity_, file_);
    if (length < 0) {
        line_.clear();
        return false;
    }
    size_t size = static_cast<size_t>(length);
    if (size > 0 && buffer_[size - 1] == '\n') --size;
    if (size > 0 && buffer_[size - 1] == '\r') --size;
    line_.assign(buffer_, size);
    return true;
}

bool DxfLineScanner::ReadStripped() {
    if (!ReadTextLine()) return false;
    size_t end = line_.size();
    while (end > 0 && IsBlank(line_[end - 1])) --end;
    size_t begin = 0;
    while (begin < end && IsBlank(line_[begin])) ++begin;
    line_ = line_.substr(begin, end - begin);
    return true;
}

bool DxfLineScanner::ReadLeftStripped() {
    if (!ReadTextLine()) return false;
    size_t begin = 0;
    while (begin < line_.size() && IsBlank(line_[begin])) ++begin;
    line_.erase(0, begin);
    return true;
}

int DxfLineScanner::FindRaw(std::initializer_list<std::string_view> words) {
    while (ReadTextLine()) {
        int index = 0;
        for (std::string_view word : words) {
            if (line_ == word) return index;
            ++index;
        }
    }
    return -1;
}

int DxfLineScanner::FindStripped(std::initializer_list<std::string_view> words) {
    while (ReadStripped()) {
        int index = 0;
        for (std::string_view word : words) {
            if (line_ == word) return index;
            ++index;
        }
    }
    return -1;
}

bool DxfLineScanner::ReadNumber(float& value) {
    if (!ReadTextLine()) return false;
    value = static_cast<float>(platform::ReadCDouble(line_.c_str()));
    return true;
}

}  // namespace import
