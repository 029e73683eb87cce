// The card link: CDriverMessage, the controller's only road to the motion card and its
// plug-in, with the buffers it hands over and the start and stop of the card.
//
// Every exchange with the plug-in is one plug-in message through the toolkit; arguments
// the plug-in needs are written into the shared block just before. Messages run under the
// interrupt lock (the toolkit takes it), so none of them may be sent from code already
// holding it.
//
// Threads: start-up and exit on the user-interface thread; later the job thread (18), the
// input monitor (19-21), the height-control threads (14) and the screen's sliders and
// demo tick. The wrappers that write their own arguments (17, 20) serialise the write and
// the message, so two threads never mix their arguments.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "driver/driver_messages.h"
#include "motion/cardlink/card_link_device.h"
#include "platform/cardkit/cardkit.h"

namespace motion {
// CDriverMessage::Open results.
constexpr int kOpenFailed = 0;
constexpr int kOpenCard = 1;
constexpr int kOpenNoCard = 2;  // opened on the stand-by description
constexpr int kOpenCardInUse = 3;  // the card is held by another program; nothing open
// The card's interrupt start and stop command (value 1 starts, none stops).
constexpr uint8_t kCardCommandInterrupt = 225;
// The card's information-memory read: the value is the bit address.
constexpr uint8_t kCardCommandInfoRead = 253;
// How often the exit sends the card-stop command before it gives up on the card.
constexpr int kCardStopTries = 10;
}  // namespace motion

// The card bring-up steps that succeeded; start-up sets each flag, the exit undoes only
// what is flagged. User-interface thread.
struct CardStartFlags {
    int sharedMemoryAllocated;
    int interruptEnabled;
    int motionQueueAllocated;
    int cardRegistersSet;
    int chipStarted;
};
extern CardStartFlags g_CardStartFlags;

// The raster row buffers and the power table while they are locked, else null. Written by
// the card link; the bitmap engraver fills them.
extern uint8_t* g_RasterBuffers[2];
extern uint8_t* g_PowerTable;
// Ends any bitmap engraving before the card shuts down; the engraver, which sits above
// the card link, registers it at start-up. Null: nothing to end.
extern void (*g_CloseBitmapHook)();

class CDriverMessage {
public:
    // Called with each message sent and the plug-in's result, on the sending thread.
    using MessageTrace = std::function<void(uint32_t message, uint32_t result)>;

    CDriverMessage() = default;
    virtual ~CDriverMessage();
    CDriverMessage(const CDriverMessage&) = delete;
    CDriverMessage& operator=(const CDriverMessage&) = delete;

    // Where the plug-in is loaded from, whether the card clock runs by hand and where the
    // card's lock is kept (start-up names it; none by default).
    void SetToolkitOptions(const cardkit::OpenOptions& options) { m_Options = options; }
    void SetMessageTrace(MessageTrace trace) { m_Trace = std::move(trace); }

    // Opening and closing the card: a kOpen result.
    int Open(bool demoWanted);
    int Close();
    int CheckVersion();

    // The shared block and the ring: g_SharedMemory, g_MotionRecords (g_MotionQueueLength
    // records).
    int AllocSharedMemory();
    int AllocMotionQueue();
    int FreeSharedMemory();
    int FreeMotionQueue();

    // Register references, interrupt values and port addresses in the shared block
    // (zero in demo mode); 0 only without a block.
    int SetupCardRegisters();
    int SetupPortAddresses();
    int ClockSelectBits() const;

    int SetupDio48H();
    int SetupDio24H();
    int StartDemoMode();
    int SimulateInterrupt();
    int ProgramStepTimers();
    int LoadCounter0();
    int StartFrequencyCounters();
    int ReadFrequencyCounters();
    int StartTimerOutput();
    // 0 failed, 1 answered without a reset, 2 reset and identified.
    int ResetCard();
    int SendCardCommand(uint8_t code, uint8_t mode, uint16_t value, uint8_t extra);
    // Whether the card's command FIFO has run empty, every step sent pulsed: 1 empty, 0
    // not yet, -1 cannot tell (no card, demo mode, or the card did not answer). One
    // information-bit read through SendCardCommand; uses answer slot 0.
    int QueryCardBufferEmpty();
    int ResetEngineState();
    int RefreshOutputs();
    int WritePort(int32_t index, uint8_t value);
    int ReadInputs();
    // Closes any bitmap engraving's buffers, then stops the card's timers and outputs.
    int ShutdownCard();
    int StartFrequencyOutput();
    int UpdateFrequencyOutput();
    int StartPwmOutput();
    int UpdatePwmOutput();
    int StartCardInterrupt();
    int EnableInterrupt();
    int DisableInterrupt();

    // Raster engraving buffers: two row buffers of `bytes` each, and the power table
    // filled from RasterPixelsPerStep, RasterKind and PowerTableOrder of the block.
    int AllocRasterBuffers(int bytes);
    int FreeRasterBuffers();
    int AllocPowerTable();
    int FreePowerTable();

    // Sends 35 or 36 and puts the laser's (or the normal) rapid rates in force; nothing
    // when the state asked for is the one in force.
    int SetVectorLaserMode(int on);
    // Makes the next SetVectorLaserMode act whatever it asks for.
    void ForgetVectorLaserMode() { m_VectorLaser = -1; }

    bool IsOpen() const { return Brenlok_IsValidDevice(m_Device); }
    cardkit::Device* DeviceHandle() const { return m_Device.handle; }
    bool DeviceIsPci() const { return m_Device.pci; }
    const cardkit::CardDescription& Card() const { return m_Card; }
    const KpVersionRecord& Identity() const { return m_Identify; }

    // Back to "not open": closes the device and the toolkit library and unlocks every
    // buffer still held, without messages (the plug-in is closed first). For the process
    // object's tear-down and for tests.
    void ReleaseAll();

private:
    uint32_t Send(uint32_t message, void* data = nullptr);
    void FindDioBoards();
    bool AppendDioBoard(uint32_t device, cardkit::CardDescription& board, int item, uint32_t bar);
    template <class T>
    int HandOver(KpDma*& dma, T*& user, uint32_t bytes, uint32_t message);
    template <class T>
    int TakeBack(KpDma*& dma, T*& user, uint32_t message);
    void UnlockRasterBuffers();

    BrenlokDevice m_Device;
    bool m_DriverOpen = false;
    bool m_NoCard = false;
    cardkit::PciScanResult m_Scan{};
    cardkit::CardDescription m_Card{};
    cardkit::CardDescription m_Dio24Card{};
    cardkit::CardDescription m_Dio48Card{};
    KpVersionRecord m_Identify{};
    KpDma* m_SharedDma = nullptr;
    KpDma* m_RingDma = nullptr;
    KpDma* m_PowerTableDma = nullptr;
    KpDma* m_RasterDma[2] = {nullptr, nullptr};
    int32_t m_VectorLaser = -1;
    cardkit::OpenOptions m_Options;
    MessageTrace m_Trace;
    std::mutex m_MailboxLock;
};

extern CDriverMessage g_DriverLink;

// The exit's card take-down, in reverse of the bring-up and only for the steps flagged in
// g_CardStartFlags (each flag cleared as its step is undone): card shut-down, the card-stop
// command (sent again while refused, at most kCardStopTries times), interrupt disable, and
// the shared block and the ring handed back.
void TakeDownCard();
// The last card step of the exit: the card and the toolkit closed, g_SharedMemory cleared.
int CloseCardLink();

// Process start state of the card link: nothing open, no flags, no buffers.
void ResetCardLinkState();
