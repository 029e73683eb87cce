// Where the job thread tells the job time log about a job: the screen registers these at
// start-up, and each stays a no-op until it does (the log is the screen's).
#pragma once

#include <string>

struct JobTimeHooks {
    // Job thread, at every job's start: the status text cleared and the program folder
    // handed over.
    void (*startJob)() = nullptr;
    // Job thread, when a job file opens: begins the logged job unless one is active.
    void (*beginJob)(const char* name) = nullptr;
    // Job thread, at the job's end: false when no logged job is active; else ends it and
    // gives the file name and the elapsed-time text.
    bool (*endJob)(std::string& name, std::string& time) = nullptr;
    // Job thread, right after endJob, for real runs only.
    void (*writeJobLine)() = nullptr;
};
extern JobTimeHooks g_JobTimeHooks;
