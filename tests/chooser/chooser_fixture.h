// The chooser tests' program folders: a temporary folder with a "Rigsel" folder built
// from a short list of files, and helpers to look at what a copy left behind.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/temp_folder.h"

namespace choosertest {

using testing_support::ReadAll;

class ProgramFolder {
public:
    const std::string& Path() const { return folder_.Path(); }
    std::string operator/(std::string_view name) const { return folder_ / name; }

    // Writes a file (making its folders) relative to the program folder.
    std::string Write(std::string_view name, std::string_view bytes) const {
        return folder_.Write(name, bytes);
    }
    void MakeFolder(std::string_view name) const {
        std::filesystem::create_directories(folder_ / name);
    }
    // A configuration file, relative to Rigsel/<configuration>/.
    std::string WriteConfig(std::string_view configuration, std::string_view name,
                            std::string_view bytes) const {
        return Write("Rigsel/" + std::string(configuration) + "/" + std::string(name), bytes);
    }

    // Every entry under `relative` (files and folders, folders ending in '/', links
    // marked with '@'), sorted, so a test sees anything a copy added.
    std::vector<std::string> Tree(std::string_view relative = "") const {
        std::vector<std::string> entries;
        const std::filesystem::path top = relative.empty() ? Path() : folder_ / relative;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
            std::string name = std::filesystem::relative(entry.path(), top).string();
            if (entry.is_symlink()) {
                name += '@';
            } else if (entry.is_directory()) {
                name += '/';
            }
            entries.push_back(name);
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    }

private:
    testing_support::TempFolder folder_;
};

}  // namespace choosertest
