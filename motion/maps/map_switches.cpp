// The preview map switches and the switching move's mark.
#include "motion/maps/map_switches.h"

#include <algorithm>
#include <iterator>

int g_PreviewMapSwitches[motion::kPreviewMapSwitches];
int g_MapSwitchMove = 0;

void ResetMapSwitches() {
    std::fill(std::begin(g_PreviewMapSwitches), std::end(g_PreviewMapSwitches), 0);
    g_MapSwitchMove = 0;
}
