// The torch height configurations dialog's fields.
#include "ui/core/dialogs/thc_config_fields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/texts/app_object.h"
#include "data/texts/language_files.h"

namespace uicore {

namespace {

// Translates a torch height record into dialog fields and back, and decides which fields are open
// and whether two records differ. FieldsOfEntry formats a record for showing, ReadFields builds a
// new record from the edited texts over the old one, and EntryChanged compares the two at roughly
// the precision shown. The automatic gas settings steer all of this: the third dialect closes the
// PSI field, and the first opens the gas fields.
constexpr int kThirdDialect = 3;
constexpr int kFirstDialect = 1;
constexpr int kModeCount = 3;
constexpr size_t kTextChars = 19;
constexpr size_t kNumberChars = 39;
constexpr double kHeightTolerance = 0.001;

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
std::string F1(float value) { return Format("%.1f", double{value}); }
std::string F3(float value) { return Format("%.3f", double{value}); }
std::string D(int value) { return std::to_string(value); }

// THC.POS carries the name, amps and PSI between double quotes, so none may hold one.
std::string EntryText(const std::string& typed) {
    std::string text;
    // The cut to 19 characters comes before the quotes are dropped, so a quote uses up one of
    // them. Typing Mild "A" stores Mild A.
    for (char c : typed.substr(0, kTextChars)) {
        if (c != '"') text += c;
    }
    return text;
}

// `out` is written only on success. The 1e30 bound lies well inside the float range, so the cast
// cannot overflow.
bool Number(const std::string& typed, float& out) {
    const std::string text = typed.substr(0, kNumberChars);
    if (!CMorvexApp::IsNumberText(text.c_str(), static_cast<int>(text.size()))) return false;
    const double value = std::atof(text.c_str());
    if (!std::isfinite(value) || std::fabs(value) > 1e30) return false;
    out = static_cast<float>(value);
    return true;
}

// Never fails: "12abc" gives 12, and text without a leading number gives 0. The clamp is needed
// where long is wider than int.
int Integer(const std::string& typed) {
    const long value = std::strtol(typed.substr(0, kNumberChars).c_str(), nullptr, 10);
    return static_cast<int>(std::fmax(std::fmin(static_cast<double>(value), 2147483647.0), -2147483648.0));
}

bool GasConsole() { return g_AutoGasSettings.configured != 0; }
// The dialect counts only while a gas console is configured; otherwise no dialect matches.
bool GasDialect(int dialect) { return GasConsole() && g_AutoGasSettings.dialect == dialect; }

}  // namespace

bool ThirdGasDialect() { return GasDialect(kThirdDialect); }

ThcEditEnables EditEnables(int index, const ThcMaterialRecord& entry) {
    ThcEditEnables e;
    e.procIdLabels = ThirdGasDialect();
    // The default entry returns here with everything closed but the label flag, which depends on
    // the dialect and not on the entry.
    if (index == 0) return e;
    e.entry = true;
    e.psi = e.coldAndSlow = !ThirdGasDialect();
    // Taken from the configuration in force, not from the entry being shown.
    e.autoSense = g_ActiveThcConfig.AutoButtonShown != 0;
    e.pierceHeight = entry.PierceHeightOn != 0;
    e.cutHeight = entry.CutHeightOn != 0;
    e.elevationRadios = GasDialect(kFirstDialect) || GasDialect(kThirdDialect);
    // Needs the entry's own switch as well as a configured console, but no particular dialect.
    e.elevationHeight = entry.ElevationOn != 0 && GasConsole();
    e.gases = GasDialect(kFirstDialect);
    return e;
}

// Changes the record it is given: a switched-off height is zeroed before formatting, so the field
// shows "0.000" and not an old value. The caller must store the record if the list is to match.
ThcEditFields FieldsOfEntry(ThcMaterialRecord& entry) {
    if (entry.PierceHeightOn == 0) entry.PierceHeight = 0.0f;
    if (entry.CutHeightOn == 0) entry.CutHeight = entry.CutHeightDelaySeconds = 0.0f;
    if (entry.ElevationOn == 0) entry.ElevationHeight = 0.0f;
    ThcEditFields f;
    f.name = entry.Name;
    f.amps = entry.Amps;
    // Left empty for the third dialect; ReadFields skips it under the same condition, so the
    // stored PSI is not wiped.
    if (!ThirdGasDialect()) f.psi = entry.Psi;
    f.feedRate = F1(entry.FeedRate);
    f.targetVolts = F1(entry.TargetVoltage);
    f.coldTime = F3(entry.ColdTime);
    f.coldPierceDelay = F3(entry.ColdPierceDelay);
    f.pierceDelay = F3(entry.PierceDelay);
    f.endDelay = F3(entry.EndDelay);
    f.slowStartTime = F3(entry.SlowStartTime);
    f.slowFeed = F3(entry.SlowFeedPercent);
    f.earlyOff = F3(entry.EarlyOffDistance);
    f.touchDistance = F3(entry.TouchDistance);
    f.activeDelay = F3(entry.ThcActiveDelay);
    f.pierceOn = entry.PierceHeightOn != 0;
    f.pierceHeight = F3(entry.PierceHeight);
    f.cutOn = entry.CutHeightOn != 0;
    f.cutHeight = F3(entry.CutHeight);
    f.cutDelay = F3(entry.CutHeightDelaySeconds);
    f.elevationOn = entry.ElevationOn != 0;
    f.elevationHeight = F3(entry.ElevationHeight);
    // A mode outside 0 to 2 becomes -1, meaning no choice. ReadFields ignores -1, so the record
    // keeps its unusual value until the operator picks a mode.
    f.mode = entry.Mode >= 0 && entry.Mode < kModeCount ? entry.Mode : -1;
    // Codes missing from the gas list become -1 in the same way, and so survive showing and
    // storing unchanged.
    const auto listed = [](int code) {
        for (const GasItem& item : kGasItems) {
            if (item.code == code) return code;
        }
        return -1;
    };
    f.plasmaGas = listed(entry.PlasmaGas);
    f.shieldGas = listed(entry.ShieldGas);
    f.plasmaPreflow = D(entry.PlasmaPreflow);
    f.shieldPreflow = D(entry.ShieldPreflow);
    f.plasmaCutflow = D(entry.PlasmaCutflow);
    f.shieldCutflow = D(entry.ShieldCutflow);
    return f;
}

// Works on a copy of `entry`. Each failure returns the original record with a message, so a
// half-read record never reaches the caller.
ReadResult ReadFields(const ThcMaterialRecord& entry, const ThcEditFields& f) {
    ReadResult r{entry};
    ThcMaterialRecord& e = r.entry;
    app::CopyText(EntryText(f.name), e.Name);
    app::CopyText(EntryText(f.amps), e.Amps);
    // With the third dialect the PSI field is empty and closed: the entry keeps its own.
    if (!ThirdGasDialect()) app::CopyText(EntryText(f.psi), e.Psi);
    // Ties a typed text to the field it fills and the message for a bad number. The references
    // point into r.entry, so a successful read lands directly in the result.
    struct Check {
        const std::string& text;
        float& field;
        const char* message;
    };
    const Check checks[] = {
        {f.feedRate, e.FeedRate, "Invalid Feed Rate."},
        {f.targetVolts, e.TargetVoltage, "Invalid Target Voltage."},
        {f.coldTime, e.ColdTime, "Invalid Cold Time."},
        {f.coldPierceDelay, e.ColdPierceDelay, "Invalid Cold Pierce Delay."},
        {f.pierceDelay, e.PierceDelay, "Invalid Pierce Delay."},
        {f.endDelay, e.EndDelay, "Invalid End Delay."},
        {f.slowStartTime, e.SlowStartTime, "Invalid Slow Start Time."},
        {f.slowFeed, e.SlowFeedPercent, "Invalid Slow Start Feed Percentage."},
        {f.earlyOff, e.EarlyOffDistance, "Invalid Early Off Distance."},
        {f.touchDistance, e.TouchDistance, "Invalid Touch Distance."},
    };
    // The first bad number ends the reading, so the table order decides which message the operator
    // sees.
    for (const Check& c : checks) {
        if (!Number(c.text, c.field)) return {entry, c.message};
    }
    // Switches and heights start at zero and are filled only for the boxes that are ticked. The
    // text of an unticked height is not checked, so bad input there raises no error.
    e.PierceHeightOn = e.CutHeightOn = e.ElevationOn = 0;
    e.PierceHeight = e.CutHeight = e.CutHeightDelaySeconds = e.ElevationHeight = 0.0f;
    if (f.pierceOn) {
        if (!Number(f.pierceHeight, e.PierceHeight)) return {entry, "Invalid Pierce Height."};
        e.PierceHeightOn = 1;
    }
    if (f.cutOn) {
        if (!Number(f.cutHeight, e.CutHeight)) return {entry, "Invalid Cut Height."};
        // The delay belongs to the cut height and is read only with it; switched off, it is stored
        // as 0.
        if (!Number(f.cutDelay, e.CutHeightDelaySeconds)) return {entry, "Invalid Cut Delay."};
        e.CutHeightOn = 1;
    }
    if (f.elevationOn) {
        if (!Number(f.elevationHeight, e.ElevationHeight)) return {entry, "Invalid Elevation Height."};
        e.ElevationOn = 1;
    }
    // Read outside the table, so its message comes only after the heights have passed.
    if (!Number(f.activeDelay, e.ThcActiveDelay)) return {entry, "Invalid THC Active Delay."};
    // A choice of -1 leaves the record's own mode or gas code in place.
    if (f.mode >= 0 && f.mode < kModeCount) e.Mode = f.mode;
    if (f.plasmaGas >= 0) e.PlasmaGas = f.plasmaGas;
    if (f.shieldGas >= 0) e.ShieldGas = f.shieldGas;
    // Flow texts have no error message; whatever Integer makes of them is stored.
    e.PlasmaPreflow = Integer(f.plasmaPreflow);
    e.ShieldPreflow = Integer(f.shieldPreflow);
    e.PlasmaCutflow = Integer(f.plasmaCutflow);
    e.ShieldCutflow = Integer(f.shieldCutflow);
    return r;
}

// Decides whether the operator is asked to save. Texts, switches, mode, gases and flows are
// compared exactly, the other numbers with a tolerance, since a value that went through its field
// comes back rounded: 1.23456 returns as 1.235 and must not count as an edit.
bool EntryChanged(const ThcMaterialRecord& a, const ThcMaterialRecord& b) {
    const auto text = [](const char* x, const char* y) { return std::strcmp(x, y) != 0; };
    // Heights differ from about 0.001 upwards: 0.5 and 0.502 count as a change, 0.5 and 0.5004 do
    // not. The 1e-9 lowers the threshold slightly, so that a difference of exactly 0.001 counts.
    const auto height = [](float x, float y) { return std::fabs(double{x} - double{y}) >= kHeightTolerance - 1e-9; };
    // A number read back from its shown text is the same number when it shows the same.
    const auto shown3 = [](float x, float y) { return F3(x) != F3(y); };
    // Feed rate and target voltage are shown with one decimal, so they are compared that way:
    // 120.04 and 120.0 both read "120.0" and are equal.
    const auto shown1 = [](float x, float y) { return F1(x) != F1(y); };
    return text(a.Name, b.Name) || text(a.Amps, b.Amps) || text(a.Psi, b.Psi) || shown1(a.FeedRate, b.FeedRate) ||
           shown1(a.TargetVoltage, b.TargetVoltage) || shown3(a.ColdTime, b.ColdTime) ||
           shown3(a.ColdPierceDelay, b.ColdPierceDelay) || shown3(a.PierceDelay, b.PierceDelay) ||
           shown3(a.EndDelay, b.EndDelay) || shown3(a.SlowStartTime, b.SlowStartTime) ||
           shown3(a.SlowFeedPercent, b.SlowFeedPercent) || shown3(a.EarlyOffDistance, b.EarlyOffDistance) ||
           shown3(a.TouchDistance, b.TouchDistance) || shown3(a.ThcActiveDelay, b.ThcActiveDelay) ||
           a.PierceHeightOn != b.PierceHeightOn || height(a.PierceHeight, b.PierceHeight) ||
           a.CutHeightOn != b.CutHeightOn || height(a.CutHeight, b.CutHeight) ||
           shown3(a.CutHeightDelaySeconds, b.CutHeightDelaySeconds) || a.ElevationOn != b.ElevationOn ||
           height(a.ElevationHeight, b.ElevationHeight) || a.Mode != b.Mode || a.PlasmaGas != b.PlasmaGas ||
           a.ShieldGas != b.ShieldGas || a.PlasmaPreflow != b.PlasmaPreflow || a.ShieldPreflow != b.ShieldPreflow ||
           a.PlasmaCutflow != b.PlasmaCutflow || a.ShieldCutflow != b.ShieldCutflow;
}

}  // namespace uicore
