// The private window message numbers that panels, worker threads and the screen share.
#pragma once

#include <cstdint>

namespace view {

inline constexpr std::uint32_t UM_JOG_START = 0x8100;
inline constexpr std::uint32_t UM_JOG_STOP = 0x8101;
inline constexpr std::uint32_t UM_USERBTN = 0x8102;
inline constexpr std::uint32_t UM_BTN_PRESS = 0x8103;
inline constexpr std::uint32_t UM_BTN_RELEASE = 0x8104;
inline constexpr std::uint32_t UM_JOGMODE = 0x8106;
inline constexpr std::uint32_t UM_AUXOUT = 0x8107;
inline constexpr std::uint32_t UM_BTN_CLICK = 0x8108;
inline constexpr std::uint32_t UM_KEYPAD_EVENT = 0x8109;
inline constexpr std::uint32_t UM_JOB_ENDED = 0x810A;
inline constexpr std::uint32_t UM_JOBCMD = 0x810B;
inline constexpr std::uint32_t UM_KEYPADOUT = 0x810C;
inline constexpr std::uint32_t UM_STATEBTN = 0x810D;
// From the job thread: wParam 1 makes the command line read-only while a job runs, 0
// makes it editable again. A free number of the private range.
inline constexpr std::uint32_t UM_COMMAND_LINE_LOCK = 0x810E;
// From the job thread: the text waiting in TakeCommandLineText (jobs/command_line_text.h)
// goes into the command line.
inline constexpr std::uint32_t UM_COMMAND_LINE_TEXT = 0x810F;
inline constexpr std::uint32_t UM_RPTCMD_PRESS = 0x811F;
inline constexpr std::uint32_t UM_RPTCMD_RELEASE = 0x8120;
inline constexpr std::uint32_t UM_SHELLCMDBTN = 0x8121;
inline constexpr std::uint32_t UM_INPUT_EVENT = 0x8122;
inline constexpr std::uint32_t UM_MENUBTN = 0x8123;
inline constexpr std::uint32_t UM_CONTROL_LIBRARY = 0x8124;
inline constexpr std::uint32_t UM_APP_DEACTIVATED = 0x8125;
inline constexpr std::uint32_t UM_PANEL_KEYCODE = 0x8126;
inline constexpr std::uint32_t UM_ADMON_METER = 0x8127;
inline constexpr std::uint32_t UM_THC_CONTROL = 0x8128;
inline constexpr std::uint32_t UM_TICK = 0x8129;
inline constexpr std::uint32_t UM_TOGGLE_ENDED = 0x812A;
inline constexpr std::uint32_t UM_LHC_CONTROL = 0x812B;
inline constexpr std::uint32_t UM_RAPIDMODE = 0x812C;
inline constexpr std::uint32_t UM_VIRTINBTN = 0x812D;
inline constexpr std::uint32_t UM_MACRO_KEY = 0x812E;
inline constexpr std::uint32_t UM_SERIAL_MPG = 0x812F;
inline constexpr std::uint32_t UM_PENDANT = 0x8130;
inline constexpr std::uint32_t UM_AUTOGAS = 0x8131;

// The follow-up a job's end asks of the view (the lParam of UM_JOB_ENDED).
enum JobFollowUp : int {
    kFollowUpCloseWindow = -1,
    kFollowUpNone = 0,
    kFollowUpCmdError = 1,
    kFollowUpCmdAbort = 2,
    kFollowUpAutoRepeat = 3,
    kFollowUpRepeat = 4,
    kFollowUpJogEnded = 5,
};

// The menu command that shows the simulation result.
inline constexpr int kCommandSimulationResult = 32819;

}  // namespace view
