// The position panel: its children, layout and refreshes.
#include "ui/panels/position_panel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>
#include <QSlider>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "data/state/machine_busy.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_screen.h"
#include "data/settings/settings_motion.h"
#include "data/settings/units.h"
#include "data/state/axis_positions.h"
#include "machine/override_refresh.h"
#include "motion/motion_queue.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "ui/panels/colour_controls.h"
#include "ui/core/panels/position_geometry.h"
#include "ui/frame/fonts.h"
#include "ui/panels/position_panel_style.h"

using namespace uicore;

namespace {

// The toggles take colours packed with red in the low byte, as the strip's MakeButton packs them,
// so 0x00FF00 is green, 0xFF0000 is blue and 0x0000FF is red.
constexpr int kLocalOnColour = 0x00FF00;
constexpr int kWorkOnColour = 0xFF0000;
constexpr int kToggleOffColour = 0x0000FF;
constexpr char kPanelFace[] = "Arial";

// The default m_Clock. It is steady, so setting the computer's time can't stall or rush the
// refresh slots in RefreshPositions.
std::int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QRect ToQRect(const PanelRect& r) { return QRect(r.x, r.y, r.width, r.height); }

// The width a label needs for `text` in `font`: the text, its margins and the indent a
// framed label keeps on its aligned side.
int NeededWidth(const QLabel& field, const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    int indent = field.indent();
    // A negative indent is the label's automatic one: half an 'x' when it has a frame, else none.
    // With an 8 px 'x', no margin and a 60 px text, a framed label needs 64 px.
    if (indent < 0) indent = field.frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    return metrics.horizontalAdvance(text) + indent + 2 * field.margin();
}

}  // namespace

// A new panel has shown nothing yet: the shown texts and marks start empty.
CPosDisp::CPosDisp(QWidget* parent) : QWidget(parent), m_Clock(SteadyMs) {
    ResetPositionPanelState();
    setObjectName("PositionPanel");
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, panelstyle::MainColour(palette()));
    setPalette(colours);
    // Children are made for all kPanelAxes rows whatever the axis count is, because
    // ApplyFieldColours walks every row without a null check.
    for (int axis = 0; axis < kPanelAxes; ++axis) {
        m_PositionFields[axis] = panelstyle::MakeField(this, QString("Position%1").arg(axis));
        m_FeedFields[axis] = panelstyle::MakeField(this, QString("Feed%1").arg(axis));
        m_LocalToggles[axis] = panelstyle::MakeToggle(this, kLocalToggleFirstId + axis,
                                                      kLocalOnColour, kToggleOffColour);
        m_WorkToggles[axis] = panelstyle::MakeToggle(this, kWorkToggleFirstId + axis,
                                                     kWorkOnColour, kToggleOffColour);
        // The axis is captured by value; the loop variable is gone by the time a click arrives.
        connect(m_LocalToggles[axis], &QAbstractButton::clicked, this, [this, axis] { OnToggle(axis, true); });
        connect(m_WorkToggles[axis], &QAbstractButton::clicked, this, [this, axis] { OnToggle(axis, false); });
    }
    const int count = AxisCount();
    for (int axis = 0; axis < kPanelAxes; ++axis) {
        // Rows beyond the axis count are hidden explicitly, so showing the panel later doesn't
        // bring up their toggles along with it.
        m_PositionFields[axis]->setVisible(axis < count);
        m_FeedFields[axis]->setVisible(axis < count);
        m_LocalToggles[axis]->setVisible(axis < count);
        m_WorkToggles[axis]->setVisible(axis < count);
    }
    CreateSlider();
    // Builds the first mode line from the current unit, work mode and layout, so there is a text
    // to paint before a record arrives.
    SetModeIndicator('\0', 0);
}

// Not limited to kPanelAxes: code that indexes the per-axis arrays must bound it itself, as the
// loops here do.
int CPosDisp::AxisCount() const { return GetAxisCount(); }

// The slider starts hidden; resizeEvent places and shows it, or deletes it when the override is
// disabled.
void CPosDisp::CreateSlider() {
    m_Slider = new QSlider(Qt::Vertical, this);
    m_Slider->setObjectName("OverrideSlider");
    m_Slider->setTickPosition(QSlider::NoTicks);
    // The track's minimum stands at the top, so the position is the inverted percentage.
    m_Slider->setInvertedAppearance(true);
    m_Slider->setRange(g_OverrideMinPercent, g_OverrideMaxPercent);
    m_Slider->setValue(InvertSliderPosition(g_OverrideMinPercent, g_OverrideMaxPercent, g_OverridePercent));
    m_Slider->setFocusPolicy(Qt::NoFocus);
    m_Slider->hide();
    // A drag counts once, on release. Other slider actions, such as a click in the track, arrive
    // through actionTriggered, which comes before value() is updated; the queued call lets
    // OnSliderReleased read the new value. Actions during a drag are skipped, as the release
    // reports them.
    connect(m_Slider, &QSlider::sliderReleased, this, &CPosDisp::OnSliderReleased);
    connect(m_Slider, &QSlider::actionTriggered, this, [this](int) {
        if (!m_Slider->isSliderDown()) QMetaObject::invokeMethod(this, &CPosDisp::OnSliderReleased, Qt::QueuedConnection);
    });
}

void CPosDisp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int n = AxisCount();
    const int option4 = g_ScreenLayout.options[3];
    const int option5 = g_ScreenLayout.options[4];
    // Everything hangs on this step: the panel height and axis count give the letter font, its
    // height becomes the row height, and the other fonts, the child rectangles and the painting
    // follow from that. Keep the letter font first.
    m_LetterFont = ui::PixelFont(kPanelFace, LetterFontHeight(height(), n));
    const QFontMetrics metrics(m_LetterFont);
    m_RowHeight = metrics.height();
    m_LetterMaxWidth = metrics.maxWidth();
    const int h = m_RowHeight;
    m_PositionFont = ui::PixelFont(kPanelFace, PositionFontHeight(h, panelstyle::Decimals(), option4), option4);
    m_FeedFont = ui::PixelFont(kPanelFace, FeedFontHeight(h, panelstyle::FeedDisplay(), option5),
                               option4 + option5);
    m_ModeFont = ui::PixelFont(kPanelFace, ModeLineFontHeight(h), option4 + option5);
    const PanelEdges edges{m_EdgeWidth, m_EdgeHeight};
    for (int axis = 0; axis < n && axis < kPanelAxes; ++axis) {
        m_PositionFields[axis]->setGeometry(ToQRect(PositionFieldRect(axis, h, edges)));
        m_PositionFields[axis]->setFont(m_PositionFont);
        // Must come after the field has its new geometry and m_PositionFont is renewed, as it
        // measures the text against the field's present inner width.
        FitPositionFont(axis);
        m_FeedFields[axis]->setGeometry(ToQRect(FeedFieldRect(axis, h, edges)));
        m_FeedFields[axis]->setFont(m_FeedFont);
        m_LocalToggles[axis]->setGeometry(ToQRect(LocalToggleRect(axis, h)));
        m_WorkToggles[axis]->setGeometry(ToQRect(WorkToggleRect(axis, h)));
        // Every laid-out row gets its toggles shown here, whatever its offsets are;
        // ShowOffsetToggles is the method that hides those with a zero offset.
        m_LocalToggles[axis]->show();
        m_WorkToggles[axis]->show();
    }
    if (g_OverrideEnabled != 0 && m_Slider != nullptr) {
        m_Slider->setGeometry(ToQRect(SliderRect(n, h, edges)));
        m_Slider->show();
    } else if (m_Slider != nullptr) {
        // Once deleted, the slider is not made again by a later resize. The null pointer is
        // therefore a normal state, which ShowOverride and OnSliderReleased test for, the latter
        // also because a queued call may arrive after the deletion.
        delete m_Slider;
        m_Slider = nullptr;
    }
    ApplyFieldColours();
}

void CPosDisp::Refresh() {
    RefreshPositions();
    RefreshLimitMarks();
}

// OnSliderReleased only stores the percentage and raises g_OverrideChanged; the label and the feed
// read-outs follow from here, on the next periodic call.
void CPosDisp::RefreshControls() {
    RefreshLimitMarks();
    if (!TakeOverrideChange()) return;
    ShowOverride(g_OverridePercent);
}

void CPosDisp::RefreshPositions() {
    // Tested before the slot is taken, so a call during preview leaves both the shown rows and the
    // refresh timing alone.
    if (g_PreviewMode.load() != 0) return;
    if (!m_Rows.TakeRefreshSlot(m_Clock())) return;
    PositionRowInputs in;
    in.axisCount = std::min(AxisCount(), kPanelAxes);
    ReadAxisPositions(in.steps, in.axisCount);
    in.busy = IsMachineBusy();
    in.unit = g_CurrentUnit;
    in.decimals = panelstyle::Decimals();
    for (int axis = 0; axis < in.axisCount; ++axis) {
        in.axisPosition[axis] = g_AxisPosition[axis];
        in.stepsPerUnit[axis] = g_StepsPerUnit[axis];
        in.localOffset[axis] = g_ScreenCopies.localOffsets[axis];
        in.workOffset[axis] = g_ScreenCopies.workOffsets[axis];
        // The lit state of a toggle is the only record of whether its offset counts; there is no
        // separate flag to keep in step.
        in.localOn[axis] = m_LocalToggles[axis]->m_Lit != 0;
        in.workOn[axis] = m_WorkToggles[axis]->m_Lit != 0;
    }
    // One bit per row whose text changed: 5 means rows 0 and 2. Only those labels are set and
    // fitted again, the rest keep their text and font.
    const unsigned changed = m_Rows.Refresh(in);
    for (int axis = 0; axis < in.axisCount; ++axis) {
        if ((changed & (1u << axis)) == 0) continue;
        m_PositionFields[axis]->setText(QString::fromLatin1(g_ShownPositionText[axis]));
        FitPositionFont(axis);
    }
    // Mask 3 covers rows 0 and 1, the X and Y of the marker; a machine with fewer than two axes
    // never reports. The numbers are parsed back from the shown texts, so they carry the rounding
    // to the shown decimals.
    if ((changed & 3u) != 0 && m_ToolMarker && in.axisCount >= 2) {
        m_ToolMarker(std::strtof(g_ShownPositionText[0], nullptr) + in.localOffset[0],
                     std::strtof(g_ShownPositionText[1], nullptr) + in.localOffset[1]);
    }
    // Runs even when no text changed, since the scale flags and the override percentage alter
    // colours on their own.
    ApplyFieldColours();
}

void CPosDisp::ForcePositionRefresh() { m_Rows.Force(); }

// A right-aligned label cuts a text wider than itself on the left, which would drop the
// sign and the leading digits of a long position; its font shrinks instead, and the
// panel's font comes back once the text fits in it again.
void CPosDisp::FitPositionFont(int axis) {
    QLabel* field = m_PositionFields[axis];
    const QString text = field->text();
    const int room = field->contentsRect().width();
    const int fullSize = m_PositionFont.pixelSize();
    QFont font = m_PositionFont;
    // The first guess comes from the width at full size, but glyph widths don't shrink evenly, so
    // the loop takes off one pixel at a time until the text is measured to fit. If 16 is guessed
    // and still too wide, 15 is tried next; size 1 ends the search whatever the width. A text that
    // fits at full size skips the loop and gets m_PositionFont back.
    int size = FittingFontHeight(fullSize, NeededWidth(*field, font, text), room);
    while (size < fullSize) {
        font.setPixelSize(size);
        if (size == 1 || NeededWidth(*field, font, text) <= room) break;
        --size;
    }
    // Setting a font makes the label lay out and paint again, so an unchanged one is not set.
    if (field->font() != font) field->setFont(font);
}

// The lit state must flip before RefreshPositions, which reads it. If that call finds no refresh
// slot due, the row follows with the next one that is.
void CPosDisp::OnToggle(int axis, bool local) {
    CColorButton* toggle = local ? m_LocalToggles[axis] : m_WorkToggles[axis];
    toggle->m_Lit = toggle->m_Lit != 0 ? 0 : 1;
    toggle->update();
    RefreshPositions();
    GiveFocusBack();
}

void CPosDisp::GiveFocusBack() {
    if (m_FocusTarget != nullptr) m_FocusTarget->setFocus();
}

// Hiding a toggle leaves its lit state alone, so when the offset becomes nonzero again the toggle
// returns as it was left.
void CPosDisp::ShowOffsetToggles() {
    for (int axis = 0; axis < std::min(AxisCount(), kPanelAxes); ++axis) {
        m_LocalToggles[axis]->setVisible(g_ScreenCopies.localOffsets[axis] != 0.0f);
        m_WorkToggles[axis]->setVisible(g_ScreenCopies.workOffsets[axis] != 0.0f);
    }
}

// Only the left strip is invalidated, which spares the mode line's right part and the read-out
// columns a repaint.
void CPosDisp::RedrawAxisLetters() { update(QRect(0, 0, 50, height())); }

void CPosDisp::SetAxisFeedSlot(int axis, int slot) {
    // Any slot other than 0 is accepted, yet the value is always read from speeds[axis][1]. The
    // bounds test protects the per-axis arrays below.
    if (slot == 0 || axis < 0 || axis >= std::min(AxisCount(), kPanelAxes)) return;
    const float value = g_ScreenCopies.speeds[axis][1];
    // Stored before RefreshFeedReadout, which takes value and kind from g_AxisFeed and not from
    // parameters.
    g_AxisFeed[axis] = {value, FeedKindOf(value)};
    RefreshFeedReadout(axis);
}

// The replay hands over the value of whichever speed slot a record set; only the feed
// slot's value is the axis's feed.
void CPosDisp::SetAxisFeed(int axis, float unitsPerMin) {
    if (axis < 0 || axis >= kPanelAxes) return;
    // The slot is recognised by its value. Another slot holding exactly the same number also
    // passes as 1, which makes no difference: SetAxisFeedSlot then stores that same number.
    SetAxisFeedSlot(axis, unitsPerMin == g_ScreenCopies.speeds[axis][1] ? 1 : 0);
}

void CPosDisp::RefreshFeedReadout(int axis) {
    FeedReadoutInputs in;
    in.value = g_AxisFeed[axis].value;
    in.kind = g_AxisFeed[axis].kind;
    in.displayOption = panelstyle::FeedDisplay();
    in.overridePercent = g_OverridePercent;
    in.overrideNormal = g_OverrideCentrePercent;
    in.velocityLimit = g_AxisVelocity[axis];
    const auto text = FeedReadout(in);
    // No text means the read-out is to stay as it is, so the label and g_ShownFeedText keep their
    // last content.
    if (!text) return;
    // strncpy writes no terminator when the text fills the space, hence the explicit one; a longer
    // text is cut to kShownFeedChars - 1 characters.
    std::strncpy(g_ShownFeedText[axis], text->c_str(), kShownFeedChars - 1);
    g_ShownFeedText[axis][kShownFeedChars - 1] = '\0';
    m_FeedFields[axis]->setText(QString::fromLatin1(g_ShownFeedText[axis]));
    ApplyFieldColours();
}

void CPosDisp::ShowOverride(int percent) {
    m_OverrideText = OverrideText(percent);
    if (m_Slider != nullptr) {
        // Setting the value from code emits neither sliderReleased nor actionTriggered, so this
        // can't come back as an operator's change.
        m_Slider->setValue(InvertSliderPosition(g_OverrideMinPercent, g_OverrideMaxPercent, percent));
    }
    for (int axis = 0; axis < std::min(AxisCount(), kPanelAxes); ++axis) RefreshFeedReadout(axis);
    // Invalidates just the top right corner where the percentage stands. With a letter width of 8
    // and a panel 300 wide this starts at x = 268.
    update(QRect(width() - m_LetterMaxWidth * 4, 0, m_LetterMaxWidth * 4, m_EdgeHeight + m_RowHeight));
}

void CPosDisp::OnSliderReleased() {
    // The slider may be gone or the override switched off by the time a queued call runs; then the
    // percentage and the focus stay untouched.
    if (g_OverrideEnabled == 0 || g_OverrideSwitch == 0 || m_Slider == nullptr) return;
    g_OverridePercent = SliderPercent(m_Slider->value(), g_OverrideMinPercent, g_OverrideMaxPercent,
                                      g_OverrideLowPercent, g_OverrideHighPercent);
    g_OverrideChanged = 1;
    GiveFocusBack();
}

void CPosDisp::SetModeIndicator(char code, int value) {
    // The code is applied first, then the three flags are mirrored into the globals. Unit, work
    // mode and style are read afresh on every call, so any code, even one that changes no flag,
    // brings the line up to date with them.
    ApplyModeIndicator(m_Mode, code, value);
    g_WorkOffsetIndicator = m_Mode.workOffset ? 1 : 0;
    g_LocalOffsetIndicator = m_Mode.localOffset ? 1 : 0;
    g_InverseTimeIndicator = m_Mode.inverseTime ? 1 : 0;
    m_Mode.unit = g_CurrentUnit;
    m_Mode.workMode = g_ScreenCopies.workMode;
    m_Mode.localStyle = g_ScreenLayout.options[0];
    m_ModeLine = ModeLineText(m_Mode);
    update(QRect(0, 0, width(), m_EdgeHeight + m_RowHeight));
}

// The replay's indicator codes: '+' and '1' switch the work offset on and off, the
// backslash and ']' carry their state; the others only rebuild the line.
void CPosDisp::SetModeIndicator(const DecodedDisplayRecord& record) {
    const char code = static_cast<char>(record.code);
    if (code == '+') return SetModeIndicator('+', 1);
    if (code == '1') return SetModeIndicator('+', 0);
    SetModeIndicator(code, record.flag);
}

void CPosDisp::RefreshLimitMarks() {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) return;
    // InputMaskAll serves as the copy of the inputs last handled. If both words hold 0x5 nothing
    // is done; when the inputs go to 0x4 the copy is renewed and every axis is evaluated again.
    // Without a shared block the marks stay as they were.
    const auto inputBits = static_cast<std::uint32_t>(LockedLoad(block, shm::LimitInputs));
    if (inputBits == static_cast<std::uint32_t>(LockedLoad(block, shm::InputMaskAll))) return;
    LockedStore(block, shm::InputMaskAll, static_cast<std::int32_t>(inputBits));
    for (int axis = 0; axis < std::min(AxisCount(), kPanelAxes); ++axis) {
        const auto low = static_cast<std::uint32_t>(LockedLoad(block, shm::LowLimitMask, axis));
        const auto high = static_cast<std::uint32_t>(LockedLoad(block, shm::HighLimitMask, axis));
        g_ShownLowLimit[axis] = LimitActive(low, inputBits) ? 1 : 0;
        g_ShownHighLimit[axis] = LimitActive(high, inputBits) ? 1 : 0;
        // The mark rectangles are relative to the inside of the border, where paintEvent moves its
        // origin, so the edges are added here. update() only schedules the painting, which later
        // reads the flags just set.
        update(ToQRect(LowLimitMark(axis, m_RowHeight).erase).translated(m_EdgeWidth, m_EdgeHeight));
        update(ToQRect(HighLimitMark(axis, m_RowHeight).erase).translated(m_EdgeWidth, m_EdgeHeight));
    }
}
