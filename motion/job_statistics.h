// The figures of a Simulate or View pass: each axis's extents in machine and program
// coordinates, the rapid, feed and arc distances and an estimate of the run time.
//
// Written by the job thread while a pass runs; read by the result page once it ended.
#pragma once

#include "data/settings/settings.h"

struct AxisFigure {
    float machine;
    float program;  // machine - work offset - local offset
};

struct JobStatistics {
    AxisFigure minimum[app::kMaxAxes];
    AxisFigure maximum[app::kMaxAxes];
    AxisFigure start[app::kMaxAxes];
    AxisFigure last[app::kMaxAxes];
    float size[app::kMaxAxes];  // filled by the result page
    double rapidDistance;
    double feedDistance;
    double arcDistance;
    // Arc length gathered since the last close of an arc run.
    double arcRun;
    double totalDistance;
    float timeEstimateS;
};
extern JobStatistics g_JobStatistics;

// Distances, time and the arc run cleared; every axis's extents, start and last at the
// current position.
void ResetJobStatistics();
// Widens the extents to the move's end (g_AxisSegmentEnd), makes it the last position and
// adds the move to the distances and the time; an arc's run is closed at once.
void RecordMoveExtents();
// Adds the move from g_AxisPosition to g_AxisSegmentEnd, of kind g_MoveKind, to the
// distances and the time estimate; `closeArcRun` also turns the gathered arc run into arc
// distance and time. Returns the total distance.
double EstimateJob(bool closeArcRun);
// Everything zero, as at start-up.
void ClearJobStatistics();
