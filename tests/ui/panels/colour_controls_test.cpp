// The colour button and the colour list drawn offscreen: faces, frames, captions, the
// pushed look, and lines in their own colours that never show a selection or keep the
// focus.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "ui/qt_test_app.h"
#include "ui/panels/colour_controls.h"

namespace uitest {
namespace {

// Draws the controls into images and checks single pixels, pixel counts and the boxes around
// coloured text. The button tests change the public fields of one CColorButton and draw it again
// after each change, while the list test compares whole pictures taken before and after a click.
// The last test checks ShownPrefix by drawing the cut and the full line the same way and requiring
// equal images. Text that is counted or boxed by colour is drawn without antialiasing, because the
// helpers match colours exactly.
constexpr std::uint32_t kGreen = 0x00C000;  // 0x00BBGGRR
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kDarkRed = 0x000080;

// Blended pixels do not count: a pixel has to match in red, green and blue; alpha is ignored.
int CountPixels(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb()) ++count;
        }
    }
    return count;
}

// The bounding box of the pixels of `colour`.
QRect PixelsOf(const QImage& image, const QColor& colour) {
    // Starts empty and grows by one pixel at a time, so an empty result means that the colour does
    // not occur.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb()) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

class ColourButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        button_.resize(80, 30);
        // Captions in whole pixels of their colour, so they can be counted.
        QFont plain = button_.font();
        plain.setStyleStrategy(QFont::NoAntialias);
        button_.setFont(plain);
        button_.m_LitColour = kGreen;
        button_.m_DarkColour = kDarkRed;
        button_.m_TextColour = kBlue;
        // Lit, so the face has the lit colour until a test clears the flag.
        button_.m_Lit = 1;
        button_.show();
    }
    QImage Draw() { return button_.grab().toImage(); }

    // Members are built in this order and destroyed in reverse: the application guard has to exist
    // before the button, which is a widget, and outlive it. Creating the application in SetUp
    // alone would be too late.
    QtTestAppGuard app_;
    CColorButton button_{"Go"};
};

TEST_F(ColourButtonTest, AColourFieldHasItsFaceAndAFrameButNoCaption) {
    button_.m_Style = CColorButton::kColourField;
    const QImage image = Draw();
    EXPECT_EQ(image.pixelColor(40, 15), ToQColor(kGreen));
    EXPECT_EQ(image.pixelColor(0, 0), ToQColor(kBlue));
    EXPECT_EQ(image.pixelColor(79, 29), ToQColor(kBlue));
    // The top and bottom rows are 80 pixels each and the two sides 30 - 2 = 28 each, as the
    // corners are already counted: 216 in all. One pixel of caption would raise the number.
    EXPECT_EQ(CountPixels(image, ToQColor(kBlue)), 2 * 80 + 2 * 28) << "the frame only: no caption";
    button_.m_Lit = 0;
    EXPECT_EQ(Draw().pixelColor(40, 15), ToQColor(kDarkRed)) << "the dark face while not lit";
}

TEST_F(ColourButtonTest, ADisabledPushButtonHasADarkGreyCaption) {
    button_.m_Style = CColorButton::kPushButton;
    EXPECT_GT(CountPixels(Draw(), ToQColor(kBlue)), 0) << "caption in the text colour";
    button_.setEnabled(false);
    const QImage image = Draw();
    // No pixel of the normal text colour may remain; the next check then shows that the caption
    // was greyed and not left out.
    EXPECT_EQ(CountPixels(image, ToQColor(kBlue)), 0);
    EXPECT_GT(CountPixels(image, QColor(95, 95, 95)), 0);
}

TEST_F(ColourButtonTest, ADownToggleIsDrawnPushedAndAClickLeavesItsFlagsToTheOwner) {
    button_.m_Style = CColorButton::kToggleButton;
    // Taken before m_Down is set, as the reference for the shift.
    const QRect up = PixelsOf(Draw(), ToQColor(kBlue));
    button_.m_Down = 1;
    const QRect down = PixelsOf(Draw(), ToQColor(kBlue));
    ASSERT_FALSE(up.isEmpty());
    EXPECT_EQ(down, up.translated(1, 1)) << "the caption moves one pixel right and down";
    QSignalSpy clicks(&button_, &QAbstractButton::clicked);
    // The button only reports the click. Both flags and the drawn position stay as they were, so
    // whoever owns the button must change them.
    QTest::mouseClick(&button_, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(clicks.count(), 1) << "the owner hears the click";
    EXPECT_EQ(button_.m_Down, 1);
    EXPECT_EQ(button_.m_Lit, 1);
    EXPECT_EQ(PixelsOf(Draw(), ToQColor(kBlue)), down);
}

TEST(ColourListTest, LinesInTheirColoursWithoutSelectionOrFocus) {
    QtTestApp();
    QWidget parent;
    parent.resize(300, 200);
    auto* edit = new QLineEdit(&parent);
    edit->setGeometry(0, 0, 300, 20);
    // Focus given to the parent goes on to the edit field, which is how the last check can tell
    // that the list passed it up.
    parent.setFocusProxy(edit);
    auto* list = new CColorList(&parent);
    list->setGeometry(0, 30, 300, 170);
    QFont plain = list->font();
    plain.setStyleStrategy(QFont::NoAntialias);
    list->setFont(plain);
    list->AddColouredLine("BLACK LINE", 0);
    // With red in the lowest byte, 255 is pure red.
    list->AddColouredLine("RED LINE", 255);
    parent.show();
    // A widget reports focus only inside the active window, so without this the focus checks would
    // mean nothing.
    QApplication::setActiveWindow(&parent);
    const QImage before = list->grab().toImage();
    const QRect black = PixelsOf(before, QColor(0, 0, 0));
    const QRect red = PixelsOf(before, QColor(255, 0, 0));
    ASSERT_FALSE(red.isEmpty());
    EXPECT_LT(black.top(), red.top()) << "the second line below the first";
    EXPECT_GE(red.left(), 5) << "text 5 pixels in";
    // The row's rectangle is in viewport coordinates, so the click goes to the viewport and not to
    // the list itself.
    const QRect secondLine = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, secondLine.center());
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->grab().toImage(), before) << "a selected line looks like any other";
    EXPECT_FALSE(list->hasFocus());
    EXPECT_TRUE(edit->hasFocus()) << "the focus went to the parent, which hands it on";
}

// A row's text drawn as the list draws it, into a strip of the row's size.
QImage DrawRowText(const QString& text, const QFont& font, int width) {
    // The strip is exactly as wide as the row, so text beyond its right edge leaves no pixels.
    QImage image(width, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, width, 24), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    return image;
}

TEST(ShownPrefixTest, ALongLineCutPastItsRowDrawsTheSamePixels) {
    QtTestApp();
    struct Case {
        QString text;
        bool cut;  // at a row 300 pixels wide
    };
    // Letter pairs that kern and letters that may join: a cut that disturbed the spacing of what
    // remains would move pixels.
    const QString kerned = QString("AVAWATAYToTaVaWaLTLVfiflffi").repeated(10);
    // The flag says whether the line is shortened at 300 pixels. The three long lines with
    // characters outside ASCII are expected back whole, however far they run past the row.
    const Case cases[] = {
        {QString(259, 'X'), true},
        {kerned, true},
        {QString("Error - Syntax - Command or File Not Found: ").repeated(6), true},
        {QString(259, '.'), true},
        {QString("short line"), false},
        {QString("Datei ") + QString::fromUtf8("\xC3\xBC") + QString(250, 'X'), false},
        {QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D ") + QString(250, 'X'), false},
        {QString(250, 'X') + QString::fromUtf8("\xD7\xA9"), false},
    };
    QFont bold = QApplication::font();
    bold.setBold(true);
    QFont italic = QApplication::font();
    italic.setItalic(true);
    italic.setPointSize(14);
    for (const QFont& font : {QApplication::font(), bold, italic}) {
        const QFontMetrics metrics(font);
        for (const Case& c : cases) {
            // Only width 300 has a known answer for the cut. At 41 the pixels alone are compared,
            // and at 0 there is no image, so only the prefix property is checked.
            for (int width : {300, 41, 0}) {
                SCOPED_TRACE(c.text.left(20).toStdString() + " at " + std::to_string(width));
                const QString prefix = ShownPrefix(c.text, metrics, width);
                EXPECT_TRUE(c.text.startsWith(prefix));
                if (width == 300) {
                    EXPECT_EQ(prefix.size() < c.text.size(), c.cut);
                }
                if (width > 0) {
                    EXPECT_EQ(DrawRowText(prefix, font, width), DrawRowText(c.text, font, width));
                }
            }
        }
    }
}

}  // namespace
}  // namespace uitest
