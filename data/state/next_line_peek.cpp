// The peek results of the job runner.
#include "data/state/next_line_peek.h"

float g_NextMoveTarget[2] = {1e8f, 1e8f};
char g_NextDistanceMode = 0;
int g_NextLineIsMotion = 1;
int g_TorchNextLineTest = 0;

void ResetNextLinePeek() {
    g_NextMoveTarget[0] = g_NextMoveTarget[1] = 1e8f;
    g_NextDistanceMode = 0;
    g_NextLineIsMotion = 1;
    g_TorchNextLineTest = 0;
}
