// Axis feed groups: which axes one programmed feed reaches.
#include <cstring>

#include "motion/feed_rate.h"

char g_AxisGroups[app::kMaxAxes][motion::kAxisGroupSize];
char g_FeedGroup[motion::kFeedGroupSize];
int g_AxisGroupsDefined;

namespace {

// Every axis in a group of its own; the default feed group axis 0 alone.
void SeparateAllAxes() {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        g_AxisGroups[axis][0] = static_cast<char>('0' + axis);
        g_AxisGroups[axis][1] = '\0';
    }
    std::strcpy(g_FeedGroup, "0");
}

// The digits, in slot order, of the axes whose letters occur in `text`.
void GroupDigits(const char* text, char (&group)[motion::kAxisGroupSize]) {
    int length = 0;
    for (int axis = 0; axis < app::kMaxAxes && g_AxisLetters[axis] != '\0'; ++axis) {
        if (std::strchr(text, g_AxisLetters[axis]) != nullptr) {
            group[length++] = static_cast<char>('0' + axis);
        }
    }
    group[length] = '\0';
}

}  // namespace

void MarkGroupAxes(char* mask, const char* group) {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (std::strchr(group, '0' + axis) != nullptr) mask[axis] = static_cast<char>('0' + axis);
    }
}

void SetAxisGroup(const char* text) {
    if (g_AxisGroupsDefined == 0 || std::strcmp(text, "OFF") == 0) {
        g_AxisGroupsDefined = 1;
        SeparateAllAxes();
        if (std::strcmp(text, "OFF") == 0) return;
    }
    const bool feedGroup = text[0] == 'F';
    char group[motion::kAxisGroupSize];
    GroupDigits(feedGroup ? text + 1 : text, group);
    if (feedGroup) {
        std::strcpy(g_FeedGroup, group);
        return;
    }
    for (const char* digit = group; *digit != '\0'; ++digit) {
        std::strcpy(g_AxisGroups[*digit - '0'], group);
    }
}

void ResetAxisGroups() {
    std::strcpy(g_FeedGroup, "01");
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        std::strcpy(g_AxisGroups[axis], axis < 2 ? "01" : "234567");
    }
    g_AxisGroupsDefined = 0;
}
