// The import dialogs' field checks.
#include "import/import_validation.h"

#include <cctype>
#include <climits>

#include "platform/c_numbers.h"

namespace import {
namespace {

// The edits are read with room for this many characters; the rest is not seen.
constexpr size_t kNumberChars = 39;
constexpr size_t kCommandChars = 255;

std::string Clip(const std::string& text, size_t chars) { return text.substr(0, chars); }

// No letter, no punctuation other than the ones allowed, at most one ".".
bool NumberTextValid(const std::string& text, bool minusAllowed) {
    int points = 0;
    for (const char ch : Clip(text, kNumberChars)) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x80) continue;
        if (std::isalpha(byte)) return false;
        if (ch == '.') {
            if (++points > 1) return false;
        } else if (std::ispunct(byte) && !(minusAllowed && ch == '-')) {
            return false;
        }
    }
    return true;
}

float NumberOf(const std::string& text) {
    return static_cast<float>(platform::ReadCDouble(Clip(text, kNumberChars).c_str()));
}

// An unsigned whole number with blanks around it; anything else reads as not a number.
bool ReadUnsigned(const std::string& text, unsigned& value) {
    size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    const size_t first = at;
    unsigned long long number = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        number = number * 10 + static_cast<unsigned>(text[at] - '0');
        if (number > UINT_MAX) return false;
        ++at;
    }
    if (at == first) return false;
    while (at < text.size() && text[at] == ' ') ++at;
    if (at != text.size()) return false;
    value = static_cast<unsigned>(number);
    return true;
}

unsigned UnsignedOrZero(const std::string& text) {
    unsigned value = 0;
    return ReadUnsigned(text, value) ? value : 0;
}

ImportValidation Refused(const char* message, int axis = -1) { return {false, message, axis}; }

}  // namespace

ImportValidation ValidateImportForm(const ImportFormTexts& form, ImportSettings& settings) {
    if (!NumberTextValid(form.clearance, true)) return Refused("Invalid Clearance Height.");
    settings.clearance = NumberOf(form.clearance);
    if (!NumberTextValid(form.cutDepth, true)) return Refused("Invalid Cut Depth.");
    settings.cutDepth = NumberOf(form.cutDepth);
    unsigned passes = 0;
    if (!ReadUnsigned(form.passes, passes) || passes < 1 || passes > 99) return Refused("Invalid Number of Passes.");
    settings.passes = static_cast<int>(passes);
    settings.startCommand = Clip(form.startCommand, kCommandChars);
    settings.endCommand = Clip(form.endCommand, kCommandChars);
    settings.startFeedCommand = Clip(form.startFeedCommand, kCommandChars);
    settings.endFeedCommand = Clip(form.endFeedCommand, kCommandChars);
    settings.feedXY = static_cast<float>(UnsignedOrZero(form.feedXY));
    settings.feedZ = static_cast<float>(UnsignedOrZero(form.feedZ));
    settings.machineType = form.machineType;
    settings.lineNumbers = form.lineNumbers ? 1 : 0;
    if (!NumberTextValid(form.scalePercent, false)) return Refused("Invalid Scaling.");
    settings.scaleFactor = NumberOf(form.scalePercent) / 100.0f;
    if (!(settings.scaleFactor > 0.0f && settings.scaleFactor <= 10.0f)) {
        settings.scaleFactor = 1.0f;
        return Refused("Invalid Scaling.");
    }
    if (form.rotationOn) {
        if (!NumberTextValid(form.rotationAngle, false)) return Refused("Invalid Angle.");
        settings.rotationAngle = NumberOf(form.rotationAngle);
        if (!(settings.rotationAngle > 0.0f && settings.rotationAngle < 360.0f)) {
            settings.rotationAngle = 0.0f;
            return Refused("Invalid Angle.");
        }
        settings.rotationCentre = form.checkedCentre;
    } else {
        settings.rotationCentre = 0;
    }
    settings.autoPosition = form.autoPositionOn ? 1 : 0;
    if (form.autoPositionOn) {
        if (!NumberTextValid(form.autoPosition1, false)) return Refused("Invalid Auto Position.", 0);
        settings.autoPosition1 = NumberOf(form.autoPosition1);
        if (!NumberTextValid(form.autoPosition2, false)) return Refused("Invalid Auto Position.", 1);
        settings.autoPosition2 = NumberOf(form.autoPosition2);
    } else {
        settings.autoPosition1 = 0.0f;
        settings.autoPosition2 = 0.0f;
    }
    settings.smartOrdering = form.smartOrdering ? 1 : 0;
    return {};
}

}  // namespace import
