// Handlers of the local offset commands (G92 to G92.4, L92) and the tool length commands
// (G43, G49), and the crossing of two lines of stored positions.
#pragma once

void CmdG92(char* text);
void CmdG92_1(char* text);
void CmdG92_2(char* text);
void CmdG92_3(char* text);
void CmdG92_4(char* text);
void CmdL92(char* text);
void CmdG43(char* text);
void CmdG49(char* text);

struct TableLineCrossing {
    bool found;  // false for parallel lines (x and y 0 then)
    double x;
    double y;
};

// The crossing of the line through stored positions a and b with the line through c and
// d, from their X and Y. The indexes must be ones StoredPositionIndex accepts.
TableLineCrossing IntersectTableLines(int a, int b, int c, int d);

// Whether `value`, truncated, names a loaded stored position P0 to Pn that has an X and a
// Y; its index then.
bool StoredPositionIndex(float value, int& index);
