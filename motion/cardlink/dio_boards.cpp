// The DIO boards' port registration, control words and start-up set-up.
#include "motion/cardlink/dio_boards.h"

#include "data/texts/messages.h"
#include "data/settings/settings_motion.h"
#include "motion/cardlink/card_link.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

// Turns the configured direction patterns of the DIO boards into port table entries and 8255
// control words, then has the plug-in program the board. SetupDioBoards picks the board, its
// set-up function registers each port group through g_DioBoards, and the resulting words go into
// the shared block before the message is sent. The found flags come from the card link's open, and
// the address spaces from SetupCardRegisters, so both must run earlier. ResetDioBoards must also
// come first, because the counters otherwise start at 0 and would overwrite the card's own ports.
DioBoardRecord g_Dio24HBoard;
DioBoardRecord g_Dio48HBoard;
DioPortCounters g_DioPortCounters;
CPciHCards g_DioBoards;

namespace {

constexpr int kPatternCount = 16;
constexpr int kDio48SecondGroup = 4;

// Notices, as reported (table entry minus the first notice).
constexpr int kNoticeCantLoad48H = 7;
constexpr int kNoticeCantFind48H = 8;
constexpr int kNoticeError48H = 9;
constexpr int kNoticeCantLoad24H = 10;
constexpr int kNoticeCantFind24H = 11;
constexpr int kNoticeError24H = 12;

// The ports each pattern registers, in the order they are added. Pattern 2 registers
// port B in both directions.
struct PatternPorts {
    // Each letter is a port, and its distance from 'A' is the register offset within the group.
    // Port C appears in both lists when its halves run in different directions.
    const char* outputs;
    const char* inputs;
};
constexpr PatternPorts kPatternPorts[kPatternCount] = {
    {"ABC", ""},  {"ABC", "C"},  {"ABC", "B"},  {"AC", "BC"}, {"ABC", "C"}, {"AB", "C"},
    {"AC", "BC"}, {"A", "BC"},   {"BC", "A"},   {"BC", "AC"}, {"C", "AB"},  {"C", "ABC"},
    {"BC", "AC"}, {"B", "AC"},   {"C", "ABC"},  {"", "ABC"},
};

// Bit 7 marks an 8255 mode word, and the pattern's bits move to positions 4, 3, 1 and 0. Pattern 5
// gives 0x80 | 0x08 | 0x01 = 0x89. The result is never 0, which leaves 0 free to mean failure.
int ControlWord(int pattern) {
    return 0x80 | (((pattern >> 3) & 1) << 4) | (((pattern >> 2) & 1) << 3) |
           (((pattern >> 1) & 1) << 1) | (pattern & 1);
}

// Returns a reference, so AddPort advances the stored counter itself.
int& Counter(DioBoard board, bool output) {
    DioPortCounters& c = g_DioPortCounters;
    if (board == DioBoard::k24H) return output ? c.outputs24H : c.inputs24H;
    return output ? c.outputs48H : c.inputs48H;
}

// The counter is both the table index and the port number. The first output port goes into entry 8
// and returns 9; the last one that fits goes into entry 15 and returns 16, after which the range
// test refuses more.
int AddPort(DioBoard board, int portOffset, bool output) {
    AppDriverSharedMemory* block = g_SharedMemory;
    int& count = Counter(board, output);
    if (block == nullptr || count < 0 || count >= motion::kPortTableSize) {
        return 0;
    }
    const int32_t space = board == DioBoard::k24H ? Load(block, shm::Dio24Space)
                                                  : Load(block, shm::Dio48Space);
    const auto entry = static_cast<size_t>(count);
    if (output) {
        Store(block, shm::OutputPortSpace, entry, space);
        Store(block, shm::OutputPortOffset, entry, portOffset);
        Store(block, shm::OutputPortValid, entry, 1);
    } else {
        Store(block, shm::InputPortSpace, entry, space);
        Store(block, shm::InputPortOffset, entry, portOffset);
        Store(block, shm::InputPortValid, entry, 1);
    }
    return ++count;
}

// Ports added before a failure stay in the table and stay counted.
int RegisterGroup(CPciHCards& cards, DioBoard board, int base, int pattern) {
    if (pattern < 0 || pattern >= kPatternCount) {
        return 0;
    }
    // In the 48H's second group, port C lands at offset 4 + 2 = 6.
    for (const char* port = kPatternPorts[pattern].outputs; *port != '\0'; ++port) {
        if (cards.AddOutputPort(board, base + (*port - 'A')) == 0) return 0;
    }
    for (const char* port = kPatternPorts[pattern].inputs; *port != '\0'; ++port) {
        if (cards.AddInputPort(board, base + (*port - 'A')) == 0) return 0;
    }
    return ControlWord(pattern);
}

// One configured group is enough to block the 24H.
bool Dio48Configured() {
    return g_Dio48Ports[0] != motion::kNoDioPattern || g_Dio48Ports[1] != motion::kNoDioPattern;
}

void Notice(int notice) { ReportMessage(app::kReportNotice, notice, nullptr, 0); }

}  // namespace

int CPciHCards::AddOutputPort(DioBoard board, int portOffset) {
    return AddPort(board, portOffset, true);
}

int CPciHCards::AddInputPort(DioBoard board, int portOffset) {
    return AddPort(board, portOffset, false);
}

int CPciHCards::ControlWord24H(int group, int pattern) {
    return RegisterGroup(*this, DioBoard::k24H, group == 1 ? 0 : group, pattern);
}

// Any group number other than 1 selects the second group.
int CPciHCards::ControlWord48H(int group, int pattern) {
    return RegisterGroup(*this, DioBoard::k48H, group == 1 ? 0 : kDio48SecondGroup, pattern);
}

void ReportMissingDioBoards() {
    if (g_Dio48Ports[0] != motion::kNoDioPattern && g_Dio48HBoard.found == 0) {
        Notice(kNoticeCantFind48H);
    }
    if (g_Dio24Port != motion::kNoDioPattern && g_Dio24HBoard.found == 0) {
        Notice(kNoticeCantFind24H);
    }
}

void SetupDioBoards() {
    if (g_SharedMemory == nullptr || Load(g_SharedMemory, shm::DemoMode) != 0) {
        return;
    }
    // Both groups must be configured, since an unset pattern (-1) yields control word 0 and the
    // set-up would end in the error notice.
    if (g_Dio48Ports[0] != motion::kNoDioPattern && g_Dio48Ports[1] != motion::kNoDioPattern &&
        g_Dio48HBoard.found != 0) {
        SetupDio48Card();
    }
    if (g_Dio24Port != motion::kNoDioPattern && g_Dio24HBoard.found != 0) {
        SetupDio24Card();
    }
}

int SetupDio48Card() {
    // The conflict is judged by configuration alone, so a configured 24H blocks this board even
    // when it was not found.
    if (g_Dio24Port != motion::kNoDioPattern) {
        Notice(kNoticeCantLoad48H);
        return 0;
    }
    if (g_SharedMemory == nullptr) {
        return 0;
    }
    // Group order fixes the port numbers: with pattern 0 in both groups, the first takes outputs 8
    // to 10 and the second 11 to 13.
    const int controlA = g_DioBoards.ControlWord48H(1, g_Dio48Ports[0]);
    const int controlB = g_DioBoards.ControlWord48H(2, g_Dio48Ports[1]);
    Store(g_SharedMemory, shm::Dio48ControlA, controlA);
    Store(g_SharedMemory, shm::Dio48ControlB, controlB);
    // One message covers both groups, so both words must be valid before it is sent.
    if (controlA != 0 && controlB != 0) {
        g_DriverLink.SetupDio48H();
        return 1;
    }
    Notice(kNoticeError48H);
    return 0;
}

int SetupDio24Card() {
    if (Dio48Configured()) {
        Notice(kNoticeCantLoad24H);
        return 0;
    }
    if (g_SharedMemory == nullptr) {
        return 0;
    }
    // Group 1 places ports A to C at offsets 0 to 2 of the board's range.
    const int control = g_DioBoards.ControlWord24H(1, g_Dio24Port);
    Store(g_SharedMemory, shm::Dio24Control, control);
    if (control != 0) {
        g_DriverLink.SetupDio24H();
        return 1;
    }
    Notice(kNoticeError24H);
    return 0;
}

void ResetDioBoards() {
    g_Dio24HBoard = {0, 0};
    g_Dio48HBoard = {0, 0};
    g_DioPortCounters = {motion::kFirstDioPort, motion::kFirstDioPort, motion::kFirstDioPort,
                         motion::kFirstDioPort};
}
