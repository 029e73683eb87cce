// KeypadThread: the terminal's identification, its key bytes, its display and actions.
#include "devices/keypad_terminal.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "devices/job_list_selection.h"
#include "devices/port_notice.h"
#include "devices/serial_ports.h"
#include "motion/display/view_messages.h"
#include "platform/operator_services.h"
#include "platform/thread_end.h"

// Runs the keypad terminal on its own thread, which opens the port, identifies a display model and
// then polls for key bytes, redraw requests and actions. The screen's thread leaves its orders in
// atomics and the page to draw in g_Shown, under g_ShownLock. Key bytes and run requests go back
// as posted messages, the path to run through g_RunPath. StartKeypadThread and StopKeypadThread
// bracket a run, and the thread closes the port and clears the job list as it ends.
std::atomic<int> g_KeypadRefreshRequest{0};
std::atomic<int> g_KeypadAction{0};
std::atomic<int> g_KeypadAxisScroll{0};

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPassPause = std::chrono::milliseconds(10);
constexpr auto kAfterSetUp = std::chrono::milliseconds(100);
constexpr std::size_t kIdentityRoom = 76;
constexpr int kFirstDisplayType = 2;
constexpr int kRowsShown = devices::kKeypadAxisRows;

std::thread g_KeypadThread;
std::atomic<int> g_KeypadStop{0};

// What the screen's thread hands the keypad thread: the page to draw and the path to run.
std::mutex g_ShownLock;
KeypadScreenShown g_Shown{};
std::string g_RunPath;

bool KeepRunning() { return g_AppRunning.load() != 0 && g_KeypadStop.load() == 0; }

// Sleeps `span` in passes, so a stop is seen within one pass.
void Pause(std::chrono::milliseconds span) {
    const auto until = Clock::now() + span;
    while (KeepRunning() && Clock::now() < until) std::this_thread::sleep_for(std::min<Clock::duration>(kPassPause, until - Clock::now()));
}

void KeypadWrite(const std::string& bytes) {
    // Types below 2 are sent nothing, so callers need not test the type.
    if (g_KeypadType < kFirstDisplayType || bytes.empty()) return;
    g_KeypadPort.Write(bytes.data(), bytes.size());
}

std::string Code(const char* text) { return std::string(text, strnlen(text, app::kKeypadTextSize)); }

// Type 2: "v" first and a full stop third; type 3: the seven bytes of its identity first.
bool IsExpectedIdentity(const std::string& answer) {
    if (g_KeypadType == 2) return answer.size() >= 3 && answer[0] == 'v' && answer[2] == '.';
    const std::string identity = Code(g_KeypadTexts.identityAnswer);
    // An empty setting is refused because an empty prefix would match any answer. An answer
    // shorter than the identity compares unequal; extra bytes after it are ignored.
    return !identity.empty() && answer.compare(0, identity.size(), identity) == 0;
}

bool Identify(const KeypadThreadLinks& links) {
    KeypadWrite(Code(g_KeypadTexts.initialise));
    Pause(links.identifyWait);
    char answer[kIdentityRoom];
    const int count = g_KeypadPort.Read(answer, sizeof answer);
    // The answer is read once and is not terminated, so its length comes from the count. A failure
    // makes KeypadThread skip its loop and close the port.
    if (count <= 0 || !IsExpectedIdentity(std::string(answer, static_cast<std::size_t>(count)))) return false;
    KeypadWrite(Code(g_KeypadTexts.afterIdentification) + Code(g_KeypadTexts.clearScreen));
    Pause(kAfterSetUp);
    return true;
}

void KeypadShowAxes() {
    KeypadScreenShown shown;
    {
        // Copied so that the lock is not held during the serial write, which would keep the
        // screen's thread waiting in RequestKeypadRedraw.
        const std::lock_guard hold(g_ShownLock);
        shown = g_Shown;
    }
    KeypadWrite(KeypadAxisRows(shown, g_KeypadAxisScroll.load(), GetAxisCount()));
}

// Step 0 the first file, above 0 the next, below 0 the previous, wrapping; an empty
// list is filled first and shows its first file.
void KeypadShowJobList(int step) {
    int count = JobListCount();
    if (count == 0) {
        FillJobList(g_KeypadFolder, g_KeypadOptionS);
        count = JobListCount();
    } else {
        const int index = g_JobListIndex.load();
        int next = 0;
        // With three files, next from 2 goes to 0 and previous from 0 goes to 2. From -1, next
        // gives the first file and previous the last.
        if (step > 0) next = index + 1 >= count ? 0 : index + 1;
        if (step < 0) next = index <= 0 ? count - 1 : index - 1;
        g_JobListIndex = next;
    }
    KeypadWrite(Code(g_KeypadTexts.clearScreen) + KeypadCursor(g_KeypadTexts.cursorPosition, devices::kKeypadJobRow, 0) +
                KeypadJobLine(SelectedJobName()));
}

void PostRun(platform::ViewPost& view, int what) { view.Post(view::UM_KEYPAD_EVENT, kKeypadRun, what); }

void CarryOut(int action, platform::ViewPost& view) {
    switch (action) {
        case kKeypadListJobs:
        case kKeypadListJobsAgain:
            FillJobList(g_KeypadFolder, g_KeypadOptionS);
            KeypadShowJobList(0);
            break;
        case kKeypadNextJob: KeypadShowJobList(1); break;
        case kKeypadPreviousJob: KeypadShowJobList(-1); break;
        case kKeypadRunJob: {
            if (JobListCount() == 0) break;
            const std::string path = SelectedJobPath(g_KeypadFolder);
            if (path.empty()) break;
            {
                // Stored before the post, so the path is there when the screen's thread handles
                // kKeypadRun. The copy also outlives ClearJobList.
                const std::lock_guard hold(g_ShownLock);
                g_RunPath = path;
            }
            PostRun(view, kKeypadRunPath);
            break;
        }
        case kKeypadRunLastFile: PostRun(view, kKeypadRunHistoryFile); break;
        case kKeypadScrollUp:
            g_KeypadAxisScroll = std::max(g_KeypadAxisScroll.load() - 1, 0);
            KeypadShowAxes();
            break;
        case kKeypadScrollDown:
            // The furthest scroll still fills the three rows: with five axes it is 2. With two
            // axes the difference is -1, and the outer max holds it at 0.
            g_KeypadAxisScroll = std::max(std::min(g_KeypadAxisScroll.load() + 1, GetAxisCount() - kRowsShown), 0);
            KeypadShowAxes();
            break;
        default: break;
    }
}

void KeypadThread(KeypadThreadLinks links) {
    platform::ViewPost& view = *links.view;
    const bool display = g_KeypadType >= kFirstDisplayType;
    const bool opened = g_KeypadComPort != 0 &&
                        g_KeypadPort.Open(static_cast<unsigned>(g_KeypadComPort), static_cast<unsigned>(g_KeypadBaud), 8,
                                          devices::kParityNone, devices::kStopOne) != 0;
    if (g_KeypadComPort != 0 && !opened) {
        ReportPortNotOpened("Keypad terminal", static_cast<unsigned>(g_KeypadComPort), g_KeypadPort);
    }
    // A key pad without a display has nothing to identify and goes straight to the loop. A display
    // that fails to identify itself gets no loop.
    if (opened && (!display || Identify(links))) {
        while (KeepRunning()) {
            std::this_thread::sleep_for(kPassPause);
            unsigned char key = 0;
            if (g_KeypadPort.Read(&key, 1) == 1) {
                view.Post(view::UM_KEYPAD_EVENT, kKeypadKeyByte, static_cast<signed char>(key));
            }
            if (g_KeypadRefreshRequest.load() == 1) {
                KeypadShowAxes();
                g_KeypadRefreshRequest = 0;
            }
            // Taken and cleared in one step, so an action stored meanwhile is not wiped out and
            // none runs twice. There is one slot: a second action before the next pass replaces
            // the first.
            CarryOut(g_KeypadAction.exchange(kKeypadNoAction), view);
        }
        KeypadWrite(Code(g_KeypadTexts.clearScreen));
    }
    g_KeypadPort.Close();
    ClearJobList();
    // Cleared after the port is closed and the list freed, since StopKeypadThread waits on this
    // flag before it joins.
    g_KeypadThreadAlive = 0;
    view.Post(view::UM_KEYPAD_EVENT, -1, -1);
}

}  // namespace

std::string KeypadAxisRows(const KeypadScreenShown& shown, int scroll, int axisCount) {
    // With two axes last is 1, so the third row is drawn blank and wipes what stood there.
    const int last = std::min(scroll + kRowsShown, axisCount - 1);
    const char* cursor = g_KeypadTexts.cursorPosition;
    std::string bytes;
    for (int row = 0; row < kRowsShown; ++row) {
        const int axis = scroll + row;
        const bool present = axis <= last && axis < devices::kKeypadShownAxes;
        bytes += KeypadCursor(cursor, row, 0);
        bytes += KeypadAxisLine(present ? g_AxisLetters[axis] : ' ', present ? &shown.axes[axis] : nullptr);
    }
    // Feeds go on the first two rows only; the right edge of the third holds the jog step.
    for (int row = 0; row < kRowsShown - 1; ++row) {
        const int axis = scroll + row;
        const bool present = axis <= last && axis < devices::kKeypadShownAxes;
        bytes += KeypadCursor(cursor, row, devices::kKeypadFeedColumn);
        bytes += KeypadFeedField(present ? &shown.axes[axis] : nullptr);
    }
    bytes += KeypadCursor(cursor, kRowsShown - 1, devices::kKeypadJogColumn);
    bytes += KeypadJogStep(shown.jogMode);
    return bytes;
}

bool StartKeypadThread(const KeypadThreadLinks& links) {
    if (links.view == nullptr || g_KeypadComPort == 0) return false;
    // A thread that ended by itself, say because its port did not open, stays joinable;
    // StopKeypadThread must join it before another start.
    if (g_KeypadThreadAlive.load() != 0 || g_KeypadThread.joinable()) return false;
    g_KeypadStop = 0;
    g_KeypadThreadAlive = 1;
    // The links are copied, but the view they point to must stay alive until the thread's last
    // post.
    g_KeypadThread = std::thread(KeypadThread, links);
    return true;
}

bool StopKeypadThread(std::chrono::milliseconds bound) {
    if (!g_KeypadThread.joinable()) return true;
    g_KeypadStop = 1;
    return platform::JoinWhenEnded(g_KeypadThread, g_KeypadThreadAlive, bound);
}

void RequestKeypadRedraw(const KeypadScreenShown& shown) {
    {
        const std::lock_guard hold(g_ShownLock);
        g_Shown = shown;
    }
    // Raised after the copy, so the redraw that answers it finds the new page.
    g_KeypadRefreshRequest = 1;
}

std::string KeypadRunPath() {
    const std::lock_guard hold(g_ShownLock);
    return g_RunPath;
}

int OnKeypadOut(bool copyPresent, int buttonNumber) {
    if (!copyPresent || g_KeypadType < kFirstDisplayType) return 0;
    g_KeypadAction = buttonNumber;
    return 1;
}

void OnKeypadJobCommand() { g_KeypadAction = kKeypadListJobs; }

void ResetKeypadTerminal() {
    g_KeypadRefreshRequest = 0;
    g_KeypadAction = 0;
    g_KeypadAxisScroll = 0;
    g_KeypadStop = 0;
    const std::lock_guard hold(g_ShownLock);
    g_Shown = KeypadScreenShown{};
    g_RunPath.clear();
}
