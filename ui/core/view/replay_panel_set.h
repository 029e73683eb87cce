// Several panels behind the one ReplayPanels the view's timer replays into: each call
// reaches every panel in the order they were added.
#pragma once

#include <vector>

#include "ui/core/view/replay_screen.h"

// Stands in for a single panel by repeating each overridden call for the stored pointers. An empty
// set does nothing, like the empty methods of ReplayPanels itself. A method added to ReplayPanels
// needs an override here too, since the inherited empty body would otherwise swallow the call
// without a compile error.
class ReplayPanelSet : public ReplayPanels {
public:
    // The pointer must not be null and must stay valid as long as the set is used. A panel must
    // not add another from inside a forwarded call, because growing the vector invalidates the
    // running loop.
    void Add(ReplayPanels* panel) { m_Panels.push_back(panel); }

    void SetAxisFeed(int axis, float unitsPerMin) override {
        for (ReplayPanels* p : m_Panels) p->SetAxisFeed(axis, unitsPerMin);
    }
    void RedrawAxisLetters() override {
        for (ReplayPanels* p : m_Panels) p->RedrawAxisLetters();
    }
    void ShowOffsetToggles() override {
        for (ReplayPanels* p : m_Panels) p->ShowOffsetToggles();
    }
    void SetModeIndicator(const DecodedDisplayRecord& record) override {
        for (ReplayPanels* p : m_Panels) p->SetModeIndicator(record);
    }
    void RefreshPositions() override {
        for (ReplayPanels* p : m_Panels) p->RefreshPositions();
    }
    void SetWorkOrigin(float x, float y) override {
        for (ReplayPanels* p : m_Panels) p->SetWorkOrigin(x, y);
    }
    void PathViewRecord(const DecodedDisplayRecord& record) override {
        for (ReplayPanels* p : m_Panels) p->PathViewRecord(record);
    }
    void HeightControlLamp(int opcode, int state) override {
        for (ReplayPanels* p : m_Panels) p->HeightControlLamp(opcode, state);
    }
    void RefreshControls() override {
        for (ReplayPanels* p : m_Panels) p->RefreshControls();
    }

private:
    std::vector<ReplayPanels*> m_Panels;
};
