// L600 to L621: the compensation maps switched in and out of effect from a program, the
// axis tables recorded point by point and the surface map's heights stored.
#pragma once

namespace machine {
constexpr int kErrorAxisNotMapped = 53;
constexpr int kErrorAxisMappingOff = 54;
constexpr int kErrorAxisMappingRunning = 65;
constexpr int kErrorNoAxisMapping = 66;
constexpr int kErrorSurfaceMappingOff = 77;
constexpr int kErrorGridMappingOff = 78;
}  // namespace machine

// Axis maps: off and on (named axes, or every mapped one), recording start and end,
// record and step (N, P, S, E), step only, record only, store a value into a cell.
void CmdL600(char* text);
void CmdL601(char* text);
void CmdL602(char* text);
void CmdL603(char* text);
void CmdL604(char* text);
void CmdL605(char* text);
void CmdL606(char* text);
// Surface map: off, on, to the first grid point, store the height here, to the next
// point, store a height into a cell, choose the height axis and the dead band.
void CmdL610(char* text);
void CmdL611(char* text);
void CmdL612(char* text);
void CmdL613(char* text);
void CmdL614(char* text);
void CmdL615(char* text);
void CmdL616(char* text);
// Grid map: off and on.
void CmdL620(char* text);
void CmdL621(char* text);
