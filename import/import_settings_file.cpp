// Loading and saving the import dialogs' settings files.
#include "import/import_settings_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "data/settings/units.h"
#include "data/texts/app_object.h"
#include "interp/parser.h"
#include "platform/c_numbers.h"
#include "platform/files.h"

namespace import {
namespace {

// The longest line the file is read with; the rest of a longer line is dropped.
constexpr size_t kMaxLineChars = 254;
constexpr size_t kMaxCommandChars = 255;

// The value read as C's integer conversion with base 0 does it: a leading 0 octal, 0x
// hexadecimal; held within int.
int IntegerValue(const char* text) {
    errno = 0;
    const long value = std::strtol(text, nullptr, 0);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

bool StartsWithKey(const char* line, const char* key) { return ::strncasecmp(line, key, std::strlen(key)) == 0; }

std::string Command(const char* value) {
    std::string text(value);
    if (text.size() > kMaxCommandChars) text.resize(kMaxCommandChars);
    return text;
}

void ReadSettingsLine(std::string line, float toUnit, ImportSettings& settings) {
    if (line.size() > kMaxLineChars) line.resize(kMaxLineChars);
    const size_t cut = line.find_first_of("[\n");
    if (cut != std::string::npos) line.resize(cut);
    ::CMorvexApp::UpperCaseOutsideQuotes(line.data());
    TrimBlanks(line.data());
    const char* text = line.c_str();
    const char* equals = std::strchr(text, '=');
    if (text[0] == '\0' || equals == nullptr) return;
    const char* value = equals + 1;
    const float number = static_cast<float>(platform::ReadCDouble(value));
    const int integer = IntegerValue(value);
    if (StartsWithKey(text, "CLEAR=")) settings.clearance = number * toUnit;
    else if (StartsWithKey(text, "DEPTH=")) settings.cutDepth = number * toUnit;
    else if (StartsWithKey(text, "PASSES=")) settings.passes = integer;
    else if (StartsWithKey(text, "HORZFEED=")) settings.feedXY = number * toUnit;
    else if (StartsWithKey(text, "VERTFEED=")) settings.feedZ = number * toUnit;
    else if (StartsWithKey(text, "MACHINE=")) settings.machineType = integer;
    else if (StartsWithKey(text, "LINENUMS=")) settings.lineNumbers = integer;
    else if (StartsWithKey(text, "AUTOPOS=")) settings.autoPosition = integer;
    else if (StartsWithKey(text, "AUTOAX1=")) settings.autoPosition1 = number * toUnit;
    else if (StartsWithKey(text, "AUTOAX2=")) settings.autoPosition2 = number * toUnit;
    else if (StartsWithKey(text, "SORT=")) settings.smartOrdering = integer;
    else if (StartsWithKey(text, "STARTMAC=")) settings.startCommand = Command(value);
    else if (StartsWithKey(text, "ENDMAC=")) settings.endCommand = Command(value);
    else if (StartsWithKey(text, "STARTFEEDMAC=")) settings.startFeedCommand = Command(value);
    else if (StartsWithKey(text, "ENDFEEDMAC=")) settings.endFeedCommand = Command(value);
    else if (StartsWithKey(text, "ROTCENTER=")) settings.rotationCentre = integer;
    else if (StartsWithKey(text, "ROTANGLE=")) settings.rotationAngle = number;
    else if (StartsWithKey(text, "SCALEPERCENT=")) settings.scaleFactor = number;
}

}  // namespace

ImportSettings DefaultImportSettings() {
    ImportSettings settings;
    settings.clearance = 1.0f;
    settings.cutDepth = -1.0f;
    settings.passes = 1;
    settings.feedXY = 100.0f;
    settings.feedZ = 40.0f;
    settings.machineType = kMachineOther2D;
    settings.lineNumbers = 0;
    settings.autoPosition = 0;
    settings.autoPosition1 = 0.0f;
    settings.autoPosition2 = 0.0f;
    settings.smartOrdering = 0;
    settings.rotationCentre = 0;
    settings.rotationAngle = 0.0f;
    settings.scaleFactor = 1.0f;
    return settings;
}

SettingsLoad LoadImportSettings(const std::string& path, int unit, ImportSettings& settings) {
    settings = DefaultImportSettings();
    platform::OpenResult opened = platform::OpenResult::Ok;
    FILE* file = OpenFileShared(path.c_str(), "rt", &opened);
    if (file == nullptr) {
        return opened == platform::OpenResult::Missing ? SettingsLoad::kMissing : SettingsLoad::kUnreadable;
    }
    const float toUnit = UnitFactor(app::kUnitInch, unit);
    std::string line;
    while (platform::ReadLine(file, line)) ReadSettingsLine(line, toUnit, settings);
    CloseFileShared(file);
    return SettingsLoad::kLoaded;
}

bool SaveImportSettings(const std::string& path, int unit, const ImportSettings& s) {
    const double toInch = UnitFactor(unit, app::kUnitInch);
    // Each command is one line of the file: a line break would start a key of its own.
    for (const std::string* command : {&s.startCommand, &s.endCommand, &s.startFeedCommand, &s.endFeedCommand}) {
        if (command->find_first_of("\r\n") != std::string::npos) return false;
    }
    return platform::SaveFileAtomic(path, [&](FILE* out) {
        const auto put = [out](const char* format, auto value) {
            char text[320];
            platform::FormatC(text, sizeof text, format, value);
            std::fputs(text, out);
        };
        // Inches with six decimals: a length shown with four decimals or a whole feed in
        // millimetres or centimetres comes back as it was shown.
        put("CLEAR=%.6f\n", s.clearance * toInch);
        put("DEPTH=%.6f\n", s.cutDepth * toInch);
        put("PASSES=%d\n", s.passes);
        put("HORZFEED=%.6f\n", s.feedXY * toInch);
        put("VERTFEED=%.6f\n", s.feedZ * toInch);
        put("MACHINE=%d\n", s.machineType);
        put("LINENUMS=%d\n", s.lineNumbers);
        put("AUTOPOS=%d\n", s.autoPosition);
        put("AUTOAX1=%.6f\n", s.autoPosition1 * toInch);
        put("AUTOAX2=%.6f\n", s.autoPosition2 * toInch);
        put("SORT=%d\n", s.smartOrdering);
        put("STARTMAC=%s\n", s.startCommand.c_str());
        put("ENDMAC=%s\n", s.endCommand.c_str());
        put("STARTFEEDMAC=%s\n", s.startFeedCommand.c_str());
        put("ENDFEEDMAC=%s\n", s.endFeedCommand.c_str());
        put("ROTCENTER=%d\n", s.rotationCentre);
        put("ROTANGLE=%.4f\n", static_cast<double>(s.rotationAngle));
        put("SCALEPERCENT=%.4f\n", static_cast<double>(s.scaleFactor));
        return std::ferror(out) == 0;
    });
}

SettingsLoad ImportSettingsFile::Load(int unit, ImportSettings& settings) {
    const SettingsLoad result = LoadImportSettings(path_, unit, settings);
    loaded_ = result != SettingsLoad::kUnreadable;
    return result;
}

bool ImportSettingsFile::Save(int unit, const ImportSettings& settings) const {
    return loaded_ && SaveImportSettings(path_, unit, settings);
}

}  // namespace import
