// The tangential knife: each cut of the G1 handler with the blade kept tangent to the XY
// path, lifted and turned in the air where the path turns further than the knife may
// follow in the cut.
//
// Job thread only. The knife's up state and angle are g_KnifeSettings.state and
// .stateValue (interp::kUnsetValue while unknown).
#pragma once

// -1 when the angle passed 360 in the current move, +1 when it passed 0, else 0.
extern int g_KnifeWrap;
// Net full turns since the last unwind.
extern int g_KnifeTurns;
// Knife target in steps for the card's own following.
extern int g_KnifeTargetSteps;

// One G1 in tangential mode, from the line's X and Y in g_CommandValues; the feed word is
// applied by the caller. Errors go to g_LineError.
void KnifeMove();
// Lifts a knife that is down (tangential mode only); unwinds full turns when asked to.
void KnifeRaise();
// For a rapid in tangential mode, after its targets are set: when the runner's peek found
// the next line's point, the knife axis target becomes the direction from the rapid's end
// to it (degrees 0 to 360; the difference to the knife's angle in incremental mode) and
// the knife's angle. Returns that angle, interp::kUnsetValue when no point was found.
float KnifeAngleToTarget();
// L31 after the swivel mode: when the lift axis stands at the plunge depth (or below),
// one rapid lifts it and takes the tilted blade's tip off the cut sideways.
void KnifeLiftOffset();
// `value` rounded to `decimals` decimals; 0 or fewer leaves it.
double RoundToDecimals(double value, int decimals);
// The record's knife words for the move being queued.
void StoreKnifeRecordWords(void* record);

// At a job's end nobody knows whether the knife is up or where it points: the next cut
// lifts, turns and plunges it. The knife modes last into the next job unless the settings
// ask otherwise: `KNIFEMODE=` S non-zero ends the tangential mode (and the blade-offset
// mode that rides on it), `KNIFEANGLE=` S non-zero ends the swivel and blade-offset modes.
void ForgetKnifeState();

void ResetKnifeMove();
