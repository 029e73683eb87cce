// One controller per user: a second start reaches the first through its socket and ends
// before any card or file work; the first takes the request to come to the front.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "startup/single_instance.h"
#include "motion/cardlink/card_link.h"
#include "motion/state.h"
#include "startup_fixture.h"

namespace startuptest {
namespace {

// A running controller as another process leaves it: the lock held and the socket
// listening, made with plain system calls so the code under test owns neither.
class RunningInstance {
public:
    explicit RunningInstance(const std::string& folder) {
        lock_ = open((folder + "/" + app::kInstanceLockFile).c_str(), O_RDWR | O_CREAT, 0600);
        flock(lock_, LOCK_EX | LOCK_NB);
        listen_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = folder + "/" + app::kInstanceSocketFile;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listen_, 4);
    }
    ~RunningInstance() {
        close(listen_);
        close(lock_);
    }
    // What the next start sent, or empty when nobody connected.
    std::string TakeRequest() {
        fcntl(listen_, F_SETFL, O_NONBLOCK);
        const int peer = accept(listen_, nullptr, nullptr);
        if (peer < 0) {
            return {};
        }
        char text[32] = {};
        const ssize_t got = recv(peer, text, sizeof text - 1, 0);
        close(peer);
        return got > 0 ? std::string(text, static_cast<size_t>(got)) : std::string();
    }

private:
    int lock_ = -1;
    int listen_ = -1;
};

TEST_F(StartupTest, ASecondStartTellsTheFirstAndEndsBeforeAnyCardOrFileWork) {
    WriteFile("MORVEX.INI", kDemoIni);
    RunningInstance first(options_.runtimeFolder);

    EXPECT_FALSE(Start());
    EXPECT_EQ(first.TakeRequest(), app::kRaiseRequest);
    EXPECT_TRUE(prompt_.Boxes().empty()) << "no box";
    const std::vector<std::string> log = {"Checking operating system version...\n",
                                          "Checking for Morvex instances already running...\n"};
    EXPECT_EQ(LogLines(), log);
    EXPECT_TRUE(TakeMessages().empty()) << "the card link was never opened";
    EXPECT_FALSE(g_DriverLink.IsOpen());

    Exit();
    EXPECT_FALSE(std::filesystem::exists(programFolder_ + "/CNC.POS"));
    EXPECT_FALSE(std::filesystem::exists(programFolder_ + "/CNC.TMP"));
    EXPECT_FALSE(std::filesystem::exists(options_.registryFolder + "/CNC.ini"))
        << "registry settings never read are never written back";
}

TEST_F(StartupTest, TheFirstInstanceTakesTheRaiseRequest) {
    ASSERT_EQ(CheckSingleInstance(options_.runtimeFolder), 0);
    ASSERT_GE(InstanceSocket(), 0);
    EXPECT_FALSE(TakeRaiseRequest()) << "nothing waiting";

    // What a second start sends (its side is the test above).
    const int second = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = options_.runtimeFolder + "/" + app::kInstanceSocketFile;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(connect(second, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_GT(send(second, app::kRaiseRequest, std::strlen(app::kRaiseRequest), 0), 0);
    close(second);
    EXPECT_TRUE(TakeRaiseRequest());
    EXPECT_FALSE(TakeRaiseRequest()) << "one request, taken once";
}

TEST_F(StartupTest, TheLockEndsWithItsHolder) {
    ASSERT_EQ(CheckSingleInstance(options_.runtimeFolder), 0);
    ReleaseSingleInstance();
    EXPECT_EQ(CheckSingleInstance(options_.runtimeFolder), 0) << "a later start runs";
}

}  // namespace
}  // namespace startuptest
