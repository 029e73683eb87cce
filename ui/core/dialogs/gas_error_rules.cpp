// The gas console error dialogs' questions and the cutting of the replies.
#include "ui/core/dialogs/gas_error_rules.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "data/settings/settings_devices.h"
#include "devices/gas_link.h"

namespace uicore {
namespace {

constexpr int kDialect1 = 1;
constexpr int kDialect3 = 3;
constexpr int kActiveErrors = 784;
constexpr int kErrorHistory = 785;
constexpr int kDialect1LastError = 3;
constexpr std::size_t kListStart = 4;
constexpr std::size_t kFrameEnd = 4;
constexpr std::size_t kCodeChars = 3;
constexpr int kDialect1CodeAt = 5;
constexpr int kDialect3CodeAt = 4;
constexpr int kTextChars = 256;

// Sends a command with no data and hands back the shared reply buffer. The last byte is set to
// zero so that the strlen calls on the reply stay inside it. The next Ask uses the same buffer, so
// a reply has to be cut before another is asked for.
const char* Ask(int command) {
    g_AutoGasData[0] = '\0';
    QueueAutoGasCommand(command);
    g_AutoGasReply[devices::kGasReplyBytes - 1] = '\0';
    return g_AutoGasReply;
}

std::string Dialect3Text(int code) {
    char text[kTextChars] = {};
    GasErrorText3(code, text);
    return text;
}

}  // namespace

// For the 13 characters ABCD12,15WXYZ the first four go, leaving 12,15WXYZ, and then the last
// four, leaving 12,15. A remainder of four or fewer is returned whole.
std::string GasListText(const char* reply) {
    const std::size_t length = std::strlen(reply);
    if (length <= kListStart) return {};
    std::string text(reply + kListStart, length - kListStart);
    if (text.size() > kFrameEnd) text.resize(text.size() - kFrameEnd);
    return text;
}

int GasReplyCode(const char* reply, int from) {
    const std::size_t length = std::strlen(reply);
    if (from < 0 || length <= static_cast<std::size_t>(from)) return 0;
    // Copying at most three characters keeps strtol from running on into digits that follow:
    // 0000012345 read from position 5 gives 123. Characters that are no number give 0.
    const std::string digits(reply + from, std::min(kCodeChars, length - static_cast<std::size_t>(from)));
    return static_cast<int>(std::strtol(digits.c_str(), nullptr, 10));
}

GasErrorLists FetchGasErrorLists() {
    GasErrorLists lists;
    // Another dialect returns before anything is sent to the console.
    if (g_AutoGasSettings.dialect != kDialect3) return lists;
    int codes[devices::kGasListValues] = {};
    const int active = ParseNumberList(GasListText(Ask(kActiveErrors)).c_str(), codes);
    for (int i = 0; i < active; ++i) {
        if (codes[i] > 0) lists.active.push_back(Dialect3Text(codes[i]));
    }
    int fields[6][devices::kGasListValues] = {};
    // The history comes back as parallel columns, one index per record. Only the first column, the
    // code, is used; the other five are there because the parser fills them.
    const int records = ParseErrorHistory(GasListText(Ask(kErrorHistory)).c_str(), fields[0], fields[1], fields[2],
                                          fields[3], fields[4], fields[5]);
    for (int i = 0; i < records; ++i) {
        if (fields[0][i] > 0) lists.history.push_back(Dialect3Text(fields[0][i]));
    }
    return lists;
}

std::optional<std::string> FetchGasLastError() {
    char text[kTextChars] = {};
    switch (g_AutoGasSettings.dialect) {
        case kDialect1:
            GasErrorText1(GasReplyCode(Ask(kDialect1LastError), kDialect1CodeAt), text);
            return std::string(text);
        // Here the code is the first one in the active error list, the same list
        // FetchGasErrorLists reads, and it starts right after the four leading characters.
        case kDialect3:
            GasErrorText3(GasReplyCode(Ask(kActiveErrors), kDialect3CodeAt), text);
            return std::string(text);
        // No value tells the caller that the dialect has no such question, which an empty text
        // would not.
        default:
            return std::nullopt;
    }
}

}  // namespace uicore
