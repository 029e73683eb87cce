// The read-only property sheets: "Properties" with the axes' resolution, accelerations
// and limits, and "Simulation" with the last Simulate run's extents in machine and local
// coordinates. Modal; OK closes them. The simulation pages share the unit the operator
// picks, which the machine state keeps.
#pragma once

#include <QDialog>

#include "ui/core/dialogs/property_sheet_texts.h"

class QButtonGroup;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace ui {
// Control numbers of the simulation pages.
constexpr int kSimFileName = 10011;
constexpr int kSimStatus = 10012;
constexpr int kSimStart = 10013;
constexpr int kSimEnd = 10019;
constexpr int kSimSize = 10025;
constexpr int kSimMin = 10031;
constexpr int kSimMax = 10037;
constexpr int kSimLetter = 10043;
constexpr int kSimDistance = 10049;
constexpr int kSimTime = 10050;
constexpr int kSimInches = 1032;
constexpr int kSimCentimetres = 1034;
constexpr int kSimMillimetres = 1035;
// Control numbers of the settings pages (per axis i: the number plus i).
constexpr int kPropLetter = 16;
constexpr int kPropResolution = 32;
constexpr int kPropFeedAccel = 48;
constexpr int kPropRapidAccel = 88;
constexpr int kPropLimits[4] = {56, 64, 72, 80};
}  // namespace ui

class CViewPropSheet : public QDialog {
    Q_OBJECT
public:
    // `page`: 0 Resolution, 1 Acceleration, 2 Limits.
    CViewPropSheet(QWidget* parent, int page);
    QTabWidget* Tabs() const { return m_Tabs; }

private:
    QTabWidget* m_Tabs;
};

class CSimPage : public QWidget {
    Q_OBJECT
public:
    CSimPage(QWidget* parent, uicore::SimCoordinates coordinates);
    // The values again in the stored unit, with its radio button checked.
    void OnSetActive();

private:
    void Refresh(int unit);

    uicore::SimCoordinates m_Coordinates;
    QButtonGroup* m_Units;
};

class CViewSimSheet : public QDialog {
    Q_OBJECT
public:
    explicit CViewSimSheet(QWidget* parent);
    QTabWidget* Tabs() const { return m_Tabs; }

private:
    QTabWidget* m_Tabs;
};
