// Moves the coordinate words that follow an F word in front of it.
#include "commands/feed_word_order.h"

#include <algorithm>
#include <cstring>

#include "data/settings/settings.h"
#include "interp/parse_text.h"
#include "interp/state.h"

namespace {

constexpr char kBlanks[] = " \t";
// Letters whose valued words belong to the line's motion command besides the axes.
constexpr char kCentreLetters[] = "IJKR";

bool IsAxisLetter(char c) { return c != ' ' && c != '\0' && std::strchr(g_AxisLetters, c) != nullptr; }

bool IsCoordinateLetter(char c) {
    return IsAxisLetter(c) || (c != '\0' && std::strchr(kCentreLetters, c) != nullptr);
}

// One word as ParseArguments reads it: its letter, blanks, and a value (a quoted text, a
// brace expression or a number run) or none.
struct Word {
    const char* begin = nullptr;
    const char* end = nullptr;
    bool valued = false;
};

enum class Group { kBeforeFeed, kMotion, kFeed, kStop };

// Reads the word at `*at` (blanks skipped) and says where it goes. A word after the
// first F goes to the feed when it is an F word or a bare axis letter, to the motion
// command when it is a coordinate with a value; anything else ends the scan.
Group ReadWord(const char*& at, bool feedSeen, Word& word) {
    at = interp::Skip(at, kBlanks);
    const char letter = *at;
    if (letter != 'F' && !IsCoordinateLetter(letter)) return Group::kStop;
    const char* value = interp::Skip(at + 1, kBlanks);
    word = {at, at + 1, true};
    if (*value == '"') {
        const char* close = std::strchr(value + 1, '"');
        word.end = close != nullptr ? close + 1 : value + std::strlen(value);
    } else if (*value == '{') {
        const char* close = std::strchr(value, '}');
        if (close == nullptr || close == value + 1) return Group::kStop;
        word.end = close + 1;
    } else {
        const std::size_t length = std::strspn(value, interp::kNumberChars);
        word.valued = length > 0;
        if (word.valued) word.end = value + length;
    }
    at = word.end;
    if (letter == 'F') return Group::kFeed;
    if (!feedSeen) return Group::kBeforeFeed;
    if (word.valued) return Group::kMotion;
    return IsAxisLetter(letter) ? Group::kFeed : Group::kStop;
}

// Writes the words of `text` that go to `group`, blank-separated when `spaced`.
void CopyGroup(const char* text, Group group, bool spaced, char*& out, bool& first) {
    bool feedSeen = false;
    Word word;
    for (Group found; (found = ReadWord(text, feedSeen, word)) != Group::kStop;) {
        feedSeen = feedSeen || found == Group::kFeed;
        if (found != group) continue;
        if (spaced && !first) *out++ = ' ';
        const auto length = static_cast<std::size_t>(word.end - word.begin);
        std::memcpy(out, word.begin, length);
        out += length;
        first = false;
    }
}

}  // namespace

bool MoveFeedWordsLast(char* text, std::size_t capacity) {
    // Only words after an F word move: a line without one stays as it is.
    if (std::strchr(text, 'F') == nullptr) return false;
    // Where the scan stops, and the size of what it read with one blank between words.
    const char* rest = text;
    std::size_t spacedSize = 0;
    bool feedSeen = false;
    bool moves = false;
    Word word;
    for (Group found; (found = ReadWord(rest, feedSeen, word)) != Group::kStop;) {
        feedSeen = feedSeen || found == Group::kFeed;
        moves = moves || found == Group::kMotion;
        spacedSize += static_cast<std::size_t>(word.end - word.begin) + 1;
    }
    if (!moves) return false;
    rest = interp::Skip(rest, kBlanks);
    const std::size_t restSize = std::strlen(rest);
    // Words are run together only when a line has no room for the blanks; a rest that
    // would then read as the last word's value keeps the line as written.
    char ordered[interp::kLineLength * 2];
    const bool spaced = spacedSize + restSize < std::min(capacity, sizeof ordered);
    if (!spaced && *rest != '\0' && std::strchr("0123456789+-.\"{", *rest) != nullptr) return false;

    char* out = ordered;
    bool first = true;
    for (const Group group : {Group::kBeforeFeed, Group::kMotion, Group::kFeed}) {
        CopyGroup(text, group, spaced, out, first);
    }
    if (spaced && restSize > 0) *out++ = ' ';
    std::memcpy(out, rest, restSize + 1);
    std::memcpy(text, ordered, std::strlen(ordered) + 1);
    return true;
}
