// The HPGL import on a plot of the fuzzer's bytes.
#include "fuzz/import_input.h"
#include "import/hpgl_to_gcode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzing::RunImport<import::CHpglToGcode>(data, size, "FUZZ.PLT");
}
