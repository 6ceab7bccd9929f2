// The legacy interaction builtins (function_legacy.cpp) and the settings
// they keep.
#pragma once
#include <cstdint>
#include <string>

#include "runner/code/builtins.h"

// Defaults describe a bordered 640 by 480 window that is not fullscreen. The F_SplashSet builtins
// declared below are separate calls, so settings have to persist between them in one shared
// object.
struct SplashSettings {
    // Kept beside the text so that a caption set to empty text can be told from no caption at all.
    bool hasCaption = false;
    std::string caption;
    bool fullscreen = false;
    int32_t width = 640, height = 480;
    bool adapt = true;
    bool border = true;
    bool top = true;
    int32_t colour = 0;
    bool main = true;
    double scale = -1;
    bool cursor = true;
    bool interrupt = true;
    bool stopKey = true;
    bool stopMouse = true;
};
// Only declared here: one source file must define it, and every includer then shares that single
// object.
extern SplashSettings g_Splash;

// Kept for the high-score window, which this platform does not show.
struct HighScoreDisplay {
    int32_t background = 0;
    bool border = false;
    // The empty braces set all three entries to 0.
    int32_t colours[3] = {};
    std::string fontName;
    int32_t fontSize = 0;
};
// Shared in the same way as g_Splash, with a single definition elsewhere.
extern HighScoreDisplay g_HighScoreDisplay;
const char* HighScore_Caption();
const char* HighScore_Hint();

// The media back ends: nothing is shown on this platform; they succeed.
bool Media_ShowImage(const char* file, int32_t delay);
bool Media_ShowText(const char* file, int32_t delay);

// Gives each builtin the same signature, so a change to the calling convention is made in one
// place. The macro supplies the closing semicolon, which is why the uses below have none, and it
// is undefined after the list to keep its name away from includers.
#define LEGACY_BUILTIN(name) void name(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
LEGACY_BUILTIN(F_SplashSetCaption)
LEGACY_BUILTIN(F_SplashSetFullscreen)
LEGACY_BUILTIN(F_SplashSetBorder)
LEGACY_BUILTIN(F_SplashSetSize)
LEGACY_BUILTIN(F_SplashSetAdapt)
LEGACY_BUILTIN(F_SplashSetTop)
LEGACY_BUILTIN(F_SplashSetColor)
LEGACY_BUILTIN(F_SplashSetMain)
LEGACY_BUILTIN(F_SplashSetScale)
LEGACY_BUILTIN(F_SplashSetCursor)
LEGACY_BUILTIN(F_SplashSetInterrupt)
LEGACY_BUILTIN(F_SplashSetStopKey)
LEGACY_BUILTIN(F_SplashSetStopMouse)
LEGACY_BUILTIN(F_SplashShowVideo)
LEGACY_BUILTIN(F_SplashShowImage)
LEGACY_BUILTIN(F_SplashShowText)
LEGACY_BUILTIN(F_ShowImage)
LEGACY_BUILTIN(F_ShowVideo)
LEGACY_BUILTIN(F_ShowText)
LEGACY_BUILTIN(F_HighscoreShow)
LEGACY_BUILTIN(F_HighscoreSetBackground)
LEGACY_BUILTIN(F_HighscoreSetBorder)
LEGACY_BUILTIN(F_HighscoreSetFont)
LEGACY_BUILTIN(F_HighscoreSetStrings)
LEGACY_BUILTIN(F_HighscoreSetColors)
LEGACY_BUILTIN(F_HighscoreShowExt)
LEGACY_BUILTIN(F_HighscoreClear)
LEGACY_BUILTIN(F_HighscoreAdd)
LEGACY_BUILTIN(F_HighscoreAddCurrent)
LEGACY_BUILTIN(F_HighscoreValue)
LEGACY_BUILTIN(F_HighscoreName)
LEGACY_BUILTIN(F_DrawHighscore)
LEGACY_BUILTIN(F_Silent)
#undef LEGACY_BUILTIN

// Stubs that write their line to the debug console.
extern const BuiltinFn F_ShowInfo, F_LoadInfo, F_MessageBackground, F_MessageButton, F_MessageTextFont,
    F_MessageButtonFont, F_MessageInputFont, F_MessageAlpha, F_MessageMouseColor, F_MessageInputColor,
    F_MessagePosition, F_MessageSize, F_MessageCaption, F_ShowMenu, F_ShowMenuPos, F_GetColor;
