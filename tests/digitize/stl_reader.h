// A reader of ASCII STL written for the tests alone: it checks the file's frame and
// returns its facets, knowing nothing of the exporter's code.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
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
// Binary STL: 80-byte header, facet count, 50-byte facets; well formed when the file's
// length matches the count exactly. The normals are returned in `normals`.
StlFile ReadBinaryStl(const std::string& path, std::vector<StlVertex>* normals = nullptr);

// An edge by its two vertices exactly as written, the lesser first.
using StlEdge = std::pair<StlVertex, StlVertex>;
// The edges that only one facet holds, with how many hold each that is not two: a closed
// surface has none; a tube open at both ends has its two end rings. Vertices are matched
// bit for bit, never within a tolerance.
std::map<StlEdge, int> UnsharedEdges(const std::vector<StlFacet>& facets);

// The unshared edges of a tube along x whose two open ends are the rings at x = `endX[0]`
// and x = `endX[1]`: how many lie on those rings held by one facet each, and every other
// one, written out, which a tube closed all round has none of.
struct TubeEdges {
    int endEdges = 0;
    std::vector<std::string> stray;
};
TubeEdges OpenEdgesOfATube(const std::vector<StlFacet>& facets, const double (&endX)[2]);

}  // namespace digitizetest
