// The one line a configured serial device leaves in the message list when its port does
// not open or it cannot send what it was given: a wiring, permission or setting fault
// that would otherwise show only as a device that never answers.
#pragma once

#include <string>

class CComPort;

// Notice 18 ("Device Initialization Failed") followed by the device, its COM number, the
// device path that number names and why the open failed. Any thread.
void ReportPortNotOpened(const char* device, unsigned port, const CComPort& comPort);

// A red line: the translated `what`, then " - " and `detail` as it stands. Any thread.
void ReportDeviceProblem(const char* what, const std::string& detail);
