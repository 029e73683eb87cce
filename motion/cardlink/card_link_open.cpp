// Opening and closing the card: the toolkit, the scan for the motion card and the add-on
// boards, the device opened with the plug-in and identified.
//
// No driver is installed before the open: the plug-in is a library the toolkit loads at
// the device open.
#include "data/settings/settings_startup.h"
#include "motion/cardlink/card_link.h"
#include "motion/cardlink/dio_boards.h"
#include "data/shared/shared_block.h"
#include "motion/state.h"

CDriverMessage g_DriverLink;

namespace {

constexpr uint32_t kDio24Bar = 5;
constexpr uint32_t kDio48Bar = 6;

// What the device is opened on when there is no card or demo mode is wanted: an ISA bus
// and two 32-byte I/O ranges, which no card stands behind.
cardkit::CardDescription StandbyDescription() {
    cardkit::CardDescription card{};
    card.itemCount = 3;
    card.items[0].kind = cardkit::kItemBus;
    card.items[0].busType = cardkit::kBusIsa;
    card.items[1] = {cardkit::kItemIo, 0, 0x100, 32, 0, 0, 0};
    card.items[2] = {cardkit::kItemIo, 0, 0x108, 32, 1, 0, 0};
    return card;
}

bool FindBoard(uint32_t device, cardkit::CardDescription& board) {
    cardkit::PciScanResult scan{};
    if (cardkit::PciScanDevices(motion::kDioVendor, device, &scan) != kKpStatusOk ||
        scan.deviceCount == 0) {
        return false;
    }
    board = {};
    board.slot = scan.slots[0];
    return cardkit::PciGetDeviceInfo(&board) == kKpStatusOk;
}

}  // namespace

CDriverMessage::~CDriverMessage() = default;

// Appends the board's selected I/O range to the card's resources as address space `bar`.
// A resource item the board does not have, or a full resource list, counts as not found.
bool CDriverMessage::AppendDioBoard(uint32_t device, cardkit::CardDescription& board, int item,
                                    uint32_t bar) {
    if (!FindBoard(device, board) || item < 0 || static_cast<uint32_t>(item) >= board.itemCount ||
        m_Card.itemCount >= cardkit::kMaxResourceItems) {
        return false;
    }
    const cardkit::ResourceItem& range = board.items[item];
    m_Card.items[m_Card.itemCount++] = {cardkit::kItemIo, 0, range.address, range.length, bar,
                                        0, 0};
    return true;
}

// Either device id of the DIO 24H is looked for; the second only when the first is not
// found.
void CDriverMessage::FindDioBoards() {
    g_Dio24HBoard.resourceItem = g_Dio24Register;
    g_Dio48HBoard.resourceItem = g_Dio48Register;
    g_Dio24HBoard.found =
        AppendDioBoard(motion::kDio24HDevice, m_Dio24Card, g_Dio24Register, kDio24Bar) ||
        AppendDioBoard(motion::kDio24HDeviceAlt, m_Dio24Card, g_Dio24Register, kDio24Bar);
    g_Dio48HBoard.found =
        AppendDioBoard(motion::kDio48HDevice, m_Dio48Card, g_Dio48Register, kDio48Bar);
}

// The stand-by description is opened as an ISA device: the toolkit opens a PCI device
// only in a slot where its scan found a card.
int CDriverMessage::Open(bool demoWanted) {
    if (IsOpen() || Brenlok_LibInit() != kKpStatusOk) {
        return motion::kOpenFailed;
    }
    m_DriverOpen = true;
    m_Scan = {};
    g_Dio24HBoard.found = 0;
    g_Dio48HBoard.found = 0;
    const bool cardFound = cardkit::PciScanDevices(cardkit::kMotionCardVendor,
                                                   cardkit::kMotionCardDevice,
                                                   &m_Scan) == kKpStatusOk &&
                           m_Scan.deviceCount > 0;
    m_NoCard = !cardFound;
    const bool standby = !cardFound || demoWanted;
    bool described = true;
    if (standby) {
        m_Card = StandbyDescription();
    } else {
        m_Card = {};
        m_Card.slot = m_Scan.slots[0];
        described = cardkit::PciGetDeviceInfo(&m_Card) == kKpStatusOk;
        if (described) {
            FindDioBoards();
        }
    }
    const cardkit::Status opened = described ? Brenlok_DeviceOpen(m_Device, m_Card, !standby, m_Options)
                                             : kKpStatusFailed;
    if (opened == kKpStatusOk) {
        m_Identify = {};
        if (Send(kKpIdentify, &m_Identify) == 1) {
            return m_NoCard ? motion::kOpenNoCard : motion::kOpenCard;
        }
        Brenlok_DeviceClose(m_Device);
    }
    Brenlok_LibUninit();
    m_DriverOpen = false;
    return opened == cardkit::kStatusCardInUse ? motion::kOpenCardInUse : motion::kOpenFailed;
}

int CDriverMessage::Close() {
    if (!IsOpen() || Brenlok_DeviceClose(m_Device) != kKpStatusOk || !m_DriverOpen) {
        return 0;
    }
    m_DriverOpen = false;
    return Brenlok_LibUninit() == kKpStatusOk ? 1 : 0;
}
