// The outside control library link with the test library built from the authors'
// header, copied into a temporary program folder and loaded through dlopen: the path
// rules, the sign-on of each mode, the status block and the refusal of an incomplete
// library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "files/settings_file/machine_ini.h"
#include "data/state/axis_positions.h"
#include "devices/control_library_link.h"
#include "height_fixture.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace controllibtest {
namespace {

using InitsFn = int (*)(int*, uint32_t*, int);
using LastInfoFn = int (*)(int*, float*, float*, float*, int*, int*, int*);
using ResetFn = void (*)();

// Filled by MrvxTest_LastInfo, which copies whole arrays, so the sizes here must match the
// library's. In flags, index 3 is busy and 4 is job ended; seen counts the status calls that came
// with busy set, then those with paused set.
struct Info {
    int calls = 0;
    int axes = 0;
    float positions[MRVX_CTRL_AXES] = {};
    float work[MRVX_CTRL_AXES] = {};
    float speeds[MRVX_CTRL_AXES] = {};
    int outputs[MRVX_CTRL_OUTPUTS] = {};
    int flags[6] = {};
    int seen[2] = {};
};

class ControlLibraryLinkTest : public heighttest::HeightBlockTest {
protected:
    // The link lets go first, because unloading still calls into the library to sign off. The
    // test's own handles follow, and the base fixture is taken down last.
    void TearDown() override {
        g_ControlDll.UnloadControlDll();
        for (void* handle : handles_) dlclose(handle);
        HeightBlockTest::TearDown();
    }
    // Copies the test library (`variant`) to `name` in the program folder and holds it
    // open, so the test reads the same library state the link drives.
    void Install(const char* variant, const std::string& name) {
        const std::filesystem::path path = std::filesystem::path(folder_.Path()) / name;
        // The name may include a subfolder, as in libs/Remote.so, which has to exist before the
        // copy.
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::copy_file(std::string(MORVEX_BIN_DIR) + "/" + variant + ".so", path);
        // Loading the same file again gives the library already in memory and raises its count.
        // The link's later unload therefore does not remove it, and the recorded calls can still
        // be read after the sign-off.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        handles_.push_back(handle);
        library_ = handle;
        reinterpret_cast<ResetFn>(dlsym(handle, "MrvxTest_Reset"))();
    }
    void Settings(const std::string& text) {
        const std::string path = folder_.Path() + "/MORVEX.INI";
        // The stream is a temporary, closed at the end of this statement, so the text is on file
        // before LoadMachineIni reads it.
        std::ofstream(path, std::ios::binary) << text;
        LoadMachineIni(path.c_str());
        Store(block_, shm::AxisCount, 3);
    }
    std::vector<std::pair<int, uint32_t>> Inits() const {
        int modes[8];
        uint32_t ids[8];
        const int count = reinterpret_cast<InitsFn>(dlsym(library_, "MrvxTest_Inits"))(modes, ids, 8);
        std::vector<std::pair<int, uint32_t>> inits;
        // The library returns the full number of sign-ons even when it exceeds the room given, so
        // the loop is also held to the 8 entries that were filled.
        for (int i = 0; i < count && i < 8; ++i) inits.emplace_back(modes[i], ids[i]);
        return inits;
    }
    Info LastInfo() const {
        Info info;
        info.calls = reinterpret_cast<LastInfoFn>(dlsym(library_, "MrvxTest_LastInfo"))(
            &info.axes, info.positions, info.work, info.speeds, info.outputs, info.flags, info.seen);
        return info;
    }

    // The library installed last, which Inits and LastInfo ask; it is closed through handles_,
    // which holds each handle once.
    void* library_ = nullptr;
    std::vector<void*> handles_;
};

// Mode 0 ignores the setting and takes the folder's library. Otherwise .dll in either case becomes
// .so, an absolute path stays without the folder in front, and an empty setting gives an empty
// path. A backslash is kept at this stage: libs\Mobile.DLL gives /prog/libs\Mobile.so.
TEST(ControlLibraryPath, TheFolderLibraryOrTheSettingWithSoInPlaceOfDll) {
    struct Case {
        int mode;
        const char* setting;
        const char* path;
    };
    const Case cases[] = {
        {0, "Other.dll", "/prog/Morvex.so"},      {1, "Remote.dll", "/prog/Remote.so"},
        {2, "libs\\Mobile.DLL", "/prog/libs\\Mobile.so"}, {1, "/opt/bridge.dll", "/opt/bridge.so"},
        {1, "bridge.so", "/prog/bridge.so"},      {1, "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ControlLibraryPath("/prog", c.mode, c.setting), c.path) << c.setting;
}

// The setting has a backslash while the file lies in libs/, so this also shows that the separator
// is resolved by the time the library is loaded.
TEST_F(ControlLibraryLinkTest, ARelativeSettingLoadsTheLibraryInTheProgramFolderAndPublishesTheStatus) {
    Install("ControlTest", "libs/Remote.so");
    Settings("COMDLL=libs\\Remote.dll\n");
    ASSERT_EQ(g_ComDll.Mode(), 1);
    g_AxisPosition[0] = 1.5f;
    g_AxisPosition[3] = 9.0f;  // beyond the three configured axes
    g_WorkOffset[4] = 2.0f;
    // Output 1 active-low on port 0 bit 0, its pin low: on. Output 2 active-high, low: off.
    Store(block_, shm::OutputCount, std::uint8_t{2});
    Store(block_, shm::OutputBit, 0, std::uint32_t{1});
    Store(block_, shm::OutputActiveLow, 0, std::uint32_t{1});
    Store(block_, shm::OutputBit, 1, std::uint32_t{2});
    // The reader would give 103 for axis 3, so a speed of 0 there shows that the axis was left out
    // rather than read as zero.
    g_ControlDll.SetSpeedReader([](int axis) { return 100.0f + static_cast<float>(axis); });

    ASSERT_EQ(g_ControlDll.LoadControlDll(folder_.Path()), 1);
    EXPECT_EQ(Inits(), (std::vector<std::pair<int, uint32_t>>{{1, MRVX_CTRL_IDENTITY}}));
    Info info = LastInfo();
    EXPECT_EQ(info.calls, 1) << "the status once after binding";
    EXPECT_EQ(info.axes, 3);
    EXPECT_EQ(info.positions[0], 1.5f);
    EXPECT_EQ(info.speeds[2], 102.0f);
    // Position 3 and work offset 4 were set to nonzero values above, so the zeros show that the
    // link clears what lies beyond the axis count.
    for (int axis = 3; axis < MRVX_CTRL_AXES; ++axis) {
        EXPECT_EQ(info.positions[axis], 0.0f) << axis;
        EXPECT_EQ(info.work[axis], 0.0f) << axis;
        EXPECT_EQ(info.speeds[axis], 0.0f) << axis;
    }
    EXPECT_EQ(info.outputs[0], 1) << "active-low and its pin low: on, as its mask";
    EXPECT_EQ(info.outputs[1], 0);
    EXPECT_EQ(info.flags[3], 0) << "not busy";
    EXPECT_EQ(info.flags[4], 0) << "no job has ended yet";

    g_ControlDll.PublishMachineStatus();
    EXPECT_EQ(LastInfo().calls, 2);
    g_ControlDll.UnloadControlDll();
    // Signing off is a SetInit with mode 0 and the same identity. It is read through the test's
    // own handle, as the link has already let go.
    EXPECT_EQ(Inits().back(), (std::pair<int, uint32_t>{0, MRVX_CTRL_IDENTITY})) << "signed off";
    EXPECT_FALSE(g_ControlDll.Loaded());
}

// The entries have to be found before the first SetInit: a library that lacks one gets no call at
// all. The refusal also sets the mode from 2 to 0 and shows no box.
TEST_F(ControlLibraryLinkTest, ALibraryWithoutItsAbortEntryIsUnloadedAndTheLinkStaysOff) {
    Install("ControlTestNoAbort", "Partial.so");
    Settings("MOBILEDLL=Partial.dll\n");
    ASSERT_EQ(g_ComDll.Mode(), 2);
    EXPECT_EQ(g_ControlDll.LoadControlDll(folder_.Path()), 0);
    EXPECT_FALSE(g_ControlDll.Loaded());
    EXPECT_EQ(g_ComDll.Mode(), 0);
    EXPECT_TRUE(Inits().empty()) << "never signed on";
    EXPECT_TRUE(prompt_.Boxes().empty());
}

// No settings file is read here, so the mode stays 0. Loading gives two sign-ons with mode 0, and
// unloading adds the third, which looks the same because signing off uses mode 0 too.
TEST_F(ControlLibraryLinkTest, WithoutASettingTheFolderLibraryIsSignedOnTwiceAndGetsNoStatus) {
    Install("ControlTest", "Morvex.so");
    ASSERT_EQ(g_ControlDll.LoadControlDll(folder_.Path()), 1);
    EXPECT_EQ(Inits(), (std::vector<std::pair<int, uint32_t>>{{0, MRVX_CTRL_IDENTITY}, {0, MRVX_CTRL_IDENTITY}}));
    EXPECT_EQ(LastInfo().calls, 0);
    g_ControlDll.UnloadControlDll();
    EXPECT_EQ(Inits().size(), 3u);
    EXPECT_EQ(LastInfo().calls, 0);
}

// Nothing is installed, so library_ is null and the recorded calls cannot be asked for; the return
// value and the mode going back to 0 are what can be checked.
TEST_F(ControlLibraryLinkTest, AMissingLibraryIsNotAvailable) {
    Settings("COMDLL=Nowhere.dll\n");
    EXPECT_EQ(g_ControlDll.LoadControlDll(folder_.Path()), 0);
    EXPECT_EQ(g_ComDll.Mode(), 0);
}

}  // namespace
}  // namespace controllibtest
