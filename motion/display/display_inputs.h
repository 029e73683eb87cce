// The machine values the display writers show, each read from the state that owns it.
//
// Gathered here so that the writers read one place: a value whose owner is not built yet
// reads what that owner holds while its feature cannot be used (documented per value).
#pragma once

// Configured axes (the block's AxisCount, 0 without a block).
int DisplayAxisCount();
// The axis slot is configured (the block's AxisPresent).
bool DisplayAxisPresent(int axis);
// The vector laser is fitted (the block's VectorLaserEnabled).
bool DisplayVectorLaser();
// Path drawing is on: the synchronous records have a path view that answers.
bool DisplayPathDrawingOn();

float DisplayLocalOffset(int axis);
float DisplayWorkOffset(int axis);
int DisplayWorkMode();
// 'Z' absolute or '[' incremental.
char DisplayDistanceMode();
// Scale centre not 0 or scale factor not 1.
bool DisplayAxisScaled(int axis);
int DisplaySpindleSpeed();
// Changer 0 ("ATC1=") or 1 ("ATC2=") is configured.
bool DisplayToolChangerPresent(int changer);
// The current tool of changer 0 or 1.
int DisplayCurrentTool(int changer);
// The modal motion word code.
int DisplayMotionMode();
// The laser state: 0 off, 1 on (3 only while a timed pulse is queued).
int DisplayLaserState();
// The last feed stored for feed mode `slot` of the axis, units per minute.
float DisplayStoredFeed(int slot, int axis);
// The letter shown for the axis slot and whether it is not the axis's own letter.
char DisplayShownAxisLetter(int axis);
bool DisplayAxisLetterMapped(int axis);
// Program line texts are shown (L911, the default) or only their numbers (L910).
bool DisplayLineTextOn();
