// The laser and raster commands: L249 to L256.
#pragma once

namespace machine {
// Card command that sets the vector laser's power, pulse spacing and pulse length.
constexpr int kCommandLaserPower = 9;
constexpr int kErrorParameterOutOfRange = 33;
}  // namespace machine

void CmdL249(char* text);
void CmdL249_1(char* text);
void CmdL250(char* text);
void CmdL251(char* text);
void CmdL251_1(char* text);
void CmdL252(char* text);
void CmdL253(char* text);
void CmdL254(char* text);
void CmdL255(char* text);
void CmdL252_1(char* text);
void CmdL253_1(char* text);
void CmdL254_1(char* text);
void CmdL255_1(char* text);
void CmdL256(char* text);
