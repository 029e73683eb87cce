// The node grid of scan.bin as ASCII STL, in S x S tiles.
#pragma once

#include <string>

// Reads scan.bin in the program folder and writes the output name of the automatic
// digitize settings (one file, or S x S tiles named "<base>_<row>_<column>.<ext>").
// Reports a missing scan.bin or an output that cannot be created; too small a grid gives
// notice 44 and no output.
void ExportScanToStl();

// The file of tile (row, column) for `outputName` and `tiles` per side; a name without
// a folder lies in the program folder.
std::string StlTileName(const std::string& outputName, int tiles, int row, int column);
