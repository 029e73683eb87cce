// Outputs read and switched outside the motion: what a program tests, and the screen's
// output buttons, which act at once.
#pragma once

// 1 when output `output` (1 to 128) is on in the logical image, whatever its active
// level; 0 when off and for numbers out of range.
int ReadOutput(int output);

// Switches output index `index` (0-based, below the configured count) on port `port`
// (0 to 15) on or off now. The port's logical image is rebuilt from what the port shows,
// so lines the engine switched since the job side last changed the port stay as they are.
// UI thread.
void SetAuxOutputBit(int index, int port, int on);
