// The A/D monitor thread.
#include "devices/ad_monitor.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "data/state/run_state.h"
#include "devices/module_exchange.h"
#include "devices/port_notice.h"
#include "devices/serial_ports.h"
#include "motion/display/view_messages.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/c_numbers.h"
#include "platform/operator_services.h"

// Runs the meter on a thread of its own. ADMonitorThread opens the port, checks that the meter
// answers and then stays in MeterLoop, where each pass follows the current tool, sends limits that
// changed and asks for a reading. The view hears of changes through posted messages. KeepRunning
// ends the loop and is also handed to every exchange, so both the application's end and
// StopADMonitor reach the thread through it.
std::thread g_ADMonitorThread;
std::atomic<int> g_ADMonitorStop{0};

namespace {

constexpr char kUnsetLow[] = "-99999.99";
constexpr char kUnsetHigh[] = "+99999.99";
constexpr std::size_t kShortestReading = 6;
constexpr std::size_t kSignAt = 1;
constexpr std::size_t kDigitsAt = 2;
constexpr std::size_t kDigitCount = 4;
constexpr auto kPassPause = std::chrono::milliseconds(1);

// Written as a negated "less than" so that NaN, which fails every comparison, also counts as
// unset.
bool Unset(float value) { return !(std::fabs(value) < app::kUnsetFloat); }

bool KeepRunning() { return g_AppRunning.load() != 0 && g_ADMonitorStop.load() == 0; }

std::string Exchange(std::string_view command) { return ModuleExchange(g_AdMeterPort, command, KeepRunning); }

void Post(platform::ViewPost& view, std::intptr_t wParam, std::intptr_t lParam) {
    view.Post(view::UM_ADMON_METER, wParam, lParam);
}

// The current tool's M value becomes the high limit, unless a preview runs or the tool
// is not one of the tool table's.
void FollowToolLimit() {
    AdMonitorSettings& meter = g_AdMonitor;
    if (g_SharedMemory == nullptr || g_PositionRecords == nullptr || g_PreviewMode.load() != 0) return;
    const int tool = LockedLoad(g_SharedMemory, shm::ToolReached, 0);
    if (tool < 1 || tool > g_ToolCount) return;
    const float limit = g_PositionRecords[ToolRecordIndex(tool)].maxCurrent;
    meter.highLimit = limit;
    // Converts the limit back to the meter's raw scale: with offset 1 and scale 2, a limit of 9
    // becomes 4. An unset limit skips the conversion and keeps its marker value.
    meter.rawHighLimit = Unset(limit) ? app::kUnsetFloat : (limit - meter.offset) / meter.scale;
}

void SendLimit(bool high, float raw) {
    Exchange("$1WE\r");
    Exchange(MeterLimitCommand(high, raw));
}

void MeterLoop(platform::ViewPost& view) {
    // Limits are compared with 0 on the first pass, so one that is not 0 is sent as soon as the
    // loop starts.
    float lastLow = 0.0f;
    float lastHigh = 0.0f;
    int lastReading = 0;
    while (KeepRunning()) {
        FollowToolLimit();
        const float low = g_AdMonitor.rawLowLimit;
        if (low != lastLow) {
            lastLow = low;
            // The last reading is posted again although it has not changed, so the view gets a
            // message for a new limit before the exchanges that send it.
            Post(view, 1, lastReading);
            SendLimit(false, low);
        }
        const float high = g_AdMonitor.rawHighLimit;
        if (high != lastHigh) {
            lastHigh = high;
            Post(view, 1, lastReading);
            SendLimit(true, high);
        }
        int reading = 0;
        // A reply that cannot be decoded leaves the last reading in force, and an unchanged
        // reading is not posted again.
        if (DecodeMeterReading(Exchange("$1RD\r"), reading) && reading != lastReading) {
            lastReading = reading;
            Post(view, 1, reading);
        }
        std::this_thread::sleep_for(kPassPause);
    }
}

}  // namespace

std::string MeterLimitCommand(bool high, float rawLimit) {
    std::string number = Unset(rawLimit) ? "" : ModuleNumber(rawLimit);
    // Empty here means either an unset limit or a number that ModuleNumber returned as empty; both
    // get the same placeholder.
    if (number.empty()) number = high ? kUnsetHigh : kUnsetLow;
    return std::string(high ? "$1HI" : "$1LO") + number + "M\r";
}

bool DecodeMeterReading(std::string_view reply, int& hundredths) {
    if (reply.size() < kShortestReading) return false;
    const std::string digits(reply.substr(kDigitsAt, kDigitCount));
    const long value = std::lround(platform::ReadCDouble(digits.c_str()));
    // The reply "*-0150" has '-' at index 1 and the digits "0150", giving -150, which is -1.50
    // volts. Any sign character but '+' makes the value negative.
    hundredths = static_cast<int>(reply[kSignAt] == '+' ? value : -value);
    return true;
}

unsigned ADMonitorThread(platform::ViewPost* view) {
    g_ADMonitorThreadAlive = 1;
    if (view == nullptr || g_AdMonitor.port <= 0) {
        g_ADMonitorThreadAlive = 0;
        return 0;
    }
    const auto port = static_cast<unsigned>(g_AdMonitor.port);
    if (g_AdMeterPort.Open(port, devices::kMeterBaud, devices::kMeterDataBits, devices::kParityMark,
                           devices::kStopOne) == 0) {
        ReportPortNotOpened("A/D meter", port, g_AdMeterPort);
        g_ADMonitorThreadAlive = 0;
        return 0;
    }
    if (Exchange("$1WE\r").empty()) {
        g_AdMeterPort.Close();
        // A wParam of 0 tells this message apart from the loop's, which carry 1.
        Post(*view, 0, 0);
        g_ADMonitorThreadAlive = 0;
        return 0;
    }
    if (!Unset(g_AdMonitor.rawLowLimit) || !Unset(g_AdMonitor.rawHighLimit)) Exchange("$1EA\r");
    MeterLoop(*view);
    g_AdMeterPort.Close();
    g_ADMonitorThreadAlive = 0;
    return 0;
}

bool StartADMonitor(platform::ViewPost* view) {
    // A thread that ended by itself stays joinable, so a new start is refused until StopADMonitor
    // has joined it.
    if (g_AdMonitor.type == 0 || g_ADMonitorThread.joinable()) return false;
    // Cleared before the thread exists; a request left from an earlier stop would end the new loop
    // at once.
    g_ADMonitorStop = 0;
    g_ADMonitorThread = std::thread(ADMonitorThread, view);
    return true;
}

void StopADMonitor() {
    // Must be set before the join, which otherwise waits for a loop that nobody has asked to end.
    g_ADMonitorStop = 1;
    if (g_ADMonitorThread.joinable()) g_ADMonitorThread.join();
}
