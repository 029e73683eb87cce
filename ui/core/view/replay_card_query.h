// The card query record of the display replay: the card's answer to one query, shown in
// the message list once the card has given it.
#pragma once

// The pause between two looks at the answer flag: a 1 ms sleep. Tests replace it.
using CardQueryPauseFunction = void (*)();
extern CardQueryPauseFunction g_CardQueryPause;

// Looks the answer flag is given before the query is shown as timed out: about 10 s.
inline constexpr int kCardQueryWaitLimit = 10'000;

// Waits (on the screen's thread, bounded, abandoned when the program closes) for the
// answer to query 0 to 14 and reports it in blue; an out-of-range query or no answer is
// reported in red.
void ShowCardAnswer(int query);
