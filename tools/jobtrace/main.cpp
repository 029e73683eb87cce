// jobtrace: runs one job on the simulated card and prints its trace.
//
//   jobtrace [--records N] [--every-command] [--keep] [-o FILE] PROGRAM_FOLDER JOB_FILE [CALLED_FILE...]
//
// A test tool, built with the tests and not installed: the controller's globals are the
// process's own, so it runs one job and ends. The job runs in a copy of the program
// folder; --keep leaves that copy, with what the job and the exit wrote there (CNC.POS,
// the files of L400 and the like), and names it on stderr.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "job_trace.h"

namespace {

constexpr char kUsage[] =
    "usage: jobtrace [--records N] [--every-command] [--keep] [-o FILE] PROGRAM_FOLDER JOB_FILE [CALLED_FILE...]\n";

}  // namespace

int main(int argc, char** argv) {
    jobtrace::TraceRequest request;
    std::string output;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--records" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || value < 0 || value > 1'000'000) {
                std::cerr << "jobtrace: --records takes a count from 0 to 1000000\n" << kUsage;
                return 2;
            }
            request.recordLimit = static_cast<int>(value);
        } else if (arg == "--every-command") {
            request.everyCommand = true;
        } else if (arg == "--keep") {
            request.keepFolder = true;
        } else if (arg == "-o" && i + 1 < argc) {
            // The run changes the current folder; the output is named from here.
            std::error_code error;
            output = std::filesystem::absolute(argv[++i], error).string();
        } else if (!arg.empty() && arg[0] == '-') {
            std::cerr << "jobtrace: unknown option " << arg << '\n' << kUsage;
            return 2;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() < 2) {
        std::cerr << kUsage;
        return 2;
    }
    request.machineFolder = positional[0];
    request.jobFile = positional[1];
    request.extraFiles.assign(positional.begin() + 2, positional.end());

    const jobtrace::TraceOutcome outcome = jobtrace::RunJobTrace(request);
    if (request.keepFolder && !outcome.folder.empty()) std::cerr << "jobtrace: kept the program folder " << outcome.folder << '\n';
    if (!outcome.failure.empty()) {
        std::cerr << "jobtrace: " << outcome.failure << '\n';
        return 1;
    }
    if (output.empty()) {
        std::cout << outcome.text;
        return 0;
    }
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << outcome.text;
    if (!file.flush()) {
        std::cerr << "jobtrace: cannot write " << output << '\n';
        return 1;
    }
    return 0;
}
