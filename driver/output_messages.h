// Outputs at set-up (message 19) and at exit (message 22): the configured start-up or
// exit states applied and every output port written once.
#pragma once

#include <cstddef>
#include <cstdint>

// Start-up (message 19) or exit (message 22) states, one per output: 1 on, 0 off, any
// other value unchanged; applied to PortLogical and PortPending.
void KpApplyOutputStates(const int32_t* states);
// PortPending of ports firstPort to 15 written: into PortWritten, into the card word for
// ports 4 to 7 (returned), to the board for marked ports 8 to 15.
uint32_t KpWritePendingPorts(uint32_t cardWord, size_t firstPort);

void KpRefreshOutputs();
// The outputs' part of the exit (message 22): every port written once more from what was
// last written, with the exit states applied, and the card word written to the card.
void KpMergeOutputImage();
