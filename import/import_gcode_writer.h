// The G-code program of an imported drawing, written from its work file pass by pass;
// the DXF and HPGL converters write exactly the same lines.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "import/import_segment.h"
#include "import/import_settings.h"

namespace import {

class ImportGcodeWriter {
public:
    // `out` stays the caller's to close. `box` is the drawing's box after the last step.
    ImportGcodeWriter(FILE* out, const ImportSettings& settings, const DrawingBox& box);

    // The whole program: header, auto positioning, every pass, footer. `inputPath` is the
    // drawing as the operator chose it. False when the output could not be written.
    bool WriteProgram(const std::string& inputPath, const std::string& workFile, RecordForm form);

    // One piece of output (a line, or an empty text for a blank line) with its newline,
    // numbered when numbering is on; every piece counts.
    void WriteProgramLine(std::string_view text);
    void WriteHeader(const std::string& inputPath);
    void WriteAutoPosition();
    void WritePassStart(int pass);
    void WritePass(const std::string& workFile, RecordForm form, bool firstPass);
    // Code 0 is a rapid move; 1, 2 and 3 the record's own move to (x, y).
    void WriteMove(int code, float x, float y, float i, float j, std::string_view startFeed,
                   std::string_view endFeed);
    void WritePassEnd();
    void WriteFooter();

    void SetPassDepth(float depth) { passDepth_ = depth; }

private:
    FILE* out_;
    const ImportSettings& settings_;
    DrawingBox box_;
    int lineCounter_ = 0;
    float passDepth_ = 0.0f;
    float currentZ_ = 1e8f;
};

// "%.4f" as the program prints it: a value that rounds to zero is "0.0000", never
// "-0.0000".
std::string FormatCoordinate(float value);

// Whether a text may stand in one generated line.
bool HasLineBreak(std::string_view text);

}  // namespace import
