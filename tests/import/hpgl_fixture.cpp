// The HPGL tests' converter and plots.
#include "hpgl_fixture.h"

#include <cstdio>

#include "platform/files.h"

namespace importtest {

// Drives the HPGL converter inside the temporary program folder, either through its reader alone
// or through a whole conversion. Both routes write the plot text to a file first and leave their
// segments in hpgl.tmp, where PlotRecords picks them up, so it shows the latest run only. Each
// test starts with a fresh converter.
void HpglTest::SetUp() {
    ImportTest::SetUp();
    hpgl_ = import::CHpglToGcode();
}

std::vector<import::ImportSegmentRecord> HpglTest::ReadPlot(const std::string& plot) {
    const std::string path = folder_.Write("READ.PLT", plot);
    FILE* in = std::fopen(path.c_str(), "rb");
    FILE* work = std::fopen((folder_ / "hpgl.tmp").c_str(), "wb");
    EXPECT_NE(in, nullptr);
    EXPECT_NE(work, nullptr);
    // ASSERT needs a void function, so the failed EXPECT is followed by an explicit return.
    if (in == nullptr || work == nullptr) return {};
    import::ImportProgress silent;
    EXPECT_EQ(hpgl_.ReadHpgl(silent, in, work), 1);
    std::fclose(in);
    // Closing flushes the buffered records; PlotRecords opens the same file by name and could
    // otherwise miss the last ones.
    std::fclose(work);
    return PlotRecords();
}

int HpglTest::ConvertPlot(const std::string& plot, const import::ImportSettings& settings, std::string* job,
                          const std::string& name) {
    const std::string path = folder_.Write(name, plot);
    const std::string out = folder_ / "OUT.TAP";
    // An earlier job must not pass for the output of a conversion that fails.
    std::remove(out.c_str());
    const int result = hpgl_.Convert(nullptr, path, out, settings);
    if (job != nullptr) *job = testing_support::ReadAll(out);
    return result;
}

std::vector<import::ImportSegmentRecord> HpglTest::PlotRecords() const {
    std::vector<import::ImportSegmentRecord> records;
    FILE* work = std::fopen((folder_ / "hpgl.tmp").c_str(), "rb");
    if (work == nullptr) return records;
    import::ImportSegmentRecord record;
    while (import::ReadSegmentRecord(work, import::RecordForm::kHpgl, record)) records.push_back(record);
    std::fclose(work);
    return records;
}

import::ImportSegmentRecord LineRecord(float x1, float y1, float x2, float y2) {
    return ArcRecord(import::kSegmentLine, x1, y1, x2, y2, 0.0f, 0.0f);
}

import::ImportSegmentRecord ArcRecord(int code, float x1, float y1, float x2, float y2, float i, float j) {
    import::ImportSegmentRecord record;
    record.code = code;
    record.startX = x1;
    record.startY = y1;
    record.endX = x2;
    record.endY = y2;
    record.i = i;
    record.j = j;
    return record;
}

}  // namespace importtest
