// What every import does once its reader has filled the work file.
#pragma once

#include <string>

#include "import/import_progress.h"
#include "import/import_segment.h"
#include "import/import_settings.h"
#include "import/segment_steps.h"

namespace import {

// Whether the settings' command texts, each written as a line of its own, stay one line.
bool CommandsFit(const ImportSettings& settings);

// Orders, scales and rotates the work file's segments as the settings ask, then writes the
// job to `outputPath`, titled with `inputPath`. 1 when the job was written whole, else 0.
int FinishConversion(const WorkFiles& files, ImportProgress& progress, DrawingBox& box,
                     const ImportSettings& settings, const std::string& inputPath,
                     const std::string& outputPath);

}  // namespace import
