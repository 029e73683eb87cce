// Outline digitizing (L811): the probe, held at one height, moves in Y until it touches
// the wall, then sweeps small circles (orbits) that stop where they touch the wall,
// records each touch, backs off along the circle and plans the next orbit, half way or
// all the way round. The points go to a text, CSV or DXF file.
//
// Job thread only; each step queues one move and defers the next.
#pragma once

#include <cstdio>
#include <string>

// The run state of one outline scan (work coordinates unless said otherwise).
struct OutlineScan {
    float start[2];        // where the outline began: the first touch
    float orbitOffset[2];  // from the current position to the next orbit's centre
    float last[2];         // the last recorded position
    int loopState;         // 0 just started, 1 left the start, 2 back near it, 3 one more back-off
    int recordingDone;     // back at the start: no more points
    float incrementArg;    // the I letter
    float increment;       // the orbit's diameter now
    int outputType;        // 0 text (".txt" added), 1 CSV, 2 DXF
    std::string output;    // the output file's path
    std::FILE* pointFile;  // temp.bin, open from the start to the output
};
extern OutlineScan g_OutlineScan;
// Machine X and Y of the centre of the last arc an outline step planned, as the arc
// planner had it.
extern float g_LastArcCentre[2];
// The frame digitizer's "Do Outline Scan": L811 records the underside of a moulding into
// the frame output file. Not saved; the frame digitizer sets it for its program.
extern int g_DoOutlineScan;

void CmdL811(char* text);

// Closes temp.bin when a scan left it open (the job's end).
void CloseOutlinePointFile();
void ResetOutlineScan();

// Converts temp.bin into a DXF polyline file at `path`: 1 done, 0 when a file could not
// be opened or there is no point.
int WriteDigitizeDxf(const char* path);
