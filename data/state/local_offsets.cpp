// The local offsets put aside.
#include "data/state/local_offsets.h"

float g_LastLocalOffset[app::kMaxAxes];

void ResetLastLocalOffset() {
    for (float& offset : g_LastLocalOffset) {
        offset = 0.0f;
    }
}
