/*
 * Keeps a fixed table of on-screen buttons and turns pointers inside them into key and
 * mouse-button state. Each update maps the pointers into GUI coordinates, builds a bit mask of the
 * buttons hit and compares it with the previous mask to tell press, hold and release apart.
 * Drawing applies the opposite mapping, so the two must change together. Saving writes the table
 * as a marked list, and loading decodes the whole list before any entry is replaced.
 */
#include "runner/input/virtual_buttons.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "runner/code/convert.h"
#include "runner/code/value_serialise.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/overlay.h"
#include "runner/graphics/window.h"
#include "runner/core/input_state.h"
#include "runner/core/io.h"
#include "runner/io/buffer.h"
#include "runner/io/ini.h"
#include "runner/library/constants.h"

namespace {

// Bytes of one saved entry: two s16 and ten s32.
constexpr int32_t kSavedEntryBytes = 2 * 2 + 10 * 4;
// One bit per entry by position: entries from 32 on never count as hit.
constexpr int32_t kMaskBits = 32;

VirtualButton g_Buttons[kVirtualButtons];
// How many entries the loops visit. It is the full table after IO_VirtualButtonsInit and the saved
// count after IO_VirtualButtonsApply, and it must not exceed kVirtualButtons.
int32_t g_Count = kVirtualButtons;
uint32_t g_PreviousMask = 0;

// A built-in constant's low 8 bits; 0 for an unknown name.
int32_t ConstantByte(const char* name)
{
    const Value* v = Constant_Find(name);
    if (!v) return 0;
    // Works on a local copy so that the conversion cannot alter the constant itself.
    Value copy = *v;
    return Value_ToInt32(&copy) & 0xFF;
}

// The text must not be null. Short texts are fine: the comparison stops at the first mismatch, so
// "V" ends at its terminator.
bool Prefixed(const char* text, char a, char b)
{
    return text[0] == a && text[1] == b && text[2] == '_';
}

// A VK_ name gives that constant's low byte, and other text gives the code of its first character,
// so "A" gives 65. Null, empty or space-led text gives 0, meaning no key.
int32_t KeyOf(const char* text)
{
    if (!text || !*text) return 0;
    if (Prefixed(text, 'V', 'K')) return ConstantByte(text);
    // Returning 0 rather than the code of 'M' leaves the entry free to act as a mouse button,
    // which the update considers only when the key is 0.
    if (Prefixed(text, 'M', 'B')) return 0;
    if (std::isspace(static_cast<unsigned char>(text[0]))) return 0;
    return static_cast<unsigned char>(text[0]);
}

int32_t ButtonOf(const char* text)
{
    if (!text || !Prefixed(text, 'M', 'B')) return 0;
    return ConstantByte(text);
}

// Sets at most one flag: pressed on the first frame down, held on later ones, released on the
// first frame up. It never clears a flag, so state already in the frame survives and several
// buttons may share one key.
void SetFlags(uint8_t* pressed, uint8_t* held, uint8_t* released, bool down, bool change)
{
    if (down && change) *pressed = 1;
    else if (down) *held = 1;
    else if (change) *released = 1;
}

// Cuts toward zero, so -0.5 becomes 0 and still hits a button whose left edge is 0.
int32_t Truncate(float f) { return int32_t(f); }

}  // namespace

void IO_VirtualButtonsInit()
{
    std::memset(g_Buttons, 0, sizeof g_Buttons);
    for (int32_t i = 0; i < kVirtualButtons; ++i) g_Buttons[i].index = uint16_t(i);
    g_Count = kVirtualButtons;
    g_PreviousMask = 0;
}

int32_t IO_VirtualButtonCount() { return g_Count; }

VirtualButton* IO_VirtualButton(int32_t i) { return i >= 0 && i < g_Count ? &g_Buttons[i] : nullptr; }

// Does not reserve the entry: until the caller sets its flags, another call returns the same one.
VirtualButton* IO_VirtualButtonAdd()
{
    for (int32_t i = 0; i < g_Count; ++i)
        if (g_Buttons[i].flags == 0) return &g_Buttons[i];
    return nullptr;
}

void IO_VirtualButtonDelete(int32_t i)
{
    // Clearing the flags is enough to free the entry; its index and other fields stay as they
    // were.
    if (i >= 0 && i < g_Count) g_Buttons[i].flags = 0;
}

void IO_VirtualButtonClearAll()
{
    for (int32_t i = 0; i < g_Count; ++i) g_Buttons[i].flags = 0;
}

void IO_VirtualButtonsReadIni(const IniFile* ini)
{
    if (!ini) return;
    const int n = Ini_GetInt(ini, "IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
    for (int i = 0; i < n; ++i) {
        VirtualButton* b = IO_VirtualButtonAdd();
        // With the table full, the remaining sections are passed over.
        if (!b) continue;
        char section[32];
        std::snprintf(section, sizeof section, "IO_BUTTON_%d", i);
        b->x = Ini_GetInt(ini, section, "X", 0);
        b->y = Ini_GetInt(ini, section, "Y", 0);
        b->width = Ini_GetInt(ini, section, "W", 0);
        b->height = Ini_GetInt(ini, section, "H", 0);
        b->u = Ini_GetInt(ini, section, "U", 0);
        b->v = Ini_GetInt(ini, section, "V", 0);
        // The edges are exclusive: x 10 with width 100 gives right 110, and 109 is the last column
        // hit.
        b->right = b->x + b->width;
        b->bottom = b->y + b->height;
        b->key = KeyOf(Ini_GetString(ini, section, "KEY", nullptr));
        b->button = ButtonOf(Ini_GetString(ini, section, "BUTTON", nullptr));
        // Set last, which takes the entry. Without kButtonVisible the button reacts to pointers
        // but is not drawn.
        b->flags = kButtonInUse;
    }
}

void IO_WindowToGuiMatrix(float m[16])
{
    // Until scripts can set a GUI size, the GUI is the window's client area
    // over the application surface's rectangle: the inverse of the drawing.
    int left, top, right, bottom;
    Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
    int32_t gw, gh;
    IO_GuiSize(&gw, &gh);
    const int w = Window_GetClientWidth(), h = Window_GetClientHeight();
    // Assumes equal margins on opposite sides. With client and GUI width 800 and left 100, the
    // span is 600, m[0] is 1.333 and m[12] is -133.3, so window x 100 maps to 0 and 700 to 800.
    const float spanX = float(w - 2 * left), spanY = float(h - 2 * top);
    std::memset(m, 0, 16 * sizeof(float));
    // A span of zero or less would divide badly, so the scale falls back to 1.
    m[0] = spanX > 0 ? float(gw) / spanX : 1.0f;
    m[5] = spanY > 0 ? float(gh) / spanY : 1.0f;
    m[10] = m[15] = 1.0f;
    m[12] = -float(left) * m[0];
    m[13] = -float(top) * m[5];
}

void IO_GuiSize(int32_t* width, int32_t* height)
{
    *width = Window_GetClientWidth();
    *height = Window_GetClientHeight();
}

void IO_VirtualButtonsUpdate()
{
    float m[16];
    IO_WindowToGuiMatrix(m);
    uint32_t mask = 0;
    // The mask has 32 bits, so this limit also keeps the shift below defined.
    const int32_t tested = g_Count < kMaskBits ? g_Count : kMaskBits;
    for (PointerRecord& p : IO_PrevState) {
        if (!(p.flags & 0x80000000u)) continue;
        const int32_t gx = Truncate(m[0] * float(p.x) + m[4] * float(p.y) + m[12]);
        const int32_t gy = Truncate(m[1] * float(p.x) + m[5] * float(p.y) + m[13]);
        for (int32_t i = 0; i < tested; ++i) {
            const VirtualButton& b = g_Buttons[i];
            if (!(b.flags & kButtonInUse)) continue;
            // Overlapping buttons are all hit, and further pointers add their bits to the same
            // mask.
            if (b.x <= gx && gx < b.right && b.y <= gy && gy < b.bottom) mask |= 1u << i;
        }
        // The live record stays: a pointer held down counts again next frame.
        p.flags = 0;
    }
    // A previous mask of 01 and a new one of 11 give 10: button 0 is held and button 1 is newly
    // pressed.
    const uint32_t changed = g_PreviousMask ^ mask;
    InputState& f = IO_Frame;
    for (int32_t i = 0; i < g_Count; ++i) {
        const VirtualButton& b = g_Buttons[i];
        if (!(b.flags & kButtonInUse)) continue;
        // The index test must come first, since shifting a 32-bit value by 32 or more is
        // undefined.
        const bool down = i < kMaskBits && (mask >> i) & 1;
        const bool change = i < kMaskBits && (changed >> i) & 1;
        if (b.key > 0 && b.key < kKeyCount) {
            SetFlags(&f.keyPressed[b.key], &f.keyHeld[b.key], &f.keyReleased[b.key], down, change);
        } else if (b.key == 0 && b.button >= 1 && b.button <= kMouseButtons) {
            const int k = b.button - 1;
            SetFlags(&f.mousePressed[0][k], &f.mouseHeld[0][k], &f.mouseReleased[0][k], down, change);
        }
    }
    // Stored after the loop, as the reference for the next frame's comparison.
    g_PreviousMask = mask;
}

void IO_VirtualButtonsDraw()
{
    // Counted first because the vertices are allocated in one block, six per button. The drawing
    // loop must use the same test, or it would write too many or too few.
    int32_t visible = 0;
    for (int32_t i = 0; i < g_Count; ++i)
        if (g_Buttons[i].flags & kButtonVisible) ++visible;
    if (visible == 0) return;
    Overlay_BeginScreenDraw();
    auto* v = static_cast<BatchVertex*>(Batch_Alloc(kPrTriangleList, nullptr, 24, 6 * visible));
    // A failed allocation skips only the vertices; the screen draw that was begun is still ended.
    if (v) {
        int left, top, right, bottom;
        Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
        const float ox = float(left), oy = float(top);
        const float w = float(Window_GetClientWidth()), h = float(Window_GetClientHeight());
        int32_t gw, gh;
        IO_GuiSize(&gw, &gh);
        // The inverse of the hit-test scale: with the 100-pixel margins above, sx is 600 / 800 =
        // 0.75 and GUI x 400 lands at 400.
        const float sx = gw > 0 ? (w - 2 * ox) / float(gw) : 0.0f, sy = gh > 0 ? (h - 2 * oy) / float(gh) : 0.0f;
        const uint32_t white = 0xFFFFFFFFu;
        for (int32_t i = 0; i < g_Count; ++i) {
            const VirtualButton& b = g_Buttons[i];
            if (!(b.flags & kButtonVisible)) continue;
            const float x1 = float(b.x) * sx + ox, y1 = float(b.y) * sy + oy;
            const float x2 = float(b.right) * sx + ox, y2 = float(b.bottom) * sy + oy;
            *v++ = {x1, y1, 0.5f, white, 0, 0};
            *v++ = {x2, y1, 0.5f, white, 0, 0};
            *v++ = {x2, y2, 0.5f, white, 0, 0};
            *v++ = {x2, y2, 0.5f, white, 0, 0};
            *v++ = {x1, y2, 0.5f, white, 0, 0};
            *v++ = {x1, y1, 0.5f, white, 0, 0};
        }
    }
    Overlay_EndScreenDraw();
}

void IO_VirtualButtonsSave(IBuffer* buffer)
{
    IBuffer_WriteS32(buffer, kVirtualButtonsMark);
    IBuffer_WriteS32(buffer, g_Count);
    // Free entries are written too, so each button keeps its position in the table.
    for (int32_t i = 0; i < g_Count; ++i) {
        const VirtualButton& b = g_Buttons[i];
        IBuffer_WriteNumber(buffer, kBufferS16, int16_t(b.flags));
        IBuffer_WriteNumber(buffer, kBufferS16, int16_t(b.index));
        // IO_VirtualButtonsRead takes the fields in this same order, with right and bottom ahead
        // of width and height.
        for (int32_t field : {b.x, b.y, b.right, b.bottom, b.width, b.height, b.u, b.v, b.key, b.button})
            IBuffer_WriteS32(buffer, field);
    }
}

bool IO_VirtualButtonsRead(SaveReader* in, std::vector<VirtualButton>* out)
{
    // If the read itself failed, that earlier failure stands and no wrong mark is reported.
    if (in->S32() != kVirtualButtonsMark) return in->ok ? in->Fail("wrong mark of the input state") : false;
    const int32_t count = in->S32();
    if (!in->ok) return false;
    // A count of 0 or less reads no entry; more than the table holds, or
    // more than the buffer holds, is refused.
    if (count > kVirtualButtons) return in->Fail("too many saved virtual buttons");
    // Checked before anything is allocated: three entries need 3 * 44 = 132 bytes.
    if (count > 0 && in->BytesLeft() < int64_t(count) * kSavedEntryBytes)
        return in->Fail("saved virtual buttons run past the end");
    std::vector<VirtualButton> saved(size_t(count > 0 ? count : 0));
    for (VirtualButton& b : saved) {
        Value s16{};
        in->buffer->Read(kBufferS16, &s16);
        // Narrowing to 16 unsigned bits restores flags that were written as a negative s16.
        b.flags = uint16_t(Value_ToInt32(&s16));
        in->buffer->Read(kBufferS16, &s16);
        b.index = uint16_t(Value_ToInt32(&s16));
        for (int32_t* field : {&b.x, &b.y, &b.right, &b.bottom, &b.width, &b.height, &b.u, &b.v, &b.key, &b.button})
            *field = in->S32();
    }
    if (!in->ok) return false;
    *out = std::move(saved);
    return true;
}

// Expects at most kVirtualButtons entries, as IO_VirtualButtonsRead ensures.
void IO_VirtualButtonsApply(const std::vector<VirtualButton>& saved)
{
    g_Count = int32_t(saved.size());
    for (size_t i = 0; i < saved.size(); ++i) g_Buttons[i] = saved[i];
}

bool IO_VirtualButtonsLoad(IBuffer* buffer)
{
    SaveReader in(buffer);
    std::vector<VirtualButton> saved;
    if (!IO_VirtualButtonsRead(&in, &saved)) return false;
    IO_VirtualButtonsApply(saved);
    return true;
}
