// L90 and L91: absolute or incremental coordinates for the moves of one line.
#pragma once

// Parse stage only: the rest of the line moves in absolute (L90) or incremental (L91)
// coordinates, whatever G90 or G91 is in force. The override ends with the line's move,
// or with the line when it holds none.
void CmdL90(char* text);
void CmdL91(char* text);
