// Speed of the HPGL import: a one-line plot of 100,000 pen-down moves (squares of four
// sides in a grid, with a circle and an arc in every tenth cell), converted to a job with
// ordering on (target: under 3 s, as the DXF import).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "data/settings/settings.h"
#include "import/hpgl_to_gcode.h"

namespace {

constexpr int kMoves = 100'000;
constexpr int kColumns = 200;
constexpr int kCell = 3048;  // three inches of plotter units

// Cells of four pen-down sides; every tenth also a circle and an arc, which count two
// moves (the circle's radius line is drawn with the pen down too) and one.
int WriteCell(std::FILE* out, int cell) {
    const int x = (cell % kColumns) * kCell;
    const int y = (cell / kColumns) * kCell;
    std::fprintf(out, "PU%d,%d;PD%d,%d,%d,%d,%d,%d,%d,%d;", x, y, x + 2032, y, x + 2032, y + 2032, x, y + 2032, x, y);
    if (cell % 10 != 9) return 4;
    std::fprintf(out, "PU%d,%d;PD;CI508;PU%d,%d;PD;AA%d,%d,-90;", x + 1524, y + 1016, x + 1016, y + 508, x + 1016,
                 y + 1016);
    return 4 + 2 + 1;
}

class PlotFolder {
public:
    PlotFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvex_hpgl_bench.XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        std::FILE* out = std::fopen(Plot().c_str(), "w");
        std::fputs("IN;SP1;", out);
        for (int cell = 0; moves_ < kMoves; ++cell) moves_ += WriteCell(out, cell);
        std::fputs("PU0,0;SP0;\n", out);
        std::fclose(out);
    }
    ~PlotFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string Plot() const { return folder_ + "/BENCH.PLT"; }
    const std::string& Folder() const { return folder_; }
    int Moves() const { return moves_; }

private:
    std::string folder_;
    int moves_ = 0;
};

const PlotFolder& Folder() {
    static const PlotFolder folder;
    return folder;
}

void ConvertPlotWithOrdering(benchmark::State& state) {
    const PlotFolder& folder = Folder();
    std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder.Folder().c_str());
    import::ImportSettings settings;
    settings.machineType = import::kMachineRouter;
    settings.clearance = 1.0f;
    settings.cutDepth = -1.0f;
    settings.feedXY = 1000.0f;
    settings.feedZ = 100.0f;
    settings.smartOrdering = 1;
    for (auto _ : state) {
        import::CHpglToGcode converter;
        if (converter.Convert(nullptr, folder.Plot(), folder.Folder() + "/BENCH.TAP", settings) != 1) {
            state.SkipWithError("conversion failed");
            return;
        }
    }
    state.counters["moves"] = folder.Moves();
}

}  // namespace

BENCHMARK(ConvertPlotWithOrdering)->Unit(benchmark::kMillisecond)->Iterations(3);
