// The numbered message table and ReportMessage, the one way a line reaches the
// operator's message list.
#pragma once

#include <cstdint>
#include <string>

class CMorvexApp;

namespace app {
constexpr int kMessageCount = 1000;
constexpr int kMessageTextSize = 256;
// Entries from here up are notices; a notice is reported by its number minus this.
constexpr int kFirstNotice = 500;

// Report kinds.
constexpr int kReportError = 0;
constexpr int kReportNotice = 1;
constexpr int kReportRaw = 2;

// Colours are 0x00BBGGRR.
constexpr int32_t kColourRed = 0x0000FF;
constexpr int32_t kColourBlue = 0xFF0000;
}  // namespace app

struct MessageTableEntry {
    char text[app::kMessageTextSize];  // NUL-terminated
    int32_t colour;
};

// Fills all 1,000 entries with the built-in English texts and colours.
void LoadDefaultMessages(CMorvexApp& app);

// Queues one line for the message list and returns 1; returns 0 and does nothing for a
// kind other than error, notice or raw. Errors and notices take their text and colour
// from the table (out-of-range numbers use entry 0); raw lines are queued as given.
// Errors, and notices 526 to 535, also become the job status text. A null text argument
// reads as empty. Safe from any thread once the table is loaded.
int ReportMessage(CMorvexApp& app, int kind, int code, const char* text, int colour);
// The same on the process's application object.
int ReportMessage(int kind, int code, const char* text, int colour);

// A numbered notice followed by `text` (none by default).
inline void ReportNotice(int code, const std::string& text = "") {
    ReportMessage(app::kReportNotice, code, text.c_str(), 0);
}
