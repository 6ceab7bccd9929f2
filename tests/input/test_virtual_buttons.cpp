// On-screen buttons: the hit test over the pointers, their keys and mouse
// buttons in the frame state, the options file, the saved form and the
// white rectangles they are drawn as.
#include <cstring>
#include <string>
#include <vector>

#include "runner/code/value_serialise.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/window.h"
#include "runner/input/virtual_buttons.h"
#include "runner/io/buffer.h"
#include "runner/io/ini.h"
#include "runner/library/constants.h"
#include "tests/graphics/gl_fixture.h"
#include "tests/input/state_fixture.h"

namespace {

// Tests lay out buttons with Add, place pointers with Pointer, step with Frame and read the
// outcome through Key. The button table is shared state reached through IO_VirtualButton, and the
// entry an Add gets depends on which entries are still free.
class VirtualButtons : public InputStateTest {
protected:
    static VirtualButton* Add(int32_t x, int32_t y, int32_t w, int32_t h, int32_t key, int32_t button = 0)
    {
        VirtualButton* b = IO_VirtualButtonAdd();
        EXPECT_NE(b, nullptr);
        b->x = x;
        b->y = y;
        b->width = w;
        b->height = h;
        // The hit test depends on right and bottom, so they must agree with position and size.
        // Setting flags is what takes the entry: while they are 0, the next IO_VirtualButtonAdd
        // may return it again.
        b->right = x + w;
        b->bottom = y + h;
        b->key = key;
        b->button = button;
        b->flags = kButtonInUse;
        return b;
    }
    // Record 0 is the mouse's left button, fed by its messages.
    static void Pointer(int record, bool down, int x = 0, int y = 0)
    {
        // The default arguments mean that Pointer(0, false) also moves the mouse to 0,0 before
        // releasing it.
        if (record == 0) {
            IO_OnMouseMove(x, y);
            if (down) IO_OnMouseDown(1, x, y);
            else IO_OnMouseUp(1, x, y);
            return;
        }
        // No message feeds these records, so they are written directly and stay as they are until
        // the test changes them.
        IO_State[record].flags = down ? 0x80000003u : 0;
        IO_State[record].x = x;
        IO_State[record].y = y;
    }
    // One frame as the main loop runs it.
    static void Frame()
    {
        // The copy comes first, while the current state is still that of the last frame; IO_Update
        // then replaces it.
        IO_CopyToPrevious();
        IO_Update();
    }
    // Gives the flags as letters in the order P, H, R, or an empty string for none. A virtual
    // button's first frame reads "P", not "PH": unlike a key-down message, its press doesn't set
    // held until the next frame.
    static std::string Key(int32_t key)
    {
        return std::string(IO_KeyPressed(key) ? "P" : "") + (IO_KeyHeld(key) ? "H" : "") +
               (IO_KeyReleased(key) ? "R" : "");
    }
};

TEST_F(VirtualButtons, APointerHeldForThreeFramesPressesThenHoldsThenReleases)
{
    Add(10, 10, 40, 40, 65);
    std::vector<std::string> seen;
    Pointer(0, true, 20, 30);
    for (int f = 0; f < 3; ++f) {
        Frame();
        seen.push_back(Key(65));
    }
    Pointer(0, false);
    Frame();
    seen.push_back(Key(65));
    Frame();
    seen.push_back(Key(65));
    EXPECT_EQ(seen, (std::vector<std::string>{"P", "H", "H", "R", ""}));
}

TEST_F(VirtualButtons, EdgesAreInclusiveOnTheLeftAndTopOnly)
{
    // The button covers x and y from 10 up to but not including 10 + 40 = 50, so 49 hits and 50
    // misses.
    Add(10, 10, 40, 40, 65);
    const struct {
        int x, y;
        bool hit;
    } cases[] = {{10, 10, true}, {49, 49, true}, {50, 20, false}, {20, 50, false}, {9, 20, false}};
    for (const auto& c : cases) {
        Pointer(0, true, c.x, c.y);
        Frame();
        // Either flag counts as a hit, since the frame of the press doesn't report held.
        EXPECT_EQ(IO_KeyPressed(65) || IO_KeyHeld(65), c.hit) << c.x << "," << c.y;
        // A frame with the pointer up ends the case, so the next one starts with a fresh press.
        Pointer(0, false);
        Frame();
    }
}

TEST_F(VirtualButtons, TwoPointersOnOneButtonCountAsOne)
{
    Add(0, 0, 100, 100, 66);
    Pointer(0, true, 10, 10);
    Pointer(1, true, 60, 60);
    Frame();
    EXPECT_EQ(Key(66), "P");
    // Lifting one of two pointers must give neither a release nor a new press; the release comes
    // only when the last one leaves.
    Pointer(0, false);
    Frame();
    EXPECT_EQ(Key(66), "H") << "still down under the second pointer";
    Pointer(1, false);
    Frame();
    EXPECT_EQ(Key(66), "R");
}

TEST_F(VirtualButtons, TheThirtyThirdButtonNeverReacts)
{
    for (int i = 0; i < 33; ++i) Add(i * 10, 0, 10, 10, 65 + i);
    // Entry 31 spans x 310 to 319 and entry 32 spans 320 to 329, so the pointers at 315 and 325
    // each lie inside one button. Separate keys, 96 and 97, show which of them reacted.
    Pointer(0, true, 31 * 10 + 5, 5);
    Pointer(1, true, 32 * 10 + 5, 5);
    Frame();
    EXPECT_EQ(Key(65 + 31), "P");
    EXPECT_EQ(Key(65 + 32), "") << "only the first 32 entries have a bit";
}

TEST_F(VirtualButtons, AButtonWithoutAKeyDrivesItsMouseButton)
{
    // Key 0 makes the mouse button count. The pointer itself is button 1, so any state of button 2
    // must come from the virtual button.
    Add(0, 0, 10, 10, 0, 2);
    Pointer(0, true, 5, 5);
    Frame();
    EXPECT_TRUE(IO_MouseButtonPressed(2, 0));
    Frame();
    EXPECT_TRUE(IO_MouseButtonHeld(2, 0));
    EXPECT_FALSE(IO_MouseButtonPressed(2, 0));
}

TEST_F(VirtualButtons, DeletedButtonsAreNeitherHitNorDrawnAndShownUnusedOnesAreNeverHit)
{
    VirtualButton* b = Add(0, 0, 10, 10, 65);
    b->flags |= kButtonVisible;
    IO_VirtualButtonDelete(0);
    EXPECT_EQ(b->flags, 0);
    // One below and one past the table: both must be ignored.
    IO_VirtualButtonDelete(-1);
    IO_VirtualButtonDelete(kVirtualButtons);
    // The pointer stays usable after the delete, which empties the entry but doesn't free memory.
    b->flags = kButtonVisible;  // shown, not in use
    Pointer(0, true, 5, 5);
    Frame();
    EXPECT_EQ(Key(65), "");
    EXPECT_NE(IO_VirtualButtonAdd(), b) << "an entry with flags set is not free";
}

TEST_F(VirtualButtons, ClearingRemovesEveryButton)
{
    for (int i = 0; i < 5; ++i) Add(i, i, 1, 1, 65)->flags |= kButtonVisible;
    IO_VirtualButtonClearAll();
    for (int i = 0; i < IO_VirtualButtonCount(); ++i) EXPECT_EQ(IO_VirtualButton(i)->flags, 0) << i;
}

TEST_F(VirtualButtons, TheOptionsFileNamesKeysByCharacterOrConstant)
{
    // Must run before the file is read, or VK_ and MB_ names couldn't be looked up.
    Code_Constant_Register();
    IniFile* ini = IniFile_OpenText(
        "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=6\n"
        "[IO_BUTTON_0]\nX=1\nY=2\nW=30\nH=40\nU=5\nV=6\nKEY=a\n"
        "[IO_BUTTON_1]\nKEY=A\n"
        "[IO_BUTTON_2]\nKEY=vk_left\n"
        "[IO_BUTTON_3]\nKEY=VK_NOSUCHKEY\n"
        "[IO_BUTTON_4]\nKEY=MB_LEFT\nBUTTON=MB_RIGHT\n"
        "[IO_BUTTON_5]\nKEY=5\nBUTTON=left\n");
    ASSERT_NE(ini, nullptr);
    IO_VirtualButtonsReadIni(ini);
    IniFile_Free(ini);
    const VirtualButton* b = IO_VirtualButton(0);
    EXPECT_EQ(b->flags, kButtonInUse);
    EXPECT_EQ(b->x, 1);
    EXPECT_EQ(b->y, 2);
    // The file gives only position and size; the edges are worked out as 1 + 30 = 31 and 2 + 40 =
    // 42.
    EXPECT_EQ(b->right, 31);
    EXPECT_EQ(b->bottom, 42);
    EXPECT_EQ(b->u, 5);
    EXPECT_EQ(b->v, 6);
    EXPECT_EQ(b->key, 97) << "lower-case a is the keypad 1 key";
    EXPECT_EQ(IO_VirtualButton(1)->key, 65);
    // Without the VK_ prefix the text isn't looked up and its first character becomes the key. An
    // unknown VK_ name gives 0 instead, as does a mouse constant under KEY.
    EXPECT_EQ(IO_VirtualButton(2)->key, 'v') << "the prefix must be upper case";
    EXPECT_EQ(IO_VirtualButton(3)->key, 0);
    EXPECT_EQ(IO_VirtualButton(4)->key, 0);
    EXPECT_EQ(IO_VirtualButton(4)->button, 2);
    EXPECT_EQ(IO_VirtualButton(5)->key, '5');
    EXPECT_EQ(IO_VirtualButton(5)->button, 0);
    EXPECT_EQ(IO_VirtualButton(6)->flags, 0);
    IniFile* named = IniFile_OpenText("[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=1\n[IO_BUTTON_0]\nKEY=VK_LEFT\n");
    // A second read adds to the table. Entries 0 to 5 are taken, so this file's button 0 lands in
    // entry 6.
    IO_VirtualButtonsReadIni(named);
    IniFile_Free(named);
    EXPECT_EQ(IO_VirtualButton(6)->key, 37) << "constants are found without regard to case";
}

TEST_F(VirtualButtons, TheSavedTableComesBackAndAWrongMarkChangesNothing)
{
    Add(1, 2, 3, 4, 65)->flags |= kButtonVisible;
    Add(5, 6, 7, 8, 0, 3);
    // The table outgrows these 1024 bytes (33 entries of 44 bytes already do), so saving relies on
    // the buffer growing.
    IBuffer saved(1024, 1, 1);
    IO_VirtualButtonsSave(&saved);
    // The mark and the count take 8 bytes, then each entry takes eleven 32-bit values, 44 bytes.
    // Unused entries are written too.
    EXPECT_EQ(saved.position, 8 + kVirtualButtons * 44);
    IO_VirtualButtonClearAll();
    // Key 70 in entry 0 shows whether a load touched the table: it must survive the refused load
    // and give way to 65 after the good one.
    Add(9, 9, 9, 9, 70);

    IBuffer wrong(64, 1, 1);
    IBuffer_WriteS32(&wrong, 850);
    IBuffer_WriteS32(&wrong, 0);
    // Loading reads from the current position, which the writes left at the end.
    wrong.Seek(kSeekStart, 0);
    EXPECT_FALSE(IO_VirtualButtonsLoad(&wrong));
    EXPECT_EQ(IO_VirtualButton(0)->key, 70) << "unchanged";

    saved.Seek(kSeekStart, 0);
    ASSERT_TRUE(IO_VirtualButtonsLoad(&saved));
    EXPECT_EQ(IO_VirtualButtonCount(), kVirtualButtons);
    const VirtualButton* a = IO_VirtualButton(0);
    EXPECT_EQ(a->flags, kButtonInUse | kButtonVisible);
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(a->right, 4);
    EXPECT_EQ(a->bottom, 6);
    EXPECT_EQ(a->key, 65);
    EXPECT_EQ(IO_VirtualButton(1)->button, 3);
    EXPECT_EQ(IO_VirtualButton(1)->index, 1);
    EXPECT_EQ(IO_VirtualButton(2)->flags, 0);
}

TEST_F(VirtualButtons, ASavedCountTheTableOrBufferCannotHoldIsRefused)
{
    Add(1, 1, 1, 1, 70);
    const struct {
        int32_t count;
        int32_t entries;  // entries actually written
    } cases[] = {{129, 129}, {3, 2}};
    // The first case has all its data but one entry too many for the table; the second fits the
    // table but lacks its third entry.
    for (const auto& c : cases) {
        IBuffer b(8192, 1, 1);
        IBuffer_WriteS32(&b, kVirtualButtonsMark);
        IBuffer_WriteS32(&b, c.count);
        for (int i = 0; i < c.entries * 11; ++i) IBuffer_WriteS32(&b, 0);
        // Cuts the buffer to what was written, 8 + 2 * 44 = 96 bytes in the second case. Otherwise
        // the unused rest of the 8192 bytes could pass for the missing entry.
        b.Resize(b.position);
        b.Seek(kSeekStart, 0);
        EXPECT_FALSE(IO_VirtualButtonsLoad(&b)) << c.count;
        EXPECT_EQ(IO_VirtualButtonCount(), kVirtualButtons);
        EXPECT_EQ(IO_VirtualButton(0)->key, 70);
    }
}

class VirtualButtonPixels : public VirtualButtons {
protected:
    static constexpr int kW = 64, kH = 48;
    void SetUp() override
    {
        // The display fields are reset and the GL interface is chosen before GR_D3D_Init, which
        // builds the device from them. A frame must be open before the clear and the drawing.
        VirtualButtons::SetUp();
        g_Display.manualClears = false;
        g_Display.fullscreen = false;
        g_Display.pendingWidth = g_Display.pendingHeight = -1;
        g_Display.screenWidth = g_Display.screenHeight = 0;
        g_DrawState = DrawState{};
        Display_CreateInterface = GpuInterface_CreateGL;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kW, kH, 0));
        ASSERT_TRUE(Graphics_StartFrame());
        Graphics_ClearBuffers(0, 1.0f, 0, 7);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the frame ends before the graphics shut down, and the input
        // state goes last.
        Graphics_EndFrame(false);
        Graphics_Shutdown();
        VirtualButtons::TearDown();
    }
    std::string White()
    {
        // Rectangles may still be queued in the batch, so it is flushed before the pixels are
        // read.
        Batch_Flush();
        std::vector<uint32_t> px(size_t(kW) * kH);
        EXPECT_TRUE(g_Display.device->ReadPixels(nullptr, 0, 0, kW, kH, px.data(), kW * 4));
        // Only pixels with all four channels at 255 count as white.
        return Mask(px, kW, kH, 0xFFFFFFFFu);
    }
};

TEST_F(VirtualButtonPixels, AVisibleButtonIsAWhiteRectangleAndAHiddenOneIsNot)
{
    // The expected rectangle is in window pixels, so it holds only if the window really has the
    // test's size.
    ASSERT_EQ(Window_GetClientWidth(), kW);
    Add(4, 6, 10, 8, 65)->flags |= kButtonVisible;
    Add(30, 20, 10, 10, 66);  // in use, not shown
    IO_VirtualButtonsDraw();
    // RectMask takes right and bottom edges, not a size: 4 + 10 = 14 and 6 + 8 = 14. If the hidden
    // button were drawn, its pixels would break the match.
    EXPECT_EQ(White(), RectMask(kW, kH, 4, 6, 14, 14));
}

}  // namespace
