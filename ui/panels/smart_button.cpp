// The bitmap button: its images, its drawing in the three modes and its mouse messages.
#include "ui/panels/smart_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "data/settings/settings_folders.h"
#include "data/settings/settings_screen.h"
#include "motion/display/view_messages.h"
#include "platform/files.h"
#include "ui/panels/button_edges.h"

namespace {

// Draws a push button from bitmaps and turns mouse events into panel messages. Setup stores the
// definition and loads both images here, giving a null image for an empty name, an unset bitmap
// folder or a failed load. paintEvent then picks an image by mode and pressed or lit state, and
// falls back to a plain face when the picked image is null. The mouse handlers only notify the
// panel, and GetButtonInfo copies the stored definition out again.
QImage LoadImage(const std::string& name) {
    if (name.empty() || g_BitmapFolder.empty()) return {};
    QImage image;
    const std::string path = platform::ResolvePath(platform::JoinPath(g_BitmapFolder, name));
    if (!image.load(QString::fromStdString(path))) return {};
    return image;
}

}  // namespace

CSmartButton::CSmartButton(const QString& caption, QWidget* parent, Notify notify)
    : QAbstractButton(parent), m_Notify(std::move(notify)) {
    setText(caption);
    setFocusPolicy(Qt::NoFocus);
}

void CSmartButton::Setup(const std::string& type, const std::string& second, const std::string& third,
                         int number, int state, const std::string& firstImage, const std::string& secondImage,
                         int mode) {
    m_Type = type;
    m_SecondText = second;
    m_ThirdText = third;
    m_Number = number;
    m_State = state;
    m_FirstImageName = firstImage;
    m_SecondImageName = secondImage;
    m_Mode = mode;
    m_First = LoadImage(firstImage);
    // With no second name both states share the first image. A second name that fails to load
    // leaves m_Second null instead, so that state is painted as a plain face.
    m_Second = m_First;
    if (!secondImage.empty() && !g_BitmapFolder.empty()) m_Second = LoadImage(secondImage);
}

void CSmartButton::SetKeyCodes(int press, int release) {
    m_PressKey = press;
    m_ReleaseKey = release;
}

void CSmartButton::SetButtonInfo(const ButtonInfo& record) {
    m_Type = record.type;
    m_SecondText = record.secondText;
    m_ThirdText = record.thirdText;
    m_Number = record.number;
    m_State = record.state;
    // The record's image names are not taken over here, although GetButtonInfo writes them, so the
    // loaded bitmaps stay valid for the names held.
    SetKeyCodes(record.pressKeyCode, record.releaseKeyCode);
}

void CSmartButton::paintEvent(QPaintEvent*) {
    ++m_PaintCount;
    QPainter painter(this);
    const QRect area = rect();
    // In lamp mode the edge follows the lamp, not the mouse: a lit lamp looks pressed even when
    // nobody holds the button.
    const bool down = m_Mode == uicore::kDrawLamp ? m_Lit != 0 : isDown();
    const QImage* image = &m_First;
    if (m_Mode == uicore::kDrawPressedImage) image = isDown() ? &m_First : &m_Second;
    if (m_Mode == uicore::kDrawLamp) image = m_Lit != 0 ? &m_First : &m_Second;
    const bool borders = g_ScreenLayout.colours[2] != 0;
    if (!image->isNull()) {
        // Centres the image unscaled; a larger one gets a negative offset and loses both sides. An
        // image 60 wide on a button 40 wide gives left = -10 and a source width of 50, so its
        // columns 10 to 49 are seen.
        const int left = image->width() != area.width() ? (area.width() - image->width()) / 2 : 0;
        const int top = image->height() != area.height() ? (area.height() - image->height()) / 2 : 0;
        const QRect source(0, 0, area.width() - left, area.height() - top);
        painter.drawImage(QRect(left, top, source.width(), source.height()), *image, source);
        if (borders) ui::DrawEdge(painter, area, down);
        return;
    }
    painter.fillRect(area, ui::LayoutMainColour(palette()));
    QRect face = area;
    if (borders) {
        ui::DrawEdge(painter, area, down);
        if (down) face.translate(1, 1);
    }
    // An arrow replaces the caption. It shifts by one pixel with the mouse even when borders are
    // off, whereas the caption's face shifts only with borders on.
    if (m_Arrow != 0) {
        const QPoint centre = area.center() + (isDown() ? QPoint(1, 1) : QPoint(0, 0));
        ui::DrawArrow(painter, centre, m_Arrow == 133);
        return;
    }
    painter.setPen(ui::ToLayoutColour(static_cast<std::uint32_t>(g_ScreenLayout.colours[1])));
    painter.drawText(face, Qt::AlignCenter | Qt::TextSingleLine, text());
}

void CSmartButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_Held = true;
        if (m_Notify) m_Notify(view::UM_BTN_PRESS, this);
    }
    QAbstractButton::mousePressEvent(event);
}

void CSmartButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_Held) {
        // m_Held ties each release message to an earlier left press on this button. Release is
        // sent before click, and letting go outside the button sends release alone.
        m_Held = false;
        const bool inside = rect().contains(event->position().toPoint());
        if (m_Notify) m_Notify(view::UM_BTN_RELEASE, this);
        if (inside && m_Notify) m_Notify(view::UM_BTN_CLICK, this);
    }
    QAbstractButton::mouseReleaseEvent(event);
}

// No focus mark: the focus is never kept.
void CSmartButton::focusInEvent(QFocusEvent*) {}

void GetButtonInfo(CSmartButton& button, ButtonInfo& record) {
    record.type = button.Type();
    record.secondText = button.SecondText();
    record.thirdText = button.ThirdText();
    record.number = button.Number();
    record.state = button.State();
    record.pressKeyCode = button.PressKeyCode();
    record.releaseKeyCode = button.ReleaseKeyCode();
    record.firstImage = button.FirstImageName();
    record.secondImage = button.SecondImageName();
    record.window = &button;
}
