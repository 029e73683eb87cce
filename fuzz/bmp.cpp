// The bitmap engraver on an image of the fuzzer's bytes: headers, scan set-up and every
// row to the end of the image, as the raster run reads them. The engraver and the card's
// block are made anew for every input; the image file is the only thing an input leaves,
// and every input writes its own over it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/fuzz_digest.h"
#include "fuzz/fuzz_folder.h"
#include "import/bitmap_engrave.h"
#include "data/shared/shared_block.h"
#include "data/shared/shared_fields.h"

namespace {

// One row as the raster run would move it.
void AddToDigest(int result, const RowMoves& moves) {
    fuzzing::Digest& digest = fuzzing::Digest::Of();
    if (!digest.On()) return;
    digest.Add(result);
    digest.Add(moves.emit ? 1 : 0);
    for (const double value : {moves.from, moves.to, moves.cross}) digest.Add(&value, sizeof value);
}

int Engrave(const std::uint8_t* data, std::size_t size) {
    constexpr int kMostRowSteps = 4096;
    // The first byte picks the direction, trimming, invert and the axis's steps per unit.
    const int choice = data[0];
    const std::string path = fuzzing::WriteInput("FUZZ.BMP", data + 1, size - 1);
    static const auto block = std::make_unique<AppDriverSharedMemory>();
    std::memset(block.get(), 0, sizeof *block);
    Store(block.get(), shm::UnitsPerMetre, 1000.0f);
    CBitmapEngrave engraver;
    engraver.SetRasterAxes(0, 1);
    engraver.SetTrimBlanks(choice >> 2 & 1);
    engraver.SetInvert(choice >> 3 & 1);
    engraver.SetMinRunUp(0.5f);
    engraver.SetFileName(path.c_str());
    if (engraver.OpenImage(block.get()) != 0) return 1;
    ScanAxis axis;
    axis.stepsPerUnit = static_cast<float>(1 + (choice >> 4) * 100);
    if (engraver.BeginImage(block.get(), choice & 3, axis) != 0) return 2;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(engraver.RowBytes()));
    for (int step = 0; step < kMostRowSteps && engraver.GetRowNumber() <= engraver.Height(); ++step) {
        RowMoves moves;
        const int result = engraver.NextRow(moves);
        AddToDigest(result, moves);
        if (result != 0) break;
        if (moves.emit) {
            engraver.LoadRow(engraver.GetRowFilePos(), buffer.data());
            fuzzing::Digest::Of().Add(buffer.data(), buffer.size());
        }
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return -1;
    fuzzing::Digest::Of().Add(Engrave(data, size));
    fuzzing::Digest::Of().Finish(data, size);
    return 0;
}
