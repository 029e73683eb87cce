// The gas console link's thread, its transactions and the command queue.
#include "devices/gas_link.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "data/texts/texts.h"
#include "devices/gas_frames.h"
#include "devices/port_notice.h"
#include "devices/serial_ports.h"
#include "motion/run_control.h"

char g_AutoGasData[devices::kGasDataChars] = {};
char g_AutoGasReply[devices::kGasReplyBytes] = {};
std::atomic<int> g_AutoGasResend{0};
std::atomic<int> g_AutoGasRestartRequest{0};

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPass = std::chrono::milliseconds(1);
constexpr auto kPollPeriod = std::chrono::seconds(1);
constexpr int kStopByConsole = 1;
constexpr std::size_t kListStart = 4;
constexpr std::size_t kListFrameEnd = 4;
constexpr int kDataRoom = 64;
constexpr char kPmaxOn[] = "0001";
constexpr char kPmaxOff[] = "0000";

std::thread g_AutoGasThread;
std::atomic<int> g_AutoGasStop{0};

bool KeepRunning() { return g_AppRunning.load() != 0 && g_AutoGasStop.load() == 0; }

bool Sends(int dialect) { return dialect >= devices::kGasDialectXd && dialect <= devices::kGasDialectXpr; }

// The wait for a reply, cut short when the link is asked to end: the reply is of no use
// then, and the exit stays within a pass. `whole` waits it out regardless, for the
// closing writes, whose replies would otherwise meet the next frame on the line.
void WaitForReply(int delayMs, bool whole = false) {
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(delayMs);
    while (Clock::now() < until && (whole || KeepRunning())) std::this_thread::sleep_for(kPass);
}

// One transaction; see AutoGasTransact. `wholeWait` as for WaitForReply.
int Transaction(int command, const char* data, char* reply, int delayMs, bool wholeWait) {
    reply[0] = '\0';
    const int dialect = g_AutoGasSettings.dialect;
    const std::string frame = GasFrame(dialect, command, data);
    if (frame.empty()) return 0;
    g_AutoGasPort.Write(frame.data(), frame.size());
    WaitForReply(delayMs, wholeWait);
    const int count = g_AutoGasPort.Read(reply, devices::kGasReplyBytes - 1);
    if (count <= 0) return 0;
    reply[count] = '\0';
    if (dialect == devices::kGasDialectXpr && !GasXprReplyValid(std::string_view(reply, static_cast<std::size_t>(count)))) {
        reply[0] = '\0';
        return 0;
    }
    return 1;
}

std::string Printed(const char* format, int a, int b) {
    char text[kDataRoom];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// A text field of the record, which need not be terminated when full.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The link's own transactions, with a reply buffer of their own, apart from the queue's.
class Console {
public:
    explicit Console(const AutoGasSettings& settings) : m_Settings(settings), m_Reply(new char[devices::kGasReplyBytes]) {}

    bool Transact(int command, const std::string& data, bool wholeWait = false) {
        return Transaction(command, data.c_str(), m_Reply.get(), m_Settings.replyDelayMs, wholeWait) != 0;
    }

    void Status(int command) {
        g_AutoGasStatus.store(Transact(command, "") ? AutoGasReplyValue(m_Reply.get()) : -1);
    }
    void PmaxWrite(int reg, const std::string& data, bool wholeWait = false) {
        g_AutoGasStatus.store(Transact(reg, data, wholeWait) ? 1 : -1);
    }

    void ComeOnLine() {
        switch (m_Settings.dialect) {
            case devices::kGasDialectXd: Status(devices::kXdStatus); break;
            case devices::kGasDialectPmax:
                PmaxWrite(devices::kPmaxOnLine, kPmaxOn);
                SendPmaxSettings(true);
                break;
            case devices::kGasDialectXpr: Status(devices::kXprStatus); break;
            default: break;
        }
    }

    // A setting that does not fit its field is not sent (it would shift the frame), and
    // the message list says which and why.
    void SendSettings() {
        const ThcMaterialRecord& config = g_ActiveThcConfig;
        const std::string amps = FieldText(config.Amps);
        switch (m_Settings.dialect) {
            case devices::kGasDialectXd:
                if (const auto current = Checked("Amps", amps, GasDigitsField, 3)) Transact(devices::kXdCurrent, *current);
                Transact(devices::kXdGases, Printed("%d %d", config.PlasmaGas, config.ShieldGas));
                Transact(devices::kXdFlows, Printed("%d %d ", config.PlasmaCutflow, config.PlasmaPreflow) +
                                                 Printed("%d %d ", config.ShieldCutflow, config.ShieldPreflow) +
                                                 Printed("%d %d", m_Settings.processN, m_Settings.processG));
                break;
            case devices::kGasDialectPmax: SendPmaxSettings(false); break;
            case devices::kGasDialectXpr:
                if (const auto process = Checked("Amps", amps, GasDigitsField, 4)) Transact(devices::kXprProcess, *process);
                break;
            default: break;
        }
    }

    void SendQueuedCommand() {
        int number = g_AutoGasCommand.load();
        if (number < 0 || !Sends(m_Settings.dialect)) return;
        if (!g_AutoGasCommand.compare_exchange_strong(number, devices::kGasCommandTaken)) return;
        char data[devices::kGasDataChars];
        std::memcpy(data, g_AutoGasData, sizeof data);
        data[sizeof data - 1] = '\0';
        AutoGasTransact(number, data, g_AutoGasReply, m_Settings.replyDelayMs);
        g_AutoGasCommand.store(-1);
    }

    void Poll() {
        switch (m_Settings.dialect) {
            case devices::kGasDialectXd: Status(devices::kXdStatus); break;
            case devices::kGasDialectPmax: PmaxWrite(devices::kPmaxHeartbeat, kPmaxOn); break;
            case devices::kGasDialectXpr:
                Status(devices::kXprStatus);
                if (Transact(devices::kXprActiveErrors, "")) StopOnFailure();
                break;
            default: break;
        }
    }

    // Each closing write waits its reply out, even while the link ends: on a two-wire
    // line the next frame would otherwise meet the console's reply.
    void GoOffLine() {
        if (m_Settings.dialect != devices::kGasDialectPmax) return;
        for (const int reg : {devices::kPmaxOnLine, devices::kPmaxCurrent, devices::kPmaxPressure}) {
            PmaxWrite(reg, kPmaxOff, true);
        }
    }

private:
    // The data text of a setting, or none with a line saying what was skipped and why.
    template <typename Make, typename... Limits>
    static std::optional<std::string> Checked(const char* name, const std::string& text, Make make, Limits... limits) {
        std::string why;
        std::optional<std::string> data = make(text.c_str(), limits..., &why);
        if (!data) {
            ReportDeviceProblem("Gas console setting not sent",
                                std::string(name) + " \"" + text + "\": " + TranslateText(why.c_str()));
        }
        return data;
    }

    void SendPmaxSettings(bool onLine) {
        const std::string amps = FieldText(g_ActiveThcConfig.Amps);
        const std::string psi = FieldText(g_ActiveThcConfig.Psi);
        auto write = [&](int reg, const std::optional<std::string>& data) {
            if (!data) return;
            if (onLine) {
                PmaxWrite(reg, *data);
            } else {
                Transact(reg, *data);
            }
        };
        write(devices::kPmaxCurrent, Checked("Amps", amps, GasPmaxValue, devices::kPmaxAmpsScale, devices::kPmaxAmpsMax));
        write(devices::kPmaxPressure, Checked("PSI", psi, GasPmaxValue, devices::kPmaxPsiScale, devices::kPmaxPsiMax));
    }

    // The first failure of the active-error list stops a running job; alerts, errors and
    // information codes are the dialogs' and the panel's to show.
    void StopOnFailure() {
        std::string list(m_Reply.get());
        list = list.size() > kListStart ? list.substr(kListStart) : std::string();
        if (list.size() > kListFrameEnd) list.resize(list.size() - kListFrameEnd);
        int codes[devices::kGasListValues];
        const int count = ParseNumberList(list.c_str(), codes);
        for (int i = 0; i < count; ++i) {
            char text[devices::kGasErrorTextChars];
            if (GasErrorText3(codes[i], text) == 0) continue;
            if (IsMachineBusy()) {
                // The job's own end reads as a stop by the operator; this line says why.
                if (!m_FailureReported) ReportDeviceProblem("Gas console failure", std::to_string(codes[i]) + " " + text);
                m_FailureReported = true;
                RequestStop(kStopByConsole);
            }
            return;
        }
        m_FailureReported = false;
    }

    const AutoGasSettings m_Settings;
    std::unique_ptr<char[]> m_Reply;
    // A failure that stopped the job is named once, not at every poll until it clears.
    bool m_FailureReported = false;
};

bool OpenPort(const AutoGasSettings& settings) {
    if (!Sends(settings.dialect)) return true;
    const int parity = settings.dialect == devices::kGasDialectPmax ? devices::kParityEven : devices::kParityNone;
    const auto port = static_cast<unsigned>(settings.comPort);
    if (g_AutoGasPort.Open(port, static_cast<unsigned>(settings.baud), 8, parity, devices::kStopOne) != 0) return true;
    ReportPortNotOpened("Gas console", port, g_AutoGasPort);
    return false;
}

void RunOnLine(Console& console) {
    Clock::time_point lastPoll = Clock::now();
    g_AutoGasResend.store(1);
    while (KeepRunning() && g_AutoGasRestartRequest.load() == 0) {
        if (g_AutoGasResend.exchange(0) != 0) console.SendSettings();
        console.SendQueuedCommand();
        if (Clock::now() - lastPoll >= kPollPeriod) {
            console.Poll();
            lastPoll = Clock::now();
        }
        std::this_thread::sleep_for(kPass);
    }
}

}  // namespace

int QueueAutoGasCommand(int number) {
    if (number < 0) return 0;
    // A reply delay from the machine file may be anything; the bound stays an int.
    const long long wanted = 3LL * g_AutoGasSettings.replyDelayMs + 2;
    const int bound = static_cast<int>(std::clamp<long long>(wanted, 0, INT_MAX));
    g_AutoGasCommand.store(number);
    int passes = 0;
    for (;;) {
        const int now = g_AutoGasCommand.load();
        if (now == -1) return passes;
        const bool alive = g_AutoGasThreadAlive.load() != 0;
        // A claimed command's reply is on its way: wait for it rather than read it half
        // written.
        if (now == devices::kGasCommandTaken) {
            if (!alive) return passes;
        } else if (!alive || passes >= bound) {
            int mine = number;
            if (g_AutoGasCommand.compare_exchange_strong(mine, -1) || mine != devices::kGasCommandTaken) {
                return passes;
            }
        }
        std::this_thread::sleep_for(kPass);
        ++passes;
    }
}

int AutoGasTransact(int command, const char* data, char* reply, int delayMs) {
    return Transaction(command, data, reply, delayMs, false);
}

int AutoGasReplyValue(const char* reply) { return GasReplyValue(g_AutoGasSettings.dialect, reply); }

unsigned AutoGasThread(platform::ViewPost* view) {
    g_AutoGasThreadAlive.store(1);
    const AutoGasSettings settings = g_AutoGasSettings;
    if (view == nullptr || settings.comPort == 0) {
        g_AutoGasThreadAlive.store(0);
        return 0;
    }
    WaitForReply(settings.startWaitMs);
    Console console(settings);
    while (KeepRunning()) {
        if (!OpenPort(settings)) break;
        console.ComeOnLine();
        RunOnLine(console);
        console.GoOffLine();
        g_AutoGasPort.Close();
        g_AutoGasRestartRequest.store(0);
    }
    g_AutoGasThreadAlive.store(0);
    return 0;
}

bool StartAutoGasLink(platform::ViewPost* view) {
    if (g_AutoGasSettings.configured == 0 || g_AutoGasThread.joinable()) return false;
    g_AutoGasStop.store(0);
    // Alive from the start, so a command queued before the thread's first pass waits for it.
    g_AutoGasThreadAlive.store(1);
    g_AutoGasThread = std::thread(AutoGasThread, view);
    return true;
}

void StopAutoGasLink() {
    g_AutoGasStop.store(1);
    if (g_AutoGasThread.joinable()) g_AutoGasThread.join();
}

bool HandleAutoGasMessage(std::intptr_t wParam, std::intptr_t lParam) { return wParam == -1 && lParam == -1; }

void ResetGasLink() {
    StopAutoGasLink();
    g_AutoGasData[0] = '\0';
    g_AutoGasReply[0] = '\0';
    g_AutoGasResend.store(0);
    g_AutoGasRestartRequest.store(0);
}
