// The engraver's rows: reading the next row that holds a pixel to burn, trimming its
// blank ends and placing it, one row behind, so each row's far end can meet the next
// row's and the rapid between them moves the cross axis alone.
#include <algorithm>
#include <cstring>

#include "import/bitmap_engrave.h"

namespace {
constexpr int kErrorInvalidHeader = 26;
}  // namespace

// Reads rows until one holds a pixel to burn; `last` once the image has no row left.
bool CBitmapEngrave::FindRow(std::uint8_t blank, bool& last, int& error) {
    const bool trims = trimBlanks != 0 && pixelsPerByte == 8;
    for (;;) {
        if (rowCount >= height) {
            last = true;
            return true;
        }
        current.filePos = nextRowPos;
        if (!LoadRow(nextRowPos, currentRow.data())) {
            error = kErrorInvalidHeader;
            return false;
        }
        nextRowPos += rowBytes;
        current.leadBlank = current.trailBlank = 0;
        if (trims) {
            const std::uint8_t* first = currentRow.data();
            const std::uint8_t* end = first + lastByte + 1;
            const std::uint8_t* marked = std::find_if(first, end, [blank](std::uint8_t b) { return b != blank; });
            if (marked == end) {
                ++rowCount;
                continue;
            }
            const std::uint8_t* lastMarked =
                std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first),
                             [blank](std::uint8_t b) { return b != blank; })
                    .base() - 1;
            current.leadBlank = static_cast<int>(marked - first);
            current.trailBlank = static_cast<int>(end - 1 - lastMarked);
        }
        if (started == 0) {
            if (activeDirection == 0 || activeDirection == 1) {
                current.leadBlank = 0;
            } else {
                current.trailBlank = 0;
            }
        }
        return true;
    }
}

void CBitmapEngrave::PlaceRow(RasterRow& row) const {
    const double minimum = activeMinRunUp;
    row.start = (row.leadBlank * pixelsPerByte / pixelsPerUnit - minimum) * scanSign + scanOrigin;
    const double far = row.trailBlank == 0
                           ? width / pixelsPerUnit
                           : (lastByte - row.trailBlank + 1) * pixelsPerByte / pixelsPerUnit;
    row.end = (far + minimum) * scanSign + scanOrigin;
    row.cross = rowCount / rowsPerUnit * crossSign + crossOrigin;
}

// The previous row's moves: forward rows end, backward rows start, at the farther of
// their own and the current row's end on that side.
void CBitmapEngrave::JoinRows(bool last, RowMoves& moves) {
    const bool scansUp = activeDirection == 0 || activeDirection == 1;
    moves.cross = previous.cross;
    if (previous.direction == raster::kRowForward) {
        moves.from = previous.start;
        moves.to = last ? previous.end
                        : (scansUp ? std::max(previous.end, current.end) : std::min(previous.end, current.end));
        current.end = moves.to;
        if (!last) current.trailBlank = previous.trailBlank = std::min(previous.trailBlank, current.trailBlank);
    } else if (previous.direction == raster::kRowBackward) {
        moves.from = previous.end;
        moves.to = last ? previous.start
                        : (scansUp ? std::min(previous.start, current.start) : std::max(previous.start, current.start));
        current.start = moves.to;
        if (!last) current.leadBlank = previous.leadBlank = std::min(previous.leadBlank, current.leadBlank);
    }
}

int CBitmapEngrave::NextRow(RowMoves& moves) {
    moves = RowMoves{};
    previous = current;
    previousRow.swap(currentRow);
    const std::uint8_t blank = burnSetBits == 1 ? 0x00 : 0xFF;
    bool last = false;
    int error = 0;
    if (!FindRow(blank, last, error)) return error;
    PlaceRow(current);
    current.direction = parity + 1;
    JoinRows(last, moves);
    ++rowCount;
    parity ^= 1;
    if (started == 0) {
        started = 1;
        return 0;
    }
    moves.emit = previous.direction != 0;
    return 0;
}
