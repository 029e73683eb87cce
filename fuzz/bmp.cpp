// The bitmap engraver on an image of the fuzzer's bytes: headers, scan set-up and every
// row to the end of the image, as the raster run reads them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_folder.h"
#include "import/bitmap_engrave.h"
#include "data/shared/shared_block.h"
#include "data/shared/shared_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int kMostRowSteps = 4096;
    if (size == 0) return -1;
    // The first byte picks the direction, trimming, invert and the axis's steps per unit.
    const int choice = data[0];
    const std::string path = fuzzing::WriteInput("FUZZ.BMP", data + 1, size - 1);
    static const auto block = std::make_unique<AppDriverSharedMemory>();
    Store(block.get(), shm::UnitsPerMetre, 1000.0f);
    CBitmapEngrave engraver;
    engraver.SetRasterAxes(0, 1);
    engraver.SetTrimBlanks(choice >> 2 & 1);
    engraver.SetInvert(choice >> 3 & 1);
    engraver.SetMinRunUp(0.5f);
    engraver.SetFileName(path.c_str());
    if (engraver.OpenImage(block.get()) != 0) return 0;
    ScanAxis axis;
    axis.stepsPerUnit = static_cast<float>(1 + (choice >> 4) * 100);
    if (engraver.BeginImage(block.get(), choice & 3, axis) != 0) return 0;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(engraver.RowBytes()));
    for (int step = 0; step < kMostRowSteps && engraver.GetRowNumber() <= engraver.Height(); ++step) {
        RowMoves moves;
        if (engraver.NextRow(moves) != 0) break;
        if (moves.emit) engraver.LoadRow(engraver.GetRowFilePos(), buffer.data());
    }
    return 0;
}
