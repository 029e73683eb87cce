// Small .bmp files written byte by byte for the engraver's tests: rows given as text in
// the order the file stores them ('X' a pixel to burn, '.' none, for 1 bit; a grey value
// per pixel for 8 bits).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bmptest {

struct Image {
    int bits = 1;
    std::vector<std::string> rows;   // 1 bit: 'X' burns
    std::vector<std::vector<int>> grey;  // 8 bits: one value per pixel
    // The first palette entry white: a set bit burns; else a clear bit does.
    bool whiteFirst = true;
    int xPixelsPerMetre = 10'000;
    int yPixelsPerMetre = 10'000;
    bool topRowFirst = false;
    // Bytes cut off the end of the file.
    int cutBytes = 0;
    // The information header's own size (40, or 108 and 124 for the later headers, whose
    // further fields are written as zeros) and its compression field.
    int infoBytes = 40;
    int compression = 0;
};

inline void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}
inline void Put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

inline int Width(const Image& image) {
    if (image.bits == 1) return image.rows.empty() ? 0 : static_cast<int>(image.rows[0].size());
    return image.grey.empty() ? 0 : static_cast<int>(image.grey[0].size());
}
inline int Height(const Image& image) {
    return static_cast<int>(image.bits == 1 ? image.rows.size() : image.grey.size());
}
inline int RowBytes(const Image& image) { return (image.bits * Width(image) + 31) / 32 * 4; }

// The stored bytes of row `r`, padded.
inline std::string RowData(const Image& image, int r) {
    std::string row(static_cast<std::size_t>(RowBytes(image)), '\0');
    const int width = Width(image);
    for (int x = 0; x < width; ++x) {
        if (image.bits == 8) {
            row[static_cast<std::size_t>(x)] = static_cast<char>(image.grey[r][x]);
            continue;
        }
        const bool burn = image.rows[r][x] == 'X';
        if (burn == image.whiteFirst) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    }
    return row;
}

inline std::string Bytes(const Image& image) {
    const int paletteEntries = image.bits == 1 ? 2 : 256;
    const std::uint32_t dataOffset = 14 + static_cast<std::uint32_t>(image.infoBytes) + 4 * paletteEntries;
    const int height = Height(image);
    const std::uint32_t size = dataOffset + static_cast<std::uint32_t>(RowBytes(image) * height);
    std::string out = "BM";
    Put32(out, size);
    Put32(out, 0);
    Put32(out, dataOffset);
    Put32(out, static_cast<std::uint32_t>(image.infoBytes));
    Put32(out, static_cast<std::uint32_t>(Width(image)));
    Put32(out, static_cast<std::uint32_t>(image.topRowFirst ? -height : height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint16_t>(image.bits));
    Put32(out, static_cast<std::uint32_t>(image.compression));
    Put32(out, static_cast<std::uint32_t>(RowBytes(image) * height));
    Put32(out, static_cast<std::uint32_t>(image.xPixelsPerMetre));
    Put32(out, static_cast<std::uint32_t>(image.yPixelsPerMetre));
    Put32(out, 0);
    Put32(out, 0);
    out.resize(out.size() + static_cast<std::size_t>(image.infoBytes - 40), '\0');
    for (int i = 0; i < paletteEntries; ++i) {
        const int level = image.bits == 8 ? i : (i == 0) == image.whiteFirst ? 255 : 0;
        for (int c = 0; c < 3; ++c) out += static_cast<char>(level);
        out += '\0';
    }
    for (int r = 0; r < height; ++r) out += RowData(image, r);
    out.resize(out.size() - static_cast<std::size_t>(image.cutBytes));
    return out;
}

}  // namespace bmptest
