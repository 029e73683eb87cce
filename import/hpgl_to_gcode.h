// The HPGL converter: a plot's pen-down moves become segment records in the work file
// `hpgl.tmp`, are chained, scaled and rotated there, and are written out as a G-code job.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_progress.h"
#include "import/import_segment.h"
#include "import/import_settings.h"
#include "import/segment_steps.h"

namespace import {

// Plotter units per inch. The records hold the unit in force when the plot is read.
constexpr float kPlotterUnitsPerInch = 1016.0f;
// The notice, in the notices' colour, that names the plot's commands the reader does not
// follow after it.
constexpr char kCommandsNotConvertedText[] = "HPGL Commands Not Converted:";

class CHpglToGcode {
public:
    CHpglToGcode();

    // The whole conversion of `inputPath` into the job `outputPath`. 1 when the job file
    // is written, 0 on failure (a plot that cannot be opened fails without a message).
    // Runs on the caller's thread; `progress` may be null.
    int Convert(ImportProgress* progress, const std::string& inputPath, const std::string& outputPath,
                const ImportSettings& settings);

    // Reads the whole plot into `work`, which the caller opened for writing; returns 1.
    // Coordinates are turned into the unit in force (g_CurrentUnit).
    int ReadHpgl(ImportProgress& progress, FILE* plot, FILE* work);

    // One command of the plot, as the reader takes it: the two letters first.
    void ReadCommand(std::string_view command);

    const DrawingBox& Box() const { return box_; }
    const WorkFiles& Files() const { return files_; }

private:
    // One move from the pen position; a record only while the pen is down.
    void WriteSegment(int code, bool absolute, float x, float y, float i, float j);
    void ReadPenMove(std::string_view command);
    // The pairs of a pen command: absolute, or relative to the pen in relative mode.
    void MoveThroughPairs(std::string_view command, bool relative);
    void NoteNotFollowed(std::string_view command);
    // Plotter units in the unit in force.
    float Length(double plotterUnits) const;
    void ReadArc(std::string_view command, bool relative);
    void DrawCircle(std::string_view command);
    void DrawRectangle(std::string_view command, bool relative);
    void DrawWedge(std::string_view command);

    WorkFiles files_;
    FILE* work_ = nullptr;
    float penX_ = 0.0f;
    float penY_ = 0.0f;
    bool penDown_ = false;
    // PR's mode: PU and PD pairs are read relative to the pen; PA and IN end it.
    bool relative_ = false;
    // Inches to the unit in force.
    double unitFactor_ = 1.0;
    DrawingBox box_;
    // The commands of the plot that move, draw or change the scaling and that the reader
    // does not follow, each once, as first written: the conversion names them in a notice.
    std::vector<std::string> notFollowed_;
};

}  // namespace import
