// The machine configurations on offer: the sub-folders of the program folder's "Rigsel"
// folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rigsel {

struct ConfigurationList {
    enum class Status {
        Listed,           // at least one configuration
        None,             // no "Rigsel" folder, or no sub-folder in it
        NoProgramFolder,  // the program folder named does not exist or is not a folder
        Unreadable,       // "Rigsel" exists but its entries cannot be read
    };
    Status status = Status::None;
    // The real path of the configuration folder (case as found on disk).
    std::string root;
    // Folder names as they are on disk, sorted without regard to case.
    std::vector<std::string> names;
};

// The configuration folder of a program folder, found case-blind.
std::string ConfigurationRoot(std::string_view baseFolder);

// Lists the real sub-folders of the configuration folder. Files, links and special files
// lying there are not configurations and are left out.
ConfigurationList ListConfigurations(std::string_view baseFolder);

// The list's order: case-blind, ties (names that differ only in case) by their bytes so
// the order never depends on the order the folder gives.
bool ConfigurationSortsBefore(const std::string& a, const std::string& b);

}  // namespace rigsel
