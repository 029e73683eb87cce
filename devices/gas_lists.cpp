// The gas console's list replies split into numbers.
#include "devices/gas_lists.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Splits a blank-separated reply into integers in the caller's arrays. Both parsers share one walk
// that cuts the text at blanks and hands each token to a lambda, which stores it and answers false
// once kGasListValues places are filled, ending the walk. The arrays need that much room, since
// their size is not checked.
constexpr int kRecordFields = 6;

// The copy supplies the terminator strtoll needs; clamping makes "3000000000" read as INT_MAX
// instead of wrapping.
int ReadInt(std::string_view token) {
    const std::string copy(token);
    const long long value = std::strtoll(copy.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Calls `take` with each blank-ended token that fits in `room` characters, until it
// answers false or the text ends; an overlong token is skipped rather than cut, since a
// cut one would read as a different number.
template <typename Take>
void WalkTokens(const char* text, std::size_t room, Take take) {
    std::string token;
    bool overlong = false;
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at != ' ') {
            if (token.size() < room) {
                token.push_back(*at);
            } else {
                overlong = true;
            }
            continue;
        }
        // An overlong token never reaches `take`, yet the walk goes on. Two blanks in a row hand
        // over an empty token, which takes a place as 0 in the number list but has too few fields
        // for a record.
        const bool more = overlong || take(std::string_view(token));
        token.clear();
        overlong = false;
        if (!more) return;
    }
}

// "12__7_" gives "12" and "7". The views point into the walk's token, so they hold only until
// `take` returns.
std::vector<std::string_view> Fields(std::string_view token) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < token.size()) {
        const std::size_t start = token.find_first_not_of('_', at);
        if (start == std::string_view::npos) break;
        const std::size_t end = token.find('_', start);
        fields.push_back(token.substr(start, end == std::string_view::npos ? token.size() - start : end - start));
        if (end == std::string_view::npos) break;
        at = end;
    }
    return fields;
}

}  // namespace

int ParseNumberList(const char* text, int* values) {
    int count = 0;
    WalkTokens(text, devices::kGasNumberTokenChars, [&](std::string_view token) {
        values[count++] = ReadInt(token);
        return count < devices::kGasListValues;
    });
    return count;
}

int ParseErrorHistory(const char* text, int* values1, int* values2, int* values3, int* values4, int* values5,
                      int* values6) {
    int* const columns[kRecordFields] = {values1, values2, values3, values4, values5, values6};
    int count = 0;
    WalkTokens(text, devices::kGasRecordTokenChars, [&](std::string_view token) {
        const std::vector<std::string_view> fields = Fields(token);
        if (fields.size() < kRecordFields) return true;
        for (int i = 0; i < kRecordFields; ++i) columns[i][count] = ReadInt(fields[static_cast<std::size_t>(i)]);
        return ++count < devices::kGasListValues;
    });
    return count;
}
