// The view's side of the A/D monitor: the UM_ADMON_METER handler's work and the panel's
// texts, without the toolkit. User-interface thread.
#pragma once

#include <cstdint>
#include <string>

enum class AdMeterEvent {
    Reading,      // stored in g_AdMonitor; the panel shows it when it exists
    NoAnswer,     // notice 16 reported
    ThreadEnded,  // the view forgets the thread
    Ignored,
};

// UM_ADMON_METER: wParam 1 with lParam the raw reading in hundredths of a volt; (0, 0)
// the meter did not answer at start; (-1, -1) the thread ended.
AdMeterEvent OnAdMonitorMeter(std::intptr_t wParam, std::intptr_t lParam);

// The panel's row labels ("Amps:" or "Volts:", "Min:", "Max:", translated).
struct AdMonitorLabels {
    std::string value;
    std::string low;
    std::string high;
};
AdMonitorLabels AdMonitorPanelLabels();

// The panel's boxes for the stored reading and limits: " %.2f", " Error" for a raw
// reading beyond 10 V either way, " NA" for an unset limit; the value box stays empty
// for a type without a scale.
struct AdMonitorTexts {
    std::string value;
    std::string low;
    std::string high;
};
AdMonitorTexts AdMonitorPanelTexts();
