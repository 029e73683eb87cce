// L70 and the job list commands L203, L203.1 and L203.2.
#include "machine/job_list_commands.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "data/settings/settings_runtime.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/job_window_hooks.h"
#include "data/state/counters.h"

ProductionJob g_ProductionJob = {};

namespace {

// Job list commands wait for the machine; their parse stage runs after the wait (at once
// in previews and without a machine). False when this call only stored the line.
bool DueNow(char* text, const char* prefix) {
    // The mark is tested first, so a stored line that comes back is parsed even if
    // MustDeferCommand still reports true; otherwise it would be deferred again.
    if (TakeDeferredMark(text, 0) || !MustDeferCommand()) return true;
    DeferCommand(prefix, text);
    return false;
}

// Moves the first blank-delimited word of `text` into `word` (cut to its size) and
// leaves the rest in `text`.
template <std::size_t N>
void TakeFirstWord(char* text, char (&word)[N]) {
    TrimBlanks(text);
    const std::size_t length = std::strcspn(text, " \t");
    // A word longer than N-1 characters is cut, but the move below drops its full length, so the
    // tail is not left behind to be parsed as arguments. An empty line gives an empty word.
    std::snprintf(word, N, "%.*s", static_cast<int>(length), text);
    std::memmove(text, text + length, std::strlen(text + length) + 1);
}

// An integer word of the last parse; 0 when not given.
int IntegerOrZero(int slot) {
    const float value = g_CommandValues[slot];
    return value == interp::kUnsetValue ? 0 : IntValue(value);
}

void ClearProductionJob() {
    // The fields cut and sidesLeft keep their values. The emptied text alone is enough to make
    // MarkProductionJobRun ignore the job.
    g_ProductionJob.noTotal = 0;
    g_ProductionJob.state = g_ProductionJob.total = g_ProductionJob.perRun = g_ProductionJob.sides = 0;
    g_ProductionJob.text[0] = '\0';
}

}  // namespace

void CmdL70(char*) {
    CancelExecuteStage();
    // A further L70 while the repeat is on changes nothing, so g_AutoRepeatSecond is not set
    // again.
    if (g_AutoRepeat != 0) return;
    g_AutoRepeat = 1;
    g_AutoRepeatSecond = 1;
}

// Called with the text to parse and with null to execute. The parse stage fills g_ProductionJob,
// and the execute stage marks it as defined and shows it.
void CmdL203(char* text) {
    RequestExecuteStage();
    if (text == nullptr) {
        // While the line is still deferred its values have not been parsed, and going on would
        // show and activate the previous job.
        if (IsCommandDeferred()) return;
        const ProductionJob& job = g_ProductionJob;
        g_ProductionJob.state = machine::kJobListDefined;
        ShowJobText(machine::kJobWindow, job.text);
        ShowJobNumber(machine::kJobWindow, machine::JobWindowField::kTotal, job.total);
        ShowJobNumber(machine::kJobWindow, machine::JobWindowField::kPerRun, job.perRun);
        ShowJobNumber(machine::kJobWindow, machine::JobWindowField::kSides, job.sides);
        ShowJobNumber(machine::kJobWindow, machine::JobWindowField::kCut, job.cut);
        return;
    }
    if (!DueNow(text, "l203$")) return;
    ProductionJob& job = g_ProductionJob;
    // The name has to leave the line before the arguments are parsed, or a T, C or S inside it
    // could be taken for a word. "part1 T10 C2 S1" gives the text part1, total 10, perRun 2 and
    // sides 1.
    TakeFirstWord(text, job.text);
    if (job.text[0] == '\0') {
        // No job: the state stays 0, so no job end puts an empty text back.
        ClearProductionJob();
        CancelExecuteStage();
        return;
    }
    if (ParseArguments(text, "TCS") != nullptr) StoreArgumentValues(3);
    job.total = IntegerOrZero(0);
    job.perRun = IntegerOrZero(1);
    job.sides = IntegerOrZero(2);
    job.cut = 0;
    if (job.total > 0) {
        // A total needs one or two sides and a positive count per run, so T10 C0 S1 is refused.
        // The job is cleared and the execute stage cancelled, so nothing half-filled becomes
        // active.
        if ((job.sides != 1 && job.sides != 2) || job.perRun <= 0) {
            ClearProductionJob();
            CancelExecuteStage();
            g_LineError = interp::kErrorSyntax;
            return;
        }
        job.sidesLeft = job.sides;
        job.noTotal = 0;
    } else {
        // A missing, zero or negative T means a job without a total; C and S are then dropped
        // without being checked.
        job.total = job.perRun = job.sides = 0;
        job.noTotal = 1;
    }
}

void CmdL203_1(char* text) {
    RequestExecuteStage();
    if (text == nullptr) {
        if (IsCommandDeferred()) return;
        g_JobCount.count = 0;
        // Starting the plain count ends the production job's active state, so MarkProductionJobRun
        // ignores that job until L203 defines one again.
        g_ProductionJob.state = machine::kJobListNone;
        // L203.1 without a word leaves the text empty, which switches counting off.
        g_JobCount.countingOn = g_JobCount.text[0] != '\0' ? 1 : 0;
        ShowJobText(machine::kJobCountWindow, g_JobCount.text);
        ShowJobNumber(machine::kJobCountWindow, machine::JobWindowField::kTotal, 0);
        return;
    }
    if (DueNow(text, "l203.1$")) TakeFirstWord(text, g_JobCount.text);
}

void CmdL203_2(char* text) {
    RequestExecuteStage();
    if (text == nullptr) {
        if (IsCommandDeferred()) return;
        // T sets the count before A adds to it, so T5 A3 gives 8, while A3 alone raises the
        // present count by 3. A word not given leaves the count as it is.
        if (g_CommandValues[0] != interp::kUnsetValue) g_JobCount.count = IntegerOrZero(0);
        if (g_CommandValues[1] != interp::kUnsetValue) g_JobCount.count += IntegerOrZero(1);
        ShowJobText(machine::kJobCountWindow, "");
        ShowJobNumber(machine::kJobCountWindow, machine::JobWindowField::kTotal, g_JobCount.count);
        return;
    }
    if (DueNow(text, "l203.2$") && ParseArguments(text, "TA") != nullptr) StoreArgumentValues(2);
}

void MarkProductionJobRun(const char* line) {
    ProductionJob& job = g_ProductionJob;
    // The whole line has to equal the job's text, ignoring case; a line with anything added does
    // not match.
    if (job.state == machine::kJobListNone || job.text[0] == '\0' || strcasecmp(line, job.text) != 0) return;
    // With a total of 10, a cut of 3 means counting and a cut of 10 means total reached. A job
    // without a total has total 0, so a cut of 0 already selects the second state.
    job.state = job.cut < job.total ? machine::kJobListCounting : machine::kJobListTotalReached;
}

// Unlike ClearProductionJob, this also zeroes cut and sidesLeft.
void ResetJobListCommands() { g_ProductionJob = {}; }

// The pointers may be unset: each Show function tests its own before calling, so the commands also
// run with no window attached and their display calls then do nothing.
JobWindowHooks g_JobWindowHooks;

void ShowJobText(int window, const char* text) {
    if (g_JobWindowHooks.setJobText != nullptr) g_JobWindowHooks.setJobText(window, text);
}

void ShowJobNumber(int window, machine::JobWindowField field, int value) {
    if (g_JobWindowHooks.setNumber != nullptr) g_JobWindowHooks.setNumber(window, field, value);
}

void ShowCounterValue(int index, int value) {
    if (g_JobWindowHooks.setCounter != nullptr) g_JobWindowHooks.setCounter(index, value);
}
