// L502: the material rectangle the path view draws, kept in machine coordinates.
#pragma once

struct MaterialRect {
    int shown;
    float x;
    float y;
    float width;
    float height;
};
// Written by L502 on the job thread, read by the path view; drawn only while shown with
// a positive width and height.
extern MaterialRect g_MaterialRect;

// X, Y the corner in program coordinates, W the width, H the height (each kept when
// absent); any of them shows the rectangle, none toggles it.
void CmdL502(char* text);

void ResetMaterialRect();
