// The bookkeeping of a job that ended normally: the production job's parts and the job
// count of the counted file.
#include <strings.h>

#include <string>

#include "data/texts/texts.h"
#include "data/state/counters.h"
#include "machine/job_list_commands.h"
#include "machine/job_window_hooks.h"
#include "jobs/command_line_text.h"
#include "jobs/job_thread.h"
#include "platform/files.h"
#include "platform/operator_services.h"

namespace {

// A counted run: one run less in the current set; a finished set cuts its parts. True
// when this run reached the total of a job that has one.
bool CountProductionRun(ProductionJob& job) {
    const bool setFinished = job.sidesLeft == 1;
    --job.sidesLeft;
    if (job.cut < job.total && setFinished) {
        job.cut += job.perRun;
        job.sidesLeft = job.sides;
    }
    return job.cut >= job.total && job.noTotal == 0;
}

// The counted name of a job: the file name of its first word.
std::string CountedName(const std::string& jobText) {
    const std::size_t first = jobText.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const std::string word = jobText.substr(first, jobText.find(' ', first) - first);
    return std::string(platform::FileNamePart(word));
}

}  // namespace

void CountNormalJobEnd(bool realRun, bool fileJob, const std::string& jobText) {
    ProductionJob& job = g_ProductionJob;
    if (job.state != machine::kJobListNone) {
        const bool counting = realRun && job.state == machine::kJobListCounting;
        const bool completed = counting && CountProductionRun(job);
        if (counting) ShowJobNumber(machine::kJobWindow, machine::JobWindowField::kCut, job.cut);
        if (completed) {
            platform::GetOperatorPrompt().MessageBox(TranslateText("All Jobs Completed."), TranslateText("Finished"),
                                                     platform::BoxStyle{});
        }
        PostCommandLineText(job.text);
        job.state = machine::kJobListRun;
        return;
    }
    if (g_JobCount.countingOn != 0 && realRun && fileJob &&
        strcasecmp(CountedName(jobText).c_str(), g_JobCount.text) == 0) {
        ++g_JobCount.count;
        ShowJobNumber(machine::kJobCountWindow, machine::JobWindowField::kTotal, g_JobCount.count);
    }
}
