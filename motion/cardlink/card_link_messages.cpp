// The card link's plug-in messages: one toolkit call each, with the arguments the
// plug-in needs written into the shared block first.
#include <cstring>

#include "motion/cardlink/card_link.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

// Carries the controller's requests to the plug-in and returns the plug-in's answer as an int.
// Most arguments travel through g_SharedMemory: a method stores them in the block and Send then
// makes the toolkit call, so the block has to exist before those methods can do anything.
// SetupCardRegisters and SetupPortAddresses send nothing themselves; they only fill the block with
// register and port locations. Enabling and disabling the interrupt bypass Send and go through the
// device layer, answering 1 or 0.
constexpr char kControllerVersion[] = "3.0.18";
constexpr CardRegisterRef kNoRegister{0, 0};
constexpr CardRegisterRef kIntCtlA{0, 0x38};
constexpr CardRegisterRef kIntCtlB{1, 0x1C};
constexpr CardRegisterRef kTimerCtl{1, 0x0C};
constexpr CardRegisterRef kCounter0{1, 0x00};
constexpr CardRegisterRef kCounter1{1, 0x04};
constexpr CardRegisterRef kCounter2{1, 0x08};
constexpr CardRegisterRef kStatusRegister{1, 0x10};
constexpr CardRegisterRef kOutputRegister{1, 0x14};
// These two must equal the address spaces under which the card link's open appends the boards' I/O
// ranges; otherwise the DIO ports would be looked up in the wrong range.
constexpr int32_t kDio24Space = 5;
constexpr int32_t kDio48Space = 6;
constexpr uint32_t kIntCtlAOn = 0xB21F00;
constexpr uint32_t kIntCtlAOff = 0xB20F00;
constexpr int kCardPorts = 4;

// The block must not be null; both callers test it first.
bool InDemoMode(const AppDriverSharedMemory* block) { return Load(block, shm::DemoMode) != 0; }

}  // namespace

// The toolkit's status is not passed on: callers see the answer alone, which stays 0 when the call
// writes nothing. The trace hears only of calls that the toolkit completed.
uint32_t CDriverMessage::Send(uint32_t message, void* data) {
    uint32_t result = 0;
    const cardkit::Status status = cardkit::CallKerPlug(m_Device.handle, message, data, &result);
    if (status == kKpStatusOk && m_Trace) {
        m_Trace(message, result);
    }
    return result;
}

int CDriverMessage::CheckVersion() {
    // Send takes a writable pointer, so the constant is copied into a local array. The size
    // includes the closing zero, 7 bytes for this text.
    char version[sizeof kControllerVersion];
    std::memcpy(version, kControllerVersion, sizeof version);
    return static_cast<int>(Send(kKpCheckVersion, version));
}

// The IntCtlB words are computed once, here, from the timer fields in the block. Those fields must
// therefore be set before this call; a later change does not reach the stored words.
int CDriverMessage::SetupCardRegisters() {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) {
        return 0;
    }
    // Demo mode points the registers at space 0, offset 0 and leaves the on and off words as they
    // are.
    if (InDemoMode(block)) {
        Store(block, shm::IntCtlA, kNoRegister);
        Store(block, shm::IntCtlB, kNoRegister);
        Store(block, shm::TimerCtl, kNoRegister);
        Store(block, shm::Counter0, kNoRegister);
        Store(block, shm::Counter1, kNoRegister);
        Store(block, shm::Counter2, kNoRegister);
        Store(block, shm::Dio24Space, 0);
        Store(block, shm::Dio48Space, 0);
        return 1;
    }
    Store(block, shm::Dio24Space, kDio24Space);
    Store(block, shm::Dio48Space, kDio48Space);
    Store(block, shm::IntCtlA, kIntCtlA);
    Store(block, shm::IntCtlAOn, static_cast<int32_t>(kIntCtlAOn));
    Store(block, shm::IntCtlAOff, static_cast<int32_t>(kIntCtlAOff));
    Store(block, shm::IntCtlB, kIntCtlB);
    // With the feed timer enabled and clock mode 2, on becomes 3072 | 0x21 = 0xC21 and off 3072 |
    // 0x20 = 0xC20, so the two differ in bit 0 alone.
    Store(block, shm::IntCtlBOn, ClockSelectBits() | 0x21);
    Store(block, shm::IntCtlBOff, ClockSelectBits() | 0x20);
    Store(block, shm::TimerCtl, kTimerCtl);
    Store(block, shm::Counter0, kCounter0);
    Store(block, shm::Counter1, kCounter1);
    Store(block, shm::Counter2, kCounter2);
    return 1;
}

// The card's timer clock selection in IntCtlB, by the timer output that runs.
int CDriverMessage::ClockSelectBits() const {
    const AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) {
        return 0;
    }
    // The feed timer takes precedence: the clock mode counts only while it is enabled. Otherwise
    // the frequency counters decide between 2048 and 0.
    if (Load(block, shm::FeedTimerEnabled) == 0) {
        return Load(block, shm::FreqCountersEnabled) != 0 ? 2048 : 0;
    }
    switch (Load(block, shm::TimerClockMode)) {
        case 0:
        case 1: return 2048;
        case 2: return 3072;
        case 3: return 1024;
        default: return 0;
    }
}

int CDriverMessage::SetupPortAddresses() {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) {
        return 0;
    }
    const bool demo = InDemoMode(block);
    const CardRegisterRef input = demo ? kNoRegister : kStatusRegister;
    const CardRegisterRef output = demo ? kNoRegister : kOutputRegister;
    // Only table entry 0 gets a location, while ports 0 to 3 are all marked valid, in demo mode
    // too. The DIO boards add their entries from port 8 up.
    Store(block, shm::InputPortSpace, 0, input.Space);
    Store(block, shm::InputPortOffset, 0, input.Offset);
    Store(block, shm::OutputPortSpace, 0, output.Space);
    Store(block, shm::OutputPortOffset, 0, output.Offset);
    for (int port = 0; port < kCardPorts; ++port) {
        Store(block, shm::InputPortValid, port, 1);
        Store(block, shm::OutputPortValid, port, 1);
    }
    return 1;
}

// The messages from here to StartCardInterrupt pass no arguments. The two DIO messages need their
// control words in the block already, which SetupDio48Card and SetupDio24Card store before
// calling.
int CDriverMessage::SetupDio48H() { return static_cast<int>(Send(kKpSetupDio48H)); }
int CDriverMessage::SetupDio24H() { return static_cast<int>(Send(kKpSetupDio24H)); }
int CDriverMessage::StartDemoMode() { return static_cast<int>(Send(kKpStartDemoMode)); }
int CDriverMessage::SimulateInterrupt() { return static_cast<int>(Send(kKpSimulateInterrupt)); }
int CDriverMessage::ProgramStepTimers() { return static_cast<int>(Send(kKpProgramStepTimers)); }
int CDriverMessage::LoadCounter0() { return static_cast<int>(Send(kKpLoadCounter0)); }
int CDriverMessage::StartFrequencyCounters() {
    return static_cast<int>(Send(kKpStartFrequencyCounters));
}
int CDriverMessage::ReadFrequencyCounters() {
    return static_cast<int>(Send(kKpReadFrequencyCounters));
}
int CDriverMessage::StartTimerOutput() { return static_cast<int>(Send(kKpStartTimerOutput)); }
int CDriverMessage::ResetCard() { return static_cast<int>(Send(kKpResetCard)); }
int CDriverMessage::ResetEngineState() { return static_cast<int>(Send(kKpResetEngineState)); }
int CDriverMessage::RefreshOutputs() { return static_cast<int>(Send(kKpRefreshOutputs)); }
int CDriverMessage::ReadInputs() { return static_cast<int>(Send(kKpReadInputs)); }
int CDriverMessage::StartFrequencyOutput() {
    return static_cast<int>(Send(kKpStartFrequencyOutput));
}
int CDriverMessage::UpdateFrequencyOutput() {
    return static_cast<int>(Send(kKpUpdateFrequencyOutput));
}
int CDriverMessage::StartPwmOutput() { return static_cast<int>(Send(kKpStartPwmOutput)); }
int CDriverMessage::UpdatePwmOutput() { return static_cast<int>(Send(kKpUpdatePwmOutput)); }
int CDriverMessage::StartCardInterrupt() { return static_cast<int>(Send(kKpStartCardInterrupt)); }

int CDriverMessage::SendCardCommand(uint8_t code, uint8_t mode, uint16_t value, uint8_t extra) {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) {
        return 0;
    }
    // The lock covers both the stores and the send, so another thread cannot replace the arguments
    // before the plug-in has been called with them.
    std::lock_guard mailbox(m_MailboxLock);
    Store(block, shm::CardCommandCode, code);
    Store(block, shm::CardCommandMode, mode);
    Store(block, shm::CardCommandValue, value);
    Store(block, shm::CardCommandExtra, extra);
    return static_cast<int>(Send(kKpSendCardCommand));
}

// Uses the same lock as SendCardCommand, so the two exclude each other. A result of 0 can mean
// either a missing block or the plug-in's own answer.
int CDriverMessage::WritePort(int32_t index, uint8_t value) {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) {
        return 0;
    }
    std::lock_guard mailbox(m_MailboxLock);
    Store(block, shm::PortWriteIndex, index);
    Store(block, shm::PortWriteValue, value);
    return static_cast<int>(Send(kKpWritePort));
}

int CDriverMessage::ShutdownCard() {
    // The hook is optional and runs while the raster buffers still exist; the plug-in hears of the
    // shutdown only after the buffers and the power table have been released.
    if (g_CloseBitmapHook != nullptr) g_CloseBitmapHook();
    FreeRasterBuffers();
    FreePowerTable();
    return static_cast<int>(Send(kKpShutdownCard));
}

// The answer reflects the toolkit's status, not a plug-in result.
int CDriverMessage::EnableInterrupt() {
    if (!IsOpen()) {
        return 0;
    }
    // The plug-in serves the card's interrupts itself; the controller has nothing to do.
    auto onCardInterrupt = [](const cardkit::IntResult&) {};
    return Brenlok_IntEnable(m_Device, onCardInterrupt) == kKpStatusOk ? 1 : 0;
}

// The exit's take-down calls this before it frees the shared block and the motion queue.
int CDriverMessage::DisableInterrupt() {
    if (!IsOpen()) {
        return 0;
    }
    return Brenlok_IntDisable(m_Device) == kKpStatusOk ? 1 : 0;
}
