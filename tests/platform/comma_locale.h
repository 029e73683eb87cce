// Runs a test with the process in a German locale, whose decimal point is a comma, as
// the screen's toolkit leaves it for an operator with such a language. The locale is
// compiled from the system's locale sources on first use, because a build machine need
// not have it installed; the compiled folder is shared by the test processes of a user.
#pragma once

#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace testing_support {

inline constexpr const char* kCommaLocaleName = "de_DE.UTF-8";

// The folder holding the compiled locale, or "" with `why` set when it cannot be made.
inline std::string CommaLocaleFolder(std::string* why) {
    namespace fs = std::filesystem;
    const fs::path shared = fs::temp_directory_path() / ("morvex-locales-" + std::to_string(::getuid()));
    const fs::path numeric = fs::path(kCommaLocaleName) / "LC_NUMERIC";
    std::error_code ignored;
    if (fs::exists(shared / numeric, ignored)) return shared.string();
    std::string work = (fs::temp_directory_path() / "morvex-locales.XXXXXX").string();
    if (::mkdtemp(work.data()) == nullptr) {
        *why = "cannot make a temporary folder for the locale";
        return "";
    }
    const std::string command = "localedef -i de_DE -f UTF-8 '" + work + "/" + kCommaLocaleName + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    if (!fs::exists(fs::path(work) / numeric, ignored)) {
        fs::remove_all(work, ignored);
        *why = "localedef could not compile de_DE.UTF-8 (status " + std::to_string(status) +
               "); it needs libc-bin and the locale sources of the 'locales' package";
        return "";
    }
    // Renamed whole, so a test process running alongside sees the locale complete or not
    // at all; when another process got there first its folder stays.
    fs::rename(work, shared, ignored);
    if (!fs::exists(shared / numeric, ignored)) return work;
    fs::remove_all(work, ignored);
    return shared.string();
}

// Switches the process to the comma locale for its lifetime, then back.
class CommaLocale {
public:
    CommaLocale() {
        const std::string folder = CommaLocaleFolder(&why_);
        if (folder.empty()) return;
        if (const char* old = std::getenv("LOCPATH")) oldLocPath_ = old;
        previous_ = ::setlocale(LC_ALL, nullptr);
        ::setenv("LOCPATH", folder.c_str(), 1);
        if (::setlocale(LC_ALL, kCommaLocaleName) == nullptr) {
            why_ = std::string("setlocale refused ") + kCommaLocaleName + " from " + folder;
        } else if (std::string(::localeconv()->decimal_point) != ",") {
            why_ = std::string(kCommaLocaleName) + " does not use a decimal comma";
        } else {
            active_ = true;
        }
    }
    ~CommaLocale() {
        if (previous_.empty()) return;
        ::setlocale(LC_ALL, previous_.c_str());
        if (oldLocPath_) {
            ::setenv("LOCPATH", oldLocPath_->c_str(), 1);
        } else {
            ::unsetenv("LOCPATH");
        }
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const { return active_; }
    const std::string& Why() const { return why_; }

private:
    bool active_ = false;
    std::string why_;
    std::string previous_;
    std::optional<std::string> oldLocPath_;
};

}  // namespace testing_support

