// Motion records as one line of `name=value` words.
#include "motion/record_text.h"

#include <cstdint>
#include <cstdio>

#include "data/shared/motion_record.h"
#include "data/shared/record_fields.h"

namespace {

// Renders a motion record as one line of text, reading its fields through Load. RecordText handles
// the end-of-job state first, then picks the fields by kind: moves go through AddMoveFields,
// commands and waits are written in place. Both paths finish with AddRiders, because outputs and
// the action word do not depend on the kind. Words gathers the text and puts in the separators.
// Many optional fields are left out at their neutral value, so a missing word means neutral, not
// unknown.
constexpr int kRecordAxes = 8;
constexpr int kRecordOutputs = 16;
constexpr std::int64_t kStepUnit = std::int64_t{1} << 24;
constexpr std::int32_t kNoLaserPower = -1;
constexpr std::uint16_t kFullPowerRatio = 0xFFFF;

const char* KindName(std::uint8_t kind) {
    switch (kind) {
        case kRecordMove: return "move";
        case kRecordMoveToSwitches: return "moveToSwitches";
        case kRecordMoveToLimit: return "moveToLimit";
        case kRecordDwell: return "dwell";
        case kRecordWaitInputs: return "waitInputs";
        case kRecordCommand: return "command";
        case kRecordSync: return "sync";
        case kRecordWaitOperator: return "waitOperator";
        case kRecordNone: return "none";
        // Null makes RecordText print the kind as a number instead of a name.
        default: return nullptr;
    }
}

bool IsMove(std::uint8_t kind) {
    return kind == kRecordMove || kind == kRecordMoveToSwitches || kind == kRecordMoveToLimit;
}

std::string Hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

std::string AxisName(std::string_view letters, int axis) {
    // A slot past the end of the letters, or one holding a blank, falls back to its number: with
    // letters "XYZ", axis 3 is named "3".
    const char letter = axis < static_cast<int>(letters.size()) ? letters[static_cast<std::size_t>(axis)] : ' ';
    return letter > ' ' ? std::string(1, letter) : std::to_string(axis);
}

class Words {
public:
    void Add(std::string_view name, long long value) { Add(name, std::to_string(value)); }
    void Add(std::string_view name, const std::string& value) {
        if (!text_.empty()) text_ += ' ';
        text_ += name;
        text_ += '=';
        text_ += value;
    }
    // Moves the text out, so it has to be the last call on the object.
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// The speeds, tick counts and direction bits are written for every move, even at zero; axes
// without steps and neutral optional fields are skipped.
void AddMoveFields(const void* record, std::string_view letters, Words& words) {
    for (int axis = 0; axis < kRecordAxes; ++axis) {
        const long long steps = RecordAxisSteps(record, axis);
        if (steps == 0) continue;
        words.Add("steps" + AxisName(letters, axis), (steps > 0 ? "+" : "") + std::to_string(steps));
    }
    words.Add("startStepsPerS", Load(record, rec::StartSpeed));
    words.Add("cruiseStepsPerS", Load(record, rec::CruiseSpeed));
    words.Add("endStepsPerS", Load(record, rec::EndSpeed));
    words.Add("accelStepsPerS2", Load(record, rec::Accel));
    words.Add("accelTicks", Load(record, rec::AccelTicks));
    words.Add("decelAtTicks", Load(record, rec::DecelTicks));
    words.Add("baseStepsPerS", Load(record, rec::BaseRate));
    words.Add("feedLimit", Load(record, rec::FeedLimit));
    words.Add("dirBits", Hex(static_cast<std::uint32_t>(Load(record, rec::DirBits)) & 0xFF));
    // The cast to 32 bits unsigned comes before Hex widens the value; a negative mask would
    // otherwise be sign-extended, -1 printing sixteen F digits instead of eight.
    if (const std::int32_t mask = Load(record, rec::LimitMask); mask != 0) words.Add("limitMask", Hex(static_cast<std::uint32_t>(mask)));
    if (const std::uint8_t flags = Load(record, rec::ProbeFlags); flags != 0) words.Add("probeFlags", Hex(flags));
    // Power 0 is printed, since only -1 stands for no power.
    if (const std::int32_t power = Load(record, rec::LaserPower); power != kNoLaserPower) words.Add("laserPower", power);
    if (const std::int32_t gate = Load(record, rec::PowerPerFeed); gate != 0) words.Add("powerPerFeed", gate);
    // With a raster mode set, the ratio is printed whatever its value; without one, 0 and 0xFFFF
    // are both left out.
    if (const std::uint8_t raster = Load(record, rec::RasterMode); raster != 0) {
        words.Add("rasterMode", raster);
        words.Add("powerRatio", Load(record, rec::PowerRatio));
    } else if (const std::uint16_t ratio = Load(record, rec::PowerRatio); ratio != 0 && ratio != kFullPowerRatio) {
        words.Add("powerRatio", ratio);
    }
    // KnifeActive decides, not the target itself, so a target of 0 steps still shows.
    if (Load(record, rec::KnifeActive) != 0) words.Add("knifeTargetSteps", Load(record, rec::KnifeTarget));
    if (const std::int32_t wrap = Load(record, rec::KnifeWrap); wrap != 0) words.Add("knifeWrap", wrap);
    if (const std::int32_t scan = Load(record, rec::ScanSync); scan != 0) words.Add("scanSync", Hex(static_cast<std::uint32_t>(scan)));
}

// Outputs and the action word ride with a record of any kind.
void AddRiders(const void* record, Words& words) {
    const auto mask = static_cast<std::uint32_t>(Load(record, rec::OutputMask));
    for (int port = 0; port < kRecordOutputs; ++port) {
        // The mask selects the ports, so a selected output shows even when its value is 0.
        if (((mask >> port) & 1u) == 0) continue;
        words.Add("output" + std::to_string(port), Hex(static_cast<std::uint32_t>(Load(record, rec::OutputValues, port))));
    }
    if (const std::int32_t action = Load(record, rec::Action); action != 0) words.Add("action", Hex(static_cast<std::uint32_t>(action)));
}

}  // namespace

// Signed whole steps of one axis over the record: the magnitude comes from increment times ticks,
// the sign from AxisDir alone.
long long RecordAxisSteps(const void* record, int axis) {
    // Read as unsigned, so an increment with its top bit set counts as large, not negative.
    const auto increment = static_cast<std::uint32_t>(Load(record, rec::AxisIncrement, static_cast<std::size_t>(axis)));
    const std::int32_t ticks = Load(record, rec::Ticks);
    if (increment == 0 || ticks <= 0) return 0;
    // Adding one unit less than a step rounds up, so any nonzero product gives at least one step.
    // Increment 8388608 (half a step) over 3 ticks is 1.5 steps and yields 2. The 64-bit
    // arithmetic holds even the largest increment and tick count.
    const long long steps = (kStepUnit - 1 + static_cast<std::int64_t>(increment) * ticks) / kStepUnit;
    return Load(record, rec::AxisDir, static_cast<std::size_t>(axis)) < 0 ? -steps : steps;
}

std::string RecordText(const void* record, std::string_view axisLetters) {
    Words words;
    // State is tested before Kind is read, so an end-of-job record prints as "end" whatever its
    // kind holds, without ticks or move fields.
    if (Load(record, rec::State) == kRecordEndOfJob) {
        words.Add("kind", std::string("end"));
        words.Add("displayPos", Load(record, rec::DisplayPos));
        AddRiders(record, words);
        return words.Take();
    }
    const std::uint8_t kind = Load(record, rec::Kind);
    const char* name = KindName(kind);
    words.Add("kind", name != nullptr ? std::string(name) : std::to_string(kind));
    words.Add("displayPos", Load(record, rec::DisplayPos));
    words.Add("ticks", Load(record, rec::Ticks));
    if (IsMove(kind)) {
        AddMoveFields(record, axisLetters, words);
    } else if (kind == kRecordCommand) {
        words.Add("commandCode", Load(record, rec::CommandCode));
        // Arguments are numbered from 1 in the text but from 0 in the record: arg1 is CommandArgs
        // entry 0.
        for (std::size_t i = 0; i < 5; ++i) words.Add("arg" + std::to_string(i + 1), Load(record, rec::CommandArgs, i));
    } else if (kind == kRecordWaitInputs || kind == kRecordWaitOperator) {
        words.Add("waitMask", Hex(static_cast<std::uint64_t>(Load(record, rec::WaitMask))));
        words.Add("waitWanted", Hex(static_cast<std::uint64_t>(Load(record, rec::WaitWanted))));
        words.Add("waitMode", Hex(static_cast<std::uint32_t>(Load(record, rec::WaitMode))));
    }
    // Dwells have no wait words but share this flag with the two wait kinds; it appears only when
    // set.
    if ((kind == kRecordDwell || kind == kRecordWaitInputs || kind == kRecordWaitOperator) &&
        Load(record, rec::Interruptible) != 0) {
        words.Add("interruptible", 1);
    }
    AddRiders(record, words);
    return words.Take();
}
