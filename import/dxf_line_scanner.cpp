// Line reading and word searches of the DXF reader.
#include "import/dxf_line_scanner.h"

#include <cstdlib>
#include <cstring>

#include "platform/c_numbers.h"

namespace import {
namespace {

// A small drawing fits the first chunk whole; a large one is read in ever larger chunks
// up to the largest, so neither pays for the other's buffer.
constexpr size_t kFirstChunk = 1 << 12;
// Doubling from 4096 lands exactly on 262144 after six steps. Past that size only an unfinished
// line that fills the whole buffer makes it grow.
constexpr size_t kLargestChunk = 1 << 18;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

DxfLineScanner::DxfLineScanner(FILE* file) : file_(file), buffer_(kFirstChunk) {
    bufferStart_ = file_ != nullptr ? std::ftell(file_) : 0;
    if (bufferStart_ < 0) bufferStart_ = 0;
    atEnd_ = file_ == nullptr;
}

// Moving or resizing the buffer invalidates every pointer into it, so callers must work from next_
// again afterwards.
bool DxfLineScanner::Refill() {
    if (atEnd_) return false;
    // Keep the unfinished line; grow when it fills the whole buffer, or after a read that
    // filled it, until the largest chunk.
    const bool readFull = filled_ == buffer_.size();
    // With 4096 bytes filled and the next line starting at 4000, 96 bytes move to the front,
    // bufferStart_ rises by 4000 and the doubled buffer takes up to 8096 more. Tell() gives the
    // same position before and after.
    const size_t kept = filled_ - next_;
    std::memmove(buffer_.data(), buffer_.data() + next_, kept);
    bufferStart_ += static_cast<long>(next_);
    next_ = 0;
    filled_ = kept;
    if (filled_ == buffer_.size() || (readFull && buffer_.size() < kLargestChunk)) {
        buffer_.resize(buffer_.size() * 2);
    }
    const size_t got = std::fread(buffer_.data() + filled_, 1, buffer_.size() - filled_, file_);
    filled_ += got;
    if (got == 0) atEnd_ = true;
    return got > 0;
}

void DxfLineScanner::Seek(long position) {
    // The end of the buffered bytes counts as inside, because the file itself stands there and the
    // next Refill continues from it. A position outside drops the buffer and clears atEnd_, so
    // lines can be read again after the end was met.
    if (position >= bufferStart_ && position <= bufferStart_ + static_cast<long>(filled_)) {
        next_ = static_cast<size_t>(position - bufferStart_);
        return;
    }
    std::fseek(file_, position, SEEK_SET);
    bufferStart_ = position;
    next_ = 0;
    filled_ = 0;
    atEnd_ = false;
}

bool DxfLineScanner::ReadTextLine() { return Read(false, false); }
bool DxfLineScanner::ReadStripped() { return Read(true, true); }
bool DxfLineScanner::ReadLeftStripped() { return Read(true, false); }

bool DxfLineScanner::Read(bool stripLeft, bool stripRight) {
    const char* newline = nullptr;
    for (;;) {
        // The search starts again from next_ after each refill, since the partial line has moved
        // to the front and may sit in new storage.
        newline = static_cast<const char*>(std::memchr(buffer_.data() + next_, '\n', filled_ - next_));
        if (newline != nullptr || !Refill()) break;
    }
    // A last line without a line end still counts as a line; only when nothing at all is left does
    // the read fail, with line_ empty.
    if (newline == nullptr && next_ == filled_) {
        line_.clear();
        return false;
    }
    const char* text = buffer_.data() + next_;
    size_t end = newline != nullptr ? static_cast<size_t>(newline - text) : filled_ - next_;
    next_ += newline != nullptr ? end + 1 : end;
    // The CR goes before the blanks are stripped, otherwise it would shield the blanks in front of
    // it.
    if (end > 0 && text[end - 1] == '\r') --end;
    size_t begin = 0;
    if (stripRight) {
        while (end > 0 && IsBlank(text[end - 1])) --end;
    }
    if (stripLeft) {
        while (begin < end && IsBlank(text[begin])) ++begin;
    }
    line_.assign(text + begin, end - begin);
    return true;
}

// The matching line is consumed, so the next read returns the value after it. Blanks count here: "
// 70" and "70" are different words.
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
