// The records of the button panel's elements and input lamps, the element kinds, and the
// checks a record must pass before the panel takes it.
#pragma once

#include <string>

class CSmartButton;

namespace uicore {
inline constexpr int kSliderSlots = 5;
inline constexpr int kMaxLampInput = 64;
}  // namespace uicore

// One screen element as the layout file gives it. `window` is set only in copies taken
// from a button (GetButtonInfo).
struct ButtonInfo {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string type;
    int number = 0;
    int state = 0;
    std::string firstText;
    std::string secondText;
    std::string thirdText;
    CSmartButton* window = nullptr;
    int pressKeyCode = 0;
    int releaseKeyCode = 0;
    std::string firstImage;
    std::string secondImage;
    int frameNumber = 0;

    // The kind checks; `builtSliders` says which slider slots are built already.
    bool IsValid(const bool* builtSliders = nullptr) const;
};

// One input lamp: a label box with a 16-pixel lamp strip to its right.
struct AuxInInfo {
    std::string text;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int reserved = 0;
    int colourScheme = 0;
    int input = 0;
    int frameNumber = 0;

    bool IsValid() const;
};
struct VirtualInInfo : AuxInInfo {};

void ResetButtonInfo(ButtonInfo& record);

namespace uicore {

// The element kinds; the EX forms share their plain kind.
enum class ElementKind {
    kUnknown,
    kAuxOut,
    kStateBtn,
    kVirtInBtn,
    kJogMode,
    kRapidMode,
    kSlideControl,
    kAxisControl,
    kAxisLabel,
    kFrame,
    kUserBtn,
    kShellCmdBtn,
    kMenuBtn,
    kJobCmd,
    kRptCmd,
    kKeypadOut,
};

struct ElementType {
    ElementKind kind = ElementKind::kUnknown;
    bool extended = false;  // the type word ends in EX: a second image, the pressed-image mode
};
// The kind of a type word, compared without regard to case.
ElementType ClassifyElement(const std::string& typeWord);

// The button's drawing mode: 0 plain, 1 pressed image, 2 lamp.
inline constexpr int kDrawPlain = 0;
inline constexpr int kDrawPressedImage = 1;
inline constexpr int kDrawLamp = 2;
int DrawingModeOf(const ElementType& type);

// The main-window command of a MENUBTN or JOBCMD number; 0 outside the tables.
int MenuButtonCommand(int number);
int JobCommandButtonCommand(int number);
// The command a held RPTCMD button repeats; 0 outside 1 to 6.
int RepeatButtonCommand(int number);

}  // namespace uicore
