// The digital I/O image's inner layout, at its offsets in the shared block: every field,
// transcribed by hand with its offset and width, must land where the table says.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/shared/shared_fields.h"
#include "tests/data/shared/block_buffer.h"
#include "tests/data/shared/layout_check.h"

namespace {

using layout_check::Alias;
using layout_check::Row;
using layout_check::WritePattern;

// Checks the byte positions of the I/O image against one hand-written table in three ways: the
// rows must join up, offsets quoted under other names must agree with them, and real writes must
// land where they say. IoImageRows feeds all three checks, IoImageAliases only the second. Offsets
// count from the start of the shared block, not of the image, so the first row stands at 2264.
const std::vector<Row>& IoImageRows() {
    // Rows must stay in ascending order, since CheckContiguous expects each offset to be the
    // previous offset plus width: RestartState at 2268 with 512 bytes puts StartupState at 2780.
    // Changing one width therefore moves every row after it.
    static const std::vector<Row> rows = {
        {"OutputCount", 2264, 1, &WritePattern<shm::OutputCount>},
        {"InputCount", 2265, 1, &WritePattern<shm::InputCount>},
        {"OutputsChanged", 2266, 1, &WritePattern<shm::OutputsChanged>},
        {"SettleWanted", 2267, 1, &WritePattern<shm::SettleWanted>},
        {"RestartState", 2268, 512, &WritePattern<shm::RestartState>},
        {"StartupState", 2780, 512, &WritePattern<shm::StartupState>},
        {"ExitState", 3292, 512, &WritePattern<shm::ExitState>},
        {"PortInvertMask", 3804, 64, &WritePattern<shm::PortInvertMask>},
        {"PortLogical", 3868, 64, &WritePattern<shm::PortLogical>},
        {"PauseKeepMask", 3932, 64, &WritePattern<shm::PauseKeepMask>},
        {"PauseForceMask", 3996, 64, &WritePattern<shm::PauseForceMask>},
        {"PausedPhysical", 4060, 64, &WritePattern<shm::PausedPhysical>},
        {"PausedLogical", 4124, 64, &WritePattern<shm::PausedLogical>},
        {"JobEndKeepMask", 4188, 64, &WritePattern<shm::JobEndKeepMask>},
        {"JobEndForceMask", 4252, 64, &WritePattern<shm::JobEndForceMask>},
        {"PortConfiguredMask", 4316, 64, &WritePattern<shm::PortConfiguredMask>},
        {"PortWritten", 4380, 64, &WritePattern<shm::PortWritten>},
        {"PortPending", 4444, 64, &WritePattern<shm::PortPending>},
        {"OutputPort", 4508, 512, &WritePattern<shm::OutputPort>},
        {"OutputBit", 5020, 512, &WritePattern<shm::OutputBit>},
        {"OutputActiveLow", 5532, 512, &WritePattern<shm::OutputActiveLow>},
        {"OutputPauseMode", 6044, 512, &WritePattern<shm::OutputPauseMode>},
        {"OutputJobEndMode", 6556, 512, &WritePattern<shm::OutputJobEndMode>},
        {"OutputKind", 7068, 128, &WritePattern<shm::OutputKind>},
        {"InputPort", 7196, 256, &WritePattern<shm::InputPort>},
        {"InputBit", 7452, 256, &WritePattern<shm::InputBit>},
        {"InputState", 7708, 256, &WritePattern<shm::InputState>},
        {"InputIdlePattern", 7964, 256, &WritePattern<shm::InputIdlePattern>},
        {"DebounceLimit", 8220, 256, &WritePattern<shm::DebounceLimit>},
        {"DebounceCounter", 8476, 256, &WritePattern<shm::DebounceCounter>},
        {"InputStateKnown", 8732, 256, &WritePattern<shm::InputStateKnown>},
    };
    return rows;
}

// Positions the settings keys and the ring writers quote for the same fields.
const std::vector<Alias>& IoImageAliases() {
    // The last column must spell a row's name exactly. FindRow compares whole strings, and a name
    // it can't find ends the alias check at once, while a wrong offset is reported and the check
    // goes on.
    static const std::vector<Alias> aliases = {
        {"output count", 2264, "OutputCount"},
        {"input count", 2265, "InputCount"},
        {"outputs changed", 2266, "OutputsChanged"},
        {"settle wanted", 2267, "SettleWanted"},
        {"output R flags", 2268, "RestartState"},
        {"output S flags", 2780, "StartupState"},
        {"output E flags", 3292, "ExitState"},
        {"pending physical image", 4444, "PortPending"},
        {"output port", 4508, "OutputPort"},
        {"output bit mask", 5020, "OutputBit"},
        {"output active-low mask", 5532, "OutputActiveLow"},
        {"pause mode", 6044, "OutputPauseMode"},
        {"job-end mode", 6556, "OutputJobEndMode"},
        {"output kind", 7068, "OutputKind"},
        {"input port", 7196, "InputPort"},
        {"input bit mask", 7452, "InputBit"},
        {"input idle pattern", 7964, "InputIdlePattern"},
        {"input debounce limit", 8220, "DebounceLimit"},
    };
    return aliases;
}

TEST(IoImageLayout, TableCoversTheImageWithoutGaps) {
    // The size and the table's end must change together: 8988 - 2264 = 6724. The size test also
    // catches padding behind the last field, which the rows alone can't show.
    EXPECT_EQ(sizeof(IoImage), 6724u);
    layout_check::CheckContiguous(IoImageRows(), 2264, 8988);
}

TEST(IoImageLayout, QuotedPositionsMatch) {
    layout_check::CheckAliases(IoImageRows(), IoImageAliases());
}

TEST(IoImageLayout, EveryFieldLandsAtItsBlockOffset) {
    auto block = MakeBlockBuffer();
    // The size passed is that of the whole block, so a write that strays outside the image is
    // caught as well. CheckRows refills the buffer before each row, so the order of the rows
    // doesn't matter here.
    layout_check::CheckRows(block->bytes, sizeof(block->bytes), IoImageRows());
}

// 128 outputs must be countable: the count is a byte that holds 0 to 128.
TEST(IoImageLayout, OutputCountHoldsAllOutputs) {
    auto block = MakeBlockBuffer();
    // 128 is 0x80, the first value with the top bit set. If the element became a signed byte, it
    // would read back as -128 and the comparison would fail.
    Store(block->bytes, shm::OutputCount, 128);
    EXPECT_EQ(Load(block->bytes, shm::OutputCount), 128);
}

}  // namespace
