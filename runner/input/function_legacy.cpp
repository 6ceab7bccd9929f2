// The interaction builtins left over from older runners: splash and media
// settings, the high-score table, the message-window settings, menus, the
// colour picker, and pins and browser input that this platform lacks.
#include <cstdio>

#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/core/io.h"
#include "runner/input/legacy_builtins.h"
#include "runner/code/builtin_result.h"
#include "runner/object/action_services.h"
#include "runner/library/game_variables.h"
#include "runner/run/highscore.h"
#include "runner/text/text.h"

// Keeps the settings that splash, high-score and message-window scripts make, and answers the
// builtins of those families. The plain setters only store into g_Splash or g_HighScoreDisplay,
// which this file writes and does not read back. The showing builtins store their settings first,
// then call a Media_ function or HighScore_Show, and finish with IO_Clear so that input from the
// meantime is dropped. Message-window settings, menus and the colour picker are instances of one
// template that prints a line to the debug console. Function_Interaction_Register gives the
// handlers their script names.
SplashSettings g_Splash;
HighScoreDisplay g_HighScoreDisplay;

namespace {

// The caption and the hint live outside HighScoreDisplay and are read through HighScore_Caption
// and HighScore_Hint. These texts hold until highscore_set_strings replaces them.
std::string g_HighScoreCaption = "Top Ten Players";
std::string g_HighScoreHint = "press <Escape> to close";

void Fail(const char* message) { Error_Report(message, false); }

}  // namespace

// A false return is what makes the callers report their file-not-found text. These three ignore
// their arguments and return true, so a missing file raises no error.
bool Media_ShowVideo(const char*, bool) { return true; }
bool Media_ShowImage(const char*, int32_t) { return true; }
bool Media_ShowText(const char*, int32_t) { return true; }

void draw_highscore(float x1, float y1, float x2, float y2)
{
    // Fractions are cut towards zero, so the layout below works in whole pixels.
    const int32_t left = int32_t(x1), top = int32_t(y1), right = int32_t(x2), bottom = int32_t(y2);
    // The height is split into ten equal rows whatever the font size, and the division drops the
    // remainder: from 100 to 305 a row is 20, the rows start at 100 to 280 and the last 5 pixels
    // stay empty. A height under 10 gives rows of 0, all drawn on one line.
    const int32_t row = (bottom - top) / 10;
    int32_t y = top;
    for (int32_t i = 1; i <= 10; ++i, y += row) {
        Text_Draw(float(left), float(y), HighScore_GetName(i), -1, -1);
        // Room for any 32-bit value: the longest, -2147483648, takes 11 characters and the
        // terminator.
        char score[16];
        std::snprintf(score, sizeof score, "%d", HighScore_GetValue(i));
        // Aligns the score to the right edge by starting it its own width to the left: with right
        // at 300 and a text 40 wide it starts at 260.
        Text_Draw(float(left + (right - left) - Text_Width(score, -1, -1)), float(y), score, -1, -1);
    }
}

// The pointer leads into the string itself, so it is good only until the next
// highscore_set_strings; callers should fetch it afresh and not keep it.
const char* HighScore_Caption() { return g_HighScoreCaption.c_str(); }
const char* HighScore_Hint() { return g_HighScoreHint.c_str(); }

// Gives a handler the signature that BuiltinFn needs. Only result and args have names, so the
// bodies cannot reach the instances or the argument count.
#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t, Value* args)
// Keeps the compiler quiet about parameters a handler leaves alone. The casts have no effect, so a
// handler may use it and still read args.
#define UNUSED_ARGS (void)result, (void)args

BUILTIN(F_SplashSetCaption)
{
    UNUSED_ARGS;
    const char* text = Arg_GetString(args, 0);
    // A null text becomes an empty one, because assigning a null pointer to a std::string is
    // undefined. The same guard stands wherever a script's string is stored below.
    g_Splash.caption = text ? text : "";
    // Tells a caption set to empty text apart from one that was never set.
    g_Splash.hasCaption = true;
}
BUILTIN(F_SplashSetFullscreen) { UNUSED_ARGS; g_Splash.fullscreen = Arg_GetBool(args, 0); }
BUILTIN(F_SplashSetBorder) { UNUSED_ARGS; g_Splash.border = Arg_GetBool(args, 0); }
BUILTIN(F_SplashSetSize)
{
    UNUSED_ARGS;
    g_Splash.width = Arg_GetInt32(args, 0);
    g_Splash.height = Arg_GetInt32(args, 1);
}
BUILTIN(F_SplashSetAdapt) { UNUSED_ARGS; g_Splash.adapt = Arg_GetBool(args, 0); }
BUILTIN(F_SplashSetTop) { UNUSED_ARGS; g_Splash.top = Arg_GetBool(args, 0); }
BUILTIN(F_SplashSetColor) { UNUSED_ARGS; g_Splash.colour = Arg_GetInt32(args, 0); }
BUILTIN(F_SplashSetMain) { UNUSED_ARGS; g_Splash.main = Arg_GetBool(args, 0); }
BUILTIN(F_SplashSetScale) { UNUSED_ARGS; g_Splash.scale = Arg_GetReal(args, 0); }
BUILTIN(F_SplashSetCursor) { UNUSED_ARGS; g_Splash.cursor = Arg_GetBool(args, 0); }
BUILTIN(F_SplashSetInterrupt) { UNUSED_ARGS; g_Splash.interrupt = Arg_GetBool(args, 0); }
BUILTIN(F_SplashSetStopKey) { UNUSED_ARGS; g_Splash.stopKey = Arg_GetBool(args, 0); }
BUILTIN(F_SplashSetStopMouse) { UNUSED_ARGS; g_Splash.stopMouse = Arg_GetBool(args, 0); }

namespace {
constexpr const char* kNoVideo = "Video file not found (or name too long).";
constexpr const char* kNoImage = "Image file not found.";
constexpr const char* kNoText = "Text file not found.";

// show_image, show_video and show_text: argument 1 is full screen.
void TakeFullscreen(Value* args)
{
    // Sets both flags from one argument, so main is the opposite of fullscreen here, while
    // splash_set_fullscreen and splash_set_main change them separately. The values stay in
    // g_Splash after the call.
    const bool full = Arg_GetBool(args, 1);
    g_Splash.fullscreen = full;
    g_Splash.main = !full;
}
}  // namespace

BUILTIN(F_SplashShowVideo)
{
    UNUSED_ARGS;
    if (!Media_ShowVideo(Arg_GetString(args, 0), Arg_GetBool(args, 1))) Fail(kNoVideo);
    // Runs after a failure as well as after a success.
    IO_Clear();
}
BUILTIN(F_SplashShowImage)
{
    UNUSED_ARGS;
    if (!Media_ShowImage(Arg_GetString(args, 0), Arg_GetInt32(args, 1))) Fail(kNoImage);
    IO_Clear();
}
BUILTIN(F_SplashShowText)
{
    UNUSED_ARGS;
    if (!Media_ShowText(Arg_GetString(args, 0), Arg_GetInt32(args, 1))) Fail(kNoText);
    IO_Clear();
}
BUILTIN(F_ShowImage)
{
    UNUSED_ARGS;
    const char* name = Arg_GetString(args, 0);
    // The settings must be stored before the Media_ call, which gets only the name and one number
    // and would have to take the rest from g_Splash.
    TakeFullscreen(args);
    if (!Media_ShowImage(name, Arg_GetInt32(args, 2))) Fail(kNoImage);
    IO_Clear();
}
BUILTIN(F_ShowVideo)
{
    UNUSED_ARGS;
    const char* name = Arg_GetString(args, 0);
    TakeFullscreen(args);
    if (!Media_ShowVideo(name, Arg_GetBool(args, 2))) Fail(kNoVideo);
    IO_Clear();
}
BUILTIN(F_ShowText)
{
    UNUSED_ARGS;
    const char* name = Arg_GetString(args, 0);
    TakeFullscreen(args);
    // Replaces whatever splash_set_color stored, and stays in force afterwards.
    g_Splash.colour = Arg_GetInt32(args, 2);
    if (!Media_ShowText(name, Arg_GetInt32(args, 3))) Fail(kNoText);
    IO_Clear();
}

BUILTIN(F_HighscoreShow)
{
    UNUSED_ARGS;
    HighScore_Show();
    // Clearing comes after the call, so that it drops input made while the table was up; clearing
    // first would leave that input for the game.
    IO_Clear();
}
BUILTIN(F_HighscoreSetBackground) { UNUSED_ARGS; g_HighScoreDisplay.background = Arg_GetInt32(args, 0); }
BUILTIN(F_HighscoreSetBorder) { UNUSED_ARGS; g_HighScoreDisplay.border = Arg_GetBool(args, 0); }
BUILTIN(F_HighscoreSetFont)
{
    UNUSED_ARGS;
    const char* name = Arg_GetString(args, 0);
    g_HighScoreDisplay.fontName = name ? name : "";
    g_HighScoreDisplay.fontSize = Arg_GetInt32(args, 1);
}
BUILTIN(F_HighscoreSetStrings)
{
    UNUSED_ARGS;
    const char* caption = Arg_GetString(args, 0);
    const char* nobody = Arg_GetString(args, 1);
    const char* hint = Arg_GetString(args, 2);
    g_HighScoreCaption = caption ? caption : "";
    // The middle string goes to the high-score table as its default name, while the other two are
    // kept in this file.
    HighScore_SetDefaultName(nobody ? nobody : "");
    g_HighScoreHint = hint ? hint : "";
}
BUILTIN(F_HighscoreSetColors)
{
    UNUSED_ARGS;
    for (int k = 0; k < 3; ++k) g_HighScoreDisplay.colours[k] = Arg_GetInt32(args, k);
}
BUILTIN(F_HighscoreShowExt)
{
    UNUSED_ARGS;
    // Writes the same fields as the highscore_set_ builtins and does not put the old values back,
    // so a later highscore_show sees them too.
    g_HighScoreDisplay.background = Arg_GetInt32(args, 1);
    g_HighScoreDisplay.border = Arg_GetBool(args, 2);
    // Only entries 1 and 2 are set; entry 0 keeps what highscore_set_colors or the default gave
    // it.
    g_HighScoreDisplay.colours[1] = Arg_GetInt32(args, 3);
    g_HighScoreDisplay.colours[2] = Arg_GetInt32(args, 4);
    const char* font = Arg_GetString(args, 5);
    g_HighScoreDisplay.fontName = font ? font : "";
    g_HighScoreDisplay.fontSize = Arg_GetInt32(args, 6);
    HighScore_Show();
    IO_Clear();
}
BUILTIN(F_HighscoreClear) { UNUSED_ARGS; HighScore_Clear(); }
BUILTIN(F_HighscoreAdd)
{
    UNUSED_ARGS;
    const char* name = Arg_GetString(args, 0);
    HighScore_Add(name ? name : "", Arg_GetInt32(args, 1));
}
BUILTIN(F_HighscoreAddCurrent)
{
    UNUSED_ARGS;
    // Enters the running score under a fixed name, without asking the player for one.
    HighScore_Add("DEFAULT", Run_Score);
    IO_Clear();
}
BUILTIN(F_HighscoreValue)
{
    const int32_t i = Arg_GetInt32(args, 0);
    // Places run from 1 to 10. Anything else answers 0 without touching the table.
    Result_SetReal(result, i >= 1 && i <= 10 ? HighScore_GetValue(i) : 0);
}
BUILTIN(F_HighscoreName)
{
    const int32_t i = Arg_GetInt32(args, 0);
    // Two guards: a place outside 1 to 10 is never looked up, and a null name for a valid place
    // becomes empty text below.
    const char* name = i >= 1 && i <= 10 ? HighScore_GetName(i) : "";
    Result_SetText(result, name ? name : "");
}
BUILTIN(F_DrawHighscore)
{
    UNUSED_ARGS;
    draw_highscore(float(Arg_GetInt32(args, 0)), float(Arg_GetInt32(args, 1)), float(Arg_GetInt32(args, 2)),
                   float(Arg_GetInt32(args, 3)));
}

namespace {
// Line is the address of a pointer, because a string literal cannot itself be a template argument.
// Result is the real to answer with, and a negative one leaves the script's result untouched.
// Clears says whether to finish with IO_Clear.
template <const char* const* Line, int Result, bool Clears>
void Stub(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    // The text is passed as data for %s, so a percent sign in it would not be taken as a format.
    g_DebugConsole->Output("%s", *Line);
    if (Result >= 0) Result_SetReal(result, Result);
    if (Clears) IO_Clear();
}
}  // namespace

// Makes each text a named constant with static storage, which is what allows its address to be
// used as a template argument.
#define STUB_LINE(id, text) constexpr const char* id = text;
STUB_LINE(kShowInfo, "show_info(str) not supported\n")
STUB_LINE(kLoadInfo, "load_info(str) not supported\n")
STUB_LINE(kMessageBackground, "message_background(back) not impleneted\n")
STUB_LINE(kMessageButton, "message_button(spr) not impleneted\n")
STUB_LINE(kMessageTextFont, "message_text_font(name,size,color,style) not impleneted\n")
STUB_LINE(kMessageButtonFont, "message_button_font(name,size,color,style) not impleneted\n")
STUB_LINE(kMessageInputFont, "message_input_font(name,size,color,style) not impleneted\n")
STUB_LINE(kMessageAlpha, "message_alpha(alpha) not impleneted\n")
STUB_LINE(kMessageMouseColor, "message_mouse_color(col) not impleneted\n")
STUB_LINE(kMessageInputColor, "message_input_color(col) not impleneted\n")
STUB_LINE(kMessagePosition, "message_position(x,y) not impleneted\n")
STUB_LINE(kMessageSize, "message_size(w,h)not impleneted\n")
STUB_LINE(kMessageCaption, "message_caption(show,str) not impleneted\n")
STUB_LINE(kShowMenu, "show_menu(str,default) not implemented.\n")
STUB_LINE(kShowMenuPos, "show_menu_pos(X,Y,str,default) not implemented.\n")
STUB_LINE(kGetColor, "get_color(def) is not implemented\n")

BuiltinFn const F_ShowInfo = Stub<&kShowInfo, -1, true>;
// Prints its line, answers 0 and leaves the input state alone. Each instance is stored as a plain
// function pointer, so it is registered just like a handler written out in full.
BuiltinFn const F_LoadInfo = Stub<&kLoadInfo, 0, false>;
BuiltinFn const F_MessageBackground = Stub<&kMessageBackground, -1, false>;
BuiltinFn const F_MessageButton = Stub<&kMessageButton, -1, false>;
BuiltinFn const F_MessageTextFont = Stub<&kMessageTextFont, -1, false>;
BuiltinFn const F_MessageButtonFont = Stub<&kMessageButtonFont, -1, false>;
BuiltinFn const F_MessageInputFont = Stub<&kMessageInputFont, -1, false>;
BuiltinFn const F_MessageAlpha = Stub<&kMessageAlpha, -1, false>;
BuiltinFn const F_MessageMouseColor = Stub<&kMessageMouseColor, -1, false>;
BuiltinFn const F_MessageInputColor = Stub<&kMessageInputColor, -1, false>;
BuiltinFn const F_MessagePosition = Stub<&kMessagePosition, -1, false>;
BuiltinFn const F_MessageSize = Stub<&kMessageSize, -1, false>;
BuiltinFn const F_MessageCaption = Stub<&kMessageCaption, -1, false>;
// The menus and the colour picker answer 0, whatever default the script passed, and clear input as
// the other window builtins do.
BuiltinFn const F_ShowMenu = Stub<&kShowMenu, 0, true>;
BuiltinFn const F_ShowMenuPos = Stub<&kShowMenuPos, 0, true>;
BuiltinFn const F_GetColor = Stub<&kGetColor, 0, true>;

// Unlike the Stub instances it prints nothing and never sets a result, so calls leave no trace in
// the debug console.
BUILTIN(F_Silent) { UNUSED_ARGS; }
