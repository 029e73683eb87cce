// The steps and the program writer shared by the DXF and HPGL imports.
#include "import/import_conversion.h"

#include "import/import_gcode_writer.h"
#include "platform/files.h"

namespace import {

// Takes a filled work file to a finished job: sorting if asked for, scaling, rotation if a centre
// is chosen, then the G-code writer. A step that fails ends the run with 0 before the output is
// opened. CommandsFit is separate and is for the caller to ask first, since FinishConversion does
// not check the command texts itself.
bool CommandsFit(const ImportSettings& settings) {
    return !HasLineBreak(settings.startCommand) && !HasLineBreak(settings.endCommand) &&
           !HasLineBreak(settings.startFeedCommand) && !HasLineBreak(settings.endFeedCommand);
}

int FinishConversion(const WorkFiles& files, ImportProgress& progress, DrawingBox& box,
                     const ImportSettings& settings, const std::string& inputPath,
                     const std::string& outputPath) {
    if (settings.smartOrdering == 1 && !SortSegments(files, progress)) return 0;
    if (!ScaleSegments(files, progress, box, settings.scaleFactor)) return 0;
    if (settings.rotationCentre != 0 &&
        !RotateSegments(files, progress, box, settings.rotationCentre, settings.rotationAngle)) {
        return 0;
    }
    FILE* out = OpenFileShared(outputPath.c_str(), "wt");
    if (out == nullptr) return 0;
    // The writer copies the box, so it is built only after scaling and rotation have had it.
    ImportGcodeWriter writer(out, settings, box);
    const bool written = writer.WriteProgram(inputPath, files.work, files.form);
    // Closed on a line of its own, so a failed write still releases the file.
    const bool closed = CloseFileShared(out) == 0;
    return written && closed ? 1 : 0;
}

}  // namespace import
