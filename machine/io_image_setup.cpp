/*
 * Gives the shared block's port, output and input tables neutral start values, then folds the
 * settings of each configured output into masks per port and for the card's output word.
 * ResetIoImage must run before the settings fill the tables, and InitOutputMasks after that,
 * because the second step only adds or removes single bits in masks it expects to be neutral.
 * Called again without a reset, it would keep bits of outputs that have since changed. The pause
 * and job-end masks share one scheme, a keep mask that is ANDed and a force mask that is ORed.
 */
#include "machine/io_image_setup.h"

#include <cstddef>
#include <cstdint>

#include "data/settings/settings.h"
#include "machine/output_commands.h"
#include "machine/pause_outputs.h"
#include "motion/cardlink/card_link.h"
#include "motion/output_switch.h"
#include "motion/run_control.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/interrupt_lock.h"

namespace {

constexpr std::size_t kPorts = 16;
constexpr std::size_t kOutputs = 128;
constexpr std::size_t kInputs = 64;
constexpr int kFirstCardPort = 4;
constexpr int kLastCardPort = 7;
constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;
constexpr std::uint8_t kMotionOutput = 2;
constexpr std::uint8_t kSlowMotionOutput = 3;

using Block = AppDriverSharedMemory;

// Sets or clears the output's bit in byte p-4 of a card-wide mask. Two outputs configured
// on one bit set or clear it alike: toggling would let the second undo the first.
void SetCardByte(Block* b, auto field, int port, std::uint32_t bit, bool set) {
    // Only ports 4 to 7 have a byte in the 32-bit card word, so kinds 2 and 3 have no effect here
    // on outputs at other ports.
    if (port < kFirstCardPort || port > kLastCardPort) return;
    // Port 6 with bit 0x02 shifts by 16 to 0x00020000; clearing that from an all-ones mask leaves
    // 0xFFFDFFFF.
    const std::uint32_t shifted = (bit & 0xFF) << (8 * (port - kFirstCardPort));
    const auto mask = static_cast<std::uint32_t>(Load(b, field));
    Store(b, field, static_cast<std::int32_t>(set ? mask | shifted : mask & ~shifted));
}

// Mode 1 (off) clears the bit from the keep mask, mode 2 (on) sets it in the force mask.
void ApplyModeMasks(Block* b, std::size_t port, std::uint32_t bit, std::int32_t mode, auto keep, auto force) {
    // Any other mode, including the reset value 0, touches neither mask and so keeps the output's
    // state. If two outputs share a bit and ask for off and on, ApplyJobEndOutputs leaves it on,
    // since it ORs the force mask last.
    if (mode == 1) Store(b, keep, port, Load(b, keep, port) & ~bit);
    if (mode == 2) Store(b, force, port, Load(b, force, port) | bit);
}

}  // namespace

namespace {

// The caller holds the interrupt lock, so code taking the same lock finds the old image or the
// complete start image, never a mixture.
void ResetIoImageLocked(Block* b) {
    Store(b, shm::OutputCount, std::uint8_t{0});
    Store(b, shm::InputCount, std::uint8_t{0});
    for (std::size_t p = 0; p < kPorts; ++p) {
        Store(b, shm::PortInvertMask, p, 0u);
        Store(b, shm::PortWritten, p, 0u);
        Store(b, shm::PauseForceMask, p, 0u);
        Store(b, shm::JobEndForceMask, p, 0u);
        // An empty configured mask makes ApplyJobEndOutputs pass over the port entirely.
        Store(b, shm::PortConfiguredMask, p, 0u);
        Store(b, shm::PauseKeepMask, p, kAllOnes);
        Store(b, shm::JobEndKeepMask, p, kAllOnes);
    }
    for (std::size_t i = 0; i < kOutputs; ++i) {
        Store(b, shm::OutputPort, i, 0);
        // Port 0 is a valid port, so it is the bit of 0 that marks an entry as unused.
        Store(b, shm::OutputBit, i, 0u);
        Store(b, shm::OutputActiveLow, i, 0u);
        Store(b, shm::OutputPauseMode, i, 0);
        Store(b, shm::OutputJobEndMode, i, 0);
        Store(b, shm::RestartState, i, -1);
        Store(b, shm::StartupState, i, -1);
        Store(b, shm::ExitState, i, -1);
    }
    for (std::size_t j = 0; j < kInputs; ++j) {
        Store(b, shm::InputPort, j, 0);
        Store(b, shm::InputBit, j, 0u);
        Store(b, shm::InputState, j, 0);
        Store(b, shm::InputIdlePattern, j, 0u);
        Store(b, shm::DebounceLimit, j, 0u);
        Store(b, shm::DebounceCounter, j, 0u);
        Store(b, shm::InputStateKnown, j, 0);
    }
    Store(b, shm::IdleAndMask, static_cast<std::int32_t>(kAllOnes));
    Store(b, shm::RunAndMask, static_cast<std::int32_t>(kAllOnes));
    Store(b, shm::IdleOrMask, 0);
    Store(b, shm::RunOrMask, 0);
}

}  // namespace

void ResetIoImage() {
    // Done before the null check, so the entries are emptied even when there is no shared block.
    ClearInputEntries();
    Block* b = g_SharedMemory;
    if (b == nullptr) return;
    RunUnderInterruptLock([b] { ResetIoImageLocked(b); });
}

void InitOutputMasks() {
    Block* b = g_SharedMemory;
    if (b == nullptr) return;
    for (std::size_t i = 0; i < kOutputs; ++i) {
        const std::uint32_t bit = Load(b, shm::OutputBit, i);
        const std::int32_t port = Load(b, shm::OutputPort, i);
        if (bit == 0 || port < 0 || static_cast<std::size_t>(port) >= kPorts) continue;
        const auto p = static_cast<std::size_t>(port);
        const bool activeLow = Load(b, shm::OutputActiveLow, i) != 0;
        // The active-low entry is ORed in as a mask, not as a flag: a nonzero value has to be the
        // output's own bit, such as 0x08, or a different line of the port would be inverted.
        Store(b, shm::PortInvertMask, p, Load(b, shm::PortInvertMask, p) | Load(b, shm::OutputActiveLow, i));
        Store(b, shm::PortConfiguredMask, p, Load(b, shm::PortConfiguredMask, p) | bit);
        // The card-wide masks act on physical levels, so the active level picks the mask. Holding
        // an active-low output inactive means forcing a 1 (OR mask), an active-high one a 0 (AND
        // mask); forcing an output active is the reverse.
        const std::uint8_t kind = Load(b, shm::OutputKind, i);
        // Kind 2 is held inactive while idle, kind 3 forced active at or below slow speed.
        if (kind == kMotionOutput && activeLow) SetCardByte(b, shm::IdleOrMask, port, bit, true);
        if (kind == kMotionOutput && !activeLow) SetCardByte(b, shm::IdleAndMask, port, bit, false);
        if (kind == kSlowMotionOutput && activeLow) SetCardByte(b, shm::RunAndMask, port, bit, false);
        if (kind == kSlowMotionOutput && !activeLow) SetCardByte(b, shm::RunOrMask, port, bit, true);
    }
    for (std::size_t i = 0; i < kOutputs; ++i) {
        const std::uint32_t bit = Load(b, shm::OutputBit, i);
        const std::int32_t port = Load(b, shm::OutputPort, i);
        if (bit == 0 || port < 0 || static_cast<std::size_t>(port) >= kPorts) continue;
        const auto p = static_cast<std::size_t>(port);
        // The active level plays no part here: ApplyJobEndOutputs applies its masks to the logical
        // image and inverts afterwards.
        ApplyModeMasks(b, p, bit, Load(b, shm::OutputPauseMode, i), shm::PauseKeepMask, shm::PauseForceMask);
        ApplyModeMasks(b, p, bit, Load(b, shm::OutputJobEndMode, i), shm::JobEndKeepMask, shm::JobEndForceMask);
    }
    if (Load(b, shm::DemoMode) == 0) g_DriverLink.RefreshOutputs();
}

void InstallIoImageHandlers() {
    SetPauseOutputHandlers(ApplyPauseOutputs, RestorePauseOutputs);
    SetOutputSwitch(SetOutput, FlushOutputs);
}
