// The bitmap reader: headers and rows of a .bmp file.
#include "import/bmp_file.h"

#include <cstring>

namespace {

// Builds the value from single bytes, so neither the machine's byte order nor the pointer's
// alignment matters. Each byte is widened to 32 bits before its shift, which lets the fourth reach
// bit 31 without signed overflow: 36 00 00 00 gives 54.
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Offsets in the file header and in the information header.
constexpr int kDataOffsetAt = 10;
constexpr int kWidthAt = 4;
constexpr int kHeightAt = 8;
constexpr int kBitsAt = 14;
constexpr int kCompressionAt = 16;
constexpr int kXDensityAt = 24;
constexpr int kYDensityAt = 28;
// The shortest information header whose fields stand where the reader takes them.
constexpr std::uint32_t kLeastInfoHeaderBytes = 40;
constexpr int kPaletteEntryBytes = 4;

}  // namespace

namespace bmp {

HeaderResult ReadHeaders(std::FILE* file, BmpHeaders& headers) {
    std::memset(&headers, 0, sizeof headers);
    if (std::fread(headers.file, 1, kFileHeaderBytes, file) != kFileHeaderBytes) return HeaderResult::Short;
    if (headers.file[0] != 'B' || headers.file[1] != 'M') return HeaderResult::NotBitmap;
    if (std::fread(headers.info, 1, kPaletteEntryAt, file) != kPaletteEntryAt) return HeaderResult::Short;
    headers.infoHeaderBytes = U32(headers.info);
    // A shorter header skips this read and still returns Ok; its palette bytes stay zero from the
    // memset, and EngravableHeaders turns it down by its size.
    if (headers.infoHeaderBytes >= kLeastInfoHeaderBytes) {
        // A 40-byte header puts the entry at 14 + 40 = 54, where the file already stands; a
        // 124-byte one puts it at 138, so the seek has to pass over the extra fields.
        const long paletteAt = kFileHeaderBytes + static_cast<long>(headers.infoHeaderBytes);
        if (std::fseek(file, paletteAt, SEEK_SET) != 0 ||
            std::fread(headers.info + kPaletteEntryAt, 1, kPaletteEntryBytes, file) != kPaletteEntryBytes) {
            return HeaderResult::Short;
        }
    }
    headers.compression = U32(headers.info + kCompressionAt);
    headers.dataOffset = U32(headers.file + kDataOffsetAt);
    headers.width = I32(headers.info + kWidthAt);
    headers.height = I32(headers.info + kHeightAt);
    headers.bitsPerPixel = U16(headers.info + kBitsAt);
    headers.xPixelsPerMetre = I32(headers.info + kXDensityAt);
    headers.yPixelsPerMetre = I32(headers.info + kYDensityAt);
    std::memcpy(headers.palette0, headers.info + kPaletteEntryAt, sizeof headers.palette0);
    return HeaderResult::Ok;
}

bool EngravableHeaders(const BmpHeaders& headers) {
    return headers.infoHeaderBytes >= kLeastInfoHeaderBytes && headers.compression == 0 &&
           (headers.bitsPerPixel == 1 || headers.bitsPerPixel == 8) && headers.width > 0 && headers.height > 0 &&
           headers.xPixelsPerMetre > 0 && headers.yPixelsPerMetre > 0;
}

// The 64-bit width makes the whole product 64-bit. At 1 bit per pixel, width 33 gives (33 + 31) /
// 32 * 4 = 8 bytes, while width 32 gives 4.
std::int64_t RowBytes(int bitsPerPixel, std::int64_t width) { return (bitsPerPixel * width + 31) / 32 * 4; }

// Seeks from the file's start on every call, so rows can be read in any order. A short read may
// leave `row` partly overwritten.
bool ReadRowAt(std::FILE* file, std::int64_t offset, std::uint8_t* row, std::int64_t bytes) {
    if (offset < 0 || std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(row, 1, static_cast<std::size_t>(bytes), file) == static_cast<std::size_t>(bytes);
}

}  // namespace bmp
