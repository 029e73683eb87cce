// The sliders' refresh.
#include "ui/core/panels/slider_status.h"

#include <algorithm>
#include <cstdio>

#include "data/settings/settings_laser.h"
#include "data/settings/settings_outputs.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "data/texts/texts.h"
#include "devices/serial_analog_module.h"
#include "import/bitmap_engrave.h"
#include "machine/bitmap_raster.h"
#include "machine/dac_maps.h"
#include "machine/spindle_output.h"
#include "motion/cardlink/card_link.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace uicore {

namespace {

constexpr float kPercent = 100.0f;
// The pump output's timer set-ups: 3 divides the pulse clock by the base value.
constexpr int kPulseClockSetup = 3;
constexpr int kBurstSetup = 1;
constexpr double kBurstPerTick = 0.07575;
// The word program command 16 leaves for the Max slider; -1 when none waits.
constexpr std::int32_t kNoPulseCommand = -1;

std::string Status(const char* label, const char* format, double value) {
    char number[64];
    std::snprintf(number, sizeof number, format, value);
    return std::string(TranslateText(label)) + " " + number;
}

// Speed per slider step of the spindle slider.
float SpindleStepSpeed() {
    const float steps = static_cast<float>(g_SpindleSlider.highest);
    return steps > 0.0f ? g_SpindleMaxSpeed / steps : g_SpindleMaxSpeed;
}

// The card D/A takes `volts`: its code through the map, posted now. On a refusal the
// earlier value and code come back and false is returned.
bool PostDacVolts(float volts) {
    const float savedVolts = g_DacInitial;
    const int savedCode = g_DacCode;
    g_DacInitial = volts;
    InterpolateDacMap();
    if (PostDacValue(1) != 0) return true;
    g_DacInitial = savedVolts;
    g_DacCode = savedCode;
    return false;
}

// The D/A output takes `volts`: the card's word, or the serial module's value, whose
// answer is not waited on by the slider (a module that stopped answering is closed).
bool ApplyDacVolts(float volts) {
    if (g_DacType == app::kDacSerialModule) {
        g_DacInitial = volts;
        g_SerialAnalogModule.SendValue();
        return true;
    }
    return PostDacVolts(volts);
}

// The operator's spindle speed on the output its kind drives; false when the output
// refused it.
bool ApplySpindleSpeed(int speed) {
    switch (g_SpindleOutputType) {
        case machine::kSpindleDac:
            if (g_DacConfigured == 0) return true;
            return ApplyDacVolts(static_cast<float>(speed) / g_SpindleMaxSpeed * g_DacFullScale);
        case machine::kSpindleFrequency:
        case machine::kSpindlePwm:
        case machine::kSpindlePwmDac:
            SetSpindleOutput();
            return true;
        default:
            return true;
    }
}

}  // namespace

void SliderStatus::Update(SliderScreen& screen) {
    UpdateSpindle(screen);
    UpdateDac(screen);
    UpdateLaser(screen);
    UpdatePumpMax(screen);
    UpdatePumpRev(screen);
}

void SliderStatus::UpdateSpindle(SliderScreen& screen) {
    if (!screen.Built(kSpindleSlider) || !(g_SpindleMaxSpeed > 0.0f)) return;
    const float step = SpindleStepSpeed();
    const float slider = screen.Value(kSpindleSlider);
    if (g_SpindleSpeed == m_SpindleSpeed && g_ToolSpeedLimit == m_SpindleLimit && slider == m_SpindleSlider) return;
    if (g_SpindleSpeed != m_SpindleSpeed) {
        screen.Move(kSpindleSlider, static_cast<float>(g_SpindleSpeed) / step);
    } else if (g_SpindleOutputType == machine::kSpindleMacro) {
        if (!IsMachineBusy()) {
            char line[32];
            std::snprintf(line, sizeof line, "S%.0f", static_cast<double>(slider * step));
            screen.SubmitCommand(line, 1, 1);
        } else {
            screen.Move(kSpindleSlider, m_SpindleSlider);
        }
    } else if (g_SpindleOutputType != 0) {
        const float highest = g_ToolSpeedLimit > 0 ? static_cast<float>(g_ToolSpeedLimit) : g_SpindleMaxSpeed;
        const int speed = static_cast<int>(std::clamp(slider * step, 0.0f, highest));
        const int savedSpeed = g_SpindleSpeed;
        g_SpindleSpeed = speed;
        if (ApplySpindleSpeed(speed)) {
            screen.Move(kSpindleSlider, static_cast<float>(speed) / step);
        } else {
            g_SpindleSpeed = savedSpeed;
            screen.Move(kSpindleSlider, m_SpindleSlider);
        }
    }
    m_SpindleSpeed = g_SpindleSpeed;
    m_SpindleLimit = g_ToolSpeedLimit;
    m_SpindleSlider = screen.Value(kSpindleSlider);
    screen.SetStatusText(kSpindleSlider, Status("Spindle:", "%.0f rpm", m_SpindleSlider * step));
}

void SliderStatus::UpdateDac(SliderScreen& screen) {
    if (!screen.Built(kDacSlider) || !(g_DacFullScale > 0.0f)) return;
    const float slider = screen.Value(kDacSlider);
    if (g_DacInitial != m_DacValue) {
        screen.Move(kDacSlider, std::min(g_DacInitial / g_DacFullScale * kPercent, kPercent));
    } else if (slider != m_DacSlider && (g_DacType == app::kDacCard || g_DacType == app::kDacSerialModule)) {
        if (!ApplyDacVolts(slider / kPercent * g_DacFullScale)) screen.Move(kDacSlider, m_DacSlider);
    }
    m_DacValue = g_DacInitial;
    m_DacSlider = screen.Value(kDacSlider);
    screen.SetStatusText(kDacSlider, Status("D/A:", "%.0f%%", m_DacSlider));
}

void SliderStatus::UpdateLaser(SliderScreen& screen) {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (g_LaserPowerPercent != m_LaserPercent && block != nullptr && Load(block, shm::VectorLaserEnabled) != 0) {
        if (LockedLoad(block, shm::LaserPowerOn) != 0 && m_LaserPercent >= 0.0f) {
            // The engine still holds the last power word: the new one waits.
            g_LaserPowerPercent = m_LaserPercent;
        } else {
            m_LaserPercent = g_LaserPowerPercent;
            const double tick = Load(block, shm::TickClock);
            const double word = g_LaserPowerPercent / kPercent * (g_LaserFeedFraction * kPercent) * tick * g_LaserClockFactor;
            LockedStore(block, shm::LaserPowerWord, static_cast<std::int32_t>(word));
            // A grey image being engraved takes the new power from its next pixel on.
            if (Load(block, shm::RasterMode) == 1 && Load(block, shm::RasterKind) == raster::kBytePixels) {
                ComputeRasterPowerLevels();
            }
        }
        if (screen.Built(kLaserSlider)) screen.Move(kLaserSlider, g_LaserPowerPercent);
    }
    if (screen.Built(kLaserSlider)) {
        screen.SetStatusText(kLaserSlider, Status("Laser:", "%.0f%%", screen.Value(kLaserSlider)));
    }
}

// The pulse rate: the base value of the pump output's counter from the slider's percent
// of the pulse maximum, loaded at once unless the pulses follow the feed (the engine
// loads the counter then).
void SliderStatus::UpdatePumpMax(SliderScreen& screen) {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (!screen.Built(kPumpMaxSlider) || block == nullptr) return;
    const std::int32_t commanded = LockedLoad(block, shm::TimerOutputFlag);
    if (commanded != kNoPulseCommand) {
        LockedStore(block, shm::TimerOutputFlag, kNoPulseCommand);
        screen.Move(kPumpMaxSlider, static_cast<float>(commanded));
    }
    const float value = screen.Value(kPumpMaxSlider);
    if (value == m_PumpMax) return;
    m_PumpMax = value;
    screen.Move(kPumpMaxSlider, value);
    screen.SetStatusText(kPumpMaxSlider, Status("Max:", "%.01f", value));
    if (Load(block, shm::FeedTimerEnabled) != 1) return;
    const auto base = static_cast<std::uint16_t>(
        static_cast<std::int32_t>((value + 1.0f) * 0.01f * static_cast<float>(Load(block, shm::FeedTimerHigh))));
    LockedStore(block, shm::TimerOutputValue, base);
    if (Load(block, shm::FeedTimerState) == 1) return;
    std::int32_t divisor = base;
    if (Load(block, shm::TimerClockMode) == kPulseClockSetup) {
        // A base of 0 would divide the clock by nothing: the counter keeps its count.
        if (base == 0) return;
        divisor = Load(block, shm::TimerBaseHz) / base;
    }
    LockedStore(block, shm::Counter0Divisor, static_cast<std::uint16_t>(divisor));
    g_DriverLink.LoadCounter0();
}

// The burst after the pulses stop, in timer set-up 1 only.
void SliderStatus::UpdatePumpRev(SliderScreen& screen) {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (!screen.Built(kPumpRevSlider) || block == nullptr) return;
    const float value = screen.Value(kPumpRevSlider);
    if (value == m_PumpRev || Load(block, shm::TimerClockMode) != kBurstSetup) return;
    m_PumpRev = value;
    screen.Move(kPumpRevSlider, value);
    screen.SetStatusText(kPumpRevSlider, Status("Rev:", "%.01f", value));
    const double burst = static_cast<double>(Load(block, shm::TimerUpdateTicks)) * value * kBurstPerTick;
    Store(block, shm::TimerOutputScaled, static_cast<std::uint16_t>(static_cast<std::int32_t>(burst)));
}

}  // namespace uicore
