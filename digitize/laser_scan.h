// The laser distance probe and the scan it serves: the one connection to the probe, the
// copy of its properties and lenses, the acquisition values and the single measurement.
//
// The probe is reached through its own link (digitize/laser_probe_link.h). Every probe
// operation does nothing while the probe is not connected; a call the link fails leaves
// the values it would have changed as they were.
#pragma once

#include <array>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "digitize/laser_probe_link.h"
#include "digitize/laser_raster_geometry.h"

namespace laserprobe {
// The lens table's room: a probe reporting more keeps its first 20.
inline constexpr int kMaxLenses = 20;
inline constexpr int kDefaultFrequency = 1500;
inline constexpr int kDefaultPower = 1024;
inline constexpr int kMaxPower = 4095;
// Acquisition modes: free-running, and buffered one-per-trigger for raster lines.
inline constexpr int kFreeRunning = 0;
inline constexpr int kTriggered = 1;

// The lens step (micrometres) the frequency rules use, from a lens's nominal range in mm.
int LensStepForRange(int nominalRangeMm);

// The probe maker's set-up dialog: shown with the values passed, it gives back the values
// chosen (the values passed when cancelled or when no screen exists).
using SetupDialog = std::function<DialogValues(const DialogValues& passed)>;
}  // namespace laserprobe

class CLaserScan {
public:
    CLaserScan() = default;
    virtual ~CLaserScan();
    CLaserScan(const CLaserScan&) = delete;
    CLaserScan& operator=(const CLaserScan&) = delete;

    // Start-up: 1 when connected (also when already), 0 when the probe did not answer.
    // The probe is where the registry's values put it (g_LaserProbeEndpoint).
    int Connect();
    // Exit: the probe released.
    void Disconnect();
    void CreateProbe();
    void DestroyProbe();

    // Working range and lens step of a lens of the table copied at connection.
    void SelectLens(int lens);
    // The scan dialog's choice: the lens the next scan and the set-up dialog use, without
    // telling the probe yet.
    void ChooseActiveLens(int lens) { m_ActiveLens = lens; }
    // L700.4: a lens outside the probe's lenses changes nothing.
    void SetActiveLens(int lens);
    // L700.3 Z: one measurement at full rate and power into the reference height.
    void MeasureOnce();
    // Free-running acquisition at the stored frequency.
    void RestoreAcquisition();
    // The set-up dialog with the current power and frequency; takes what it gives back.
    void ShowProbeDialog();
    // L700.2 S and E: the scan and step axes' work positions as the scan's start or end.
    void SetScanStart();
    void SetScanEnd();

    bool IsConnected() const { return m_Connected.load() != 0; }
    int LensCount() const { return m_LensCount; }
    // Nominal range in mm of a lens of the table, counted from 0; 0 outside the table.
    int LensNominalRange(int lens) const;
    int ActiveLens() const { return m_ActiveLens; }
    int LensStep() const { return m_LensStep; }
    float RangeStart() const { return m_RangeStart; }
    float RangeEnd() const { return m_RangeEnd; }
    int MaxFrequency() const;
    int CounterWrap() const { return m_CounterWrap; }
    float ReferenceHeight() const { return m_ReferenceHeight; }
    void SetReferenceHeight(float height) { m_ReferenceHeight = height; }

    // Set by L700.3 D; LaserScanThread opens the dialog and clears it.
    std::atomic<int> probeDialogRequest{0};
    // Scan and step axis slots (L700.2 and the parameters dialog).
    int scanAxis = 0;
    int stepAxis = 1;
    // 0 not armed, 1 armed, 2 armed and restarted once.
    int armState = 0;

    void SetSetupDialog(laserprobe::SetupDialog dialog);
    // The link while a probe object exists; raster scans read their lines through it.
    laserprobe::Link* Probe() { return m_Probe.get(); }

    // ---- The raster scan (digitize/laser_raster*.cpp). Job thread, except StartScan and
    // a menu's ShowOutputDialog, which run on the screen thread while no job runs.
    // 1 armed with its file open; 0 nothing to do; -1 the scan data file not created.
    int StartScan();
    // The act stage of L700: 0, or line error 70 when no scan is armed.
    int ArmRaster();
    // The job runner's two raster steps: 1 a move was queued; 0 finished or failed (the
    // line error tells); 3 not connected.
    int NextLine();
    int ScanLine();
    // At job end while a raster ran: the file closed; the output dialog's result.
    int EndScan();
    // 1 output written, -1 failed, 0 cancelled.
    int ShowOutputDialog();
    int StartMeasuring();
    // 0 line written; 1 no memory; 2 count mismatch; 3 no data or not connected.
    int ReadLine();
    void WriteScanPoints(const laserprobe::MeasurementRecord* line, int points, int lineDirection);

    // 0 idle, 1 NextLine due, 2 ScanLine due.
    int rasterState = 0;
    int lineCounter = 0;
    int direction = 1;  // 1 forward, 2 backward
    laserprobe::RasterGeometry geometry{};
    std::vector<laserprobe::MeasurementRecord> firstLine;
    std::FILE* scanData = nullptr;
    laserprobe::RasterHooks hooks;

private:
    void WriteLineStartMove();
    void WriteLineMove();
    void SetRasterState(int state);
    void CloseScanData();

    std::unique_ptr<laserprobe::Link> m_Probe;
    std::atomic<int> m_Connected{0};
    laserprobe::PropertiesRecord m_Properties{};
    std::array<laserprobe::LensRecord, laserprobe::kMaxLenses> m_Lenses{};
    int m_LensCount = 0;
    int m_ActiveLens = 0;
    float m_RangeStart = 0.0f;
    float m_RangeEnd = 0.0f;
    int m_LensStep = 0;
    int m_CounterWrap = 255;
    float m_ReferenceHeight = 0.0f;
    std::mutex m_DialogLock;
    laserprobe::SetupDialog m_SetupDialog;
};

extern CLaserScan g_LaserScan;

// Whether "LASERSCAN=" enabled the laser probe.
bool LaserProbeEnabled();

// The job runner's raster step: the due step's result (0 when no raster runs or it is
// complete), -1 when it failed with a line error.
int StepLaserRaster();
// At every job's end: closes a raster scan that ran and makes its output (notices 40-42).
void FinishLaserScanAtJobEnd();
