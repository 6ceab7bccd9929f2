/*
 * Covers the path from platform events to the game's input state, along with window sizing and key
 * translation. Most window tests build a PlatformEvent, pass it to Window_Proc and then look at
 * the globals it changes, at the platform's event queue or, after IO_Snapshot, at the input state.
 * Key and mouse input becomes readable only with that snapshot, so its place in a test matters.
 * The KeyTranslation tests call their conversion functions directly and need no fixture.
 */
#include <gtest/gtest.h>

#include "platform/keymap_sdl.h"
#include "platform/window.h"
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/core/io.h"
#include "runner/app/main_window.h"
#include "runner/app/run.h"

namespace {

// The border comes off the desktop height first: 1024 - 40 = 984. With the aspect kept, a 960 by
// 1200 window then becomes 960 * 984 / 1200 = 787.2, cut to 787, by 984. A window that already
// fits is not enlarged.
TEST(MainWindow, FitsTheDesktop)
{
    struct Case {
        int w, h, dw, dh, border;
        bool aspect;
        int ew, eh;
    };
    const Case cases[] = {
        {1920, 1080, 1280, 1024, 0, true, 1280, 720},
        {1920, 1080, 1280, 1024, 0, false, 1280, 1024},
        {960, 540, 1280, 1024, 0, true, 960, 540},
        {960, 1200, 1280, 1024, 40, true, 787, 984},  // too tall: width follows the height
        {960, 1200, 1280, 1024, 40, false, 960, 984},
    };
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        Window_FitToDesktop(&w, &h, c.dw, c.dh, c.border, c.aspect);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    }
}

// Starts from a zeroed event, so fields that a key message does not use are the same in every
// test.
PlatformEvent Key(PlatformEventKind kind, int key, bool extended = false, int mods = 0)
{
    PlatformEvent e{};
    e.kind = kind;
    e.key = key;
    e.extended = extended;
    e.modifiers = mods;
    return e;
}

class WindowProcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IO_Clear();
        IO_KeyMapReset();
        IO_Snapshot();  // the first one takes the frame state back into the live one
        Run_PendingRoom = kPendingNone;
        Run_GameChangeMark = 0;
        Graphics_DeviceResetCountdown = 0;
        PlatformEvent drain;
        // Empties the queue, so a Quit left by an earlier test cannot be taken for one caused
        // here.
        while (Platform_PollEvent(&drain)) {
        }
    }
    void TearDown() override
    {
        Run_PendingRoom = kPendingNone;
        Run_GameChangeMark = 0;
        Graphics_DeviceResetCountdown = 0;
        // -1 stands for no size waiting to be applied, the same value a resize to zero height
        // leaves.
        g_Display.pendingWidth = g_Display.pendingHeight = -1;
    }
    // Whether the key reads as held once the frame takes the messages so far.
    static bool Held(int key)
    {
        // Takes a new frame state each time. Plain IO_KeyHeld calls that follow read this same
        // state, so a test calls Held first and then asks about further keys.
        IO_Snapshot();
        return IO_KeyHeld(key);
    }
    // Reads the queue to its end instead of stopping at the first Quit, so the next call reports
    // only what was queued since.
    static bool QuitQueued()
    {
        PlatformEvent e;
        bool quit = false;
        while (Platform_PollEvent(&e)) quit |= e.kind == PlatformEventKind::Quit;
        return quit;
    }
};

TEST_F(WindowProcTest, SideSpecificCodesFollowTheGenericOnes)
{
    struct Case {
        int key;
        bool extended;
        int side;  // 0: none
    };
    // 17 is Ctrl and 18 is Alt; the extended flag marks the right-hand key, giving 163 and 165
    // against 162 and 164 on the left. Shift, 16, sets none of these four codes.
    const Case cases[] = {{17, true, 163}, {17, false, 162}, {18, true, 165}, {18, false, 164}, {16, false, 0}};
    for (const Case& c : cases) {
        IO_Clear();
        Window_Proc(Key(PlatformEventKind::KeyDown, c.key, c.extended));
        EXPECT_TRUE(Held(c.key)) << c.key;
        for (int k : {162, 163, 164, 165}) EXPECT_EQ(IO_KeyHeld(k), k == c.side) << c.key << " " << k;
        Window_Proc(Key(PlatformEventKind::KeyUp, c.key, c.extended));
        EXPECT_FALSE(Held(c.key));
        if (c.side) {
            EXPECT_FALSE(IO_KeyHeld(c.side));
        }
    }
}

TEST_F(WindowProcTest, AltF4ClosesNormallyButEndsAChangedGame)
{
    // 115 is the virtual key code of F4. Without a game change the close goes through the event
    // queue and leaves Run_PendingRoom alone.
    Window_Proc(Key(PlatformEventKind::KeyDown, 115, false, kModAlt));
    EXPECT_TRUE(QuitQueued());
    EXPECT_EQ(Run_PendingRoom, kPendingNone);

    // Once the game has been changed, the same keys end it through Run_PendingRoom and no Quit may
    // be queued.
    Run_GameChangeMark = 1;
    Window_Proc(Key(PlatformEventKind::KeyDown, 115, false, kModAlt));
    EXPECT_FALSE(QuitQueued());
    EXPECT_EQ(Run_PendingRoom, kPendingEndGame);
    EXPECT_TRUE(Held(115)) << "the key is passed on";
}

TEST_F(WindowProcTest, ResizeSchedulesADeviceResetTenFramesLater)
{
    PlatformEvent e{};
    e.kind = PlatformEventKind::Resized;
    e.width = 1024;
    e.height = 600;
    Window_Proc(e);
    EXPECT_EQ(g_Display.pendingWidth, 1024);
    EXPECT_EQ(g_Display.pendingHeight, 600);
    EXPECT_EQ(Graphics_DeviceResetCountdown, 10);
    // A size with a zero side is not usable, so it also withdraws the pending 1024 by 600.
    e.height = 0;
    Window_Proc(e);
    EXPECT_EQ(g_Display.pendingWidth, -1);
    EXPECT_EQ(g_Display.pendingHeight, -1);
}

TEST_F(WindowProcTest, MouseStaysCapturedWhileAnyButtonIsHeldAndCloseQuits)
{
    PlatformEvent down{};
    down.kind = PlatformEventKind::MouseDown;
    down.button = 1;
    // Copied while the button is still 1, so both releases below name button 1. The count falls
    // all the same: it follows the number of presses and releases, not which button they were for.
    PlatformEvent up = down;
    up.kind = PlatformEventKind::MouseUp;
    Window_Proc(down);
    down.button = 2;
    Window_Proc(down);
    Window_Proc(up);
    EXPECT_EQ(Window_MouseCaptureCount, 1);
    Window_Proc(up);
    EXPECT_EQ(Window_MouseCaptureCount, 0);
    Window_Proc(up);
    EXPECT_EQ(Window_MouseCaptureCount, 0) << "never below zero";

    PlatformEvent close{};
    close.kind = PlatformEventKind::Close;
    Window_Proc(close);
    EXPECT_TRUE(QuitQueued());
}

TEST(KeyTranslation, SdlScancodesToVirtualKeys)
{
    // SDL scancode numbers are part of its stable interface.
    struct Case {
        int scancode;
        int vk;
        bool extended;
    };
    const Case cases[] = {
        {4, 'A', false},      {29, 'Z', false},     {30, '1', false},    {39, '0', false},
        {40, 0x0D, false},    {88, 0x0D, true},     {41, 0x1B, false},   {44, 0x20, false},
        {58, 0x70, false},    {69, 0x7B, false},    {79, 0x27, true},    {82, 0x26, true},
        {224, 0x11, false},   {228, 0x11, true},    {226, 0x12, false},  {230, 0x12, true},
        {225, 0x10, false},   {229, 0x10, false},   {98, 0x60, false},   {89, 0x61, false},
        {51, 0xBA, false},    {56, 0xBF, false},    {53, 0xC0, false},   {0, 0, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if the function leaves
        // the flag unset, even for the unknown scancode 0.
        bool ext = !c.extended;
        EXPECT_EQ(Platform_VirtualKeyFromSdl(c.scancode, &ext), c.vk) << c.scancode;
        EXPECT_EQ(ext, c.extended) << c.scancode;
    }
}

TEST(KeyTranslation, TextBecomesUtf16Units)
{
    char16_t out[8];
    // Characters of one, two, three and four bytes. The last lies above 0xFFFF and takes two
    // units, hence five: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits give 0xD83D and lower
    // ten 0xDE00.
    ASSERT_EQ(Platform_Utf8ToUtf16("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", out, 8), 5);
    EXPECT_EQ(out[0], u'a');
    EXPECT_EQ(out[1], char16_t(0xE9));
    EXPECT_EQ(out[2], char16_t(0x20AC));
    EXPECT_EQ(out[3], char16_t(0xD83D));
    EXPECT_EQ(out[4], char16_t(0xDE00));
    EXPECT_EQ(Platform_Utf8ToUtf16("\xc3", out, 8), 0) << "a cut sequence is dropped";
}

TEST(KeyTranslation, KeysThatAlsoTypeAControlCharacter)
{
    struct Case {
        int vk, modifiers, unit;
    };
    // Ctrl with a letter gives its place in the alphabet, so M gives 13 with or without Shift.
    // Adding Alt suppresses the character, and keys such as Space give 0 because their text does
    // not come this way.
    const Case cases[] = {
        {0x08, 0, 8},          {0x09, 0, 9},          {0x0D, 0, 13},       {0x1B, 0, 27},
        {0x08, kModShift, 8},  {'A', kModCtrl, 1},    {'Z', kModCtrl, 26}, {'M', kModCtrl | kModShift, 13},
        {'A', 0, 0},           {'A', kModShift, 0},   {'1', kModCtrl, 0},  {'A', kModCtrl | kModAlt, 0},
        {0x0D, kModAlt, 0},    {0x20, 0, 0},          {0x2E, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Platform_ControlCharacter(c.vk, c.modifiers), c.unit) << c.vk << " " << c.modifiers;
}

TEST_F(WindowProcTest, TextAndMouseMessagesReachTheInputState)
{
    PlatformEvent text{};
    text.kind = PlatformEventKind::Text;
    text.text[0] = u'a';
    text.text[1] = u'b';
    // Acts on the string as well as being recorded: it takes the b away, leaving "a", and is
    // itself the last character read.
    text.text[2] = 8;  // what Backspace's key-down also delivers
    text.textLength = 3;
    Window_Proc(text);

    PlatformEvent move{};
    move.kind = PlatformEventKind::MouseMove;
    // Only the low 16 bits survive and are read as signed: 0x1FFFF becomes 0xFFFF, which is -1,
    // and 70000 becomes 4464.
    move.x = 0x1FFFF;  // the halves of a message are 16 bits wide
    move.y = 70000;
    Window_Proc(move);

    PlatformEvent wheel{};
    wheel.kind = PlatformEventKind::MouseWheel;
    wheel.wheel = -2;
    Window_Proc(wheel);

    // All three messages are sent before the one snapshot, which must bring text, position and
    // wheel across together.
    IO_Snapshot();
    EXPECT_STREQ(IO_GetKeyboardString(), "a");
    EXPECT_EQ(IO_GetLastChar(), 8);
    EXPECT_EQ(IO_MouseRawX(0), -1);
    EXPECT_EQ(IO_MouseRawY(0), 70000 - 65536);
    EXPECT_TRUE(IO_MouseWheelDown(0));
    EXPECT_FALSE(IO_MouseWheelUp(0));
}

}  // namespace
