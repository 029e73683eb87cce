// Port writes and the job-end outputs on a bare shared block: which byte of the card's
// output word each port takes, and nothing changed while no output is configured.
#include <gtest/gtest.h>

#include <cstdint>

#include "machine/job_end_outputs.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "tests/data/shared/block_buffer.h"

namespace {

constexpr std::int32_t kStartImage = 0x11223344;

class JobEndOutputsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_SharedMemory = block_->Block();
        Store(g_SharedMemory, shm::OutputImage, kStartImage);
    }
    void TearDown() override { g_SharedMemory = nullptr; }

    static std::uint32_t Image() { return static_cast<std::uint32_t>(LockedLoad(g_SharedMemory, shm::OutputImage)); }
    static std::uint32_t Register() {
        return static_cast<std::uint32_t>(LockedLoad(g_SharedMemory, shm::OutputRegister));
    }

    std::unique_ptr<BlockBuffer> block_ = MakeBlockBuffer();
};

struct PortCase {
    int port;
    std::uint32_t value;
    std::uint32_t image;
};

TEST_F(JobEndOutputsTest, EachCardPortTakesItsByteOfTheOutputWord) {
    const PortCase cases[] = {
        {4, 0x5A, 0x1122335A},
        {5, 0xFF, 0x1122FF44},
        {6, 0xFF, 0x11003344},  // port 6 always reads 0
        {7, 0xFF, 0xF4223344},  // port 7 keeps its high nibble and the run line
        {7, 0x00, 0x04223344},
        {2, 0xFF, 0x11223344},  // not a card port: nothing stored, the word still written
        {9, 0xFF, 0x11223344},  // no add-on board registered port 9
    };
    for (const PortCase& c : cases) {
        Store(g_SharedMemory, shm::OutputImage, kStartImage);
        Store(g_SharedMemory, shm::OutputRegister, 0);
        WritePort(c.port, c.value);
        EXPECT_EQ(Image(), c.image) << "port " << c.port;
        EXPECT_EQ(Register(), c.image) << "port " << c.port;
    }
}

TEST_F(JobEndOutputsTest, NothingChangesWhileNoOutputIsConfigured) {
    // Masks as a zeroed block has them: no configured output, no keep bits.
    LockedStore(g_SharedMemory, shm::PortWritten, 4, 0xA5u);
    ApplyJobEndOutputs();
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::PortWritten, 4), 0xA5u);
    EXPECT_EQ(Image(), static_cast<std::uint32_t>(kStartImage));
    ClearAutoAuxOutput();
    EXPECT_EQ(Image(), static_cast<std::uint32_t>(kStartImage));
}

}  // namespace
