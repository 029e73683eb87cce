// The HPGL tests' converter and plots, in the program folder of the import tests.
#pragma once

#include <string>
#include <vector>

#include "import/hpgl_to_gcode.h"
#include "import_fixture.h"

namespace importtest {

class HpglTest : public ImportTest {
protected:
    void SetUp() override;

    // Reads `plot` through the reader alone into `hpgl.tmp` and returns its records; the
    // reader's box is then `hpgl_.Box()`.
    std::vector<import::ImportSegmentRecord> ReadPlot(const std::string& plot);
    // Writes `plot` as `name` in the program folder, converts it into OUT.TAP and returns
    // Convert's result; the job's text lands in `job`.
    int ConvertPlot(const std::string& plot, const import::ImportSettings& settings, std::string* job = nullptr,
                    const std::string& name = "PART.PLT");
    // The records of `hpgl.tmp` as the last conversion left them.
    std::vector<import::ImportSegmentRecord> PlotRecords() const;

    import::CHpglToGcode hpgl_;
};

import::ImportSegmentRecord LineRecord(float x1, float y1, float x2, float y2);
import::ImportSegmentRecord ArcRecord(int code, float x1, float y1, float x2, float y2, float i, float j);

}  // namespace importtest
