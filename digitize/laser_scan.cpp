// The laser probe's connection, lenses, acquisition values and single measurement.
#include "digitize/laser_scan.h"

#include <algorithm>

#include "data/settings/laser_probe_endpoint.h"
#include "data/settings/scan_file_settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "digitize/probe_moves.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

// Holds the single link to a laser distance probe and a local copy of its properties and lens
// table. Connect has to succeed first: it fills the copy and then sets m_Connected, which the
// calls that talk to the probe test before they touch m_Probe. SelectLens derives the working
// range and lens step from the copied table alone, while SetActiveLens and ShowProbeDialog also
// address the probe. Frequency, power and lens choices are kept in the global settings, so a later
// connection starts from them.
CLaserScan g_LaserScan;

namespace laserprobe {

int LensStepForRange(int r) {
    struct Band {
        int upTo;
        int step;
    };
    // The limits rise, so the first band that fits wins: 30 passes over 16 and 25 and takes the 40
    // band, step 34. A range of 0 or less lands in the first band and gives 20; 201 and above fall
    // through to 126.
    constexpr Band kBands[] = {{16, 20}, {25, 27}, {40, 34}, {50, 37}, {75, 47}, {100, 63}, {150, 85}, {200, 105}};
    for (const Band& band : kBands) {
        if (r <= band.upTo) return band.step;
    }
    return 126;
}

}  // namespace laserprobe

namespace {

constexpr int kWideCounter = 1;
constexpr int kWideCounterWrap = 65535;
constexpr int kNarrowCounterWrap = 255;
// A single measurement runs at the probe's fastest rate and full power.
constexpr std::uint16_t kFullRate = 65535;
constexpr std::uint16_t kFullPower = 65535;

// Clamping comes before the narrowing cast, which would otherwise wrap: 70000 becomes 65535 rather
// than 4464, and a negative value becomes 0.
std::uint16_t Word(int value) { return static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF)); }

}  // namespace

bool LaserProbeEnabled() {
    return g_SharedMemory != nullptr && Load(g_SharedMemory, shm::ScannerPresent) != 0;
}

CLaserScan::~CLaserScan() { DestroyProbe(); }

void CLaserScan::CreateProbe() { m_Probe = std::make_unique<laserprobe::Link>(); }

void CLaserScan::DestroyProbe() {
    // The flag falls before the link is released, so IsConnected() does not report true once
    // m_Probe is null.
    m_Connected = 0;
    m_Probe.reset();
}

int CLaserScan::Connect() {
    if (IsConnected()) return 1;
    armState = 0;
    m_Connected = 0;
    m_ReferenceHeight = 0.0f;
    CreateProbe();
    const laserprobe::Endpoint endpoint{g_LaserProbeEndpoint.probeAddress, g_LaserProbeEndpoint.hostAddress,
                                        g_LaserProbeEndpoint.port, g_LaserProbeEndpoint.timeoutMs};
    laserprobe::PropertiesRecord properties{};
    int count = 0;
    // Unlike the connection itself, a probe that fails while its table is read would leave
    // a half-copied table: the connection fails as a whole.
    if (!m_Probe->Open(endpoint) || !m_Probe->Properties(properties) || !m_Probe->LensCount(count)) {
        DestroyProbe();
        return 0;
    }
    m_Properties = properties;
    // The stored frequency is only ever lowered here. MaxFrequency() reads m_Properties, so the
    // copy above has to come first.
    g_LaserScanState.c = std::min(g_LaserScanState.c, MaxFrequency());
    // Keeps the loop below, and later lookups by count, inside the fixed m_Lenses array even for a
    // negative or oversized count.
    m_LensCount = std::clamp(count, 0, laserprobe::kMaxLenses);
    for (int n = 0; n < m_LensCount; ++n) {
        // The link counts lenses from 1, the table from 0.
        if (!m_Probe->Lens(n + 1, m_Lenses[static_cast<std::size_t>(n)])) {
            DestroyProbe();
            return 0;
        }
    }
    // Set only once the whole table has been read, so a connected probe has a complete copy.
    m_Connected = 1;
    m_ActiveLens = g_LaserScanLens;
    SelectLens(m_ActiveLens);
    m_CounterWrap = g_LaserScanSettings.counterKind == kWideCounter ? kWideCounterWrap : kNarrowCounterWrap;
    return 1;
}

void CLaserScan::Disconnect() { DestroyProbe(); }

int CLaserScan::MaxFrequency() const {
    return laserprobe::ReadField<std::uint16_t>(m_Properties, laserprobe::kMaxFrequencyAt);
}

int CLaserScan::LensNominalRange(int lens) const {
    if (lens < 0 || lens >= m_LensCount) return 0;
    return laserprobe::ReadField<std::int16_t>(m_Lenses[static_cast<std::size_t>(lens)], laserprobe::kNominalRangeAt);
}

void CLaserScan::SelectLens(int lens) {
    // A stored lens the probe does not have reads as an empty record, as the table's
    // unused entries do.
    const laserprobe::LensRecord empty{};
    const laserprobe::LensRecord& record =
        lens >= 0 && lens < laserprobe::kMaxLenses ? m_Lenses[static_cast<std::size_t>(lens)] : empty;
    m_RangeStart = laserprobe::ReadField<float>(record, laserprobe::kRangeStartAt);
    m_RangeEnd = laserprobe::ReadField<float>(record, laserprobe::kRangeEndAt);
    m_LensStep = laserprobe::LensStepForRange(laserprobe::ReadField<std::int16_t>(record, laserprobe::kNominalRangeAt));
}

void CLaserScan::SetActiveLens(int lens) {
    if (!IsConnected()) return;
    int count = 0;
    // The count is asked of the probe again and capped at the table's room, since SelectLens reads
    // the copied entry for this lens.
    if (!m_Probe->LensCount(count) || lens < 0 || lens >= std::min(count, laserprobe::kMaxLenses)) return;
    laserprobe::LensRecord scratch{};
    // The record read back is discarded; reading it only confirms that the probe answers for this
    // lens. The stored choice changes after both calls succeed.
    if (!m_Probe->SetActiveLens(lens + 1) || !m_Probe->Lens(lens + 1, scratch)) return;
    g_LaserScanLens = lens;
    m_ActiveLens = lens;
    SelectLens(lens);
}

void CLaserScan::MeasureOnce() {
    if (!IsConnected()) return;
    laserprobe::MeasurementRecord measurement{};
    // The probe keeps this full rate and power afterwards; RestoreAcquisition goes back to the
    // stored frequency.
    if (!m_Probe->SetAcquisition(laserprobe::kFreeRunning, kFullRate, kFullPower, 0) ||
        !m_Probe->SingleMeasurement(measurement)) {
        return;
    }
    m_ReferenceHeight = laserprobe::ReadField<float>(measurement, laserprobe::kDistanceAt);
}

void CLaserScan::RestoreAcquisition() {
    if (!IsConnected()) return;
    m_Probe->SetAcquisition(laserprobe::kFreeRunning, Word(g_LaserScanState.c), 0, 0);
}

void CLaserScan::SetSetupDialog(laserprobe::SetupDialog dialog) {
    std::lock_guard lock(m_DialogLock);
    m_SetupDialog = std::move(dialog);
}

void CLaserScan::ShowProbeDialog() {
    if (!IsConnected()) return;
    laserprobe::LensRecord scratch{};
    if (m_Probe->SetActiveLens(m_ActiveLens + 1) && m_Probe->Lens(m_ActiveLens + 1, scratch)) {
        // This freshly read range holds while the dialog is open; SelectLens at the end replaces
        // it with the table's values.
        m_RangeStart = laserprobe::ReadField<float>(scratch, laserprobe::kRangeStartAt);
        m_RangeEnd = laserprobe::ReadField<float>(scratch, laserprobe::kRangeEndAt);
    }
    const laserprobe::DialogValues passed = laserprobe::SplitPower(g_LaserScanState.p, g_LaserScanState.c);
    m_Probe->SetAcquisition(laserprobe::kFreeRunning, Word(passed.frequency), Word(laserprobe::JoinPower(passed)), 0);
    laserprobe::SetupDialog dialog;
    {
        // Only the copy is made under the lock. The dialog runs outside it, so SetSetupDialog need
        // not wait until the operator closes it.
        std::lock_guard lock(m_DialogLock);
        dialog = m_SetupDialog;
    }
    const laserprobe::DialogValues chosen = dialog ? dialog(passed) : passed;
    g_LaserScanState.p = laserprobe::JoinPower(chosen);
    g_LaserScanState.c = chosen.frequency;
    SelectLens(m_ActiveLens);
}

namespace {

// Uses the axis slots as they stand, so scanAxis and stepAxis must be set beforehand, as CmdL700_2
// does. In a rotational scan the step value is the rotary axis position.
void TakeScanCorner(float& scanValue, float& stepValue) {
    scanValue = WorkPosition(g_LaserScan.scanAxis);
    stepValue = WorkPosition(g_LaserScan.stepAxis);
}

}  // namespace

void CLaserScan::SetScanStart() {
    if (!IsConnected()) return;
    TakeScanCorner(g_LaserScanState.x, g_LaserScanState.y);
}

void CLaserScan::SetScanEnd() {
    if (!IsConnected()) return;
    TakeScanCorner(g_LaserScanState.i, g_LaserScanState.j);
}
