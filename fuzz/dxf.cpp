// The DXF import on a drawing of the fuzzer's bytes. No spline converter is in the fuzz
// program's folder: a drawing that asks for one ends with the converter's warning, quickly.
#include "fuzz/import_input.h"
#include "import/dxf_to_gcode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzing::RunImport<import::CDxfToGcode>(data, size, "FUZZ.DXF");
}
