// Loading a pendant library's test build and recording its posts.
#include "pendant/loaded_pendant.h"

#include <dlfcn.h>

#include <chrono>
#include <stdexcept>

namespace pendant_test {

// LoadedPendant opens a library, looks up its entry points and can hand it the fake device and
// this clock. PostRecorder is the window given to the library: posts arrive on the library's
// thread, are stored under a mutex and are awaited by the test. Tests set this time directly to
// choose the day the library sees.
std::time_t g_FakeNow = 0;

namespace {
std::time_t FakeClock() { return g_FakeNow; }
}  // namespace

void PostRecorder::Post(void* context, int message, std::uintptr_t wParam, std::intptr_t lParam) {
    auto* self = static_cast<PostRecorder*>(context);
    {
        std::lock_guard lock(self->mutex_);
        // Runs on the posting thread, so the id kept here is that thread's.
        self->posted_.push_back({message, wParam, lParam, std::this_thread::get_id()});
    }
    self->wake_.notify_all();
}

std::vector<Posted> PostRecorder::WaitFor(int message, std::size_t count, int timeoutMs) {
    std::unique_lock lock(mutex_);
    std::vector<Posted> found;
    wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        // The condition may run many times, so the list is rebuilt on each run to avoid
        // duplicates. Posts are not consumed: a later call counts the earlier ones again. After a
        // time-out the matches found so far are returned.
        found.clear();
        for (const Posted& p : posted_) {
            if (p.message == message) found.push_back(p);
        }
        return found.size() >= count;
    });
    return found;
}

std::vector<Posted> PostRecorder::All() {
    std::lock_guard lock(mutex_);
    return posted_;
}

std::string ProgramFolder() { return MORVEX_BIN_DIR; }

LoadedPendant::LoadedPendant(const std::string& file) {
    const std::string path = ProgramFolder() + "/" + file;
    // RTLD_LOCAL keeps the equal export names of the two libraries apart.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw std::runtime_error(dlerror());
    init = reinterpret_cast<XinitFn>(Symbol("Xinit"));
    open = reinterpret_cast<XOpenFn>(Symbol("XOpen"));
    close = reinterpret_cast<XCloseFn>(Symbol("XClose"));
    send = reinterpret_cast<XSendOutputFn>(Symbol("XSendOutput"));
    getInput = reinterpret_cast<XGetInputFn>(Symbol("XGetInput"));
}

LoadedPendant::~LoadedPendant() {
    if (handle == nullptr) return;
    // Closing comes first, while the device and the library's code still exist; the hooks are
    // withdrawn next, and unloading is last because it invalidates the function pointers.
    close();
    using ScriptFn = void (*)(const pendant::PendantTestHooks*);
    // Absent in a shipped build, where there is nothing to withdraw.
    if (auto script = reinterpret_cast<ScriptFn>(Symbol("PendantTestScript"))) script(nullptr);
    dlclose(handle);
}

void LoadedPendant::Script(FakeHid& device) {
    using ScriptFn = void (*)(const pendant::PendantTestHooks*);
    auto script = reinterpret_cast<ScriptFn>(Symbol("PendantTestScript"));
    if (script == nullptr) throw std::runtime_error("not a test build");
    const pendant::PendantTestHooks hooks{&device, FakeClock};
    script(&hooks);
}

void* LoadedPendant::Symbol(const char* name) const { return dlsym(handle, name); }

}  // namespace pendant_test
