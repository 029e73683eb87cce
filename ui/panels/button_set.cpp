// The button panel's creation: one child window per element at the element's place.
#include "ui/panels/button_set.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSlider>

#include "data/settings/settings.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_screen.h"
#include "data/state/machine_busy.h"
#include "platform/files.h"
#include "ui/panels/smart_button.h"

using uicore::ElementKind;

// Builds the panel's child windows from the layout records and wires them to the panel. Create
// copies the records, then each one is classified and handed to the builder of its kind; buttons
// are also sorted into lists by kind. Sliders depend on these process-wide slots, which must be
// enabled and given their ranges before Create runs. The widgets belong to the panel as Qt
// children, while the slots outlive it and hold plain pointers.
SliderSlot g_Sliders[uicore::kSliderSlots];

void ResetSliderSlots() {
    // Only the pointers are forgotten; the widgets still belong to their panel.
    for (SliderSlot& slot : g_Sliders) slot = SliderSlot{};
}

namespace {

constexpr int kReadoutHeightPx = 20;

// Whether `name` names a file that opens in the bitmap folder.
bool ImageOpens(const std::string& name) {
    if (name.empty() || g_BitmapFolder.empty()) return false;
    // A file that exists may still fail to load as a picture, so CreateAxisLabel checks the load
    // as well.
    return platform::PathExists(platform::JoinPath(g_BitmapFolder, name));
}

}  // namespace

CButtonSet::CButtonSet(QWidget* parent, ButtonSetTarget& target) : QWidget(parent), m_Target(target) {
    setObjectName("ButtonSet");
    // The toolkit no longer clears the background first, so paintEvent has to cover every pixel it
    // is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CButtonSet::~CButtonSet() {
    // The child widgets go with the panel, so the slots must not keep pointing at them. `built`
    // stays set: without a reset of the slots, CreateSlider would build nothing for the next
    // panel.
    for (SliderSlot& slot : g_Sliders) {
        slot.slider = nullptr;
        slot.readout = nullptr;
    }
}

void CButtonSet::Create(const uicore::ButtonSetRecords& records) {
    // The builders get references into this copy, so changes made to a record on the way stay in
    // the panel's records and not in the caller's.
    m_Records = records;
    for (ButtonInfo& record : m_Records.elements) CreateScreenElement(record);
}

void CButtonSet::CreateScreenElement(ButtonInfo& record) {
    const uicore::ElementType type = uicore::ClassifyElement(record.type);
    switch (type.kind) {
        case ElementKind::kAxisLabel: CreateAxisLabel(record); return;
        case ElementKind::kFrame: CreateFrame(record); return;
        case ElementKind::kSlideControl: CreateSlider(record); return;
        case ElementKind::kUnknown: return;
        case ElementKind::kJogMode: uicore::NoteJogModeButton(record); break;
        // The overrides come before CreateButton, which hands the record's fields to the button.
        case ElementKind::kUserBtn: uicore::ApplyButtonOverrides(record); break;
        default: break;
    }
    if (type.kind == ElementKind::kAxisControl) {
        // An image wins over the text; with neither, the button shows an arrow chosen by the
        // record's state.
        const bool image = ImageOpens(record.firstImage);
        CSmartButton* button = CreateButton(record, image ? QString() : QString::fromStdString(record.firstText));
        if (!image && record.firstText.empty()) button->SetArrowIcon(record.state);
        // With three axes, numbers 0 to 2 stay usable and a button for number 3 is shown disabled.
        if (record.number >= GetAxisCount()) button->setEnabled(false);
        return;
    }
    CSmartButton* button = CreateButton(record, QString::fromStdString(record.firstText));
    // Kinds without a case here are held in m_Buttons alone.
    switch (type.kind) {
        case ElementKind::kAuxOut: m_OutputButtons.push_back(button); break;
        case ElementKind::kStateBtn: m_StateButtons.push_back(button); break;
        case ElementKind::kVirtInBtn: m_VirtualInputButtons.push_back(button); break;
        case ElementKind::kJobCmd: m_JobCommandButtons.push_back(button); break;
        default: break;
    }
}

CSmartButton* CButtonSet::CreateButton(ButtonInfo& record, const QString& caption) {
    auto* button = new CSmartButton(caption, this, [this](std::uint32_t message, CSmartButton* b) {
        OnButtonMessage(message, b);
    });
    button->setGeometry(record.x, record.y, record.width, record.height);
    button->Setup(record.type, record.secondText, record.thirdText, record.number, record.state, record.firstImage,
                  record.secondImage, uicore::DrawingModeOf(uicore::ClassifyElement(record.type)));
    button->SetKeyCodes(record.pressKeyCode, record.releaseKeyCode);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    button->show();
    m_Buttons.push_back(button);
    return button;
}

void CButtonSet::CreateAxisLabel(const ButtonInfo& record) {
    auto* label = new QLabel(this);
    label->setGeometry(record.x, record.y, record.width, record.height);
    const bool axis = record.number < GetAxisCount();
    QPixmap picture;
    // A missing file and a failed load both fall back to the axis letter, or to a blank label
    // beyond the axis count.
    if (ImageOpens(record.firstImage) &&
        picture.load(QString::fromStdString(platform::ResolvePath(platform::JoinPath(g_BitmapFolder, record.firstImage))))) {
        label->setPixmap(picture);
    } else {
        label->setAlignment(Qt::AlignCenter);
        label->setText(axis ? QString(QChar(g_AxisLetters[record.number])) : QString());
    }
    label->show();
    m_Labels.push_back(label);
}

void CButtonSet::CreateFrame(const ButtonInfo& record) {
    auto* frame = new QLabel(QString::fromStdString(record.firstText), this);
    frame->setObjectName("Frame");
    frame->setGeometry(record.x, record.y, record.width, record.height);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A frame surrounds other elements, so it lets the mouse through and is lowered behind its
    // siblings; otherwise it could cover the buttons inside it.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->setVisible(record.number == 1);
    frame->lower();
    m_Labels.push_back(frame);
}

void CButtonSet::CreateSlider(const ButtonInfo& record) {
    const int n = record.number;
    if (n < 0 || n >= uicore::kSliderSlots) return;
    SliderSlot& slot = g_Sliders[n];
    // A second element of a slot already built builds nothing.
    if (slot.enabled == 0 || slot.built != 0 || (n <= 1 && slot.blocked != 0)) return;
    auto* slider = new QSlider(Qt::Horizontal, this);
    // The read-out takes the bottom 20 pixels: an element 50 high gives a slider of 30 with the
    // read-out below it.
    slider->setGeometry(record.x, record.y, record.width, record.height - kReadoutHeightPx);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setFocusPolicy(Qt::NoFocus);
    switch (n) {
        // Only this slot uses its own minimum. The casts drop fractions, so a maximum of 99.9
        // becomes 99.
        case 1: slider->setRange(static_cast<int>(slot.rangeMinimum), static_cast<int>(slot.rangeMaximum)); break;
        case 2: slider->setRange(1, 100); break;
        case 3:
        case 4: slider->setRange(0, 99); break;
        default: slider->setRange(0, static_cast<int>(slot.rangeMaximum)); break;
    }
    auto* readout = new QLineEdit(this);
    readout->setGeometry(record.x, record.y + record.height - kReadoutHeightPx, record.width, kReadoutHeightPx);
    readout->setReadOnly(true);
    readout->setMaxLength(30);
    readout->setFocusPolicy(Qt::NoFocus);
    readout->setFrame(g_ScreenLayout.colours[2] != 0);
    readout->setText(QString::asprintf("%.01f", static_cast<double>(slot.value)));
    // The panel acts when the handle is let go, not at every step of a drag. `n` is captured by
    // value because it is a local.
    connect(slider, &QSlider::sliderReleased, this, [this, n] { OnSliderReleased(n); });
    connect(slider, &QSlider::actionTriggered, this, [this] { m_Target.FocusView(); });
    slider->show();
    readout->show();
    slot.element = record;
    slot.slider = slider;
    slot.readout = readout;
    // Set last, once the slot holds its record and both widgets.
    slot.built = 1;
}
