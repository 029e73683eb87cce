// The add-on digital I/O boards (PCI DIO 24H, PCI DIO 48H): 8255 control words from the
// configured port directions, the boards' ports in the shared block's port tables, and
// their start-up set-up.
//
// The card link finds a board and appends its I/O range to the motion card's resources
// as address space 5 (24H) or 6 (48H), so the plug-in reaches it through the card's own
// device; from then on ports 8 and up are written with message 20 and read with 21.
// Start-up only (user-interface thread).
#pragma once

#include <cstdint>

namespace motion {
constexpr uint32_t kDioVendor = 0x1307;
constexpr uint32_t kDio24HDevice = 0x14;
constexpr uint32_t kDio24HDeviceAlt = 0x28;
constexpr uint32_t kDio48HDevice = 0x0B;
// The first port number a board's ports take; the port tables hold 16.
constexpr int kFirstDioPort = 8;
constexpr int kPortTableSize = 16;
// A direction pattern that is not set ("PCI24H=", "PCI48H=").
constexpr int kNoDioPattern = -1;
}  // namespace motion

enum class DioBoard { k24H, k48H };

// What the card link found of a board: found flag and the board's resource item that
// gives its I/O range ("PCI24HREG=", "PCI48HREG=").
struct DioBoardRecord {
    int found;
    int resourceItem;
};
extern DioBoardRecord g_Dio24HBoard;
extern DioBoardRecord g_Dio48HBoard;

// The next port number per board and direction; each starts at 8.
struct DioPortCounters {
    int outputs24H;
    int inputs24H;
    int outputs48H;
    int inputs48H;
};
extern DioPortCounters g_DioPortCounters;

class CPciHCards {
public:
    // Enters the port at `portOffset` on the board as the next output (input) port of the
    // shared block's table; returns the new count, or 0 when the table is full (16) or
    // there is no block.
    int AddOutputPort(DioBoard board, int portOffset);
    int AddInputPort(DioBoard board, int portOffset);
    // Registers the port group's ports by the direction pattern (bit 3 port A, bit 2 upper
    // port C, bit 1 port B, bit 0 lower port C; a set bit makes inputs) and returns its
    // 8255 mode-0 control word; 0 for a pattern outside 0-15 or a port not added. The
    // 24H's group 1 starts at offset 0 (another number is taken as the offset itself);
    // the 48H's groups 1 and 2 start at 0 and 4.
    int ControlWord24H(int group, int pattern);
    int ControlWord48H(int group, int pattern);
};
extern CPciHCards g_DioBoards;

// Start-up: notices for configured boards the card link did not find.
void ReportMissingDioBoards();
// Start-up, outside demo mode: sets up the configured board that was found. With both
// boards configured neither is set up.
void SetupDioBoards();
// The two set-ups; 1 when the plug-in wrote the control words, else 0 with a notice.
int SetupDio48Card();
int SetupDio24Card();

// Boards not found, counters at 8.
void ResetDioBoards();
