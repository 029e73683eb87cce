// The raster's line steps on the job thread: the move to a line's start, the line itself
// while the probe buffers one measurement per trigger pulse, and the read-out that fits
// the measurements to the line's points and appends them to the scan data file.
#include <unistd.h>

#include <cstdio>
#include <new>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_limits.h"
#include "data/settings/units.h"
#include "data/state/run_state.h"
#include "digitize/laser_scan.h"
#include "interp/command_protocol.h"
#include "interp/state.h"
#include "motion/cardlink/card_buffer_drain.h"
#include "motion/levels/level_lines.h"
#include "motion/record_writers.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr int kPhaseOne = 65536;
constexpr std::uint32_t kAllFields = 0xFFFFFFFFu;
constexpr int kDrawScanImage = 4;

char Letter(int axis) { return axis >= 0 && axis < app::kMaxAxes ? g_AxisLetters[axis] : '?'; }

// Runs one generated line the way the runner runs a deferred command: the runner waits
// for the machine to stop before its next step.
void ExecuteRasterLine(const char* text) {
    SetLineDisplay(0);
    std::snprintf(g_LineBuffer, sizeof g_LineBuffer, "%s", text);
    Store(g_SharedMemory, shm::DeferredState, 1);
    StoreText(g_SharedMemory, shm::DeferredCommandText, "");
    ExecuteLine(0);
    SetLineDisplay(1);
}

}  // namespace

int CLaserScan::NextLine() {
    if (!IsConnected()) return 3;
    if (lineCounter != 0) {
        // The engine is at the line's end, the card maybe not: its last pulses, each a
        // measurement, must be out before the probe is told to stop. A stop meanwhile
        // leaves the line unread for the next step to end the job.
        if (!WaitCardBufferEmpty()) return 1;
        const int read = ReadLine();
        if (read != 0) {
            if (armState != 1) {
                g_LineError = read == 1 ? laserprobe::kErrorBuffer
                              : read == 2 ? laserprobe::kErrorCount
                                          : laserprobe::kErrorCommunication;
                return 0;
            }
            // The first failure starts the scan again from its first line, once; the lines
            // already written go, so the file holds only what its header counts.
            armState = 2;
            lineCounter = 0;
            direction = 1;
            if (scanData != nullptr) {
                std::fflush(scanData);
                if (ftruncate(fileno(scanData), laserprobe::kScanHeaderBytes) != 0 ||
                    std::fseek(scanData, laserprobe::kScanHeaderBytes, SEEK_SET) != 0) {
                    g_LineError = laserprobe::kErrorCommunication;
                    return 0;
                }
            }
        }
    }
    if (lineCounter >= geometry.lineCount) return 0;
    WriteLineStartMove();
    rasterState = 2;
    return 1;
}

int CLaserScan::ScanLine() {
    if (!IsConnected()) return 3;
    if (lineCounter >= geometry.lineCount) return 0;
    if (StartMeasuring() != 0) {
        g_LineError = laserprobe::kErrorBuffer;
        return 0;
    }
    WriteLineMove();
    rasterState = 1;
    return 1;
}

void CLaserScan::WriteLineStartMove() {
    if (!IsConnected()) return;
    const int phase = Load(g_SharedMemory, shm::ScannerSync);
    Store(g_SharedMemory, shm::ScannerSync, direction == 1 ? kPhaseOne : kPhaseOne - phase);
    const laserprobe::RasterRequest& r = geometry.request;
    float target = 0.0f;
    if (lineCounter % 2 == 0 || g_LaserScanState.d == laserprobe::kOneWay) {
        target = r.scanStart - geometry.overTravel;
        direction = 1;
    } else {
        target = r.scanEnd + geometry.overTravel;
        direction = 2;
    }
    if (lineCounter == 0) {
        char feed[64];
        std::snprintf(feed, sizeof feed, "F%d %c", g_LaserScanState.s, Letter(scanAxis));
        SetLineDisplay(0);
        std::snprintf(g_LineBuffer, sizeof g_LineBuffer, "%s", feed);
        ExecuteLine(0);
        SetLineDisplay(1);
    }
    const float y = r.stepStart + static_cast<float>(lineCounter) * (1.0f / static_cast<float>(r.linesPerUnit));
    // The move to a line's start fires no trigger: a rapid back across the window would
    // leave the phase of the next line anywhere.
    g_ScanSyncNext = 0;
    char line[160];
    std::snprintf(line, sizeof line, "L90 G0 %c%f %c%f", Letter(scanAxis), static_cast<double>(target),
                  Letter(stepAxis), static_cast<double>(y));
    ExecuteRasterLine(line);
}

void CLaserScan::WriteLineMove() {
    if (!IsConnected()) return;
    const laserprobe::RasterRequest& r = geometry.request;
    const bool forward = lineCounter % 2 == 0 || g_LaserScanState.d == laserprobe::kOneWay;
    const float target = forward ? r.scanEnd + geometry.overTravel : r.scanStart - geometry.overTravel;
    g_ScanSyncNext = direction;
    char line[96];
    std::snprintf(line, sizeof line, "L90 G1 %c%f", Letter(scanAxis), static_cast<double>(target));
    ExecuteRasterLine(line);
    g_ScanSyncNext = 0;
    ++lineCounter;
}

int CLaserScan::StartMeasuring() {
    if (!IsConnected()) return 1;
    if (lineCounter == 0 && armState == 1) {
        try {
            firstLine.assign(static_cast<std::size_t>(geometry.points), laserprobe::MeasurementRecord{});
        } catch (const std::bad_alloc&) {
            return 1;
        }
        const laserprobe::RasterRequest& r = geometry.request;
        const laserprobe::ScanHeader header{static_cast<float>(geometry.points - 2 * r.overTravelPoints),
                                            static_cast<float>(geometry.lineCount),
                                            static_cast<float>(r.scanType),
                                            static_cast<float>(r.pointsPerUnit),
                                            m_ReferenceHeight,
                                            static_cast<float>(g_CurrentUnit)};
        laserprobe::WriteScanHeader(scanData, header);
        if (g_GraphicsEnabled != 0 && hooks.beginImage) {
            hooks.beginImage(kDrawScanImage, geometry.points - 2 * r.overTravelPoints, geometry.lineCount,
                             m_RangeStart, m_RangeEnd);
        }
    }
    m_Probe->BufferStartMeasuring(geometry.points);
    return 0;
}

int CLaserScan::ReadLine() {
    if (!IsConnected()) return 3;
    m_Probe->StopMeasuring();
    int count = 0;
    m_Probe->BufferCurrentMeasurementCount(count);
    if (count <= 0) return 3;
    const int points = geometry.points;
    std::vector<laserprobe::MeasurementRecord> measured;
    std::vector<laserprobe::MeasurementRecord> line;
    try {
        measured.resize(static_cast<std::size_t>(count));
        line.resize(static_cast<std::size_t>(points));
    } catch (const std::bad_alloc&) {
        return 1;
    }
    const int read = m_Probe->BufferReadMeasurements(measured.data(), 0, count, kAllFields);
    if (read <= 0) return 3;
    // What the probe said it held but did not hand over is not there.
    count = read;
    if (count != points) {
        if (g_LaserScanSettings.strictCount != 0) return 2;
        if (!laserprobe::ResampleLine(measured.data(), count, points, m_CounterWrap, line.data())) return 2;
    } else {
        line = std::move(measured);
    }
    if (lineCounter == 1 && geometry.fullRotation != 0 && firstLine.size() == line.size()) firstLine = line;
    WriteScanPoints(line.data(), points, direction);
    if (lineCounter >= geometry.lineCount - 1 && geometry.fullRotation != 0) {
        ++lineCounter;
        WriteScanPoints(firstLine.data(), points, 1);
    }
    return 0;
}

void CLaserScan::WriteScanPoints(const laserprobe::MeasurementRecord* records, int points, int lineDirection) {
    if (!IsConnected() || records == nullptr) return;
    const laserprobe::RasterRequest& r = geometry.request;
    if (g_GraphicsEnabled != 0 && hooks.updateImage) {
        laserprobe::ScanPixelLine pixels{records[0].data(), g_LaserScanState.r, points, lineDirection,
                                         r.overTravelPoints, geometry.lineCount - lineCounter, geometry.lineCount};
        hooks.updateImage(pixels);
    }
    const float y = r.stepStart + static_cast<float>(lineCounter - 1) / static_cast<float>(r.linesPerUnit);
    for (int i = r.overTravelPoints; i < points - r.overTravelPoints; ++i) {
        const int k = lineDirection == 1 ? i : points - 1 - i;
        const laserprobe::MeasurementRecord& m = records[k];
        const laserprobe::ScanPoint point{
            r.scanStart + static_cast<float>(i - r.overTravelPoints) / static_cast<float>(r.pointsPerUnit), y,
            laserprobe::ReadField<float>(m, laserprobe::kDistanceAt),
            static_cast<float>(laserprobe::ReadField<std::uint16_t>(m, laserprobe::kSignalAt)) / 1024.0f,
            static_cast<float>(laserprobe::ReadField<std::uint16_t>(m, laserprobe::kStatusAt))};
        laserprobe::WriteScanPoint(scanData, point);
    }
}
