// The laser scanner's set-up commands: scan axes, resolutions and feed (L700.1), scan type
// and corners (L700.2), the probe dialog and a single measurement (L700.3), the lens
// (L700.4). Each waits for the machine to stop; in previews they act at once.
#pragma once

// L700: arms the raster of the scan "Run Scan" prepared.
void CmdL700(char* text);
void CmdL700_1(char* text);
void CmdL700_2(char* text);
void CmdL700_3(char* text);
void CmdL700_4(char* text);

namespace laserprobe {
inline constexpr int kErrorNotEnabled = 69;
}  // namespace laserprobe
