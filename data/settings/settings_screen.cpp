// Screen start values: definition and reset.
#include "data/settings/settings_screen.h"

#include "data/settings/settings_zero.h"

// Stores the screen's layout, title and picture names; the reset zeroes the plain data and empties
// the texts.
ScreenLayout g_ScreenLayout;
std::string g_WindowTitle;
std::string g_WindowTitlePrefix;
std::string g_SplashPicture;
std::string g_BackgroundPicture;
int g_KeypadTerminalWords[2];

void ResetScreenSettings() {
    // A zeroed background colour is black; the system's button-face colour needs -1.
    ZeroSettings(g_ScreenLayout, g_KeypadTerminalWords);
    // Strings manage their own memory, so they are emptied through clear and not zeroed as raw
    // data.
    for (std::string* text :
         {&g_WindowTitle, &g_WindowTitlePrefix, &g_SplashPicture, &g_BackgroundPicture}) {
        text->clear();
    }
}
