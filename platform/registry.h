// The per-user settings store: an INI-style file in a folder the caller names, so tests
// never touch the user's own settings.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace platform {

// $XDG_CONFIG_HOME/morvex/ (an absolute XDG_CONFIG_HOME only), else
// $HOME/.config/morvex/, with the trailing '/'.
std::string DefaultRegistryFolder();

inline constexpr std::string_view kRegistryFileName = "CNC.ini";

// Sections and value names compare without case. Reads never change the file: a value
// that is missing or cannot be read gives the default. Writes change one line and keep
// every other line as it stands, and replace the file in one step; a file that exists
// but cannot be read is never overwritten. One store per file: writes of one store are
// serialised, two stores on one file may lose each other's writes.
class RegistryStore {
public:
    explicit RegistryStore(std::string_view folder = DefaultRegistryFolder(),
                           std::string_view fileName = kRegistryFileName);

    // A value written as a decimal integer in the int range; anything else is the default.
    int GetProfileInt(std::string_view section, std::string_view name, int defaultValue) const;
    std::string GetProfileString(std::string_view section, std::string_view name,
                                 std::string_view defaultValue) const;

    // False when the store could not be written, or when a name or value holds a line
    // break or a character that would read back as something else.
    bool WriteProfileInt(std::string_view section, std::string_view name, int value);
    bool WriteProfileString(std::string_view section, std::string_view name,
                            std::string_view value);

    const std::string& FilePath() const { return path_; }

private:
    std::string folder_;
    std::string path_;
    std::mutex writeMutex_;
};

}  // namespace platform
