// A pendant library's test build, loaded with dlopen from the program folder and handed
// a scripted device, a clock and a window that records what the reader thread posts.
#pragma once

#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pendant/core/pendant_link.h"
#include "pendant/fake_hid.h"

namespace pendant_test {

struct Posted {
    int message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    std::thread::id thread;
};

class PostRecorder {
public:
    pendant::PendantWindow Window() { return {&PostRecorder::Post, this}; }
    // Waits up to timeoutMs for at least `count` posts of `message`.
    std::vector<Posted> WaitFor(int message, std::size_t count, int timeoutMs = 10000);
    std::vector<Posted> All();

private:
    static void Post(void* context, int message, std::uintptr_t wParam, std::intptr_t lParam);
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Posted> posted_;
};

// The clock the libraries see, settable by the tests.
extern std::time_t g_FakeNow;

struct LoadedPendant {
    explicit LoadedPendant(const std::string& file);
    ~LoadedPendant();
    void* handle = nullptr;
    XinitFn init = nullptr;
    XOpenFn open = nullptr;
    XCloseFn close = nullptr;
    XSendOutputFn send = nullptr;
    XGetInputFn getInput = nullptr;
    void* Symbol(const char* name) const;
    // Hands the library the scripted device and the settable clock.
    void Script(FakeHid& device);
};

std::string ProgramFolder();

}  // namespace pendant_test
