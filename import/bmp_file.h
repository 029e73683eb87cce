// Reading a Windows bitmap's headers and rows: the 14-byte file header, the first 40 bytes
// of the information header and the first palette entry, which follows the information
// header at its own size (40 bytes, or 108 or 124 for the later headers), kept as the
// bytes the file holds.
//
// Our own reader, no image library: the engraver copies the raw headers into the shared
// block and reads each row from its file offset, so it needs the bytes, not a decoded
// picture.
#pragma once

#include <cstdint>
#include <cstdio>

namespace bmp {
constexpr int kFileHeaderBytes = 14;
// The information header's first 40 bytes and the first palette entry (4 bytes).
constexpr int kInfoBytes = 44;
constexpr int kPaletteEntryAt = 40;

// The fields of the two headers the engraver uses, read little-endian.
struct BmpHeaders {
    std::uint8_t file[kFileHeaderBytes];
    std::uint8_t info[kInfoBytes];
    std::uint32_t infoHeaderBytes;  // the information header's own size
    std::uint32_t compression;      // 0: rows stored as they are
    std::uint32_t dataOffset;
    std::int32_t width;
    std::int32_t height;  // negative: rows stored top row first
    std::uint16_t bitsPerPixel;
    std::int32_t xPixelsPerMetre;
    std::int32_t yPixelsPerMetre;
    // The first palette entry: blue, green, red.
    std::uint8_t palette0[3];
};

enum class HeaderResult { Ok, Short, NotBitmap };

// Reads both headers from the file's start, then the first palette entry after the
// information header. Short: the file ended before the headers or the palette entry;
// NotBitmap: the first two bytes are not "BM".
HeaderResult ReadHeaders(std::FILE* file, BmpHeaders& headers);

// Whether the engraver can take the image: an information header of at least 40 bytes,
// rows stored uncompressed, 1 or 8 bits per pixel, a width above 0, a height that is not
// 0 and stored bottom row first, and both densities above 0.
bool EngravableHeaders(const BmpHeaders& headers);

// Bytes of one stored row: bits per row rounded up to whole 32-bit words.
std::int64_t RowBytes(int bitsPerPixel, std::int64_t width);

// Reads `bytes` bytes of the row at `offset` into `row`; false when the file cannot be
// positioned there or ends before the row does.
bool ReadRowAt(std::FILE* file, std::int64_t offset, std::uint8_t* row, std::int64_t bytes);

}  // namespace bmp
