// The job list and job counting commands (L203, L203.1, L203.2) and auto repeat (L70).
//
// The production job is a job file run again and again until a total of parts is cut;
// the run command marks a run of it, the job thread counts it when the run ends. Job
// thread for the commands and the counting, the screen's thread for the run mark; plain
// words.
#pragma once

namespace machine {
constexpr int kProductionJobTextSize = 256;

// ProductionJob::state values.
constexpr int kJobListNone = 0;
constexpr int kJobListDefined = -1;
constexpr int kJobListRun = 1;
constexpr int kJobListCounting = 2;
constexpr int kJobListTotalReached = 3;
}  // namespace machine

struct ProductionJob {
    char text[machine::kProductionJobTextSize];  // the job file or command line
    int state;      // machine::kJobList*
    int total;      // parts to cut
    int perRun;     // parts one complete run cuts
    int sides;      // runs per set of parts (1 or 2)
    int sidesLeft;  // runs left in the current set
    int cut;        // parts cut so far
    int noTotal;    // 1 when defined without a total: no completion box
};
extern ProductionJob g_ProductionJob;

void CmdL70(char* text);
void CmdL203(char* text);
void CmdL203_1(char* text);
void CmdL203_2(char* text);

// The run command about to run `line`: a run of the production job counts while parts
// are still to cut.
void MarkProductionJobRun(const char* line);

void ResetJobListCommands();
