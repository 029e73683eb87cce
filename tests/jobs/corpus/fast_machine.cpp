// The fast machine's axis lines over the sample's.
#include "fast_machine.h"

#include <sstream>

namespace corpustest {
namespace {

// Each axis's AXISSPEC= line and the AXISVEL= line after it.
struct FastAxis {
    const char* axisLine;
    const char* velocity;
};
// Indexed by the digit after P, so the rows must stay in axis order.
constexpr FastAxis kFastAxes[] = {
    {"AXISSPEC=P0 R200 A180000 F180000", "AXISVEL=R21000 F6000 C60"},
    {"AXISSPEC=P1 R200 A180000 F180000", "AXISVEL=R21000 F6000 C60"},
    {"AXISSPEC=P2 R400 A180000 F180000 T3", "AXISVEL=R9000 F3000 C30"},
};

}  // namespace

std::string FastMachineIni(const std::string& sampleText, int& replaced) {
    std::istringstream in(sampleText);
    std::string out;
    int axis = -1;
    replaced = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("AXISSPEC=", 0) == 0) {
            // The prefix takes 9 characters and P is at index 9, so "AXISSPEC=P2 R..." gives 2; a
            // line too short for a digit gives -1 and stays as it is.
            axis = line.size() > 10 ? line[10] - '0' : -1;
            if (axis >= 0 && axis < 3) {
                line = kFastAxes[axis].axisLine;
                ++replaced;
            }
        } else if (line.rfind("AXISVEL=", 0) == 0 && axis >= 0 && axis < 3) {
            // An AXISVEL= line names no axis: it belongs to the last AXISSPEC= seen, and one
            // before any is kept.
            line = kFastAxes[axis].velocity;
            ++replaced;
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace corpustest
