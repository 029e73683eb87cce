// Handlers of scaling and rotation: G50 (both off), G51 (scaling), G52 and G52.1
// (rotation by an angle or along two stored positions).
#pragma once

void CmdG50(char* text);
void CmdG51(char* text);
void CmdG52(char* text);
void CmdG52_1(char* text);
