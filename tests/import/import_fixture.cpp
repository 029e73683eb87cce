// The import tests' program folder and drawings.
#include "import_fixture.h"

#include <cstdio>
#include <cstring>

#include "data/settings/settings.h"
#include "platform/files.h"
#include "platform/operator_services.h"

namespace importtest {
namespace {

// Gives each import test its own program folder, fixed axis letters and a recorder for message
// boxes, and puts the program's globals back afterwards. The builders below turn shapes into DXF
// text, which ConvertText writes to a file and runs through the converter. WorkRecords then reads
// the segments left in dxf.tmp, and ExpectRecords compares them with the expected list. The work
// file is found through the folder set in SetUp, so a conversion has to run between SetUp and
// TearDown.
std::string Number(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
    return text;
}

std::string Code(int code) {
    char text[16];
    std::snprintf(text, sizeof text, "%3d", code);
    return text;
}

}  // namespace

// The globals are saved before they are overwritten, since TearDown has no other source for the
// old values. Assigning a new converter clears whatever state the object held.
void ImportTest::SetUp() {
    savedFolder_ = g_ProgramFolder;
    savedLetters_ = g_AxisLetters;
    std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
    std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%s", "XYZ");
    platform::SetOperatorPrompt(&prompt_);
    converter_ = import::CDxfToGcode();
}

void ImportTest::TearDown() {
    // The prompt is a member of the fixture and is destroyed with it, so the global pointer to it
    // has to go first.
    platform::SetOperatorPrompt(nullptr);
    std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", savedFolder_.c_str());
    std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%s", savedLetters_.c_str());
}

int ImportTest::ConvertText(const std::string& dxf, const import::ImportSettings& settings, std::string* job,
                            const std::string& name) {
    const std::string drawing = folder_.Write(name, dxf);
    const std::string out = folder_ / "OUT.TAP";
    // Without this, a second conversion in the same test that wrote nothing would hand back the
    // first one's job.
    std::remove(out.c_str());
    const int result = converter_.Convert(nullptr, drawing, out, settings);
    if (job != nullptr) *job = testing_support::ReadAll(out);
    return result;
}

// A work file that cannot be opened gives an empty list, the same as one without records; a test
// that expects no segments should check Convert's result too.
std::vector<import::ImportSegmentRecord> ImportTest::WorkRecords() const {
    std::vector<import::ImportSegmentRecord> records;
    FILE* work = std::fopen((folder_ / "dxf.tmp").c_str(), "rb");
    if (work == nullptr) return records;
    import::ImportSegmentRecord record;
    while (import::ReadSegmentRecord(work, import::RecordForm::kDxf, record)) records.push_back(record);
    std::fclose(work);
    return records;
}

std::vector<std::string> ImportTest::BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : prompt_.Boxes()) texts.push_back(box.text);
    return texts;
}

import::ImportSettings TwoAxisSettings() {
    import::ImportSettings settings;
    // The scale is a factor, so 1.0 stands for 100 %; fields not set here keep the defaults of
    // ImportSettings.
    settings.machineType = import::kMachineOther2D;
    settings.feedXY = 1000.0f;
    settings.passes = 1;
    settings.scaleFactor = 1.0f;
    return settings;
}

// Each pair takes two lines, the code and then its value: {0, "LINE"} becomes "  0", then "LINE".
std::string Pairs(const std::vector<std::pair<int, std::string>>& pairs) {
    std::string text;
    for (const auto& [code, value] : pairs) text += Code(code) + "\n" + value + "\n";
    return text;
}

// Codes 10, 20 and 30 hold the start point, 11, 21 and 31 the end point; z is written as 0.
std::string Line(float x1, float y1, float x2, float y2, const std::string& layer) {
    return Pairs({{0, "LINE"}, {8, layer}, {10, Number(x1)}, {20, Number(y1)}, {30, "0.0"},
                  {11, Number(x2)}, {21, Number(y2)}, {31, "0.0"}});
}

std::string Circle(float cx, float cy, float r, const std::string& layer) {
    return Pairs({{0, "CIRCLE"}, {8, layer}, {10, Number(cx)}, {20, Number(cy)}, {30, "0.0"}, {40, Number(r)}});
}

// Angles are in degrees, and a DXF arc runs counter-clockwise from code 50 to code 51, so 270 to
// 90 is the right half of a circle.
std::string Arc(float cx, float cy, float r, float startDeg, float endDeg, const std::string& layer) {
    return Pairs({{0, "ARC"}, {8, layer}, {10, Number(cx)}, {20, Number(cy)}, {30, "0.0"}, {40, Number(r)},
                  {50, Number(startDeg)}, {51, Number(endDeg)}});
}

// Code 90 gives the vertex count, and code 70 set to 1 closes the outline from the last vertex to
// the first.
std::string LwPolyline(const std::vector<Vertex>& vertices, bool closed, const std::string& layer) {
    std::vector<std::pair<int, std::string>> pairs = {{0, "LWPOLYLINE"}, {8, layer},
                                                      {90, std::to_string(vertices.size())},
                                                      {70, closed ? "1" : "0"}};
    for (const Vertex& v : vertices) {
        pairs.push_back({10, Number(v.x)});
        pairs.push_back({20, Number(v.y)});
        // A bulge belongs to the vertex before it and bends the segment that starts there; 1 is a
        // half circle. A straight segment leaves the code out.
        if (v.bulge != 0.0f) pairs.push_back({42, Number(v.bulge)});
    }
    return Pairs(pairs);
}

// The older form makes each vertex an entity of its own. Code 66 announces that vertices follow,
// and SEQEND ends the list.
std::string Polyline(const std::vector<Vertex>& vertices, bool closed, const std::string& layer) {
    std::string text = Pairs({{0, "POLYLINE"}, {8, layer}, {66, "1"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"},
                              {70, closed ? "1" : "0"}});
    for (const Vertex& v : vertices) {
        std::vector<std::pair<int, std::string>> pairs = {{0, "VERTEX"}, {8, layer}, {10, Number(v.x)},
                                                          {20, Number(v.y)}, {30, "0.0"}};
        if (v.bulge != 0.0f) pairs.push_back({42, Number(v.bulge)});
        text += Pairs(pairs);
    }
    return text + Pairs({{0, "SEQEND"}, {8, layer}});
}

std::string Drawing(const std::string& entities) {
    return Pairs({{0, "SECTION"}, {2, "ENTITIES"}}) + entities + Pairs({{0, "ENDSEC"}, {0, "EOF"}});
}

void ExpectRecords(const std::vector<import::ImportSegmentRecord>& actual,
                   const std::vector<import::ImportSegmentRecord>& expected, float tolerance) {
    // This leaves only ExpectRecords when the counts differ, so the loop cannot index past the
    // shorter list; the calling test itself carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k) {
        const auto& a = actual[k];
        const auto& e = expected[k];
        SCOPED_TRACE("record " + std::to_string(k));
        EXPECT_EQ(a.code, e.code);
        // The flag and the layer are compared exactly; expected records that leave them alone
        // therefore demand the default values.
        EXPECT_EQ(a.used, e.used);
        EXPECT_EQ(a.layer, e.layer);
        EXPECT_NEAR(a.startX, e.startX, tolerance);
        EXPECT_NEAR(a.startY, e.startY, tolerance);
        EXPECT_NEAR(a.endX, e.endX, tolerance);
        EXPECT_NEAR(a.endY, e.endY, tolerance);
        EXPECT_NEAR(a.i, e.i, tolerance);
        EXPECT_NEAR(a.j, e.j, tolerance);
    }
}

}  // namespace importtest
