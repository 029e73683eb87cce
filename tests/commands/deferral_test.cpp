// Commands that wait for the machine: the first call stores the command's text and drops
// the rest of the line; the re-run of that text acts; a text that would not fit the
// shared field ends the line instead of overrunning it.
#include <cstring>
#include <string>

#include "interp/macros.h"
#include "interp_fixture.h"

namespace interptest {
namespace {

// A handler that follows the deferral protocol, storing its text under `kPrefix`.
template <const char* kName, const char* kPrefix>
void DeferringHandler(char* text) {
    RequestExecuteStage();
    if (text == nullptr) {
        LogCall(IsCommandDeferred() ? std::string(kName) + " waits" : std::string(kName) + "!");
        return;
    }
    if (!TakeDeferredMark(text, 0) && MustDeferCommand()) {
        DeferCommand(kPrefix, text);
        return;
    }
    LogCall(std::string(kName) + "(" + text + ")");
    ParseArguments(text, "XYZA");
}

constexpr char kG20[] = "G20";
constexpr char kG20Prefix[] = "g20$";
constexpr char kG5[] = "G5";
constexpr char kG5Prefix[] = "g05$";

class DeferralTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        InstallRecorder<1>("G1", "XYZA", Stage::Request);
        FindCommand(WordCode("G20", 1))->handler = DeferringHandler<kG20, kG20Prefix>;
        FindCommand(WordCode("G5", 1))->handler = DeferringHandler<kG5, kG5Prefix>;
    }

    // Runs the words of a line and its execute stage, without the line's end.
    int RunWords(const std::string& line) {
        std::snprintf(g_WorkLine, sizeof g_WorkLine, "%s", line.c_str());
        g_LineError = 0;
        ClearPendingCommand();
        while (g_WorkLine[0] != '\0' && g_LineError == 0) {
            ExecuteWord(g_WorkLine);
        }
        if (g_LineError == 0) {
            RunPendingCommand();
        }
        return g_LineError;
    }
};

TEST_F(DeferralTest, FirstCallStoresTheTextAndDropsTheRestOfTheLine) {
    EXPECT_EQ(RunWords("G20 X1 G1 Y2"), 0);
    EXPECT_EQ(CallLog(), "G20 waits");
    EXPECT_EQ(DeferredState(), 1);
    EXPECT_EQ(DeferredText(), "g20$X1 G1 Y2");
}

TEST_F(DeferralTest, StoredTextRunsTheBuiltinEvenUnderAMacro) {
    ASSERT_EQ(RunWords("G20 X1"), 0);
    ASSERT_EQ(DefineMacro("G20", "G1 Z9"), 1);
    Store(g_SharedMemory, shm::DeferredState, 0);  // the machine has reached the point
    CallLog().clear();
    EXPECT_EQ(RunWords(DeferredText()), 0);
    EXPECT_EQ(CallLog(), "G20( X1) G20!");
}

TEST_F(DeferralTest, PreviewActsAtOnce) {
    g_PreviewMode = 3;
    EXPECT_EQ(RunWords("G20 X1"), 0);
    EXPECT_EQ(CallLog(), "G20(X1) G20!");
    EXPECT_EQ(DeferredState(), 0);
}

TEST_F(DeferralTest, TextThatWouldNotFitEndsTheLineWithError2) {
    ASSERT_TRUE(StoreText(g_SharedMemory, shm::DeferredCommandText, "l810$earlier"));
    // "G5 " and 252 characters make a 255-character line; "g05$" and the 252 do not fit.
    const std::string arguments(252, '1');
    EXPECT_EQ(RunWords("G5 " + arguments), interp::kErrorLineTooLong);
    EXPECT_EQ(DeferredState(), 0);
    EXPECT_EQ(DeferredText(), "l810$earlier");
    EXPECT_EQ(ErrorText(interp::kErrorLineTooLong), "Error - Line Too Long");
    // One character less fits exactly.
    EXPECT_EQ(RunWords("G5 " + arguments.substr(1)), 0);
    EXPECT_EQ(DeferredText(), "g05$" + arguments.substr(1));
    EXPECT_EQ(DeferredState(), 1);
}

TEST_F(DeferralTest, DeferCommandKeepsAPendingStateWhenRefused) {
    Store(g_SharedMemory, shm::DeferredState, 2);
    char text[260];
    std::memset(text, 'X', 254);
    text[254] = '\0';
    EXPECT_FALSE(DeferCommand("s$", text));
    EXPECT_EQ(DeferredState(), 2);
    EXPECT_EQ(std::strlen(text), 254u);
}

TEST_F(DeferralTest, DeferredMarkOfACommandAndOfTheSpindleWord) {
    struct Case {
        const char* text;
        int markAt;
        bool taken;
        const char* after;
    };
    const Case cases[] = {
        {"$X1", 0, true, " X1"},     {"X1", 0, false, "X1"},         {"", 0, false, ""},
        {"S$S1000", 1, true, "  S1000"}, {"S1000", 1, false, "S1000"}, {"S", 1, false, "S"},
    };
    for (const Case& c : cases) {
        char text[16];
        std::snprintf(text, sizeof text, "%s", c.text);
        EXPECT_EQ(TakeDeferredMark(text, c.markAt), c.taken) << c.text;
        EXPECT_STREQ(text, c.after);
    }
}

TEST_F(DeferralTest, NoDeferralWithoutACardLink) {
    EXPECT_TRUE(MustDeferCommand());
    g_MotionRecords = nullptr;
    EXPECT_FALSE(MustDeferCommand());
    g_SharedMemory = nullptr;
    EXPECT_FALSE(MustDeferCommand());
    EXPECT_FALSE(IsCommandDeferred());
}

}  // namespace
}  // namespace interptest
