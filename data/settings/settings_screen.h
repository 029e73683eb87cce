// Start values of the operator screen's layout and colours, its title and pictures, and
// the keypad terminal's words. Colours are 0x00BBGGRR.
//
// Zero (empty) at process start; SetDefaultSettings gives the values.
#pragma once

#include <string>

namespace app {
constexpr int kScreenRects = 5;
constexpr int kScreenColourWords = 13;
constexpr int kScreenColourKinds = 9;
constexpr int kScreenColourSwitches = 8;
constexpr int kScreenOptionWords = 5;
// The background colour that stands for the system's button-face colour, which the
// screen takes from its toolkit.
constexpr int kSystemButtonFace = -1;
}  // namespace app

struct ScreenRect {
    int left;
    int top;
    int right;
    int bottom;
};

struct ScreenLayout {
    int backgroundColour;
    int words[2];
    ScreenRect rects[app::kScreenRects];
    int wordsAfterRects[2];
    int colours[app::kScreenColourWords];
    int colourKinds[app::kScreenColourKinds];
    int colourSwitches[app::kScreenColourSwitches];
    int options[app::kScreenOptionWords];
};
extern ScreenLayout g_ScreenLayout;
extern std::string g_WindowTitle;
extern std::string g_WindowTitlePrefix;
extern std::string g_SplashPicture;
extern std::string g_BackgroundPicture;
extern int g_KeypadTerminalWords[2];

// Puts every value of this header back to zero (texts empty).
void ResetScreenSettings();
