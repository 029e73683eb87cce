// A program folder of its own for each import test, a recorder for the message boxes, and
// small DXF drawings written the way R12 files write their group codes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/dxf_to_gcode.h"
#include "import/import_segment.h"
#include "import/import_settings.h"
#include "platform/recording_services.h"
#include "platform/temp_folder.h"

namespace importtest {

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `dxf` as `name` in the program folder, converts it into OUT.TAP and returns
    // Convert's result; the job's text lands in `job`.
    int ConvertText(const std::string& dxf, const import::ImportSettings& settings, std::string* job = nullptr,
                    const std::string& name = "PART.DXF");
    // The records of `dxf.tmp` as the last conversion left them.
    std::vector<import::ImportSegmentRecord> WorkRecords() const;
    // The texts of the message boxes shown so far.
    std::vector<std::string> BoxTexts() const;

    testing_support::TempFolder folder_;
    platform::RecordingOperatorPrompt prompt_;
    import::CDxfToGcode converter_;

private:
    std::string savedFolder_;
    std::string savedLetters_;
};

// Settings that write a plain two-axis program: no ordering, 100 %, one pass.
import::ImportSettings TwoAxisSettings();

// Group-code pairs, each code right-aligned in three columns ("  0", " 10").
std::string Pairs(const std::vector<std::pair<int, std::string>>& pairs);
std::string Line(float x1, float y1, float x2, float y2, const std::string& layer = "0");
std::string Circle(float cx, float cy, float r, const std::string& layer = "0");
std::string Arc(float cx, float cy, float r, float startDeg, float endDeg, const std::string& layer = "0");
struct Vertex {
    float x;
    float y;
    float bulge = 0.0f;
};
std::string LwPolyline(const std::vector<Vertex>& vertices, bool closed, const std::string& layer = "0");
std::string Polyline(const std::vector<Vertex>& vertices, bool closed, const std::string& layer = "0");
// A drawing with only an ENTITIES section holding `entities`.
std::string Drawing(const std::string& entities);

// The records a test expects, compared field by field within `tolerance`.
void ExpectRecords(const std::vector<import::ImportSegmentRecord>& actual,
                   const std::vector<import::ImportSegmentRecord>& expected, float tolerance = 1e-5f);

}  // namespace importtest
