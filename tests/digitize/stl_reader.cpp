// The tests' own STL readers, ASCII and binary.
#include "stl_reader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace digitizetest {

// Turns STL files back into facets and checks how the facets' edges meet. Both readers report
// failure through the returned StlFile: wellFormed stays false until the last check has passed,
// and facets read before a failure remain in the result, so wellFormed has to be looked at first.
// UnsharedEdges counts the facets on each edge, and OpenEdgesOfATube sorts what it leaves into end
// rings and strays.
StlFile ReadStl(const std::string& path) {
    StlFile file;
    std::ifstream in(path);
    if (!in) {
        file.problem = "cannot open " + path;
        return file;
    }
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    size_t at = 0;
    // Moves on only when the word matches, so after a failure the problem gives the index of the
    // first word that did not fit.
    auto expect = [&](const std::string& word) {
        if (at < words.size() && words[at] == word) {
            ++at;
            return true;
        }
        file.problem = "expected '" + word + "' at word " + std::to_string(at);
        return false;
    };
    if (!expect("solid")) return file;
    if (at < words.size() && words[at] != "facet" && words[at] != "endsolid") ++at;  // the solid's name
    while (at < words.size() && words[at] == "facet") {
        ++at;
        if (!expect("normal")) return file;
        // The normal's three words are skipped unread. This may step past the last word, which the
        // bound test in the next expect catches.
        at += 3;
        if (!expect("outer") || !expect("loop")) return file;
        StlFacet facet{};
        for (StlVertex& v : facet) {
            if (!expect("vertex")) return file;
            for (double& value : v) {
                if (at >= words.size()) return file;
                std::istringstream number(words[at++]);
                if (!(number >> value)) {
                    file.problem = "not a number: " + words[at - 1];
                    return file;
                }
            }
        }
        if (!expect("endloop") || !expect("endfacet")) return file;
        file.facets.push_back(facet);
    }
    if (!expect("endsolid")) return file;
    file.wellFormed = at == words.size();
    if (!file.wellFormed) file.problem = "words after endsolid";
    return file;
}

StlFile ReadBinaryStl(const std::string& path, std::vector<StlVertex>* normals) {
    StlFile file;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 84) {
        file.problem = "shorter than the header";
        return file;
    }
    const std::uint32_t count = static_cast<std::uint32_t>(bytes[80]) | static_cast<std::uint32_t>(bytes[81]) << 8 |
                                static_cast<std::uint32_t>(bytes[82]) << 16 | static_cast<std::uint32_t>(bytes[83]) << 24;
    // 84 is the 80-byte header plus the 4-byte count. The exact match keeps every read below
    // inside the buffer, and widening the count first keeps the product from wrapping at 32 bits.
    if (bytes.size() != 84 + 50 * static_cast<std::size_t>(count)) {
        file.problem = "length does not match the facet count";
        return file;
    }
    auto value = [&](std::size_t at) {
        std::uint32_t word = static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                             static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                             static_cast<std::uint32_t>(bytes[at + 3]) << 24;
        float f;
        std::memcpy(&f, &word, sizeof f);
        return static_cast<double>(f);
    };
    for (std::uint32_t n = 0; n < count; ++n) {
        const std::size_t at = 84 + 50 * static_cast<std::size_t>(n);
        if (normals != nullptr) normals->push_back({value(at), value(at + 4), value(at + 8)});
        StlFacet facet;
        for (int v = 0; v < 3; ++v) {
            // The normal fills the first 12 bytes and each vertex the next 12: for facet 1, at is
            // 134 and its vertex 2 starts at 170.
            const std::size_t base = at + 12 + 12 * static_cast<std::size_t>(v);
            facet[static_cast<std::size_t>(v)] = {value(base), value(base + 4), value(base + 8)};
        }
        if (bytes[at + 48] != 0 || bytes[at + 49] != 0) {
            file.problem = "attribute word not 0";
            return file;
        }
        file.facets.push_back(facet);
    }
    file.wellFormed = true;
    return file;
}

std::map<StlEdge, int> UnsharedEdges(const std::vector<StlFacet>& facets) {
    std::map<StlEdge, int> edges;
    for (const StlFacet& facet : facets) {
        for (std::size_t k = 0; k < 3; ++k) {
            StlVertex a = facet[k];
            StlVertex b = facet[(k + 1) % 3];
            // Neighbouring facets may run along an edge in opposite directions; ordering the ends
            // gives both the same key.
            if (b < a) std::swap(a, b);
            ++edges[{a, b}];
        }
    }
    // Edges held by three or more facets stay too. Two triangles sharing a diagonal leave four
    // edges, each with count 1.
    std::erase_if(edges, [](const auto& edge) { return edge.second == 2; });
    return edges;
}

TubeEdges OpenEdgesOfATube(const std::vector<StlFacet>& facets, const double (&endX)[2]) {
    TubeEdges open;
    for (const auto& [edge, holders] : UnsharedEdges(facets)) {
        // Both ends must lie on the same ring, compared exactly; an edge running from one ring to
        // the other is a stray.
        const bool onAnEnd = (edge.first[0] == endX[0] && edge.second[0] == endX[0]) ||
                             (edge.first[0] == endX[1] && edge.second[0] == endX[1]);
        if (onAnEnd && holders == 1) {
            ++open.endEdges;
            continue;
        }
        std::ostringstream text;
        // 17 significant digits tell any two different doubles apart, so near misses show in the
        // text.
        text.precision(17);
        text << "(" << edge.first[0] << ", " << edge.first[1] << ", " << edge.first[2] << ") to (" << edge.second[0]
             << ", " << edge.second[1] << ", " << edge.second[2] << ") held by " << holders;
        open.stray.push_back(text.str());
    }
    return open;
}

}  // namespace digitizetest
