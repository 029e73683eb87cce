// Two real controllers: a second start on the first one's program folder ends at once
// and says why on stderr, whatever runtime folder it has; a start on another program
// folder runs beside the first. A motion card is driven by one controller at a time: a
// start on the card that a running controller holds ends with a box.
#include "data/settings/settings_startup.h"
#include "platform/cardsim/sim_card.h"
#include "startup/single_instance.h"
#include "ui/box_recorder.h"
#include "ui/program_fixture.h"

namespace uitest {
namespace {

// The machine's files, those its first start made included, in another program folder;
// what belongs to a running controller stays behind.
std::string CopyOfMachine(const testing_support::TempFolder& folder, const std::string& from, const char* name) {
    const std::string to = folder / name;
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        const std::string file = entry.path().filename();
        if (!entry.is_regular_file() || file == app::kInstanceLockFile || file == "startup.log" || file == "CNC.TMP") {
            continue;
        }
        std::filesystem::copy_file(entry.path(), to + "/" + file);
    }
    return to;
}

class InstanceLockProgramTest : public ProgramTest {};

TEST_F(InstanceLockProgramTest, OneControllerPerProgramFolderWhateverItsRuntimeFolder) {
    const pid_t first = StartProgram();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitForStart()) << "last line: " << LastLogLine();
    std::filesystem::create_directories(folder_ / "run-other");
    std::filesystem::permissions(folder_ / "run-other", std::filesystem::perms::owner_all);

    struct Case {
        const char* what;
        ProgramChild second;
    };
    const Case refused[] = {
        {"the same folder and runtime folder", {}},
        {"the same folder from another runtime folder", {"", folder_ / "run-other", {}}},
    };
    const std::string said = "morvex: another controller is already running in " + MachineFolder() + "\n";
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const pid_t second = StartProgram(c.second);
        ASSERT_GT(second, 0);
        EXPECT_EQ(WaitForEnd(second), 1) << "the second start ends by itself";
        EXPECT_EQ(Errors(second), said);
        EXPECT_EQ(LastLogLine(), "Checking for Morvex instances already running...");
        EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first one runs on";
    }
    // The running one's lock names the socket it listens on, where a refused start asks
    // it to come to the front.
    std::ifstream lock(MachineFolder() + "/" + app::kInstanceLockFile);
    std::string socket;
    std::getline(lock, socket);
    EXPECT_EQ(socket, InstanceSocketPath(MachineFolder(), options_.startup.runtimeFolder));
    EXPECT_TRUE(std::filesystem::is_socket(socket));

    const std::string other = CopyOfMachine(folder_, MachineFolder(), "machine-two");
    const pid_t beside = StartProgram({other, "", {}});
    ASSERT_GT(beside, 0);
    EXPECT_TRUE(WaitForStart(other)) << "another folder runs beside it; last line: " << LastLogLine(other);
    EXPECT_EQ(waitpid(beside, nullptr, WNOHANG), 0);

    for (const pid_t running : {first, beside}) {
        ASSERT_EQ(kill(running, SIGTERM), 0);
        EXPECT_EQ(WaitForEnd(running), 1) << "a clean exit";
    }
}

TEST_F(InstanceLockProgramTest, TheCardThatARunningControllerDrivesIsNotOpenedAgain) {
    const std::string locks = folder_ / "locks";
    std::filesystem::create_directories(locks);
    std::string cardIni = ReadExample("MORVEX.INI");
    const std::size_t demo = cardIni.find("DEMOMODE=1");
    ASSERT_NE(demo, std::string::npos);
    cardIni.erase(demo, cardIni.find('\n', demo) + 1 - demo);
    const std::string cardFolder = CopyOfMachine(folder_, MachineFolder(), "machine-card");
    folder_.Write("machine-card/MORVEX.INI", cardIni);
    const pid_t first = StartProgram({cardFolder, "", {"MORVEX_SIMCARD=1", "MORVEX_LOCK_DIR=" + locks}});
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitForStart(cardFolder)) << "last line: " << LastLogLine(cardFolder);

    // This controller, on its own folder, asks for the same card.
    folder_.Write("machine/MORVEX.INI", cardIni);
    setenv(cardsim::kSimCardVariable, "1", 1);
    options_.startup.cardLockFolder = locks;
    {
        BoxRecorder boxes;
        MorvexApplication second(options_);
        EXPECT_FALSE(second.Start());
        const std::vector<std::string> expected = {
            "The motion card is in use by another controller.\nClose the other controller and start again."};
        EXPECT_EQ(boxes.Texts(), expected);
        EXPECT_EQ(LastLogLine(), "Starting Kestra device driver...");
        second.Exit();
    }
    unsetenv(cardsim::kSimCardVariable);
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first one runs on";
    ASSERT_EQ(kill(first, SIGTERM), 0);
    EXPECT_EQ(WaitForEnd(first), 1) << "a clean exit";
}

}  // namespace
}  // namespace uitest
