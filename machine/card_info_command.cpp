// L920: the card information read and the card loop parameters.
#include "machine/card_info_command.h"

#include <cstdint>

#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_writers.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

enum Letter { kR, kC, kI, kM, kB, kS, kLetters };

constexpr int kRegions = 15;
constexpr int kCommandInfoBit = 13;
constexpr int kCommandParameter232 = 14;
constexpr int kCommandLoopParameters = 10;
// The slot byte of a bit read: the region, with 0x20 (reading) or 0x10 (done, the last).
constexpr int kSlotReading = 0x20;
constexpr int kSlotDone = 0x10;
constexpr int kLargestBuffer = 512;
constexpr int kBufferMargin = 4;
constexpr int kLargestIndex = 255;

struct BitRange {
    int first;
    int last;
};

// The bit addresses of a region: the regions from 4 on read one bit less than their
// answer field holds, whose top bit keeps what it held.
BitRange RegionBits(int region) {
    static constexpr BitRange kFixed[] = {{0, 79},    {80, 159},  {160, 191}, {192, 223},
                                          {224, 254}, {256, 270}, {272, 286}, {288, 302}};
    if (region < 8) return kFixed[region];
    if (region < 14) return {304 + 16 * (region - 8), 318 + 16 * (region - 8)};
    return {400, 406};
}

struct CardInfoRequest {
    int region;  // -1 no read
    int c;       // the C value: 2 and 3 are also sent as card parameter 232
    int i;
    int m;
    int b;
    int s;
};

// The request between the stages of the line's L920.
CardInfoRequest g_Request{-1, 0, 0, 0, 0, 0};

bool Has(int letter) { return Given(g_CommandValues[letter]); }
int Value(int letter) { return IntValue(g_CommandValues[letter]); }

// The request the parsed words make; false when a check fails.
bool ReadRequest(CardInfoRequest& r) {
    r = {-1, 0, 0, 0, 0, 0};
    if (Has(kR)) r.region = Value(kR);
    if (Has(kC)) r.region = r.c = Value(kC);
    if ((Has(kR) || Has(kC)) && (r.region < 0 || r.region >= kRegions)) return false;
    if (Has(kI)) {
        r.i = Value(kI);
        if (r.i < 1 || r.i > kLargestIndex) return false;
    }
    if (Has(kB) && !Has(kM)) return false;
    if (Has(kM)) {
        // A buffer size below zero means nothing the card could take.
        r.m = Value(kM) == 0 ? kLargestBuffer : Value(kM);
        if (r.m < 0 || r.m > kLargestBuffer) return false;
        r.b = r.m != kLargestBuffer ? r.m / 2 : 0;
        if (Has(kB)) {
            if (r.m == kLargestBuffer) return false;
            r.b = Value(kB);
            if (r.b <= 0 || r.b > r.m - kBufferMargin) return false;
        }
    }
    if (Has(kS)) {
        r.s = Value(kS);
        if (r.s <= 0) return false;
    }
    return true;
}

void QueueRegionRead(int region) {
    Store(g_SharedMemory, shm::CardAnswerState, region, std::uint8_t{0});
    const BitRange bits = RegionBits(region);
    for (int address = bits.first; address <= bits.last; ++address) {
        const int slot = region | (address == bits.last ? kSlotDone : kSlotReading);
        QueueCommandRecord(kCommandInfoBit, address, slot, 0, 0, 0, DisplayWritePosition());
    }
    WriteDisplayCardQuery(region);
}

}  // namespace

void CmdL920(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseStageDue(text, "l920$") || ParseArguments(text, "RCIMBS") == nullptr) return;
        StoreArgumentValues(kLetters);
        CardInfoRequest request{};
        if (!ReadRequest(request)) {
            g_Request = {-1, 0, 0, 0, 0, 0};
            g_LineError = interp::kErrorSyntax;
            return;
        }
        g_Request = request;
        return;
    }
    if (IsCommandDeferred() || g_PreviewMode.load() != 0 || g_SharedMemory == nullptr) return;
    const CardInfoRequest& r = g_Request;
    if (r.region >= 0) QueueRegionRead(r.region);
    if (r.c == 2 || r.c == 3) QueueCommandRecord(kCommandParameter232, r.c, 0, 0, 0, 0, DisplayWritePosition());
    if (r.s != 0 || r.m != 0 || r.b != 0 || r.i != 0) {
        QueueCommandRecord(kCommandLoopParameters, r.s, r.m, r.b, r.i, 0, 0);
    }
}
