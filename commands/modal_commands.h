// Handlers of the modal commands: units (G20 to G23), distance mode (G90, G91), feed
// modes (G93, G94, G95), curve detection (G08) and the work modes (G54 to G60).
#pragma once

void CmdG08(char* text);
void CmdG20(char* text);
void CmdG21(char* text);
void CmdG22(char* text);
void CmdG23(char* text);
void CmdG54(char* text);
void CmdG55(char* text);
void CmdG56(char* text);
void CmdG57(char* text);
void CmdG58(char* text);
void CmdG59(char* text);
void CmdG60(char* text);
void CmdG90(char* text);
void CmdG91(char* text);
void CmdG93(char* text);
void CmdG94(char* text);
void CmdG95(char* text);
