// Where the traces' jobs and expected files are, and a trace run with the sample machine.
#pragma once

#include <string>
#include <vector>

#include "tools/jobtrace/job_trace.h"

namespace tracetest {

inline const std::string kSourceDir = MORVEX_SOURCE_DIR;
inline const std::string kSampleMachine = kSourceDir + "/examples/machine";
inline const std::string kTraceFolder = kSourceDir + "/tests/testdata/traces";
inline const std::string kCorpusFolder = kSourceDir + "/tests/testdata/corpus";

// The job run on the sample machine, the plug-in taken from the build.
inline jobtrace::TraceOutcome TraceOnSampleMachine(const std::string& job, const std::vector<std::string>& calledFiles = {},
                                                   int recordLimit = 0) {
    jobtrace::TraceRequest request;
    request.machineFolder = kSampleMachine;
    request.jobFile = job;
    request.extraFiles = calledFiles;
    request.recordLimit = recordLimit;
    request.pluginFolder = MORVEX_BIN_DIR;
    return jobtrace::RunJobTrace(request);
}

}  // namespace tracetest
