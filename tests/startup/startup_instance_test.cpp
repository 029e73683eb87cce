// One controller per program folder: a second start on the folder reaches the first
// through the socket its lock file names and ends before any card or file work, saying
// why on stderr; a start on another folder runs. One controller at a time opens a card.
// The first takes the request to come to the front.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "motion/cardlink/card_link.h"
#include "motion/state.h"
#include "platform/cardkit/cardkit.h"
#include "startup/single_instance.h"
#include "startup_fixture.h"
#include "startup_reset.h"

namespace startuptest {
namespace {

// A running controller as another process leaves it: the program folder's lock held,
// naming the socket it listens on, made with plain system calls so the code under test
// owns neither.
class RunningInstance {
public:
    RunningInstance(const std::string& programFolder, const std::string& runtimeFolder)
        : socketPath_(runtimeFolder + "/other-controller.sock") {
        lock_ = open((programFolder + "/" + app::kInstanceLockFile).c_str(), O_RDWR | O_CREAT, 0600);
        flock(lock_, LOCK_EX | LOCK_NB);
        const std::string named = socketPath_ + "\n";
        [[maybe_unused]] const ssize_t written = write(lock_, named.data(), named.size());
        listen_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath_.c_str(), sizeof address.sun_path - 1);
        bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listen_, 4);
    }
    ~RunningInstance() {
        close(listen_);
        unlink(socketPath_.c_str());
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
    std::string socketPath_;
    int lock_ = -1;
    int listen_ = -1;
};

TEST_F(StartupTest, ASecondStartOnTheFolderTellsTheFirstAndEndsBeforeAnyCardOrFileWork) {
    WriteFile("MORVEX.INI", kDemoIni);
    // The first runs with a runtime folder of its own: the folder's lock still holds.
    std::filesystem::create_directories(temp_ / "other-run");
    RunningInstance first(programFolder_, temp_ / "other-run");

    testing::internal::CaptureStderr();
    EXPECT_FALSE(Start());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "morvex: another controller is already running in " + programFolder_ + "\n");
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

TEST_F(StartupTest, AControllerOnAnotherFolderDoesNotStopAStart) {
    const std::string other = programFolder_;
    RunningInstance first(other, options_.runtimeFolder);
    UseProgramFolder("second");
    WriteFile("MORVEX.INI", kDemoIni);
    EXPECT_TRUE(Start());
    EXPECT_NE(InstanceSocket(), -1);
    EXPECT_NE(InstanceSocketPath(programFolder_, options_.runtimeFolder),
              InstanceSocketPath(other, options_.runtimeFolder));
    EXPECT_EQ(first.TakeRequest(), "") << "the other was not disturbed";
    Exit();
}

TEST_F(StartupTest, TheFirstInstanceTakesTheRaiseRequest) {
    ASSERT_EQ(CheckSingleInstance(programFolder_, options_.runtimeFolder), 0);
    ASSERT_GE(InstanceSocket(), 0);
    EXPECT_FALSE(TakeRaiseRequest()) << "nothing waiting";

    // What a second start sends (its side is the test above), to the socket the lock
    // file names.
    std::ifstream lockFile(programFolder_ + "/" + app::kInstanceLockFile);
    std::string path;
    std::getline(lockFile, path);
    EXPECT_EQ(path, InstanceSocketPath(programFolder_, options_.runtimeFolder));
    const int second = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(connect(second, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_GT(send(second, app::kRaiseRequest, std::strlen(app::kRaiseRequest), 0), 0);
    close(second);
    EXPECT_TRUE(TakeRaiseRequest());
    EXPECT_FALSE(TakeRaiseRequest()) << "one request, taken once";
}

TEST_F(StartupTest, TheLockEndsWithItsHolder) {
    ASSERT_EQ(CheckSingleInstance(programFolder_, options_.runtimeFolder), 0);
    ReleaseSingleInstance();
    EXPECT_EQ(CheckSingleInstance(programFolder_, options_.runtimeFolder), 0) << "a later start runs";
}

// A card that another controller holds (its lock taken as that process would) is not
// opened at all: a box says so and the start ends; demo mode needs no card and runs.
TEST_F(StartupTest, ACardThatAnotherControllerHoldsIsNotOpened) {
    FitSimCard();
    const std::string lockPath = options_.cardLockFolder + "/morvex-card-0000-03-00-0.lock";
    const int held = open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

    WriteFile("MORVEX.INI", kCardIni);
    EXPECT_FALSE(Start());
    const std::vector<std::string> boxes = {
        "The motion card is in use by another controller.\nClose the other controller and start again."};
    EXPECT_EQ(BoxTexts(), boxes);
    EXPECT_EQ(LogLines().back(), "Starting Kestra device driver...\n");
    EXPECT_FALSE(g_DriverLink.IsOpen());
    Exit();

    ResetStartedController();
    ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
    UseProgramFolder("demo");
    WriteFile("MORVEX.INI", kDemoIni);
    EXPECT_TRUE(Start()) << "demo mode leaves the card alone";
    Exit();

    close(held);
    ResetStartedController();
    ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
    UseProgramFolder("card");
    WriteFile("MORVEX.INI", kCardIni);
    EXPECT_TRUE(Start()) << "once the other lets go";
    const int again = open(lockPath.c_str(), O_RDWR);
    EXPECT_NE(flock(again, LOCK_EX | LOCK_NB), 0) << "held while this controller runs";
    Exit();
    EXPECT_EQ(flock(again, LOCK_EX | LOCK_NB), 0) << "let go at the exit";
    close(again);
}

}  // namespace
}  // namespace startuptest
