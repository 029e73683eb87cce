// Drawing of the colour button and the colour list.
#include "ui/panels/colour_controls.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Paints buttons and list lines in layout colours instead of the platform style's. CColorButton
// draws itself from the public fields its owner sets: the face first, then the edges, then the
// caption. CColorList stores a colour with each item, and its delegate reads it back when the row
// is painted, passing the text through ShownPrefix so that long lines cost little. ToQColor
// converts the layout's colour words for both.
constexpr int kTextIndentPx = 5;
constexpr char16_t kFirstPlainChar = u' ';
constexpr char16_t kLastPlainChar = u'~';
constexpr int kSpareChars = 8;
const QColor kDisabledCaption(95, 95, 95);

// One ring of an edge: its top and left sides in one colour, bottom and right in another.
void DrawRing(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn second, so the top right and bottom left corner pixels take this colour.
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

// Edges as the platform draws them, two rings deep: raised, sunken and the bump of a
// disabled button.
void DrawEdge(QPainter& painter, const QRect& r, const QColor& outerTopLeft, const QColor& outerBottomRight,
              const QColor& innerTopLeft, const QColor& innerBottomRight) {
    const QRect outer = r.adjusted(0, 0, -1, -1);
    DrawRing(painter, outer, outerTopLeft, outerBottomRight);
    DrawRing(painter, outer.adjusted(1, 1, -1, -1), innerTopLeft, innerBottomRight);
}

// Draws a line's text in its own colour on the window colour; a selected line looks
// like any other.
class ColourLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The view uses one painter for all its rows; without save and restore this row's pen and
        // font would carry over to the next.
        painter->save();
        painter->fillRect(option.rect, option.palette.color(QPalette::Base));
        painter->setPen(ToQColor(index.data(kLineColourRole).toUInt()));
        painter->setFont(option.font);
        const QRect textRect = option.rect.adjusted(kTextIndentPx, 0, 0, 0);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          ShownPrefix(index.data(Qt::DisplayRole).toString(), QFontMetrics(option.font),
                                    textRect.width()));
        painter->restore();
    }
};

}  // namespace

QString ShownPrefix(const QString& text, const QFontMetrics& metrics, int width) {
    // The whole text is checked before any cut, so a single tab or accented letter, even far past
    // the row's end, keeps the line whole.
    for (const QChar c : text) {
        if (c.unicode() < kFirstPlainChar || c.unicode() > kLastPlainChar) return text;
    }
    // Pairs set closer than their own widths never take back half a row, and the spare
    // characters cover what the shaper looks at past the last glyph shown.
    const int needed = std::max(width, 0) + std::max(width, 0) / 2 + metrics.maxWidth();
    int advance = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        advance += metrics.horizontalAdvance(text[i]);
        if (advance >= needed) return text.left(i + 1 + kSpareChars);
    }
    return text;
}

QColor ToQColor(std::uint32_t colour) {
    // Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is ignored.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

CColorButton::CColorButton(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
    setText(caption);
    setFocusPolicy(Qt::NoFocus);
}

QSize CColorButton::sizeHint() const { return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(12, 10); }

void CColorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, ToQColor(m_Lit != 0 ? m_LitColour : m_DarkColour));
    if (m_Style == kColourField) {
        painter.setPen(ToQColor(m_TextColour));
        // An outline drawn with a one-pixel pen reaches one pixel beyond its rectangle, so the
        // rectangle is shrunk to keep the right and bottom sides inside the widget.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        return;
    }
    // A toggle button shows the state its owner set in m_Down, not the mouse; a push button is
    // down only while it is held.
    const bool pushed = m_Style == kToggleButton ? m_Down != 0 : isDown();
    const QPalette& colours = palette();
    const QColor light = colours.color(QPalette::Light);
    const QColor mid = colours.color(QPalette::Mid);
    const QColor dark = colours.color(QPalette::Dark);
    const QColor shadow = colours.color(QPalette::Shadow);
    if (pushed) {
        DrawEdge(painter, r, mid, light, shadow, colours.color(QPalette::Button));
    } else {
        DrawEdge(painter, r, light, shadow, colours.color(QPalette::Button), dark);
    }
    QColor caption = ToQColor(m_TextColour);
    if (!isEnabled()) {
        // Goes over the edge already drawn, so a disabled button looks the same whether pushed or
        // not.
        DrawEdge(painter, r, light, dark, dark, light);
        caption = kDisabledCaption;
    }
    painter.setPen(caption);
    painter.drawText(pushed ? r.translated(1, 1) : r, Qt::AlignCenter | Qt::TextSingleLine, text());
}

CColorList::CColorList(QWidget* parent) : QListWidget(parent) {
    // The view does not take ownership of a delegate; the parent given here deletes it with the
    // list.
    setItemDelegate(new ColourLineDelegate(this));
    // Lets the view measure one row and use that height for all, so every line must stay a single
    // row in the same font.
    setUniformItemSizes(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
}

QListWidgetItem* CColorList::AddColouredLine(const QString& text, std::uint32_t colour) {
    // Constructing the item with the list as parent appends it and makes the list its owner;
    // callers must not keep the pointer past a clear.
    auto* item = new QListWidgetItem(text, this);
    item->setData(kLineColourRole, colour);
    return item;
}

void CColorList::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    if (parentWidget() != nullptr) parentWidget()->setFocus(Qt::OtherFocusReason);
}
