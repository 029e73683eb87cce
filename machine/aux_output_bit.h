// Outputs the operator switches from the screen: written to the port at once, outside
// any job's records.
#pragma once

// Output index `index` (0-based, below the configured output count) on or off on port
// `port` (0 to 15): the port's logical image is rebuilt from what is on the port, so
// outputs the engine switched since are kept, and the port is written. Anything out of
// range is ignored. Screen thread.
void SetAuxOutputBit(int index, int port, bool on);
