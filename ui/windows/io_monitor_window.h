// The input and output monitors: top-level windows kept on top, a lamp per I/O bit of the
// shown ports, refreshed every 100 ms from the I/O image. A click on an output lamp
// switches that output while no job runs. At most one window of each kind is open.
#pragma once

#include <QWidget>

#include <cstdint>
#include <vector>

#include "ui/core/panels/io_monitor_layout.h"

class QTimer;

class CIoLamp : public QWidget {
    Q_OBJECT
public:
    CIoLamp(QWidget* parent, uicore::MonitorKind kind, const uicore::MonitorLamp& lamp, bool state);
    const uicore::MonitorLamp& Lamp() const { return m_Lamp; }
    bool Drawn() const { return m_Drawn; }
    // The bit in a new port value: repaints when it changed.
    void Show(std::uint32_t portValue);
    bool Reserved() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    uicore::MonitorKind m_Kind;
    uicore::MonitorLamp m_Lamp;
    bool m_Drawn;
};

class CIoMonitorWindow : public QWidget {
    Q_OBJECT
public:
    CIoMonitorWindow(QWidget* parent, uicore::MonitorKind kind);
    uicore::MonitorKind Kind() const { return m_Kind; }
    const std::vector<CIoLamp*>& Lamps() const { return m_Lamps; }
    const std::vector<std::string>& Headers() const { return m_Layout.headers; }
    // The timer's check: every lamp follows a changed port.
    void Refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    uicore::MonitorKind m_Kind;
    uicore::MonitorLayout m_Layout;
    std::uint32_t m_Snapshot[16] = {};
    std::vector<CIoLamp*> m_Lamps;
    QTimer* m_Timer;
};

// Opens the monitor over `frame` at the layout's main window corner, or raises the one
// already open; returns it.
CIoMonitorWindow* ShowInputMonitor(QWidget* frame);
CIoMonitorWindow* ShowOutputMonitor(QWidget* frame);
