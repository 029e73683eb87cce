// The homing engine: the switch searches of one homing phase, and the back-off, slow
// approach, gantry squaring and home offset of the axes it found.
//
// It only queues: every move is an incremental ExecuteMove(1, 1, 1) planned while the
// homing flags are set, and the switches act through the record kinds the engine runs
// (1 stops each axis at its switch, 2 ends the record at the switch). Nothing here waits
// for the card or reads a switch, and no position is set: the L28 line after the run
// does that. Job thread only, with the distance mode incremental.
#pragma once

#include "data/settings/settings.h"

namespace machine {
// The engine's motor commands: the axis steps its first motor only and watches that
// motor's switches (6), its second motor only (7), both motors and both switches (8);
// the second motor's low and high switches in force (3, 4); every axis's configured
// switches back (5).
constexpr int kCommandMotor2Low = 3;
constexpr int kCommandMotor2High = 4;
constexpr int kCommandConfiguredLimits = 5;
constexpr int kCommandFirstMotor = 6;
constexpr int kCommandSecondMotor = 7;
constexpr int kCommandBothMotors = 8;
// The dwell after each homing move: brings the move to rest before the next one starts.
constexpr double kHomingDwellS = 0.1;
}  // namespace machine

using HomingFlags = int[app::kMaxAxes];
using HomingValues = float[app::kMaxAxes];

// The switch search of phase `phase`: every subset of its axes (those with `inPhase`
// set), largest first, one kind-1 move each, then the phase's dwell and the squaring of
// its gantry axes.
void HomePhaseAxes(int phase, const HomingFlags& inPhase);

// For the axes marked `homed`: back-off, slow approach (motor by motor on a squared
// gantry), back-off, the move to the home offset and the second motor's extra move.
void HomeFinish(const HomingFlags& homed, const HomingValues& distance, const HomingValues& backOff,
                const HomingValues& slowFeed);

// One search move of the axes of `axisList` that `slots` picks (1-based positions in the
// list, -1 after the last).
void MoveHomingCombination(int phase, const HomingFlags& axisList, const HomingFlags& slots);

// `slots` from the first k positions of `comb` (0-based, increasing); -1 elsewhere.
void FirstAxisCombination(HomingFlags& slots, const int* comb, int k);
// The next k-of-n combination after `comb` in lexicographic order; false after the last.
bool NextAxisCombination(int* comb, int k, int n);
