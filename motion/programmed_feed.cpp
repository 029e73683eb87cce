// The feed word of the current line.
#include "motion/programmed_feed.h"

#include <cstring>

float g_ProgrammedFeed = 0.0f;
char g_FeedAxisMask[app::kMaxAxes] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

void ClearProgrammedFeed() {
    g_ProgrammedFeed = 0.0f;
    std::memset(g_FeedAxisMask, ' ', sizeof g_FeedAxisMask);
}
