// The tilting head of a work mode of kind 5: the tool hangs below a pivot that tilts
// (the mode's B axis) and turns (its C axis), so the tip sits away from the machine's
// X, Y, Z point by an amount that depends on the attitude. The work offsets of X, Y and Z
// carry that displacement, so program coordinates stay those of the tip.
//
// Job thread only.
#pragma once

// The tip's displacement from the machine point for a head attitude.
struct TiltOffsets {
    float x;
    float y;
    float z;
};

// The displacement for `tiltDegrees` and `rotationDegrees` under the current work mode:
// the tool length below the pivot is the sensed tool length plus the tool length offset
// of axis slot 2, and the mode's E is the pivot's offset from the tool's axis.
TiltOffsets TiltHeadOffsets(float tiltDegrees, float rotationDegrees);

// The work offsets of X, Y and Z become `offsets`, each vertical axis's tool length
// offset added, and the boundary step limits are recomputed.
void SetTiltWorkOffsets(const TiltOffsets& offsets);

// Whether the current work mode is a tilting head (kind 5).
bool TiltHeadSelected();
