// Speed of the DXF import: a drawing of 100,000 entities of every kind the reader takes,
// on 10 layers and the same entities on one layer, converted to a job with ordering on
// (target: under 3 s, and the two within about 15 % of each other, since the layers cost
// no extra reading), beside one line-by-line read of the same file, the anchor that shows
// what reading alone costs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "data/settings/settings.h"
#include "import/dxf_to_gcode.h"
#include "platform/files.h"

namespace {

constexpr int kEntities = 100'000;
constexpr int kColumns = 400;

void Pair(std::FILE* out, int code, const std::string& value) { std::fprintf(out, "%3d\n%s\n", code, value.c_str()); }
void Pair(std::FILE* out, int code, double value) { std::fprintf(out, "%3d\n%.6f\n", code, value); }

// Entities in cells of a grid; lines and arcs of one cell meet end to end so the ordering
// has chains to find, and the layers take turns entity by entity.
void WriteEntity(std::FILE* out, int k, int layers) {
    const double x = (k % kColumns) * 3.0;
    const double y = (k / kColumns) * 3.0;
    const std::string layer = "L" + std::to_string(k % layers);
    switch (k % 5) {
    case 0:
        Pair(out, 0, "LINE"); Pair(out, 8, layer);
        Pair(out, 10, x); Pair(out, 20, y); Pair(out, 30, 0.0); Pair(out, 11, x + 1); Pair(out, 21, y); Pair(out, 31, 0.0);
        break;
    case 1:
        Pair(out, 0, "ARC"); Pair(out, 8, layer);
        Pair(out, 10, x + 1); Pair(out, 20, y + 1); Pair(out, 30, 0.0); Pair(out, 40, 1.0); Pair(out, 50, 270.0); Pair(out, 51, 0.0);
        break;
    case 2:
        Pair(out, 0, "CIRCLE"); Pair(out, 8, layer);
        Pair(out, 10, x + 1); Pair(out, 20, y + 1); Pair(out, 30, 0.0); Pair(out, 40, 0.5);
        break;
    case 3:
        Pair(out, 0, "LWPOLYLINE"); Pair(out, 8, layer); Pair(out, 90, "3"); Pair(out, 70, "1");
        Pair(out, 10, x); Pair(out, 20, y); Pair(out, 42, 0.4); Pair(out, 10, x + 2); Pair(out, 20, y);
        Pair(out, 10, x + 2); Pair(out, 20, y + 2);
        break;
    default:
        Pair(out, 0, "POLYLINE"); Pair(out, 8, layer); Pair(out, 66, "1"); Pair(out, 70, "0");
        for (int v = 0; v < 3; ++v) {
            Pair(out, 0, "VERTEX"); Pair(out, 8, layer);
            Pair(out, 10, x + v); Pair(out, 20, y + (v == 1 ? 1.0 : 0.0)); Pair(out, 30, 0.0);
        }
        Pair(out, 0, "SEQEND"); Pair(out, 8, layer);
        break;
    }
}

class DrawingFolder {
public:
    explicit DrawingFolder(int layers) {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvex_dxf_bench.XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        std::FILE* out = std::fopen(Drawing().c_str(), "w");
        Pair(out, 0, "SECTION");
        Pair(out, 2, "ENTITIES");
        for (int k = 0; k < kEntities; ++k) WriteEntity(out, k, layers);
        Pair(out, 0, "ENDSEC");
        Pair(out, 0, "EOF");
        std::fclose(out);
    }
    ~DrawingFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string Drawing() const { return folder_ + "/BENCH.DXF"; }
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
};

const DrawingFolder& Folder(int layers) {
    static const DrawingFolder tenLayers(10);
    static const DrawingFolder oneLayer(1);
    return layers == 1 ? oneLayer : tenLayers;
}

// The drawing's layer count is the benchmark's argument.
void ConvertWithOrdering(benchmark::State& state) {
    const DrawingFolder& folder = Folder(static_cast<int>(state.range(0)));
    std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder.Folder().c_str());
    import::ImportSettings settings;
    settings.machineType = import::kMachineRouter;
    settings.clearance = 1.0f;
    settings.cutDepth = -1.0f;
    settings.feedXY = 1000.0f;
    settings.feedZ = 100.0f;
    settings.smartOrdering = 1;
    for (auto _ : state) {
        import::CDxfToGcode converter;
        if (converter.Convert(nullptr, folder.Drawing(), folder.Folder() + "/BENCH.TAP", settings) != 1) {
            state.SkipWithError("conversion failed");
            return;
        }
    }
    state.counters["entities"] = kEntities;
}

void ReadLinesAnchor(benchmark::State& state) {
    const DrawingFolder& folder = Folder(10);
    for (auto _ : state) {
        std::FILE* in = OpenFileShared(folder.Drawing().c_str(), "rt");
        std::string line;
        size_t lines = 0;
        while (platform::ReadLine(in, line)) ++lines;
        CloseFileShared(in);
        benchmark::DoNotOptimize(lines);
    }
}

}  // namespace

BENCHMARK(ConvertWithOrdering)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadLinesAnchor)->Unit(benchmark::kMillisecond);
