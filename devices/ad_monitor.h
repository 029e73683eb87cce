// The A/D monitor's worker thread: it programs the meter module's alarm limits (the high
// one following the current tool) and polls its reading, which it posts to the view as
// UM_ADMON_METER. The view's side is ad_monitor_panel.h.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <thread>

namespace platform {
class ViewPost;
}

namespace devices {
constexpr unsigned kMeterBaud = 300;
constexpr int kMeterDataBits = 7;
// The reading travels in lParam as hundredths of a volt.
constexpr float kMeterHundredths = 100.0f;
}  // namespace devices

// The thread object while the thread runs or waits to be joined, and the request that
// ends it before g_AppRunning drops (start-up and exit, tests).
extern std::thread g_ADMonitorThread;
extern std::atomic<int> g_ADMonitorStop;

// "$1LO%c%08.2fM\r" (`high` false) or "$1HI%c%08.2fM\r" for a raw limit in volts; an
// unset limit, or one too wide for the format, as "$1LO-99999.99M\r" / "$1HI+99999.99M\r".
std::string MeterLimitCommand(bool high, float rawLimit);

// A reading reply of more than 5 bytes: byte 2 the sign ('+' positive), bytes 3 to 6 a
// decimal number of hundredths of a volt. False (and `hundredths` untouched) otherwise.
bool DecodeMeterReading(std::string_view reply, int& hundredths);

// The thread's body: runs while g_AppRunning is set (and StopADMonitor has not been
// called), owning g_AdMeterPort; keeps g_ADMonitorThreadAlive set while it runs. Ends at
// once without a view or a port, silently when the port does not open, and after posting
// (0, 0) when the meter does not answer its first command. Returns 0.
unsigned ADMonitorThread(platform::ViewPost* view);

// Starts the thread when "AD=" set a type (not 0); true when it was started.
bool StartADMonitor(platform::ViewPost* view);
// Asks the thread to end and joins it; bounded by one exchange with the meter (about a
// second at 300 baud). Nothing when it does not run.
void StopADMonitor();
