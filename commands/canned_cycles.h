// Handlers of the canned cycles: drilling (G81, G82), peck drilling (G73, G83), tapping
// (G74, G84), drilling with an output around it (G81.1) and the cancel (G80).
#pragma once

namespace interp {
constexpr int kErrorDepthNotBelowRetract = 48;
}  // namespace interp

void CmdG73(char* text);
void CmdG74(char* text);
void CmdG80(char* text);
void CmdG81(char* text);
void CmdG81_1(char* text);
void CmdG82(char* text);
void CmdG83(char* text);
void CmdG84(char* text);
