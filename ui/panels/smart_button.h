// The button of every clickable screen element: owner drawn from one of two bitmaps, or
// as a flat face with a caption or an arrow, showing a lamp state; it tells its panel
// about presses, releases and clicks and acts on nothing itself.
#pragma once

#include <QAbstractButton>
#include <QImage>

#include <functional>
#include <string>

#include "ui/core/panels/screen_elements.h"

class CSmartButton : public QAbstractButton {
    Q_OBJECT
public:
    // The panel's side: the message (UM_BTN_PRESS, UM_BTN_RELEASE, UM_BTN_CLICK) and this
    // button, handled before the call returns.
    using Notify = std::function<void(std::uint32_t message, CSmartButton* button)>;

    CSmartButton(const QString& caption, QWidget* parent, Notify notify);

    // Stores the definition and loads the images from the bitmap folder (joined with each
    // name; the current folder is not changed). A missing image leaves its bitmap null.
    void Setup(const std::string& type, const std::string& second, const std::string& third, int number,
               int state, const std::string& firstImage, const std::string& secondImage, int mode);
    void SetKeyCodes(int press, int release);
    // Type, texts, number, state and key codes from a record; caption, images and mode stay.
    void SetButtonInfo(const ButtonInfo& record);
    // An axis button without image or caption: an arrow down (direction 0) or up.
    void SetArrowIcon(int direction) { m_Arrow = direction == 0 ? 132 : 133; }
    int ArrowIcon() const { return m_Arrow; }

    int Lit() const { return m_Lit; }
    void SetLit(int lit) { m_Lit = lit; }
    int Mode() const { return m_Mode; }
    const std::string& Type() const { return m_Type; }
    const std::string& SecondText() const { return m_SecondText; }
    const std::string& ThirdText() const { return m_ThirdText; }
    int Number() const { return m_Number; }
    int State() const { return m_State; }
    void SetState(int state) { m_State = state; }
    int PressKeyCode() const { return m_PressKey; }
    int ReleaseKeyCode() const { return m_ReleaseKey; }
    const std::string& FirstImageName() const { return m_FirstImageName; }
    const std::string& SecondImageName() const { return m_SecondImageName; }
    bool HasFirstBitmap() const { return !m_First.isNull(); }
    bool HasSecondBitmap() const { return !m_Second.isNull(); }
    // How often the button painted itself; a refresh that changes nothing adds none.
    int PaintCount() const { return m_PaintCount; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    Notify m_Notify;
    QImage m_First;
    QImage m_Second;
    int m_Lit = 0;
    int m_ReleaseKey = 0;
    int m_PressKey = 0;
    std::string m_Type;
    std::string m_SecondText;
    std::string m_ThirdText;
    int m_Number = 0;
    int m_State = 0;
    int m_Mode = 0;
    std::string m_FirstImageName;
    std::string m_SecondImageName;
    int m_Arrow = 0;
    bool m_Held = false;
    int m_PaintCount = 0;
};

// A record from a button: its definition and window = the button; position, size,
// caption and frame number are left as they are.
void GetButtonInfo(CSmartButton& button, ButtonInfo& record);
