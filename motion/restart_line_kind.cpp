// ClassifyMotionLine: what kind of move a restart line makes, read from its text.
#include <cctype>
#include <cstring>
#include <string>

#include "interp/command_table.h"
#include "interp/motion_codes.h"
#include "interp/parse_text.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "motion/file_restart.h"

namespace {

// Digits, dots and blanks are in the set as well as N, so the whole lead of "N120 G1 X5" is
// skipped and "G1 X5" remains.
constexpr char kLineNumberChars[] = " N0123456789.\t\n";

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// A leading motion word in the text decides first; a line without one takes moveKind, the motion
// still in force. -1 stands for a line with nothing to classify: null, blank, a comment or another
// command.
int ClassifyMotionLine(const char* text, char /*distanceMode*/, int moveKind) {
    std::string line(text != nullptr ? text : "");
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::size_t at = line.find_first_not_of(kLineNumberChars);
    if (at == std::string::npos || interp::IsCommentChar(line[at])) return -1;
    line.erase(0, at);
    if (StartsWith(line, "L90") || StartsWith(line, "L91")) {
        const char* set = line[2] == '0' ? " L90" : " L91";
        // Erases the mode word with the blanks after it: "L91 G1 X5" becomes "G1 X5". When nothing
        // else follows, find_first_not_of gives npos, which min cuts to the line's size, so the
        // line ends up empty.
        line.erase(0, std::min(line.find_first_not_of(set), line.size()));
    }
    if (StartsWith(line, "G53")) return 0;
    if (StartsWith(line, "G1") || StartsWith(line, "G01")) return 1;
    if (StartsWith(line, "G2") || StartsWith(line, "G02")) return 2;
    if (StartsWith(line, "G3") || StartsWith(line, "G03")) return 3;
    if (StartsWith(line, "G0") || StartsWith(line, "G00")) return 0;
    if (line.empty()) return -1;
    // WordCode may report a malformed word; the line's own run reports it, not this look.
    const int error = g_LineError;
    const int code = WordCode(line.c_str(), 1);
    g_LineError = error;
    if (code != 0 && FindCommand(code) != nullptr) return -1;
    if (moveKind == interp::kCodeG1) return 1;
    if (moveKind == interp::kCodeG2) return 2;
    if (moveKind == interp::kCodeG3) return 3;
    return 0;
}
