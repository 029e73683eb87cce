// The A/D monitor's message handler and panel texts.
#include "devices/ad_monitor_panel.h"

#include <cmath>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/texts/messages.h"
#include "data/texts/texts.h"
#include "devices/ad_monitor.h"
#include "platform/c_numbers.h"

namespace {

// Stores meter messages in g_AdMonitor and turns what is stored there into panel texts.
// OnAdMonitorMeter keeps both the raw and the scaled reading, and AdMonitorPanelTexts reads them
// back later, so a message has to be handled before the boxes can show its reading.
constexpr int kNoticeMeterFailed = 16;
constexpr float kReadingRangeVolts = 10.0f;

std::string Number(float value) {
    char text[48];
    platform::FormatC(text, sizeof text, " %.2f", value);
    return text;
}

std::string Limit(float value) { return std::fabs(value) < app::kUnsetFloat ? Number(value) : " NA"; }

std::string Label(const char* text) { return std::string(TranslateText(text)) + ":"; }

}  // namespace

AdMeterEvent OnAdMonitorMeter(std::intptr_t wParam, std::intptr_t lParam) {
    AdMonitorSettings& meter = g_AdMonitor;
    if (wParam == 1) {
        meter.rawReading = static_cast<float>(lParam) / devices::kMeterHundredths;
        // With scale 10 and offset 1, a raw reading of 5.25 is shown as 53.50.
        meter.shownReading = meter.rawReading * meter.scale + meter.offset;
        return AdMeterEvent::Reading;
    }
    if (wParam == 0 && lParam == 0) {
        ReportNotice(kNoticeMeterFailed);
        return AdMeterEvent::NoAnswer;
    }
    // Both values must match: wParam 0 with a non-zero lParam, for example, falls through to
    // Ignored.
    if (wParam == -1 && lParam == -1) return AdMeterEvent::ThreadEnded;
    return AdMeterEvent::Ignored;
}

AdMonitorLabels AdMonitorPanelLabels() {
    return {Label(g_AdMonitor.type == 1 ? "Amps" : "Volts"), Label("Min"), Label("Max")};
}

AdMonitorTexts AdMonitorPanelTexts() {
    const AdMonitorSettings& meter = g_AdMonitor;
    AdMonitorTexts texts;
    // The range is tested on the raw reading, before scale and offset could hide an overrange
    // input; exactly 10 still passes.
    if (std::fabs(meter.rawReading) > kReadingRangeVolts) {
        texts.value = " Error";
    } else if (meter.type == 1) {
        texts.value = Number(meter.shownReading);
    } else if (meter.type == 2) {
        texts.value = Number(meter.rawReading);
    }
    texts.low = Limit(meter.lowLimit);
    texts.high = Limit(meter.highLimit);
    return texts;
}
