// Job files written by others that switch cutter compensation with words of another
// language: the job stops at that line with the error this language gives.
#include <gtest/gtest.h>

#include "corpus_rig.h"

namespace corpustest {
namespace {

class CutterCompCorpusTest : public CorpusRunTest {};

TEST_F(CutterCompCorpusTest, ToolNumberWordOfAnotherLanguageStopsTheJobAtItsLine) {
    // "G42 D08": this language's G42 takes its offset as O (or from the tool library);
    // D is no word of the line, so nothing runs compensated with a wrong offset.
    const std::string path = CorpusFile("gcode-dialect", "cncjs-helical-thread-milling-g42.gcode");
    ASSERT_FALSE(path.empty()) << "corpus file missing from tests/testdata/corpus";
    const CorpusResult result = RunCorpusJob(path);
    EXPECT_EQ(result.error, 3) << result.errorText;
    EXPECT_EQ(result.line, 5);
    EXPECT_TRUE(result.drained);
    // The lines before it ran: in inches, the Z plunge of line 4.
    EXPECT_NEAR(result.position[2], -0.6533, 5e-5);
}

}  // namespace
}  // namespace corpustest
