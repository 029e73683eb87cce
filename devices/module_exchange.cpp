// Module commands and replies over a CComPort.
#include "devices/module_exchange.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "platform/c_numbers.h"

namespace {
// Formats numbers for module commands and carries out one command and its reply on a serial port.
// ModuleExchange writes the command, then polls until a carriage return, a full buffer, the
// deadline, a closed port or keepGoing ends the wait.
constexpr float kPerThousand = 1000.0f;
constexpr int kNumberWidth = 8;
constexpr auto kPollPause = std::chrono::milliseconds(1);
}  // namespace

std::string ModuleNumber(float value) {
    if (std::isnan(value)) return "";
    char text[32];
    const int length = platform::FormatC(text, sizeof text, "%c%08.2f", value < 0.0f ? '-' : '+',
                                         std::fabs(value) * kPerThousand);
    // 1.5 becomes +01500.00, a sign and eight characters. 100 would need nine after the sign, so
    // it gives an empty string.
    if (length != kNumberWidth + 1) return "";
    return text;
}

std::string ModuleExchange(CComPort& port, std::string_view command, const std::function<bool()>& keepGoing) {
    if (port.Write(command.data(), command.size()) != static_cast<int>(command.size())) return "";
    using Clock = std::chrono::steady_clock;
    const long lineMicros = port.CharacterMicros() * static_cast<long>(command.size() + devices::kModuleReplyMax);
    const auto until = Clock::now() + std::chrono::microseconds(lineMicros);
    std::string reply;
    char buffer[devices::kModuleReplyMax];
    while (reply.size() < devices::kModuleReplyMax) {
        const int n = port.Read(buffer, devices::kModuleReplyMax - reply.size());
        if (n > 0) {
            reply.append(buffer, static_cast<std::size_t>(n));
            if (reply.find('\r') != std::string::npos) break;
            // Arriving bytes skip the deadline check, so a reply under way is read on; the size
            // limit still ends the loop.
            continue;
        }
        if (Clock::now() >= until || port.IsOpen() == 0) break;
        if (keepGoing && !keepGoing()) break;
        std::this_thread::sleep_for(kPollPause);
    }
    // The carriage return is missing when the wait ended early, so the caller has to look for it.
    return reply;
}
