// The tick emitter: turns the tick the pass computed into card commands.
#pragma once

#include <cstdint>

inline constexpr uint8_t kCardCmdDirections = 226;
inline constexpr uint8_t kCardCmdParameter229 = 229;
inline constexpr uint8_t kCardCmdParameter230 = 230;
inline constexpr uint8_t kCardCmdParameter231 = 231;

// Queues, in order: the knife and height following's doing, the pending card parameters,
// a change of direction lines (after an empty tick when HOLDDIR asks for one and the
// engine runs), the laser width, a change of tick period and, when running, the tick's
// step command. `record` is the record the pass ran (null when none). Never sends.
void KpStepAuxAxes(void* record, bool running);
// One tick of a knife or height move: the pending card parameters, a change of direction
// lines (never after an empty tick: the move holds the ring), the period and the steps.
// No laser width: the laser waits with the ring.
void KpEmitAuxMoveTick(uint16_t period);
