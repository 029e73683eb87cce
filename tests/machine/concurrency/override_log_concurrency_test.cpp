// The feed override log written by the screen's refresh while the job thread opens and
// closes it: no line meets a closed file or lands half-written.
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/temp_folder.h"
#include "machine/override_log.h"

namespace {

constexpr int kOpens = 200;

TEST(OverrideLogConcurrency, LinesWhileTheJobOpensAndClosesTheLogStayWhole) {
    testing_support::TempFolder folder;
    const std::string path = folder / "LOG.TXT";
    std::atomic<bool> done{false};
    std::thread screen([&done] {
        for (int line = 1; !done.load(); ++line) LogOverrideChange(line, 50);
    });
    for (int open = 0; open < kOpens; ++open) {
        ASSERT_TRUE(OpenOverrideLog(path, "MAIN.TAP"));
        std::this_thread::yield();
        CloseOverrideLog();
    }
    done.store(true);
    screen.join();
    EXPECT_FALSE(OverrideLogOpen());
    std::ifstream file(path);
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    EXPECT_EQ(line, "Feed Override Log: MAIN.TAP");
    while (std::getline(file, line)) {
        int number = 0;
        int percent = 0;
        char tail = 0;
        EXPECT_EQ(std::sscanf(line.c_str(), "Line:%d, Percent:%d%c", &number, &percent, &tail), 2) << line;
        EXPECT_EQ(percent, 50);
    }
}

}  // namespace
