// Parsing speed of a long job: every line through the word table, every word through
// its word code.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_program.h"
#include "interp/parser.h"
#include "interp/state.h"

namespace {

// Times repeated passes over a program held in memory, so neither building the text nor reading a
// file counts. Each pass gives a line to ParseLineWords, then scans the same text for word starts
// and hands each one to WordCode, so the figure covers both costs.
constexpr int kProgramLines = 100000;

// A milling job's mix of lines: rapid and feed moves, arcs, spindle and tool words,
// comments.
std::vector<std::array<char, interp::kLineLength>> MakeProgram() {
    std::vector<std::array<char, interp::kLineLength>> lines(kProgramLines);
    for (int i = 0; i < kProgramLines; ++i) {
        // The two periods share no factor, so an X and Y pair recurs only after 997 * 631 =
        // 629,107 lines, more than the program has.
        const double x = (i % 997) * 0.0125;
        const double y = (i % 631) * -0.0375;
        char* line = lines[i].data();
        switch (i % 6) {
            case 0:
                std::snprintf(line, interp::kLineLength, "N%d G0 X%.4f Y%.4f Z0.1000", i, x, y);
                break;
            case 1:
                std::snprintf(line, interp::kLineLength, "G1 X%.4f Y%.4f Z-0.0500 F%d", x, y,
                              20 + i % 80);
                break;
            case 2:
                std::snprintf(line, interp::kLineLength, "G2 X%.4f Y%.4f I0.2500 J-0.1250", x, y);
                break;
            case 3:
                std::snprintf(line, interp::kLineLength, "X%.4f Y%.4f (contour %d)", x, y, i);
                break;
            case 4:
                // S runs from 12004 to 17998, as i % 6000 keeps the remainder 4 of this case.
                std::snprintf(line, interp::kLineLength, "M3 S%d G92.3 L810.2", 12000 + i % 6000);
                break;
            default:
                std::snprintf(line, interp::kLineLength, "G1 Z%.4f F%.1f", -x, 15.5 + i % 10);
                break;
        }
    }
    return lines;
}

void BM_ParseLines(benchmark::State& state) {
    ResetInterpState();
    ResetProgramSettings();
    std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "XYZWUVAB");
    const auto program = MakeProgram();
    for (auto _ : state) {
        long codeSum = 0;
        for (const auto& line : program) {
            ParseLineWords(line.data());
            for (const char* c = line.data(); *c != '\0'; ++c) {
                if (*c >= 'A' && *c <= 'Z' && (c == line.data() || c[-1] == ' ')) {
                    codeSum += WordCode(c, 1);
                }
            }
        }
        // Without a visible use of the results, the compiler could drop the work being timed.
        benchmark::DoNotOptimize(codeSum);
        benchmark::DoNotOptimize(g_LineWords);
    }
    state.SetItemsProcessed(state.iterations() * kProgramLines);
}

BENCHMARK(BM_ParseLines)->Unit(benchmark::kMillisecond);

}  // namespace
