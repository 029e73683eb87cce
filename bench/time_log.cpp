// The job time log's totals over a long log: the maintenance pass reads them on the
// screen's thread every 15 s, so a 100,000-line log must read within one 100 ms refresh
// period with room to spare (target: 50 ms).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_folders.h"
#include "ui/core/jobs/job_time_log.h"

namespace {

constexpr int kLineCount = 100'000;

// Program runs of 100 jobs each: a start line, the header, job lines with eight output
// and eight input columns (some with quoted names), and the exit line.
std::string WriteLog(const std::string& folder) {
    std::string header = "File Name, Minutes, Seconds, Time, Date, Status, Rapid, Feed, Laser";
    for (int i = 1; i <= 6; ++i) header += ", Axis " + std::to_string(i);
    for (int i = 1; i <= 8; ++i) header += ", Output C" + std::to_string(i);
    for (int i = 1; i <= 8; ++i) header += ", Input C" + std::to_string(i);
    const std::string path = folder + "/bench.csv";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (int line = 0; line < kLineCount;) {
        std::fprintf(file, "Starting, 07:00:00, 03-04-26\r\n%s\r\n", header.c_str());
        line += 2;
        for (int job = 0; job < 100 && line < kLineCount; ++job, ++line) {
            std::fprintf(file,
                         "%s,%d,%d,07:%02d:00, 03-04-26,OK,0:%02d,%d:%02d,0:00,12.5000,3.2500,0.0000,0.0000,0.0000,"
                         "0.0000,0:10,0:00,0:05,0:00,0:00,0:00,0:00,1:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00\r\n",
                         job % 7 == 0 ? "\"PART, 7.TAP\"" : "C:\\JOBS\\PART.TAP", job % 5, job % 60, job % 60, job % 60,
                         job % 9, job % 60);
        }
        std::fprintf(file, "Exiting, 17:00:00, 03-04-26\r\n");
        ++line;
    }
    std::fclose(file);
    return path;
}

void BM_TimeTotals(benchmark::State& state) {
    const std::string folder = (std::filesystem::temp_directory_path() / "morvex_bench_log").string();
    std::filesystem::create_directories(folder);
    const std::string path = WriteLog(folder);
    g_LogEnabled = 1;
    g_LogFolder = folder;
    g_LogFileName = "bench.csv";
    int active = 0;
    int running = 0;
    int cutting = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(uicore::g_InfoLog.ReadTimeTotals(active, running, cutting));
    }
    state.SetItemsProcessed(state.iterations() * kLineCount);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TimeTotals)->Unit(benchmark::kMillisecond);

}  // namespace
