// The traces of a few jobs on the sample machine, compared line by line with the expected
// files in tests/testdata/traces/. A planner or engine change that moves one tick shows here
// as a diff a person can read; a change meant to move them is reviewed and the expected
// files rewritten with MORVEX_UPDATE_TRACES=1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "trace_files.h"

namespace tracetest {
namespace {

constexpr int kDiffLinesShown = 8;
// The circles run to about 400 records; their first quarter and a half tell enough.
constexpr int kArcRecords = 150;
constexpr char kRewriteCommand[] =
    "MORVEX_UPDATE_TRACES=1 ctest --test-dir build -R Trace   (or: cmake --build build --target update_traces)";

struct TraceCase {
    const char* name;      // the expected file is <name>.trace
    std::string job;
    std::vector<std::string> calledFiles;
    int recordLimit;
};

std::vector<TraceCase> Cases() {
    return {
        {"three_lines", kTraceFolder + "/jobs/THREE.TAP", {}, 0},
        {"slant_lines", kCorpusFolder + "/gcode/camotics-slant_test.nc", {}, 0},
        // The corpus's two circles with their G54 on a line of its own: the sample machine
        // refuses a line that holds both a unit change and a work mode.
        {"circle_arcs", kTraceFolder + "/jobs/CIRCLE.NC", {}, kArcRecords},
        {"circle_inch", kTraceFolder + "/jobs/CIRCLEIN.NC", {}, kArcRecords},
        {"sub_program", kTraceFolder + "/jobs/SUBCALL.TAP", {kTraceFolder + "/jobs/POCKET.TAP"}, 0},
    };
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void PrintTo(const TraceCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// "accelTicks=177 -> 178" for each name=value word that changed, when both lines have the
// same words in the same order.
std::string ChangedWords(const std::string& expected, const std::string& actual) {
    const std::vector<std::string> a = Words(expected);
    const std::vector<std::string> b = Words(actual);
    if (a.size() != b.size()) return {};
    std::string changes;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        const std::size_t equals = a[i].find('=');
        if (equals == std::string::npos || b[i].compare(0, equals + 1, a[i], 0, equals + 1) != 0) return {};
        changes += (changes.empty() ? "" : ", ") + a[i] + " -> " + b[i].substr(equals + 1);
    }
    return changes;
}

// The first lines where the two texts part, with their line numbers.
std::string FirstDifferences(const std::string& expected, const std::string& actual) {
    const std::vector<std::string> want = Lines(expected);
    const std::vector<std::string> got = Lines(actual);
    std::ostringstream out;
    int shown = 0;
    const std::size_t count = std::max(want.size(), got.size());
    for (std::size_t i = 0; i < count && shown < kDiffLinesShown; ++i) {
        const std::string* a = i < want.size() ? &want[i] : nullptr;
        const std::string* b = i < got.size() ? &got[i] : nullptr;
        if (a != nullptr && b != nullptr && *a == *b) continue;
        out << "line " << i + 1 << ":\n";
        out << "  - " << (a != nullptr ? *a : std::string("(no line)")) << '\n';
        out << "  + " << (b != nullptr ? *b : std::string("(no line)")) << '\n';
        if (a != nullptr && b != nullptr) {
            if (const std::string changes = ChangedWords(*a, *b); !changes.empty()) out << "  changed: " << changes << '\n';
        }
        ++shown;
    }
    out << "(expected " << want.size() << " lines, got " << got.size() << ")\n";
    return out.str();
}

bool Rewriting() {
    const char* value = std::getenv("MORVEX_UPDATE_TRACES");
    return value != nullptr && std::string(value) == "1";
}

class TraceJobs : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TraceJobs, MatchesTheExpectedTrace) {
    const TraceCase& c = GetParam();
    const jobtrace::TraceOutcome outcome = TraceOnSampleMachine(c.job, c.calledFiles, c.recordLimit);
    ASSERT_EQ(outcome.failure, "");
    EXPECT_EQ(outcome.lineError, 0) << outcome.text;
    const std::string expectedPath = kTraceFolder + "/" + c.name + ".trace";
    if (Rewriting()) {
        std::ofstream(expectedPath, std::ios::binary | std::ios::trunc) << outcome.text;
        GTEST_SKIP() << "rewrote " << expectedPath;
    }
    const std::string expected = ReadText(expectedPath);
    ASSERT_FALSE(expected.empty()) << "no expected trace " << expectedPath << "; write it with\n  " << kRewriteCommand;
    EXPECT_TRUE(expected == outcome.text)
        << "the trace of " << c.job << " differs from " << expectedPath << "\n"
        << FirstDifferences(expected, outcome.text) << "If the change is meant, review the whole diff and rewrite "
        << "the expected traces with\n  " << kRewriteCommand;
}

// A second run in the same process gives the same text: nothing of the first run (card
// time, the ring, the display queue) leaks into the trace.
TEST(TraceRuns, TwoRunsOfOneJobGiveTheSameTrace) {
    const jobtrace::TraceOutcome first = TraceOnSampleMachine(kTraceFolder + "/jobs/THREE.TAP");
    const jobtrace::TraceOutcome second = TraceOnSampleMachine(kTraceFolder + "/jobs/THREE.TAP");
    ASSERT_EQ(first.failure, "");
    ASSERT_EQ(second.failure, "");
    EXPECT_TRUE(first.text == second.text) << FirstDifferences(first.text, second.text);
}

// The tool, a process of its own, writes the same file as the run in this process.
TEST(TraceRuns, TheToolWritesTheExpectedTraceOfAJob) {
    if (Rewriting()) GTEST_SKIP() << "the expected traces are being rewritten";
    const std::string out = ::testing::TempDir() + "three_lines_tool.trace";
    const std::string command = std::string(MORVEX_BIN_DIR) + "/jobtrace -o " + out + " " + kSampleMachine + " " +
                                kTraceFolder + "/jobs/THREE.TAP";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string written = ReadText(out);
    const std::string expected = ReadText(kTraceFolder + "/three_lines.trace");
    EXPECT_FALSE(written.empty());
    EXPECT_TRUE(written == expected) << FirstDifferences(expected, written);
    std::remove(out.c_str());
}

// A job the tool cannot run ends it with a message and a failing status, no trace.
TEST(TraceRuns, TheToolRefusesAMissingJob) {
    const std::string out = ::testing::TempDir() + "missing_job.trace";
    const std::string command = std::string(MORVEX_BIN_DIR) + "/jobtrace -o " + out + " " + kSampleMachine + " " +
                                kTraceFolder + "/jobs/NO-SUCH-JOB.TAP 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
}

INSTANTIATE_TEST_SUITE_P(Golden, TraceJobs, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TraceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tracetest
