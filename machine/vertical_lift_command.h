// L53: the vertical axes rise to machine zero, then those with a work offset come down
// to one common work height.
#pragma once

void CmdL53(char* text);
