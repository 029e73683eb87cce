// Card commands grouped by the record whose ticks they are, and steps per second.
#include "card_trace.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "platform/cardsim/command_text.h"

namespace jobtrace {
namespace {

// Turns simulated card traffic into text in two ways. CardCommandsText feeds the commands in order
// to a CommandWalk, which gathers consecutive ticks into a run, credits stepping ticks to the job
// records through their expected tick counts, and writes a line when the run ends.
// StepsPerSecondText adds up the executed ticks by whole seconds from the start. Both print signed
// step sums per line and share the direction rule and the setup's line names. Input must be in
// time order, since neither sorts it.
constexpr std::int64_t kPsPerUs = 1'000'000;

// Whole microseconds since the start, with the fraction cut off: 5,500,000 ps with a start at
// 2,000,000 ps gives "3".
std::string Micros(const CardTraceSetup& setup, std::int64_t ps) {
    return std::to_string((ps - setup.startPs) / kPsPerUs);
}

std::string Signed(std::int64_t value) { return (value > 0 ? "+" : "") + std::to_string(value); }

// +1 for a pulse with the direction line low, or high on an inverted line, as the card
// counts it.
int Direction(std::uint8_t directionLines, std::uint8_t inversion, int line) {
    // The exclusive or makes an inverted line count the other way: line bit 1 with inversion 1
    // gives 0 and so +1, while line bit 1 with inversion 0 gives -1.
    return (((directionLines ^ inversion) >> line) & 1) != 0 ? -1 : 1;
}

// A run of ticks on its way to one line.
struct Run {
    bool stepping = false;              // ticks that step; else a run of empty ticks
    std::optional<std::size_t> record;  // the record whose ticks these are; none when no record is left
    std::int64_t firstPs = 0;
    std::int64_t count = 0;
    std::array<std::int64_t, cardsim::kStepLines> steps{};
    std::int64_t periodSets = 0;
    std::int64_t periodNudges = 0;
    std::uint32_t firstPeriod = 0;
    // Starts at the largest value so that the first tick's period replaces it.
    std::uint32_t minPeriod = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t lastPeriod = 0;
    std::int64_t sumCounts = 0;
};

// A walk serves one pass: Take for the commands in order, then Finish once, which moves the text
// out. It keeps references to the setup and the record counts, so both must outlive it.
class CommandWalk {
public:
    CommandWalk(const CardTraceSetup& setup, const std::vector<std::int64_t>& recordTicks)
        : setup_(setup), recordTicks_(recordTicks), period_(setup.startPeriod), directions_(setup.startDirections) {}

    void Take(const cardsim::DecodedCommand& command) {
        // In this mode the commands are listed as they come and no period, direction or record is
        // followed, which is why Finish returns before its check for missing ticks.
        if (setup_.everyCommand) {
            Line("card tUs=" + Micros(setup_, command.timePs) + " " + cardsim::CommandText(command));
            return;
        }
        switch (cardsim::ClassOf(command.code)) {
            case cardsim::CommandClass::kSetting:
                // The open run is written first, so the lines stay in time order and a new
                // direction applies only to later ticks. The record's progress is kept in done_,
                // so one record can be spread over several lines.
                Flush();
                if (command.code == 0xE2) directions_ = command.value & 0x3F;
                Line("card tUs=" + Micros(setup_, command.timePs) + " " + cardsim::CommandText(command));
                break;
            case cardsim::CommandClass::kPeriod: {
                // A nudge is relative to the period in force, so the old value goes in. The change
                // is held as pending until the next tick, the first one it affects.
                const std::uint32_t next = cardsim::PeriodAfter(command, period_);
                const bool set = command.code == 0xC0 || command.code == 0xC8;
                period_ = next;
                (set ? pendingSets_ : pendingNudges_) += 1;
                break;
            }
            case cardsim::CommandClass::kTick: Tick(command); break;
        }
    }

    std::string Finish() {
        Flush();
        if (setup_.everyCommand) return std::move(text_);
        // What is left of the current record comes first, then the untouched ones. With counts 10,
        // 0 and 5 and 7 ticks seen, this reports record 1 with 3 missing and record 3 with 5.
        for (std::size_t i = nextRecord_; i < recordTicks_.size(); ++i) {
            if (recordTicks_[i] > 0) {
                Line("ticksMissing record=" + std::to_string(i + 1) + " count=" + std::to_string(recordTicks_[i] - done_));
                done_ = 0;
            }
        }
        return std::move(text_);
    }

private:
    void Tick(const cardsim::DecodedCommand& command) {
        const std::uint8_t lines = command.code & 0x3F;
        if (lines == 0) {
            // An empty tick ends a stepping run and goes into a run without a record, so it does
            // not use up a record's count.
            if (run_ && run_->stepping) Flush();
        } else if (!run_ || !run_->stepping) {
            Flush();
            OpenRecordRun();
        }
        if (!run_) {
            run_ = Run{};
            run_->firstPs = command.timePs;
        }
        Run& run = *run_;
        // OpenRecordRun leaves the start time and the first period unset; they are taken from the
        // first tick here.
        if (run.count == 0) {
            run.firstPs = command.timePs;
            run.firstPeriod = period_;
        }
        run.periodSets += pendingSets_;
        run.periodNudges += pendingNudges_;
        pendingSets_ = pendingNudges_ = 0;
        ++run.count;
        run.minPeriod = std::min(run.minPeriod, period_);
        run.lastPeriod = period_;
        // A period of 0 stands for the full 65536 counts in the time sum, while the printed
        // periods keep the 0.
        run.sumCounts += period_ == 0 ? 65536 : period_;
        for (int line = 0; line < cardsim::kStepLines; ++line) {
            if (((lines >> line) & 1) != 0) {
                run.steps[static_cast<std::size_t>(line)] += Direction(directions_, setup_.directionInversion, line);
            }
        }
        if (run.record) {
            ++done_;
            // The record is complete, so its run is written and the next stepping tick opens a new
            // one. Flush empties run_, so the reference run must not be used after it.
            if (done_ >= recordTicks_[*run.record]) {
                Flush();
                done_ = 0;
                ++nextRecord_;
            }
        }
    }

    // The next record that ticks, where the ticks of a stepping run go.
    void OpenRecordRun() {
        while (nextRecord_ < recordTicks_.size() && recordTicks_[nextRecord_] <= 0) ++nextRecord_;
        run_ = Run{};
        run_->stepping = true;
        // Steps beyond the last record still get a run, printed as record=none, so surplus ticks
        // show up in the trace.
        if (nextRecord_ < recordTicks_.size()) run_->record = nextRecord_;
    }

    void Flush() {
        if (!run_ || run_->count == 0) {
            run_.reset();
            return;
        }
        const Run& run = *run_;
        std::string line = run.stepping ? "ticks tUs=" + Micros(setup_, run.firstPs) + " record=" +
                                              (run.record ? std::to_string(*run.record + 1) : std::string("none"))
                                        : "emptyTicks tUs=" + Micros(setup_, run.firstPs);
        line += " count=" + std::to_string(run.count);
        for (int i = 0; i < cardsim::kStepLines; ++i) {
            const auto index = static_cast<std::size_t>(i);
            const std::string& name = index < setup_.lineNames.size() ? setup_.lineNames[index] : std::string();
            // A named line is printed even with a sum of 0; an unnamed one appears only when its
            // sum is not 0.
            if (run.steps[index] == 0 && name.empty()) continue;
            line += " steps" + (name.empty() ? "Line" + std::to_string(i) : name) + "=" + Signed(run.steps[index]);
        }
        line += " periodSets=" + std::to_string(run.periodSets) + " periodNudges=" + std::to_string(run.periodNudges);
        line += " firstPeriodCounts=" + std::to_string(run.firstPeriod) + " minPeriodCounts=" + std::to_string(run.minPeriod) +
                " lastPeriodCounts=" + std::to_string(run.lastPeriod);
        // Multiplying before dividing keeps the microseconds, which would be lost if the counts
        // were first turned into whole seconds.
        line += " timeUs=" + std::to_string(run.sumCounts * 1'000'000 / cardsim::kTickClockHz);
        Line(line);
        run_.reset();
    }

    void Line(const std::string& line) { text_ += line + '\n'; }

    const CardTraceSetup& setup_;
    const std::vector<std::int64_t>& recordTicks_;
    std::uint32_t period_;
    std::uint8_t directions_;
    std::optional<Run> run_;
    std::size_t nextRecord_ = 0;
    std::int64_t done_ = 0;  // ticks of the next record already seen
    std::int64_t pendingSets_ = 0;
    std::int64_t pendingNudges_ = 0;
    std::string text_;
};

}  // namespace

std::string CardCommandsText(const CardTraceSetup& setup, const std::vector<cardsim::DecodedCommand>& commands,
                             const std::vector<std::int64_t>& recordTicks) {
    CommandWalk walk(setup, recordTicks);
    for (const cardsim::DecodedCommand& command : commands) walk.Take(command);
    return walk.Finish();
}

std::string StepsPerSecondText(const CardTraceSetup& setup, const std::vector<cardsim::ExecutedTick>& ticks) {
    std::string text;
    std::int64_t second = 0;
    std::array<std::int64_t, cardsim::kStepLines> steps{};
    bool any = false;
    // A second without steps gets no line. The flag is separate from the sums because +5 and -5 in
    // one second cancel to 0 and must still be reported.
    const auto flush = [&] {
        if (!any) return;
        std::string line = "steps second=" + std::to_string(second);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::string& name = i < setup.lineNames.size() ? setup.lineNames[i] : std::string();
            if (steps[i] == 0 && name.empty()) continue;
            line += " steps" + (name.empty() ? "Line" + std::to_string(i) : name) + "=" + Signed(steps[i]);
        }
        text += line + '\n';
        steps.fill(0);
        any = false;
    };
    for (const cardsim::ExecutedTick& tick : ticks) {
        // A tick 2.7 seconds after the start belongs to second 2. A change of this number closes
        // the previous second, so ticks out of order would split one second over several lines.
        const std::int64_t at = (tick.startPs - setup.startPs) / cardsim::kPsPerSecond;
        if (at != second) {
            flush();
            second = at;
        }
        for (int line = 0; line < cardsim::kStepLines; ++line) {
            if (((tick.stepBits >> line) & 1) == 0) continue;
            steps[static_cast<std::size_t>(line)] += Direction(tick.directionLines, setup.directionInversion, line);
            any = true;
        }
    }
    // No later tick closes the last second, so it is written here; with no ticks the text stays
    // empty.
    flush();
    return text;
}

}  // namespace jobtrace
