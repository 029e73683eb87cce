// A reader of ASCII STL written for the tests alone: it checks the file's frame and
// returns its facets, knowing nothing of the exporter's code.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace digitizetest {

using StlVertex = std::array<double, 3>;
using StlFacet = std::array<StlVertex, 3>;

struct StlFile {
    bool wellFormed = false;  // "solid ...", facets each of three vertices, "endsolid"
    std::string problem;
    std::vector<StlFacet> facets;
};

StlFile ReadStl(const std::string& path);

}  // namespace digitizetest
