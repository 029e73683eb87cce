// The import dialogs' settings files (`DXFIMPORT.POS`, `HPGLIMPORT.POS`): one "KEY=value"
// line per setting, lengths and feeds in inches, shown in the unit in force.
#pragma once

#include <string>
#include <utility>

#include "import/import_settings.h"

namespace import {

constexpr char kDxfSettingsFile[] = "DXFIMPORT.POS";
constexpr char kHpglSettingsFile[] = "HPGLIMPORT.POS";

// The settings before any file is read; they apply unconverted, in the unit in force.
ImportSettings DefaultImportSettings();

enum class SettingsLoad {
    kLoaded,      // read; keys it lacks keep their defaults
    kMissing,     // no such file: the defaults
    kUnreadable,  // the file exists but could not be opened: the defaults, and the file must not be overwritten
};

// Sets `settings` to the defaults and then to the file's lines. Lengths and feeds come
// back in `unit` (0 inch, 1 cm, 2 mm); command texts upper-cased outside double quotes,
// a "[" ending the line.
SettingsLoad LoadImportSettings(const std::string& path, int unit, ImportSettings& settings);

// Writes the eighteen lines through a temporary file renamed over the old one; lengths
// and feeds held in `unit` are written in inches. False when the file could not be saved.
bool SaveImportSettings(const std::string& path, int unit, const ImportSettings& settings);

// One dialog's settings file: saved only after it was loaded, and never over a file that
// exists but could not be read, so a locked or unreadable file keeps what it holds.
class ImportSettingsFile {
public:
    explicit ImportSettingsFile(std::string path) : path_(std::move(path)) {}
    SettingsLoad Load(int unit, ImportSettings& settings);
    // False, and nothing written, when the file may not be written.
    bool Save(int unit, const ImportSettings& settings) const;
    bool Loaded() const { return loaded_; }

private:
    std::string path_;
    bool loaded_ = false;
};

}  // namespace import
