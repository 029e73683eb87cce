// A converted job run through the job runner onto the engine on the simulated card, with
// the lowest and highest place the card reached on X and Y.
#pragma once

#include <algorithm>
#include <string>

#include "data/settings/settings.h"
#include "data/state/run_state.h"
#include "import/import_settings.h"
#include "jobs/corpus/corpus_rig.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "platform/recording_services.h"

namespace importtest {

// Arcs run as chords no farther than this from the arc, inside it.
constexpr double kChordTolerance = 0.001;

struct ReachedJob {
    corpustest::CorpusResult result;
    double low[2] = {1e300, 1e300};
    double high[2] = {-1e300, -1e300};
};

class ImportJobRunTest : public corpustest::CorpusRunTest {
protected:
    // One ordered pass for a two-axis machine at `feedXY`, at full size.
    static import::ImportSettings TwoAxisSettings(float feedXY) {
        import::ImportSettings settings;
        settings.machineType = import::kMachineOther2D;
        settings.feedXY = feedXY;
        settings.passes = 1;
        settings.scaleFactor = 1.0f;
        settings.smartOrdering = 1;
        return settings;
    }

    // Runs `converter.Convert` with a recording prompt in place, writing `jobName` in the
    // program folder; 1 when converted.
    template <typename Converter>
    int ConvertInto(Converter& converter, const std::string& input, const std::string& jobName,
                    const import::ImportSettings& settings) {
        platform::RecordingOperatorPrompt prompt;
        platform::SetOperatorPrompt(&prompt);
        const int converted = converter.Convert(nullptr, input, folder_.Path() + "/" + jobName, settings);
        platform::SetOperatorPrompt(nullptr);
        return converted;
    }

    ReachedJob RunWatchingXY(const std::string& jobName) {
        ReachedJob job;
        afterInterrupt_ = [&job] {
            for (int axis = 0; axis < 2; ++axis) {
                const double at = Load(g_SharedMemory, shm::AxisPosition, axis) / static_cast<double>(g_StepsPerUnit[axis]);
                job.low[axis] = std::min(job.low[axis], at);
                job.high[axis] = std::max(job.high[axis], at);
            }
        };
        job.result = RunJobText(jobName);
        afterInterrupt_ = nullptr;
        return job;
    }
};

}  // namespace importtest
