// L30 to L35: the tangential knife, the rotating saw and the automatic aux output
// switched from a job.
#pragma once

void CmdL30(char* text);
void CmdL30_1(char* text);
void CmdL31(char* text);
void CmdL32(char* text);
void CmdL33(char* text);
void CmdL34(char* text);
void CmdL35(char* text);
