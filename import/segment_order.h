// Chaining of a drawing's segments in memory: each record follows the one before it where
// an end meets, the first fit in file order winning.
#pragma once

#include <vector>

#include "import/import_segment.h"

namespace import {

// The records in chained order, each marked used, a record joined by its end turned
// round. With `keepLayers` a chain never leaves its layer and a new chain stays on the
// current layer while it has records left. Records are found through an index of their
// end points, so a drawing of n segments takes about n log n, not n squared.
std::vector<ImportSegmentRecord> OrderSegments(const std::vector<ImportSegmentRecord>& records,
                                               bool keepLayers);

}  // namespace import
