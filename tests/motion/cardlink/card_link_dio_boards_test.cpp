// The DIO boards: found by the card link's open and appended to the card's resources,
// direction patterns turned into 8255 control words and port table entries, and the
// start-up set-up that has the plug-in write the control words.
#include <string>
#include <vector>

#include "data/texts/app_object.h"
#include "data/texts/message_queue.h"
#include "data/texts/messages.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_startup.h"
#include "card_link_fixture.h"
#include "data/shared/block_buffer.h"
#include "motion/cardlink/dio_boards.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace cardlinktest {
namespace {

// Simulated PCI boards are fitted in the toolkit, then checked at three stages: the resource items
// Open appends, the control words and port table entries worked out from the pattern settings, and
// the register writes made by the plug-in. Boards go in before Open, which looks for them, and
// patterns before SetupDioBoards, which uses them. DioBoardsTest runs this over a whole link,
// while ControlWordTest needs only a block and the board state. Board ports start at table index
// 8, above the card's own ports 0 to 3.
constexpr uint64_t kDio24Address = 0xE000;
constexpr uint64_t kDio48Address = 0xE100;

// A board in its own slot whose resource item `ioItem` is its I/O range; the items
// before it are memory ranges.
cardkit::CardDescription Board(uint32_t slot, uint32_t ioItem, uint64_t address, uint32_t length) {
    cardkit::CardDescription board{};
    board.slot = {0, slot, 0, 0};
    // The I/O range is the last item: with ioItem 4 the board has five items, memory ranges at 0
    // to 3 and the I/O range at 4.
    board.itemCount = ioItem + 1;
    for (uint32_t i = 0; i < ioItem; ++i) {
        board.items[i] = {cardkit::kItemMemory, 0, 0xF0000000u + i * 0x1000, 0x100, i, 0, 0};
    }
    board.items[ioItem] = {cardkit::kItemIo, 0, address, length, ioItem, 0, 0};
    return board;
}

// The helper returns void because ASSERT_EQ can only be used in such functions; on failure it
// leaves the helper, not the calling test.
void FitDio24(uint32_t device = motion::kDio24HDevice) {
    ASSERT_EQ(cardkit::AddPciBoard({motion::kDioVendor, device}, Board(4, 4, kDio24Address, 4)),
              kKpStatusOk);
}

void FitDio48() {
    ASSERT_EQ(cardkit::AddPciBoard({motion::kDioVendor, motion::kDio48HDevice},
                                   Board(5, 2, kDio48Address, 8)),
              kKpStatusOk);
}

// Reading empties the queue, so the next call returns only notices queued since. The table test
// relies on this to keep its rows apart.
std::vector<std::string> QueuedTexts() {
    std::vector<std::string> texts;
    while (!g_MessageQueue.IsEmpty()) {
        CCmdDisplayMsg line;
        g_MessageQueue.Front(line);
        texts.push_back(line.text);
        g_MessageQueue.Pop();
    }
    return texts;
}

// Looks for one successful single-byte write anywhere in the list. The order of writes is not
// checked, so callers that care about extra writes compare the list's size as well.
bool HasWrite(const std::vector<cardkit::RegisterAccess>& writes, uint32_t space,
              uint64_t offset, uint32_t value) {
    for (const cardkit::RegisterAccess& w : writes) {
        if (w.space == space && w.offset == offset && w.value == value && w.width == 1 &&
            w.status == kKpStatusOk) {
            return true;
        }
    }
    return false;
}

class DioBoardsTest : public CardLinkTest {
protected:
    void SetUp() override {
        // The base set-up runs first, since it resets the state. The default texts are loaded
        // because the tests compare notices by their wording.
        CardLinkTest::SetUp();
        LoadDefaultMessages(GetApp());
        g_MessageQueue.Clear();
    }
    void TearDown() override {
        g_MessageQueue.Clear();
        CardLinkTest::TearDown();
    }
    // The card brought up to its port addresses with the boards found.
    void BringUpWithBoards() {
        FitSimCard();
        BringUpToBuffers(false);
        ASSERT_EQ(g_DriverLink.SetupCardRegisters(), 1);
        ASSERT_EQ(g_DriverLink.SetupPortAddresses(), 1);
        // Drops the messages of the bring-up, so that a test sees only what the board set-up
        // sends.
        TakeMessages();
    }
};

TEST_F(DioBoardsTest, BothBoardsAreAppendedAsSpacesFiveAndSixAfterTheCardsItems) {
    // The 48H is fitted first, yet its item is expected last, so the order of fitting does not
    // decide the order of the appended items.
    FitDio48();
    FitDio24();
    FitSimCard();
    ASSERT_EQ(g_DriverLink.Open(false), motion::kOpenCard);
    const cardkit::CardDescription& card = g_DriverLink.Card();
    ASSERT_EQ(card.itemCount, 5u) << "the card's three items, then the boards";
    const cardkit::ResourceItem& dio24 = card.items[3];
    EXPECT_EQ(dio24.kind, cardkit::kItemIo);
    EXPECT_EQ(dio24.address, kDio24Address);
    EXPECT_EQ(dio24.length, 4u);
    // The bar of an appended item carries the space number, 5 here and 6 for the 48H. The port
    // tables and register writes use the same numbers.
    EXPECT_EQ(dio24.bar, 5u);
    const cardkit::ResourceItem& dio48 = card.items[4];
    EXPECT_EQ(dio48.kind, cardkit::kItemIo);
    EXPECT_EQ(dio48.address, kDio48Address);
    EXPECT_EQ(dio48.length, 8u);
    EXPECT_EQ(dio48.bar, 6u);
    EXPECT_EQ(g_Dio24HBoard.found, 1);
    EXPECT_EQ(g_Dio48HBoard.found, 1);
}

TEST_F(DioBoardsTest, WhenTheDio24IsFound) {
    struct Case {
        const char* name;
        uint32_t device;
        int resourceItem;
        bool demoWanted;
        bool found;
    };
    // The fitted board has items 0 to 4, so resource item 5 is the first index past the end. In
    // the last row Open still reports the card, but the board is left out because demo mode is
    // wanted.
    const Case cases[] = {
        {"first device id", motion::kDio24HDevice, 4, false, true},
        {"second device id", motion::kDio24HDeviceAlt, 4, false, true},
        {"resource item beyond the board's", motion::kDio24HDevice, 5, false, false},
        {"negative resource item", motion::kDio24HDevice, -1, false, false},
        {"demo mode wanted", motion::kDio24HDevice, 4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitDio24(c.device);
        FitSimCard();
        // Has to be set before Open, which uses it to pick the board's I/O range.
        g_Dio24Register = c.resourceItem;
        ASSERT_EQ(g_DriverLink.Open(c.demoWanted), motion::kOpenCard);
        EXPECT_EQ(g_Dio24HBoard.found, c.found ? 1 : 0);
        // The card has three items of its own, and a found board adds one.
        EXPECT_EQ(g_DriverLink.Card().itemCount, c.found ? 4u : 3u);
        EXPECT_EQ(g_Dio48HBoard.found, 0);
        // Closes the link and resets the toolkit, so the next row starts without this row's board.
        StartClean();
    }
}

TEST_F(DioBoardsTest, TheDio48IsSetUpAndItsPortsWritten) {
    FitDio48();
    // The 48H takes two patterns, one for each group of three ports. Pattern 0 makes the first
    // group all outputs (0x80) and 15 makes the second all inputs (0x9B).
    g_Dio48Ports[0] = 0;
    g_Dio48Ports[1] = 15;
    BringUpWithBoards();
    // Created after the bring-up, so the list holds only the writes of the board set-up and of
    // WritePort.
    RegisterRecorder registers(g_DriverLink.DeviceHandle());
    ReportMissingDioBoards();
    SetupDioBoards();
    EXPECT_TRUE(QueuedTexts().empty());
    EXPECT_EQ(TakeMessages(), std::vector<uint32_t>{kKpSetupDio48H});
    const AppDriverSharedMemory* block = g_SharedMemory;
    EXPECT_EQ(Load(block, shm::Dio48ControlA), 0x80);
    EXPECT_EQ(Load(block, shm::Dio48ControlB), 0x9B);
    // Inputs and outputs are numbered separately, so both start at 8. The first group lies at
    // offsets 0 to 2 and the second at 4 to 6; offsets 3 and 7 take the control words.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Load(block, shm::OutputPortSpace, 8 + i), 6);
        EXPECT_EQ(Load(block, shm::OutputPortOffset, 8 + i), i);
        EXPECT_EQ(Load(block, shm::OutputPortValid, 8 + i), 1);
        EXPECT_EQ(Load(block, shm::InputPortSpace, 8 + i), 6);
        EXPECT_EQ(Load(block, shm::InputPortOffset, 8 + i), 4 + i);
        EXPECT_EQ(Load(block, shm::InputPortValid, 8 + i), 1);
    }
    EXPECT_EQ(Load(block, shm::OutputPortValid, 11), 0);

    ASSERT_EQ(g_DriverLink.WritePort(9, 0xA5), 1);
    const auto writes = registers.Writes();
    // Exactly three writes: two control words and the port byte. Output 9 maps to space 6, offset
    // 1.
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_TRUE(HasWrite(writes, 6, 3, 0x80));
    EXPECT_TRUE(HasWrite(writes, 6, 7, 0x9B));
    EXPECT_TRUE(HasWrite(writes, 6, 1, 0xA5)) << "port 9 is the board's port B";
}

TEST_F(DioBoardsTest, TheDio24IsSetUpWithAllPortsInputs) {
    FitDio24();
    g_Dio24Port = 15;
    BringUpWithBoards();
    RegisterRecorder registers(g_DriverLink.DeviceHandle());
    SetupDioBoards();
    EXPECT_EQ(TakeMessages(), std::vector<uint32_t>{kKpSetupDio24H});
    EXPECT_EQ(Load(g_SharedMemory, shm::Dio24Control), 0x9B);
    // The control word goes to offset 3, just after the three ports at offsets 0 to 2.
    EXPECT_TRUE(HasWrite(registers.Writes(), 5, 3, 0x9B));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Load(g_SharedMemory, shm::InputPortSpace, 8 + i), 5);
        EXPECT_EQ(Load(g_SharedMemory, shm::InputPortOffset, 8 + i), i);
    }
    EXPECT_EQ(Load(g_SharedMemory, shm::OutputPortValid, 8), 0);
}

TEST_F(DioBoardsTest, NoticesForBoardsMissingRefusedOrMisconfigured) {
    struct Case {
        const char* name;
        int dio48[2];
        int dio24;
        std::vector<std::string> notices;
    };
    // With a pattern for both boards neither is set up, and each gets its own notice. In the
    // second row 16 is just past the highest pattern, 15, and the 24H's -1 adds no notice.
    const Case cases[] = {
        {"both configured", {0, 0}, 0,
         {"Can't Load PCI 48H Card/using PCI DIO 24H Card",
          "Can't Load PCI 24H Card/using PCI DIO 48H Card"}},
        {"48H pattern out of range", {0, 16}, -1, {"Error in PCI DIO 48H Setup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitDio48();
        FitDio24();
        g_Dio48Ports[0] = c.dio48[0];
        g_Dio48Ports[1] = c.dio48[1];
        g_Dio24Port = c.dio24;
        BringUpWithBoards();
        SetupDioBoards();
        EXPECT_TRUE(TakeMessages().empty()) << "no board is set up";
        EXPECT_EQ(QueuedTexts(), c.notices);
        StartClean();
    }

    // The last StartClean removed the boards, so patterns are now configured for hardware that is
    // not there. One pattern of the 48H's two is enough for its notice.
    g_Dio48Ports[0] = 3;
    g_Dio24Port = 3;
    BringUpWithBoards();
    ReportMissingDioBoards();
    const std::vector<std::string> missing = {"Can't Find PCI DIO 48H Card",
                                              "Can't Find PCI DIO 24H Card"};
    EXPECT_EQ(QueuedTexts(), missing);
}

TEST_F(DioBoardsTest, DemoModeSetsUpNoBoard) {
    FitDio24();
    g_Dio24Port = 0;
    // No simulated card is fitted, and the block carries the demo flag. The 24H is present with a
    // valid pattern, yet gets no message, no space and no ports.
    BringUpToBuffers(true);
    ASSERT_EQ(g_DriverLink.SetupCardRegisters(), 1);
    TakeMessages();
    SetupDioBoards();
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(Load(g_SharedMemory, shm::Dio24Space), 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::OutputPortValid, 8), 0);
}

// Control words and port registration on a block of the test's own.
class ControlWordTest : public ::testing::Test {
protected:
    void SetUp() override { StartClean(); }
    void TearDown() override {
        // The global is cleared before the fixture's destructor frees the buffer, so it does not
        // point at freed memory afterwards.
        g_SharedMemory = nullptr;
        ResetDioBoards();
    }
    void StartClean() {
        ResetDioBoards();
        // Assigning the new buffer frees the previous one, so the global has to be pointed at the
        // new block before anything uses it.
        buffer_ = MakeBlockBuffer();
        g_SharedMemory = buffer_->Block();
        // Stored by hand because no register set-up runs here.
        Store(g_SharedMemory, shm::Dio24Space, 5);
        Store(g_SharedMemory, shm::Dio48Space, 6);
    }
    // The 24H ports of the valid table entries from port 8 on, by letter.
    static std::string Ports(bool output) {
        std::string ports;
        for (int port = 8; port < 16; ++port) {
            const AppDriverSharedMemory* block = g_SharedMemory;
            const bool valid = output ? Load(block, shm::OutputPortValid, port) != 0
                                      : Load(block, shm::InputPortValid, port) != 0;
            if (!valid) continue;
            const int32_t space = output ? Load(block, shm::OutputPortSpace, port)
                                         : Load(block, shm::InputPortSpace, port);
            const int32_t offset = output ? Load(block, shm::OutputPortOffset, port)
                                          : Load(block, shm::InputPortOffset, port);
            // Offset 0 becomes A, 1 becomes B and 2 becomes C; an entry in a space other than the
            // 24H's shows as a question mark and fails the comparison.
            ports += space == 5 ? static_cast<char>('A' + offset) : '?';
        }
        return ports;
    }
    std::unique_ptr<BlockBuffer> buffer_;
};

TEST_F(ControlWordTest, EachPatternGivesItsControlWordAndPorts) {
    struct Case {
        int pattern;
        int word;
        const char* outputs;
        const char* inputs;
    };
    // The word is 0x80 plus the pattern's bits spread out: bit 3 to 0x10, bit 2 to 0x08, bit 1 to
    // 0x02 and bit 0 to 0x01. Pattern 5 (0101) gives 0x80 + 0x08 + 0x01 = 0x89. Bits 2 and 0 each
    // set one half of port C, so C appears in both lists when they differ, as in pattern 1.
    const Case cases[] = {
        {0, 0x80, "ABC", ""},   {1, 0x81, "ABC", "C"},  {2, 0x82, "ABC", "B"},
        {3, 0x83, "AC", "BC"},  {4, 0x88, "ABC", "C"},  {5, 0x89, "AB", "C"},
        {6, 0x8A, "AC", "BC"},  {7, 0x8B, "A", "BC"},   {8, 0x90, "BC", "A"},
        {9, 0x91, "BC", "AC"},  {10, 0x92, "C", "AB"},  {11, 0x93, "C", "ABC"},
        {12, 0x98, "BC", "AC"}, {13, 0x99, "B", "AC"},  {14, 0x9A, "C", "ABC"},
        {15, 0x9B, "", "ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Each row needs fresh tables and counters; otherwise its ports would be added after those
        // of the row before.
        StartClean();
        EXPECT_EQ(g_DioBoards.ControlWord24H(1, c.pattern), c.word);
        EXPECT_EQ(Ports(true), c.outputs);
        EXPECT_EQ(Ports(false), c.inputs);
    }
}

TEST_F(ControlWordTest, BadPatternsAndAFullTableGiveNoControlWord) {
    // 0 can stand for failure because the lowest real control word is 0x80.
    EXPECT_EQ(g_DioBoards.ControlWord24H(1, -1), 0);
    EXPECT_EQ(g_DioBoards.ControlWord24H(1, 16), 0);
    EXPECT_EQ(g_DioBoards.ControlWord48H(2, 16), 0);
    EXPECT_EQ(g_DioPortCounters.outputs24H, 8) << "nothing registered";

    // Leaves one free output entry, index 15. Pattern 0 wants three outputs: port A takes the
    // entry, B finds no room, and the call gives 0 without undoing A.
    g_DioPortCounters.outputs24H = 15;
    EXPECT_EQ(g_DioBoards.ControlWord24H(1, 0), 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::OutputPortValid, 15), 1) << "the port added stays";
    EXPECT_EQ(Load(g_SharedMemory, shm::OutputPortOffset, 15), 0);
    EXPECT_EQ(g_DioBoards.AddOutputPort(DioBoard::k24H, 1), 0);
    // The first input goes to index 8, and the call returns the next free index, 9.
    EXPECT_EQ(g_DioBoards.AddInputPort(DioBoard::k24H, 1), 9) << "inputs count on their own";
}

}  // namespace
}  // namespace cardlinktest
