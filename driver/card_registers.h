// Register access of the plug-in: every read and write goes through the toolkit's service
// table, by the (address space, offset) references the controller put in the shared block.
//
// The plug-in ignores the status of each access, as a card that does not answer reads as
// 0. Callers run under the interrupt lock and have the shared block.
#pragma once

#include <cstdint>

#include "data/shared/shared_block.h"

uint32_t KpRead32(CardRegisterRef ref);
uint8_t KpRead8(CardRegisterRef ref);
void KpWrite32(CardRegisterRef ref, uint32_t value);
void KpWrite8(CardRegisterRef ref, uint8_t value);
// Low byte of a 32-bit read: the 8254 counters answer one byte per access.
uint8_t KpReadLowByte(CardRegisterRef ref);

// The card's status register (input port 0) and output register (output port 0).
uint32_t KpReadStatus();
uint32_t KpReadOutputRegister();
void KpWriteOutputRegister(uint32_t value);

// Card interrupt off (IntCtlBOff to IntCtlB, then IntCtlAOff to IntCtlA) and on again.
void KpMaskCardInterrupt();
void KpUnmaskCardInterrupt();
