// L502 and the material rectangle.
#include "machine/material_rect_commands.h"

#include "data/settings/settings_runtime.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "motion/display/display_writers.h"

// Keeps one rectangle for the path view and lets a program change it in two stages: the call with
// a text stores the argument values, and the later call without one applies them.
MaterialRect g_MaterialRect;

void CmdL502(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (ParseStageDue(text, "l502$") && ParseArguments(text, "XYWH") != nullptr) StoreArgumentValues(4);
        return;
    }
    if (IsCommandDeferred()) return;
    const float x = g_CommandValues[0];
    const float y = g_CommandValues[1];
    const float width = g_CommandValues[2];
    const float height = g_CommandValues[3];
    MaterialRect& rect = g_MaterialRect;
    // The offsets are added once, here: X10 with a local offset of 5 and a work offset of 100
    // stores 115, which later offset changes leave alone.
    if (Given(x)) rect.x = x + g_LocalOffset[0] + g_WorkOffset[0];
    if (Given(y)) rect.y = y + g_LocalOffset[1] + g_WorkOffset[1];
    if (Given(width)) rect.width = width;
    if (Given(height)) rect.height = height;
    const bool any = Given(x) || Given(y) || Given(width) || Given(height);
    rect.shown = any ? 1 : (rect.shown == 0 ? 1 : 0);
    WriteDisplayToolMarker();
}

void ResetMaterialRect() { g_MaterialRect = {}; }
