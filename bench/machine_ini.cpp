// Reading speed of the machine settings file: a 1,000-line file read whole, in lines per
// second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/texts/app_object.h"
#include "files/settings_file/machine_ini.h"
#include "data/texts/message_queue.h"
#include "data/texts/messages.h"

namespace {

constexpr int kLineCount = 1000;

// A file of the usual mix: comments, blank lines, key lines with letter lists and
// trailing comments.
std::string WriteSettingsFile() {
    const char* lines[] = {
        "[Machine settings\n",
        "UNIT=IN\n",
        "AXISSPEC=R2000 P0 A10 O E [X axis\n",
        "\tAXISVEL=R150 F60 S10 M100 H300\n",
        "buffer=3000\n",
        "\n",
        "LOLIM=X-1 Y-1 Z-5\n",
        "PATH=C:\\MORVEX\\JOBS\n",
        "THC=V120 L0.1 T0.5 F40 W0.2 [torch\n",
        "PULSEPERINT=0x1F4\n",
    };
    std::string path = (std::filesystem::temp_directory_path() / "morvex_bench.XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    std::FILE* file = ::fdopen(fd, "w");
    for (int i = 0; i < kLineCount; ++i) {
        std::fputs(lines[i % std::size(lines)], file);
    }
    std::fclose(file);
    return path;
}

void BM_LoadMachineIni(benchmark::State& state) {
    const std::string path = WriteSettingsFile();
    LoadDefaultMessages(GetApp());
    for (auto _ : state) {
        LoadMachineIni(path.c_str());
        g_MessageQueue.Clear();
    }
    const double lines = static_cast<double>(kLineCount) * static_cast<double>(state.iterations());
    state.counters["lines/s"] = benchmark::Counter(lines, benchmark::Counter::kIsRate);
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadMachineIni);

}  // namespace
