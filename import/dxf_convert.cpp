// A whole DXF conversion: the reader, the steps on the work file, the program.
#include "data/settings/settings.h"
#include "import/dxf_to_gcode.h"
#include "import/import_conversion.h"
#include "import/import_gcode_writer.h"
#include "platform/files.h"

namespace import {
namespace {

// The default also catches kPreScanOk, so call this only after a scan that failed.
const char* PreScanMessage(int result) {
    switch (result) {
    case kPreScanNotFound: return "File Not Found.";
    case kPreScanEllipse: return "Unsupported Command [ELLIPSE] Found in DXF.";
    case kPreScanInsert: return "Unsupported Command [INSERT] Found in DXF.";
    case kPreScanBinary: return "Binary DXF Format Unsupported.";
    default: return "Unsupported DXF Format, No [ENTITIES] Found.";
    }
}

}  // namespace

CDxfToGcode::CDxfToGcode() {
    files_.work = platform::JoinPath(g_ProgramFolder, "dxf.tmp");
    files_.second = platform::JoinPath(g_ProgramFolder, "dxfsort.tmp");
    files_.form = RecordForm::kDxf;
}

// Returns 0 as soon as a step refuses, otherwise whatever FinishConversion returns. The steps run
// in a fixed order: the scan, the spline conversion if needed, the layers, then the entities of
// those layers.
int CDxfToGcode::Convert(ImportProgress* progressOrNull, const std::string& inputPath,
                         const std::string& outputPath, const ImportSettings& settings) {
    ImportProgress silent;
    ImportProgress& progress = progressOrNull != nullptr ? *progressOrNull : silent;
    if (settings.passes <= 0 || !CommandsFit(settings)) return 0;
    // Paths, box and spline flag are members that outlive a call, so they are set afresh before
    // the scan; a second conversion would otherwise start with the first one's extents.
    files_.work = platform::JoinPath(g_ProgramFolder, "dxf.tmp");
    files_.second = platform::JoinPath(g_ProgramFolder, "dxfsort.tmp");
    box_.Reset();
    hasSplines_ = false;
    // The path becomes the program's title line.
    if (HasLineBreak(inputPath)) {
        ShowError("File Not Found.");
        return 0;
    }
    const int scan = PreScan(inputPath);
    if (scan != kPreScanOk) {
        ShowError(PreScanMessage(scan));
        return 0;
    }
    // The layer steps read `drawing`, which ConvertSplines is handed to change, while
    // FinishConversion still gets the path the caller named.
    std::string drawing = inputPath;
    if (hasSplines_ && !ConvertSplines(progress, inputPath, drawing)) return 0;
    if (!CollectLayers(drawing) || !ReadLayers(progress, drawing)) return 0;
    return FinishConversion(files_, progress, box_, settings, inputPath, outputPath);
}

}  // namespace import
