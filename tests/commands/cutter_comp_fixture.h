// The compensation engine fed as the job runner feeds it: each line handed in once the
// engine has given back what it can, "G40" at the end of the file, and every line it
// gives back recorded with its result and its shown text.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/settings/settings_gcode.h"
#include "data/settings/settings_runtime.h"
#include "gcode_fixture.h"
#include "commands/cutter_comp.h"
#include "interp/motion_codes.h"

namespace interptest {

struct CompOutput {
    int result;
    std::string line;
    std::string shown;
};

class CutterCompTest : public GcodeTest {
protected:
    void SetUp() override {
        GcodeTest::SetUp();
        Store(g_SharedMemory, shm::AxisCount, 3);
        for (float& factor : g_ScaleFactor) factor = 1.0f;
        g_CutCompOptions = {0, 1, 0.0005f, {0.003f, 0.1f}};
        g_DistanceMode = app::kDistanceAbsolute;
        g_MotionMode = interp::kCodeG0;
        ResetCutterComp();
    }

    static std::vector<CompOutput> Drain() {
        std::vector<CompOutput> outputs;
        char line[cutcomp::kTextSize];
        char shown[cutcomp::kTextSize];
        for (int result; (result = g_CutterComp.TakeOutputLine(line, shown)) != cutcomp::kOutputNone;) {
            outputs.push_back({result, StripEnd(line), StripEnd(shown)});
        }
        return outputs;
    }

    // Compensation on with `code` and `radius` (as G41 and G42 pass it), then the lines
    // one by one and the end of the file. Stops at the first error (kept in g_LineError).
    static std::vector<CompOutput> Offset(int code, float radius, const std::vector<std::string>& lines) {
        g_CutterComp.SetCutterComp(code, radius);
        std::vector<CompOutput> outputs;
        for (const std::string& text : lines) {
            for (CompOutput& out : Drain()) outputs.push_back(out);
            g_CutterComp.AddLine((text + "\n").c_str());
            if (g_LineError != 0) return outputs;
        }
        for (CompOutput& out : Drain()) outputs.push_back(out);
        g_CutterComp.AddLine("G40");
        for (CompOutput& out : Drain()) outputs.push_back(out);
        return outputs;
    }

    static std::string StripEnd(std::string text) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text;
    }

    // The number after `letter` in a generated line; NaN when the line has none.
    static double Word(const std::string& line, char letter) {
        const std::size_t at = line.find(letter, line.find("G") + 1);
        return at == std::string::npos ? std::nan("") : std::strtod(line.c_str() + at + 1, nullptr);
    }

    static std::string Listing(const std::vector<CompOutput>& outputs) {
        std::ostringstream out;
        for (const CompOutput& o : outputs) out << o.result << " | " << o.line << " | " << o.shown << "\n";
        return out.str();
    }
};

}  // namespace interptest
