// Device lines for the message list.
#include "devices/port_notice.h"

#include "data/texts/messages.h"
#include "data/texts/texts.h"
#include "devices/com_port.h"

namespace {
// Builds the message-list lines for a serial device in trouble: a numbered notice when its port
// did not open, and a raw red line for any other problem.
constexpr int kNoticeDeviceFailed = 18;
}  // namespace

void ReportPortNotOpened(const char* device, unsigned port, const CComPort& comPort) {
    std::string text = " - ";
    text += TranslateText(device);
    text += " COM" + std::to_string(port);
    const std::string path = ComPortDevicePath(port);
    // An empty path leaves out the brackets, so port 3 then reads "COM3: " and the reason.
    if (!path.empty()) text += " (" + path + ")";
    text += ": ";
    // The translated fallback is used only when the port kept no failure text.
    text += comPort.OpenFailure().empty() ? TranslateText("could not be opened") : comPort.OpenFailure();
    ReportNotice(kNoticeDeviceFailed, text);
}

void ReportDeviceProblem(const char* what, const std::string& detail) {
    const std::string line = std::string(TranslateText(what)) + " - " + detail;
    ReportMessage(app::kReportRaw, 0, line.c_str(), app::kColourRed);
}
