// The display ring: allocation, positions, the space check and the field primitives.
#include "motion/display/display_queue.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "data/texts/texts.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/operator_services.h"

namespace {

// Stores display records as plain bytes in a ring with one write and one read position, where
// equal positions mean empty. A writer reserves the whole record, then puts its fields one after
// another, each moving the write position on; publishing that position lets the replay reach them.
// The read functions take the fields back in the same order, either at the replay's own position
// or at one the caller holds. Numbers are stored low byte first.
constexpr int kLastPosition = kDisplayQueueSize - 1;

int NextPosition(int position) { return position >= kLastPosition ? 0 : position + 1; }

// A reserved record never passes the last byte (the space check wraps it to 0 first),
// so its fields go in as whole runs; only a writer that did not reserve meets the wrap.
void PutBytes(const unsigned char* bytes, int count) {
    if (g_DisplayBuffer == nullptr) return;
    int position = g_DisplayWritePos.load(std::memory_order_relaxed);
    // The test keeps the position after the copy on a valid index. With the last index 9,999,999,
    // four bytes at 9,999,995 end on it and are copied in one run; five would end past it, so the
    // loop wraps to 0 instead.
    if (position >= 0 && count <= kLastPosition - position) {
        std::memcpy(g_DisplayBuffer + position, bytes, static_cast<std::size_t>(count));
        position += count;
    } else {
        for (int i = 0; i < count; ++i) {
            g_DisplayBuffer[position] = bytes[i];
            position = NextPosition(position);
        }
    }
    g_DisplayWritePos.store(position, std::memory_order_relaxed);
}

// Low byte first whatever the processor's own order: 0x01020304 is stored as 04 03 02 01, and
// ReadWordAt puts it together the same way.
void PutWord(std::uint32_t word) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
        static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
    PutBytes(bytes, 4);
}

std::uint32_t ReadWordAt(int& position) {
    std::uint32_t word = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        word |= std::uint32_t{ReadDisplayByteAt(position)} << shift;
    }
    return word;
}

// Used for both the size and the copy of a string, so the space reserved for it matches the bytes
// written.
std::size_t StringLength(std::string_view s) {
    return std::min<std::size_t>(s.substr(0, s.find('\0')).size(), kDisplayStringMax);
}

// Runs one read at the replay's position and hands the advanced position back.
template <class Read>
auto ReadAtReplayPosition(Read read) {
    int position = g_DisplayReadPos.load(std::memory_order_relaxed);
    auto value = read(position);
    // The release pairs with the acquire in CheckDisplaySpace: the writer sees the new read
    // position only after the bytes behind it have been read, and may then overwrite them.
    g_DisplayReadPos.store(position, std::memory_order_release);
    return value;
}

}  // namespace

void AllocDisplayQueue() {
    std::free(g_DisplayBuffer);
    g_DisplayBuffer = static_cast<unsigned char*>(std::calloc(kDisplayQueueSize, 1));
    if (g_DisplayBuffer == nullptr) {
        platform::GetOperatorPrompt().MessageBox(
            TranslateText("Error allocating display buffer."), TranslateText("Error"),
            {platform::BoxButtons::Ok, platform::BoxIcon::None, false});
    }
    ResetDisplayQueue();
    ResetDisplayValues();
}

void FreeDisplayQueue() {
    std::free(g_DisplayBuffer);
    g_DisplayBuffer = nullptr;
}

void ResetDisplayQueue() {
    // ReadDisplayRecord holds the same lock while it decodes and stores its next position. Without
    // it, a reset in between would be undone by the old record's position.
    const std::lock_guard lock(g_DisplayReadLock);
    g_DisplayReadPos.store(0, std::memory_order_release);
    g_DisplayWritePos.store(0, std::memory_order_relaxed);
    if (g_SharedMemory != nullptr) Store(g_SharedMemory, shm::DisplayPosition, 0);
}

int DisplayWritePosition() { return g_DisplayWritePos.load(std::memory_order_relaxed); }

void PublishDisplayPosition() {
    if (g_SharedMemory != nullptr) {
        Store(g_SharedMemory, shm::DisplayPosition, DisplayWritePosition());
    }
}

bool CheckDisplaySpace(int n) {
    if (g_DisplayBuffer == nullptr || n <= 0 || n >= kLastPosition) return false;
    int w = DisplayWritePosition();
    const int r = g_DisplayReadPos.load(std::memory_order_acquire);
    // A reserved record must end with the write position still on a valid index. At 9,999,990 a
    // record of 20 bytes does not fit, so with the reader at 500 the tail is cleared, the writer
    // moves to 0, and 20 < 500 accepts it.
    if (w + n > kLastPosition) {
        // Wrapping with the reader at 0 would make the positions equal: an empty ring.
        if (w < r || r == 0) return false;
        std::memset(g_DisplayBuffer + w, 0, kDisplayQueueSize - w);
        w = 0;
        g_DisplayWritePos.store(0, std::memory_order_relaxed);
    }
    // Strictly less, because filling the gap completely would make the positions equal and the
    // ring look empty. With the writer at 100 and the reader at 110, nine bytes fit and ten do
    // not. A writer at or past the reader has only the ring's end to respect, already checked
    // above.
    return w >= r || n < r - w;
}

bool ReserveDisplaySpace(int n) {
    if (CheckDisplaySpace(n)) return true;
    // Waiting cannot help without a ring, and outside a preview pass the caller is not held up.
    if (g_PreviewMode.load() == 0 || g_DisplayBuffer == nullptr) return false;
    for (int tries = 0; tries < kDisplayWaitLimit && g_AppRunning.load() != 0; ++tries) {
        g_DisplayPause();
        if (CheckDisplaySpace(n)) return true;
    }
    return false;
}

void PutDisplayByte(std::uint8_t b) { PutBytes(&b, 1); }
void PutDisplayInt(std::int32_t i) { PutWord(static_cast<std::uint32_t>(i)); }
void PutDisplayLong(std::int32_t l) { PutWord(static_cast<std::uint32_t>(l)); }
void PutDisplayFloat(float f) { PutWord(std::bit_cast<std::uint32_t>(f)); }

void PutDisplayString(std::string_view s) {
    const std::size_t length = StringLength(s);
    PutBytes(reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(length));
    PutDisplayByte(0);
}

int DisplayStringSize(std::string_view s) { return static_cast<int>(StringLength(s)) + 1; }

std::uint8_t ReadDisplayByteAt(int& position) {
    if (g_DisplayBuffer == nullptr) return 0;
    // A position outside the ring starts again at 0 rather than indexing past the buffer.
    if (position < 0 || position > kLastPosition) position = 0;
    const std::uint8_t b = g_DisplayBuffer[position];
    position = NextPosition(position);
    return b;
}

std::int32_t ReadDisplayIntAt(int& position) {
    return static_cast<std::int32_t>(ReadWordAt(position));
}

float ReadDisplayFloatAt(int& position) { return std::bit_cast<float>(ReadWordAt(position)); }

// Whole runs of bytes up to the NUL or the ring's end, not a byte at a time: the replay
// reads a text of up to 259 bytes for many of its records.
std::string ReadDisplayStringAt(int& position) {
    std::string text;
    if (g_DisplayBuffer == nullptr) return text;
    if (position < 0 || position > kLastPosition) position = 0;
    // A record's string always ends within the bound; past it the bytes are not a string.
    std::size_t left = kDisplayStringMax;
    while (left > 0) {
        // A run stops at the ring's end, so a text that crosses it takes two turns: ten characters
        // from 9,999,990, then the rest from 0.
        const std::size_t run = std::min<std::size_t>(left, static_cast<std::size_t>(kDisplayQueueSize - position));
        const unsigned char* start = g_DisplayBuffer + position;
        const auto* nul = static_cast<const unsigned char*>(std::memchr(start, 0, run));
        const std::size_t length = nul != nullptr ? static_cast<std::size_t>(nul - start) : run;
        text.append(reinterpret_cast<const char*>(start), length);
        position += static_cast<int>(length);
        if (position > kLastPosition) position = 0;
        if (nul != nullptr) {
            position = NextPosition(position);
            return text;
        }
        left -= length;
    }
    // A text of the full permitted length leaves the loop before its NUL is seen. Stepping over it
    // here keeps the next field from starting on that NUL.
    if (g_DisplayBuffer[position] == 0) position = NextPosition(position);
    return text;
}

std::uint8_t GetDisplayByte() { return ReadAtReplayPosition(ReadDisplayByteAt); }
std::int32_t GetDisplayInt() { return ReadAtReplayPosition(ReadDisplayIntAt); }
std::int32_t GetDisplayLong() { return ReadAtReplayPosition(ReadDisplayIntAt); }
float GetDisplayFloat() { return ReadAtReplayPosition(ReadDisplayFloatAt); }
std::string GetDisplayString() { return ReadAtReplayPosition(ReadDisplayStringAt); }
