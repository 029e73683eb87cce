// The macro keys: the text of the key pressed, nothing for an empty one or while busy.
#include <gtest/gtest.h>

#include <cstring>

#include "data/settings/settings_folders.h"
#include "data/shared/field_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "tests/data/shared/block_buffer.h"
#include "ui/core/frame/command_keys.h"
#include "ui/core/frame/command_macro_keys.h"

namespace uicore {
namespace {

// Fills two slots of the key text array and asks MacroKeyCommand for them by key code, then tries
// codes that must give no command; a shared block is installed because the busy state is read from
// its run flag.
TEST(MacroKeysTest, TheKeysTextUnlessEmptyOrBusy) {
    auto buffer = MakeBlockBuffer();
    g_SharedMemory = buffer->Block();
    std::strcpy(g_CtrlFunctionKeys[0], "M3");
    std::strcpy(g_CtrlFunctionKeys[7], "G0 X0 Y0");
    EXPECT_EQ(MacroKeyCommand(kKeyF1), "M3");
    EXPECT_EQ(MacroKeyCommand(kKeyF8), "G0 X0 Y0");
    // A code's distance from kKeyF1 is its slot, so F8 reads slot 7 and this code reads slot 2.
    EXPECT_FALSE(MacroKeyCommand(kKeyF1 + 2)) << "CTRLF3= empty";
    EXPECT_FALSE(MacroKeyCommand(kKeyF8 + 1));
    EXPECT_FALSE(MacroKeyCommand(kKeyF1 - 1));
    Store(g_SharedMemory, shm::QueueRunFlag, 1);
    EXPECT_FALSE(MacroKeyCommand(kKeyF1)) << "nothing while a job's motion runs";
    // The buffer is local to the test, so the global pointer must not outlive it.
    g_SharedMemory = nullptr;
    ResetFolderSettings();
}

}  // namespace
}  // namespace uicore
