// The outputs a stopped job leaves: the job-end modes of every output, and the automatic
// output switched off after a stopped continuous jog. Job thread, at the end of a job.
#pragma once

#include <cstdint>

// Writes the physical value `value` to output port `port` (0 to 15): an add-on board's
// port (8 and up, when a board registered it and a card is fitted) through the card
// link, the card's own ports 4 to 7 into its output word; other ports store nothing.
void WritePort(int port, std::uint32_t value);

// Every configured output takes its job-end mode (keep, off, on) from the job-end masks
// and its port is written. Bits of outputs that are not configured keep their state, so
// nothing changes before the masks have been derived.
void ApplyJobEndOutputs();

// The automatic output ("AUTOAUX=") off at once and its port written; nothing when no
// automatic output is configured.
void ClearAutoAuxOutput();
