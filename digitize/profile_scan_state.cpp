// The run state of profile digitizing and the name rules its files share.
#include <cstring>

#include "data/settings/settings.h"
#include "digitize/probe_state.h"
#include "digitize/profile_scan.h"
#include "platform/c_numbers.h"
#include "platform/files.h"

namespace {

// Holds the state of a profile scan in globals whose start values serve both program start and
// reset. Lengths not yet given carry the unset marker, so scaling has to test for it. The other
// functions turn program text into file paths, words and point coordinates.
constexpr float kDefaultStepLength = 0.25f;

ProfileScan StartUpScan() {
    ProfileScan scan{};
    scan.givenX = scan.givenY = digitize::kUnset;
    scan.lift = digitize::kUnset;
    scan.stepLength = scan.lineStep = kDefaultStepLength;
    for (float& value : scan.last) value = digitize::kUnset;
    return scan;
}

}  // namespace

ProfileScan g_ProfileScan = StartUpScan();
std::string g_SectionName;
int g_SectionPending = 0;

void ResetProfileScan() {
    g_ProfileScan = StartUpScan();
    g_SectionName.clear();
    g_SectionPending = 0;
}

void ScaleProfileLengths(float factor) {
    ProfileScan& scan = g_ProfileScan;
    scan.stepLength *= factor;
    scan.lineStep *= factor;
    // Scaling the marker would turn "no lift given" into a number that looks real.
    if (scan.lift != digitize::kUnset) scan.lift *= factor;
}

std::string ProgramFolderFile(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find("..") != std::string::npos ||
        (name.size() > 1 && name[1] == ':')) {
        return {};
    }
    return platform::JoinPath(g_ProgramFolder, name);
}

std::string TakeFirstWord(char* text) {
    char* start = text + std::strspn(text, " \t,");
    const std::size_t length = std::strcspn(start, " \t,\r\n");
    std::string word(start, length);
    // Blanking instead of shifting keeps the rest of the line in place: "a.txt, 5" becomes five
    // blanks and ", 5".
    std::memset(text, ' ', static_cast<std::size_t>(start - text) + length);
    return word;
}

bool ReadThreeValues(const char* line, double& x, double& y, double& z) {
    double* values[3] = {&x, &y, &z};
    const char* at = line;
    for (int n = 0; n < 3; ++n) {
        char* end = nullptr;
        *values[n] = platform::ReadCDouble(at, &end);
        // Values read before a failure stay written: "1, 2" sets x and y, then returns false.
        if (end == at) return false;
        at = end + std::strspn(end, " \t");
        if (n < 2) {
            if (*at != ',') return false;
            ++at;
        }
    }
    return true;
}
