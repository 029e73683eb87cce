// Two owner-drawn controls in the screen layout's colours: a button drawn in given
// colours (a colour field, a push button or a toggle button) and a list that draws each
// line in its own colour. Neither shows a keyboard focus: keys belong to the command line.
#pragma once

#include <QAbstractButton>
#include <QListWidget>

#include <cstdint>

// Colours are 0x00BBGGRR, as the layout file and the message table give them.
QColor ToQColor(std::uint32_t colour);

class CColorButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Style : int { kColourField = 0, kPushButton = 1, kToggleButton = 2 };

    explicit CColorButton(const QString& caption = {}, QWidget* parent = nullptr);

    // Set by the owner; the button never changes them itself. Redraw with update().
    std::uint32_t m_LitColour = 0;
    std::uint32_t m_TextColour = 0;
    std::uint32_t m_DarkColour = 0;
    int m_Style = kPushButton;
    int m_Lit = 0;
    int m_Down = 0;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Item data role that holds a line's 0x00BBGGRR colour.
inline constexpr int kLineColourRole = Qt::UserRole;

// The start of a one-line text that is sure to fill `width` pixels in `metrics`' font, or
// the whole text when it is shorter or not plain printable ASCII. Shaping and drawing the
// glyphs of a long line that fall outside its row is most of what a row costs; cut well
// past the row's end, plain ASCII draws the same pixels (nothing in it reorders or joins
// glyphs across the cut), and any other text is drawn whole.
QString ShownPrefix(const QString& text, const QFontMetrics& metrics, int width);

class CColorList : public QListWidget {
    Q_OBJECT
public:
    explicit CColorList(QWidget* parent = nullptr);

    // Appends a line drawn in `colour`.
    QListWidgetItem* AddColouredLine(const QString& text, std::uint32_t colour);

protected:
    // The list never keeps the focus: it goes to the parent at once.
    void focusInEvent(QFocusEvent* event) override;
};
