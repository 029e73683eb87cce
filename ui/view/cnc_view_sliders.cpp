// The refresh's sliders: the panel's slots under the toolkit-free slider rules.
#include <QLineEdit>

#include "ui/panels/button_set.h"
#include "ui/view/cnc_doc.h"
#include "ui/view/cnc_view.h"

namespace {

// Feeds the slider rules from the panel: UpdateSliderStatus wraps the global g_Sliders slots and
// the document for one Update call, while m_SliderStatus stays in the view between refreshes. Slot
// numbers index g_Sliders unchecked, so they must be valid.
class PanelSliders : public uicore::SliderScreen {
public:
    explicit PanelSliders(CncDoc& document) : m_Document(document) {}
    bool Built(int slot) const override { return g_Sliders[slot].built != 0 && g_Sliders[slot].slider != nullptr; }
    float Value(int slot) const override { return g_Sliders[slot].value; }
    void Move(int slot, float value) override { MoveSlider(slot, value); }
    void SetStatusText(int slot, const std::string& text) override {
        QLineEdit* readout = g_Sliders[slot].readout;
        const QString shown = QString::fromStdString(text);
        // Written only when the text differs, so a refresh with nothing new leaves the readout
        // alone; a slot without a readout is skipped.
        if (readout != nullptr && readout->text() != shown) readout->setText(shown);
    }
    void SubmitCommand(const std::string& text, int direct, int showLines) override {
        m_Document.SubmitCommand(text, direct, showLines);
    }

private:
    CncDoc& m_Document;
};

}  // namespace

void CncView::UpdateSliderStatus() {
    PanelSliders sliders(m_Document);
    m_SliderStatus.Update(sliders);
}
