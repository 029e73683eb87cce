// THC.POS: the saved torch height configurations as text, read into the list and written
// back from it.
//
// Only the three heights are held in the settings file's unit; the feed and the other
// lengths stand in the unit in force when the file was written. A "CFG=" line read before
// any "UNIT=" line takes the settings file's unit, the unit the writer always names.
//
// The letter lists are split here rather than by the interpreter's argument parser: the
// list loads on the control loop's thread, and the parser's buffers belong to the job
// thread.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/unit_scaling.h"
#include "data/settings/units.h"
#include "data/texts/texts.h"
#include "files/user_data/user_data_file.h"
#include "devices/thc_configurations.h"
#include "platform/c_numbers.h"
#include "platform/files.h"

namespace {

constexpr UserDataLineRules kThcFileRules = {
    .pieceLength = 255, .keepQuotedCase = false, .tabsAsBlanks = false, .unknownUnitIsInch = false};
constexpr char kConfigLetters[] = "NABVSEGPHCZIOXLMFTWKRD";
constexpr char kGasLetters[] = "PSABCD";
constexpr char kNumberChars[] = "0123456789+-.";
constexpr int kNameSize = 20;
constexpr int kImageSize = 260;

// The values of one letter list: a letter, blanks, then a quoted text or a run of number
// characters; the list ends at the first letter not in `letters`. A letter given twice
// keeps its last value.
class LetterValues {
public:
    LetterValues(const char* text, const char* letters) {
        const auto skipBlanks = [&] {
            while (*text == ' ' || *text == '\t') ++text;
        };
        skipBlanks();
        while (*text != '\0' && std::strchr(letters, *text) != nullptr) {
            const char letter = *text++;
            skipBlanks();
            std::string value;
            if (*text == '"') {
                const char* close = std::strchr(text + 1, '"');
                const char* end = close != nullptr ? close : text + std::strlen(text);
                value.assign(text + 1, end);
                text = close != nullptr ? close + 1 : end;
            } else {
                const size_t length = std::strspn(text, kNumberChars);
                value.assign(text, length);
                text += length;
            }
            values_[static_cast<size_t>(letter - 'A')] = std::move(value);
            skipBlanks();
        }
    }

    const std::optional<std::string>& Get(char letter) const {
        return values_[static_cast<size_t>(letter - 'A')];
    }
    void Text(char letter, char* field, int size) const {
        if (const auto& v = Get(letter)) CopyText(field, size, v->c_str());
    }
    void Number(char letter, float& field, float factor = 1.0f) const {
        if (const auto& v = Get(letter)) field = static_cast<float>(platform::ReadCDouble(v->c_str())) * factor;
    }
    // Read as a whole number, as a C "%d" read would: the fraction is dropped.
    void Integer(char letter, int& field) const {
        if (const auto& v = Get(letter)) field = Whole(platform::ReadCDouble(v->c_str()));
    }

private:
    static int Whole(double value) {
        if (std::isnan(value)) return 0;
        constexpr double kLow = std::numeric_limits<int>::min();
        constexpr double kHigh = std::numeric_limits<int>::max();
        return static_cast<int>(std::clamp(std::trunc(value), kLow, kHigh));
    }

    std::array<std::optional<std::string>, 26> values_;
};

void ReadConfigLine(ThcMaterialRecord& entry, const char* value, float factor) {
    const LetterValues v(value, kConfigLetters);
    v.Text('N', entry.Name, kNameSize);
    v.Text('A', entry.Amps, kNameSize);
    v.Text('B', entry.Psi, kNameSize);
    v.Number('V', entry.TargetVoltage);
    v.Number('S', entry.PierceDelay);
    v.Number('E', entry.EndDelay);
    v.Number('G', entry.TouchDistance);
    v.Integer('P', entry.PierceHeightOn);
    v.Number('H', entry.PierceHeight, factor);
    v.Integer('C', entry.CutHeightOn);
    v.Number('Z', entry.CutHeight, factor);
    v.Integer('I', entry.ElevationOn);
    v.Number('O', entry.ElevationHeight, factor);
    v.Number('X', entry.CutHeightDelaySeconds);
    v.Number('L', entry.ThcActiveDelay);
    v.Integer('M', entry.Mode);
    v.Number('F', entry.FeedRate);
    v.Number('T', entry.ColdTime);
    v.Number('W', entry.ColdPierceDelay);
    v.Number('K', entry.SlowStartTime);
    v.Number('R', entry.SlowFeedPercent);
    v.Number('D', entry.EarlyOffDistance);
}

void ReadGasLine(ThcMaterialRecord& entry, const char* value) {
    const LetterValues v(value, kGasLetters);
    v.Integer('P', entry.PlasmaGas);
    v.Integer('S', entry.ShieldGas);
    v.Integer('A', entry.PlasmaPreflow);
    v.Integer('B', entry.ShieldPreflow);
    v.Integer('C', entry.PlasmaCutflow);
    v.Integer('D', entry.ShieldCutflow);
}

void WriteEntry(UserDataWriter& w, const ThcMaterialRecord& e) {
    const auto text = [&](const char* before, const char* field) {
        w.Append("%s", before);
        w.AppendText(std::string(field, strnlen(field, kNameSize)));
    };
    text("CFG=N\"", e.Name);
    text("\" A\"", e.Amps);
    text("\" B\"", e.Psi);
    w.Append("\" V%.3f S%.3f E%.3f G%.3f P%d H%.3f C%d Z%.3f I%d O%.3f", double{e.TargetVoltage},
             double{e.PierceDelay}, double{e.EndDelay}, double{e.TouchDistance}, e.PierceHeightOn,
             double{w.Stored(e.PierceHeight)}, e.CutHeightOn, double{w.Stored(e.CutHeight)},
             e.ElevationOn, double{w.Stored(e.ElevationHeight)});
    w.Append(" X%.3f L%.3f M%d F%.1f T%.3f W%.3f K%.3f R%.3f D%.3f", double{e.CutHeightDelaySeconds},
             double{e.ThcActiveDelay}, e.Mode, double{e.FeedRate}, double{e.ColdTime},
             double{e.ColdPierceDelay}, double{e.SlowStartTime}, double{e.SlowFeedPercent},
             double{e.EarlyOffDistance});
    w.EndLine();
    w.Append("AG=P%d S%d A%d B%d C%d D%d", e.PlasmaGas, e.ShieldGas, e.PlasmaPreflow, e.ShieldPreflow,
             e.PlasmaCutflow, e.ShieldCutflow);
    w.EndLine();
    w.TextLine("IMAGE=", std::string(e.TipImage, strnlen(e.TipImage, kImageSize)));
}

// A unit code the settings never hold would give 0 and wipe every height: such a file
// keeps its numbers as they stand.
float FactorOrOne(float factor) { return factor != 0.0f ? factor : 1.0f; }

std::string ConfigFilePath() { return platform::JoinPath(g_ProgramFolder, devices::kThcConfigFile); }

// "LAST=" as a C "%d" read: a decimal number, held to the int range; 0 without digits.
int LastEntry(const char* value) {
    const double number = platform::ReadCDouble(value);
    if (std::isnan(number)) return 0;
    return static_cast<int>(std::clamp(std::trunc(number), double{std::numeric_limits<int>::min()},
                                       double{std::numeric_limits<int>::max()}));
}

}  // namespace

void ThcConfigurationList::LoadConfigurations() {
    int selection = 0;
    {
        std::lock_guard guard(lock_);
        FreeLocked();
        auto entry0 = std::make_unique<ThcMaterialRecord>(g_ActiveThcConfig);
        CopyText(entry0->Name, kNameSize, TranslateText("Default"));
        entry0->Amps[0] = entry0->Psi[0] = entry0->TipImage[0] = '\0';
        entries_.push_back(std::move(entry0));
        int last = 0;
        ReadFile(ConfigFilePath(), last);
        SetSavedThcScaler([](float factor) { g_ThcConfigurations.ScaleConfigurations(factor); });
        selection = std::clamp(last, 0, static_cast<int>(entries_.size()) - 1);
    }
    ApplyConfiguration(selection);
}

void ThcConfigurationList::ReadFile(const std::string& path, int& last) {
    platform::OpenResult result = platform::OpenResult::Ok;
    FILE* file = OpenUserDataFile(path, result);
    if (file == nullptr) {
        // A file that is there but cannot be read is never written over with this list.
        loaded_ = result == platform::OpenResult::Missing;
        if (!loaded_) ReportUserDataFileUnreadable(path);
        return;
    }
    UserDataReader reader(file, kThcFileRules);
    float factor = FactorOrOne(UnitFactor(g_MachineUnit, g_CurrentUnit));
    while (reader.NextLine()) {
        if (reader.KeyIs("UNIT=")) {
            const int unit = UnitCode(reader.Value());
            if (unit >= 0) factor = FactorOrOne(UnitFactor(unit, g_CurrentUnit));
        } else if (reader.KeyIs("LAST=")) {
            last = LastEntry(reader.Value());
        } else if (reader.KeyIs("CFG=")) {
            if (static_cast<int>(entries_.size()) >= devices::kMaxThcConfigurations) continue;
            auto entry = std::make_unique<ThcMaterialRecord>(g_ActiveThcConfig);
            ReadConfigLine(*entry, reader.Value(), factor);
            entries_.push_back(std::move(entry));
        } else if (reader.KeyIs("AG=")) {
            ReadGasLine(*entries_.back(), reader.Value());
        } else if (reader.KeyIs("IMAGE=")) {
            CopyText(entries_.back()->TipImage, kImageSize, reader.Value());
        }
    }
    CloseFileShared(file);
    loaded_ = true;
}

bool ThcConfigurationList::SaveConfigurations() {
    std::lock_guard guard(lock_);
    if (!loaded_) return true;
    const std::string path = ConfigFilePath();
    if (!WriteFile(path)) {
        ReportUserDataFileNotSaved(path);
        return false;
    }
    FreeLocked();
    return true;
}

bool ThcConfigurationList::WriteFile(const std::string& path) const {
    return platform::SaveFileAtomic(path, [this](FILE* file) {
        UserDataWriter w(file, FactorOrOne(UnitFactor(g_CurrentUnit, g_MachineUnit)));
        w.Header(g_MachineUnit);
        w.Append("LAST=%d", selected_);
        w.EndLine();
        for (size_t n = 1; n < entries_.size(); ++n) WriteEntry(w, *entries_[n]);
        return w.Ok();
    });
}
