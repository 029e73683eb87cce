// The output ports as the card and the add-on boards hold them: ports 4 to 7 are bytes of
// the card's output word, ports 8 to 15 byte ports of the DIO boards.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kFirstCardPort = 4;
inline constexpr size_t kFirstBoardPort = 8;
inline constexpr size_t kOutputPorts = 16;

// The card word with port 4, 5, 6 or 7 set to `value`. Port 6 is the card's command byte
// lane and port 7's bits 0, 1 and 3 its strobe and select lines, so port 6 is always 0
// and port 7 keeps its run line (bit 2) on and those three off.
uint32_t KpPutCardPort(uint32_t cardWord, size_t port, uint32_t value);
// Writes the low byte to board port 8 to 15, only where OutputPortValid marks the port:
// an unmarked port has no board behind its (space, offset).
void KpWriteBoardPort(size_t port, uint32_t value);
// The byte a board port 8 to 15 reads back: one byte access, as the boards' ports are
// byte registers at consecutive offsets.
uint32_t KpReadBoardPort(size_t port);
