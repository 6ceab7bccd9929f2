// The on-screen buttons: rectangles in GUI coordinates that act as a key (or
// a mouse button) while a pointer is down inside them, drawn as white
// rectangles while visible. Buttons come from the runner options file and
// from scripts; room ends clear them; saved games keep them. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

class IBuffer;
struct IniFile;
struct SaveReader;

enum VirtualButtonFlags : uint16_t { kButtonInUse = 1, kButtonVisible = 2 };

struct VirtualButton {
    uint16_t flags;
    uint16_t index;  // its own position in the table
    int32_t x, y;
    int32_t right, bottom;  // exclusive
    int32_t width, height;
    int32_t u, v;
    int32_t key;     // virtual-key code, 0 for none
    int32_t button;  // mouse button 1..3 when key is 0
};

constexpr int32_t kVirtualButtons = 128;
// The saved form's first number.
constexpr int32_t kVirtualButtonsMark = 851;

// The table: kVirtualButtons entries, every flag clear.
void IO_VirtualButtonsInit();
int32_t IO_VirtualButtonCount();
// Entry i (0 <= i < count), or null.
VirtualButton* IO_VirtualButton(int32_t i);
// The first entry whose flags are 0, or null.
VirtualButton* IO_VirtualButtonAdd();
void IO_VirtualButtonDelete(int32_t i);
void IO_VirtualButtonClearAll();
// Adds the buttons of the options file's IO_VIRTUAL_BUTTONS sections.
void IO_VirtualButtonsReadIni(const IniFile* ini);
// Hit-tests the pointers of the frame copy and sets the buttons' keys and
// mouse buttons in the frame state.
void IO_VirtualButtonsUpdate();
// Draws the visible buttons over the frame.
void IO_VirtualButtonsDraw();
void IO_VirtualButtonsSave(IBuffer* buffer);
// The saved table, read whole: false (and out untouched) for a wrong mark, a
// count above kVirtualButtons or a buffer too short for its entries.
bool IO_VirtualButtonsRead(SaveReader* in, std::vector<VirtualButton>* out);
void IO_VirtualButtonsApply(const std::vector<VirtualButton>& saved);
// Read and apply; the table is unchanged when the read fails.
bool IO_VirtualButtonsLoad(IBuffer* buffer);

// The window-to-GUI transform the hit test uses (X = M0·x + M4·y + M12,
// Y = M1·x + M5·y + M13) and the GUI size the drawing uses.
void IO_WindowToGuiMatrix(float m[16]);
void IO_GuiSize(int32_t* width, int32_t* height);
