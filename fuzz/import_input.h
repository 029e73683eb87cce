// One import of the fuzzer's bytes, through every step to the job file. The first byte
// picks the settings: bit 0 ordering, bit 1 a rotation, the rest the machine type; the
// rest is the input file, written as `inputName` in the program folder. The folder is
// emptied and the message queue drained after every input, so every import starts beside
// no file an earlier one wrote and keeps no line it reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/settings/settings.h"
#include "data/texts/message_queue.h"
#include "fuzz/fuzz_digest.h"
#include "fuzz/fuzz_folder.h"
#include "fuzz/fuzz_services.h"
#include "import/import_settings.h"

namespace fuzzing {

template <typename Converter>
int RunImport(const std::uint8_t* data, std::size_t size, const char* inputName) {
    constexpr int kMachineTypes = 3;
    if (size == 0) return -1;
    InstallOperatorStandIn();
    const std::string& folder = ProgramFolder().Path();
    std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder.c_str());
    std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%s", "XYZ");
    const std::string input = WriteInput(inputName, data + 1, size - 1);
    import::ImportSettings settings;
    settings.smartOrdering = data[0] & 1;
    settings.rotationCentre = (data[0] & 2) != 0 ? 5 : 0;
    settings.rotationAngle = 30.0f;
    settings.machineType = (data[0] >> 2) % kMachineTypes;
    settings.passes = 2;
    settings.cutDepth = -1.0f;
    settings.clearance = 1.0f;
    settings.feedXY = 100.0f;
    settings.feedZ = 10.0f;
    settings.autoPosition = 1;
    const std::string output = folder + "/FUZZ.TAP";
    {
        Converter converter;
        const int result = converter.Convert(nullptr, input, output, settings);
        Digest& digest = Digest::Of();
        if (digest.On()) {
            // The job names its drawing by path, and every process has its own folder.
            std::string job = testing_support::ReadAll(output);
            for (std::size_t at; (at = job.find(folder)) != std::string::npos;) job.erase(at, folder.size());
            digest.Add(result);
            digest.Add(job);
        }
        // A notice the import reported is part of what it did; left queued it would grow
        // the queue input after input.
        CCmdDisplayMsg line;
        while (!g_MessageQueue.IsEmpty()) {
            g_MessageQueue.Front(line);
            digest.Add(line.text);
            digest.Add(std::int64_t{line.colour});
            g_MessageQueue.Pop();
        }
    }
    EmptyProgramFolder();
    Digest::Of().Finish(data, size);
    return 0;
}

}  // namespace fuzzing
