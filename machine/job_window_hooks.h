// Where the job bookkeeping commands and the job's end show their counts: the screen's
// job window, job count window and counter windows register these; each stays a no-op
// until they do, and the screen's side does nothing for a window the layout lacks.
// Called from the job thread; the screen hands the values to its own thread.
#pragma once

namespace machine {
// The numbers of the job window and the job count window.
enum class JobWindowField { kTotal, kPerRun, kCut, kSides };
constexpr int kJobWindow = 0;
constexpr int kJobCountWindow = 1;
}  // namespace machine

struct JobWindowHooks {
    void (*setJobText)(int window, const char* text) = nullptr;
    void (*setNumber)(int window, machine::JobWindowField field, int value) = nullptr;
    void (*setCounter)(int index, int value) = nullptr;
};
extern JobWindowHooks g_JobWindowHooks;

// The calls themselves, each a no-op until the screen registered.
void ShowJobText(int window, const char* text);
void ShowJobNumber(int window, machine::JobWindowField field, int value);
void ShowCounterValue(int index, int value);
