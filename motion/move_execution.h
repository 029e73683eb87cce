// The one entry point of every commanded move: target transform, the automatic output and
// the axis brakes that follow the motion, then the linear or the arc planner.
//
// Job thread only (or the user-interface thread for typed commands while no job runs).
#pragma once

// Plans one move from g_MoveTarget. useMapping, useLocalOffset, useWorkOffset: 1 for
// moves in program coordinates, 0 for moves in machine coordinates. Errors go to
// g_LineError; the one-line distance override and (outside generated levels) the one-shot
// record words clear afterwards either way.
void ExecuteMove(int useMapping, int useLocalOffset, int useWorkOffset);

// The automatic aux output's state for the move about to be planned, its delays, and the
// corner dwell where the path turns by at least the corner angle.
void UpdateAutoAux();
// The end of a job leaves the automatic output off, with its settle dwell.
void SwitchAutoAuxOffAtEnd();

// State of the automatic aux output across the moves of a job.
struct AutoAuxState {
    int previous;
    int current;
    float lastAngle;  // degrees, 0..360
};
extern AutoAuxState g_AutoAuxState;

// The end of a job: every axis brake applied, its output switched off with the settle
// dwells. Not in Simulate or View passes.
void EngageAxisBrakes();

// Puts the move executor's, the target transform's and the linear planner's state back to
// start-up values.
void ResetMoveExecution();
