// The tests' own ASCII STL reader.
#include "stl_reader.h"

#include <fstream>
#include <sstream>

namespace digitizetest {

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

}  // namespace digitizetest
