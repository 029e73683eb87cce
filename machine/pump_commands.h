// L55 to L59: the card's pulse output (the timer output of "PUMPCONT=") switched by the
// action word of the next motion record, and its rate set by a command record.
#pragma once

namespace machine {
constexpr int kErrorDeviceNotEnabled = 34;
}  // namespace machine

// L55: pulses follow the feed, and every dwell runs at the full rate (pump mode 1).
void CmdL55(char* text);
// L56: pulses on (pump mode 2).
void CmdL56(char* text);
// L57: pulses off.
void CmdL57(char* text);
// L58: pulses off once the configured burst has run.
void CmdL58(char* text);
// L59 M<0-99>: the pulse rate, as a share of the pulse maximum start-up derived.
void CmdL59(char* text);
