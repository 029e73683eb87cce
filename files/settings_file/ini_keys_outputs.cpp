// Settings keys of the I/O image's outputs and inputs, the enable and signal inputs, the
// virtual inputs, the M11 output group, the automatic output and the timer output.
#include <algorithm>
#include <cstdint>

#include "files/settings_file/ini_key_handlers.h"
#include "files/settings_file/ini_key_values.h"
#include "files/settings_file/ini_letter_list.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_outputs.h"
#include "data/shared/shared_fields.h"

namespace {

// Fills the output and input tables of the shared driver block and registers enable and signal
// inputs. Numbers in the file count from 1 and the tables from 0, so a number is range-checked
// before it becomes an index. Several lines may name the same output or input: their bits
// accumulate in one mask, while the port is taken from the latest line. IniAuxIn registers its
// function entry before touching the block, so a failed registration leaves the input's table
// entry unchanged. IniEnab and IniSignal only register entries, and IniVirtIn sets a global mode.
constexpr int kMaxBit = 7;
constexpr int kMaxDebounce = 2000;
// Output kinds: plain, on only while moving, forced on in slow motion.
constexpr int kPlainOutput = 1;
constexpr int kMotionOutput = 2;
constexpr int kSlowOutput = 3;
// Ports 4-7 are the card's output register; port 6 and the low four bits of port 7 are
// its command byte lane, strobes and run line.
constexpr int kFirstCardPort = 4;
constexpr int kCommandLanePort = 6;
constexpr int kCommandLinesPort = 7;
constexpr int kCommandLineBits = 4;
// Input function codes an input entry registers.
constexpr int kStopKindFirst = 1;
constexpr int kStopKindLast = 2;
constexpr int kEnableKindLast = 4;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

bool IsCardPort(int port) { return InRange(port, kFirstCardPort, kCommandLinesPort); }

// Tells which bits may not be used as outputs: the whole of port 6 and bits 0 to 3 of port 7. Port
// 7 bit 4 is therefore allowed, and port 7 bit 3 is not.
bool IsCommandLine(int port, int bit) {
    return port == kCommandLanePort || (port == kCommandLinesPort && bit < kCommandLineBits);
}

bool IsRunSignal(int code) { return code == 201 || code == 202; }

// The run signals 201 and 202 can reach AddSignalEntry in two ways: as the function itself, with 1
// as the fourth argument, or through L beside an enable entry, with 0.
bool IsSignalFunction(int code) {
    return InRange(code, 100, 104) || code == 110 || IsRunSignal(code);
}

// Keeps the count at the highest number seen, not the number of lines, so entries may come in any
// order: 5 followed by 2 leaves 5. The cast relies on callers having checked the number against
// the table size.
void RaiseCount(AppDriverSharedMemory* block, auto field, int number) {
    if (Load(block, field) < number) Store(block, field, static_cast<std::uint8_t>(number));
}

// R, S and E with the number 1 or 0 set the output's flag; other numbers leave it.
void StoreOutputFlag(AppDriverSharedMemory* block, char letter, auto field, int output) {
    if (HasNumber(letter) && InRange(WordInt(letter), 0, 1)) {
        Store(block, field, output, WordInt(letter));
    }
}

// Kinds 2 and 3 are accepted only on the card's own ports, 4 to 7. On another port the line is
// refused, yet the output is still stored as plain; any other T number also means plain, without a
// refusal.
void StoreOutputKind(MachineIniReader& reader, AppDriverSharedMemory* block, int output,
                     int port) {
    const int wanted = WordInt('T');
    int kind = kPlainOutput;
    if (wanted == kMotionOutput || wanted == kSlowOutput) {
        if (IsCardPort(port)) {
            kind = wanted;
        } else {
            reader.Refuse();
        }
    }
    Store(block, shm::OutputKind, output, static_cast<std::uint8_t>(kind));
    // Raised by the first motion output and not lowered here, so a later plain output does not
    // cancel it.
    if (kind == kMotionOutput) Store(block, shm::PulseOutputsPresent, std::uint8_t{1});
}

}  // namespace

// Checks number, bit and port before the first store, so a line refused for one of them leaves the
// block untouched. A refusal from T comes at the end, after the rest of the line has been applied.
void IniAuxOut(MachineIniReader& reader) {
    AppDriverSharedMemory* block = IniBlock(reader);
    if (block == nullptr) return;
    ParseLineWords(reader.value);
    const int number = WordInt('C');
    const int bit = WordInt('B');
    const int port = WordInt('P');
    if (!HasNumber('C') || !HasNumber('B') || !HasNumber('P') ||
        !InRange(number, 1, app::kIoOutputCount) || !InRange(bit, 0, kMaxBit) ||
        !InRange(port, 0, app::kIoPortCount - 1) || IsCommandLine(port, bit)) {
        reader.Refuse();
        return;
    }
    const int output = number - 1;
    const std::uint32_t mask = 1u << bit;
    RaiseCount(block, shm::OutputCount, number);
    Store(block, shm::OutputPort, output, port);
    // The bit is added to those of earlier lines for the same output: B0 and then B3 give the mask
    // 1 | 8 = 9.
    Store(block, shm::OutputBit, output, Load(block, shm::OutputBit, output) | mask);
    if (HasNumber('O') && WordInt('O') != 0) {
        // Polarity is kept per bit in the same layout as the output mask, so bits of one output
        // can differ. O0 adds nothing and does not clear a bit set earlier.
        Store(block, shm::OutputActiveLow, output, Load(block, shm::OutputActiveLow, output) | mask);
    }
    StoreOutputFlag(block, 'R', shm::RestartState, output);
    StoreOutputFlag(block, 'S', shm::StartupState, output);
    StoreOutputFlag(block, 'E', shm::ExitState, output);
    // X0 stores 1 and any other number stores 2, while a line without X leaves the field alone. W
    // works the same way for the pause mode.
    if (HasNumber('X')) Store(block, shm::OutputJobEndMode, output, WordInt('X') != 0 ? 2 : 1);
    if (HasNumber('W')) Store(block, shm::OutputPauseMode, output, WordInt('W') != 0 ? 2 : 1);
    if (HasNumber('T')) StoreOutputKind(reader, block, output, port);
}

void IniAuxIn(MachineIniReader& reader) {
    AppDriverSharedMemory* block = IniBlock(reader);
    if (block == nullptr) return;
    const IniArguments letters(reader, "PBCFTMODLAI");
    // The fallbacks -1, -1 and 0 all lie outside their ranges, so a missing P, B or C is refused
    // by the same test as a wrong number.
    const int port = letters.Int('P', -1);
    const int bit = letters.Int('B', -1);
    const int number = letters.Int('C', 0);
    if (!InRange(port, 0, app::kIoPortCount - 1) || !InRange(bit, 0, kMaxBit) ||
        !InRange(number, 1, app::kIoInputCount)) {
        reader.Refuse();
        return;
    }
    const int input = number - 1;
    const char* label = letters.Has('M') ? letters.Text('M') : "";
    const char* axes = letters.Has('A') ? letters.Text('A') : "";
    const int active = letters.Int('I', 1);
    // F takes precedence, and T is looked at only when F is absent.
    const int function = letters.Has('F') ? letters.Int('F', 0) : letters.Int('T', 0);
    const int runSignal = letters.Int('L', 0);
    int refused = 0;
    // Functions 1 and 2 add an enable entry, and L may add a run signal on the same input. Signal
    // codes add one signal entry. Any other code registers nothing, but the input is still set up
    // below.
    if (InRange(function, kStopKindFirst, kStopKindLast)) {
        refused = AddEnableEntry(input, label, axes, function, active, 0);
        if (refused == 0 && IsRunSignal(runSignal)) {
            refused = AddSignalEntry(input, runSignal, label, 0, active);
        }
    } else if (IsSignalFunction(function)) {
        refused = AddSignalEntry(input, function, label, 1, active);
    }
    if (refused != 0) {
        reader.Refuse();
        return;
    }
    const std::uint32_t mask = Load(block, shm::InputBit, input) | (1u << bit);
    RaiseCount(block, shm::InputCount, number);
    Store(block, shm::InputPort, input, port);
    Store(block, shm::InputBit, input, mask);
    // The idle pattern is the full mask, so O on a later line also covers bits that earlier lines
    // gave this input.
    if (letters.Int('O', 0) != 0) Store(block, shm::InputIdlePattern, input, mask);
    // Held to 1 to 2000, with 1 when D is absent: D0 gives 1 and D5000 gives 2000.
    Store(block, shm::DebounceLimit, input,
          static_cast<std::uint32_t>(std::clamp(letters.Int('D', 1), 1, kMaxDebounce)));
}

// Registers an enable input without touching port or bit, which IniAuxIn sets. The kind defaults
// to 1 and may go up to 4, wider than the 1 to 2 that IniAuxIn accepts for its enable entries.
void IniEnab(MachineIniReader& reader) {
    const IniArguments letters(reader, "MCTLAIB");
    const int kind = letters.Int('T', 1);
    if (!letters.Has('C') || !InRange(kind, 1, kEnableKindLast)) {
        reader.Refuse();
        return;
    }
    const int input = ZeroBased(letters.Int('C', 0));
    const char* label = letters.Has('M') ? letters.Text('M') : "";
    const char* axes = letters.Has('A') ? letters.Text('A') : "";
    const int active = letters.Int('I', 1);
    int refused = AddEnableEntry(input, label, axes, kind, active, letters.Int('B', 0));
    // The run signal is added only once the enable entry has been accepted, and a failure of
    // either refuses the line.
    if (refused == 0 && IsRunSignal(letters.Int('L', 0))) {
        refused = AddSignalEntry(input, letters.Int('L', 0), label, 0, active);
    }
    if (refused != 0) reader.Refuse();
}

void IniSignal(MachineIniReader& reader) {
    const IniArguments letters(reader, "MCTI");
    // The tests short-circuit, so AddSignalEntry is not called unless both C and T are present.
    if (!letters.Has('C') || !letters.Has('T') ||
        AddSignalEntry(ZeroBased(letters.Int('C', 0)), letters.Int('T', 0),
                       letters.Has('M') ? letters.Text('M') : "", 1, letters.Int('I', 1)) != 0) {
        reader.Refuse();
    }
}

// Virtual inputs are numbered 1 to 64; another number has no entry to set.
void IniVirtIn(MachineIniReader& reader) {
    const IniArguments letters(reader, "CI");
    const int number = letters.Int('C', 0);
    if (!letters.Has('C') || !letters.Has('I') || !InRange(number, 1, app::kVirtualInputCount)) {
        reader.Refuse();
        return;
    }
    g_VirtualInputModes[number - 1] = letters.Int('I', 0);
}

void IniDrillBank(MachineIniReader& reader) {
    AppDriverSharedMemory* block = IniBlock(reader);
    if (block == nullptr) return;
    ParseLineWords(reader.value);
    // C and N are stored independently, so a line with one of them keeps the other's current
    // value.
    if (HasNumber('C')) Store(block, shm::OutputGroupStart, WordInt('C'));
    if (HasNumber('N')) Store(block, shm::OutputGroupCount, WordInt('N'));
}
