// The digital I/O image: the 6,724-byte part of the shared block (bytes 2264-8987) that
// maps up to 128 logical outputs and 64 logical inputs onto 16 ports of 32 bits.
//
// Shared with the driver plug-in byte for byte: packed, little-endian, no padding. Output
// i (0-127) is output number i+1, input j (0-63) input number j+1. Physical = logical XOR
// the port's invert mask. Contexts in the W/R notes are those of shared_block.h.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct IoImage {
    // Configuration and per-line flags.
    std::uint8_t OutputCount;     // highest configured output number 0-128 (uint8: 128 must fit). W settings. R job, ui, workers, msg
    std::uint8_t InputCount;      // highest configured input number 0-64. W settings. R job, ui, workers
    std::uint8_t OutputsChanged;  // an output command of the current line changed the image. W job. R job
    std::uint8_t SettleWanted;    // such a change asked for a settle pause. W job. R job

    // Per output: -1 leave / recorded, 1 on, 0 off.
    std::int32_t RestartState[128];  // state at the restart point (R flag). W settings, job. R job (restart preamble)
    std::int32_t StartupState[128];  // state applied when outputs are set up (S flag). W settings. R msg (message 19)
    std::int32_t ExitState[128];     // state applied at program exit (E flag). W settings. R msg (message 22)

    // Per port 0-15.
    std::uint32_t PortInvertMask[16];      // bits of active-low outputs. W settings. R job, ui, workers, msg
    std::uint32_t PortLogical[16];         // logical output image. W job, ui, workers, msg (message 19) [lock]
    std::uint32_t PauseKeepMask[16];       // bits that keep their state in a pause (reset to all ones). W settings. R workers
    std::uint32_t PauseForceMask[16];      // bits forced on in a pause. W settings. R workers
    std::uint32_t PausedPhysical[16];      // PortWritten saved when the pause outputs were applied. W workers. R ui
    std::uint32_t PausedLogical[16];       // PortLogical saved at the same moment. W workers. R ui
    std::uint32_t JobEndKeepMask[16];      // bits that keep their state when a job is stopped (reset to all ones). W settings. R job
    std::uint32_t JobEndForceMask[16];     // bits forced on when a job is stopped. W settings. R job
    std::uint32_t PortConfiguredMask[16];  // bits of all configured outputs. W settings. R job, workers
    std::uint32_t PortWritten[16];         // physical value last written to the port. W job, ui, workers, eng (record outputs) [lock]
    std::uint32_t PortPending[16];         // physical value the job side wants; copied into records. W job, ui, workers, msg [lock]

    // Per output (OutputSlot = element i of each array, with the three states above).
    std::int32_t OutputPort[128];         // port 0-15. W settings. R job, ui, workers
    std::uint32_t OutputBit[128];         // 1 << bit; 0 = not configured. W settings. R job, ui, workers
    std::uint32_t OutputActiveLow[128];   // the bit mask when active low, else 0. W settings. R job, ui
    std::int32_t OutputPauseMode[128];    // 0 keep, 1 off, 2 on during a pause. W settings. R settings
    std::int32_t OutputJobEndMode[128];   // 0 keep, 1 off, 2 on when a job is stopped. W settings. R settings
    std::uint8_t OutputKind[128];         // 0/1 plain, 2 motion output, 3 slow-motion output. W settings. R settings

    // Per input (InputSlot = element j of each array).
    std::int32_t InputPort[64];          // port 0-15. W settings. R workers
    std::uint32_t InputBit[64];          // 1 << bit. W settings. R workers
    std::int32_t InputState[64];         // debounced state, 1 active. W workers. R job, ui, workers [lock]
    std::uint32_t InputIdlePattern[64];  // 0, or the bit mask when active low. W settings. R workers
    std::uint32_t DebounceLimit[64];     // polls needed to change state, 1-2000. W settings. R workers
    std::uint32_t DebounceCounter[64];   // up/down counter 0 to the limit. W workers. R workers
    std::int32_t InputStateKnown[64];    // 1 once the debounced state is established. W workers. R job, ui, workers [lock]
};

#pragma pack(pop)

static_assert(sizeof(IoImage) == 6724);
