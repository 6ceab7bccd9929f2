#include "runner/app/window_icon.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/window_icon.h"
#include "runner/core/console.h"
#include "runner/graphics/image_codecs.h"

// The icon tables the build embeds: the game's in the game, the runner's own
// in every program of the runner.
extern "C" {
extern const unsigned char Game_WindowIcon[] __attribute__((weak));
extern const unsigned char Runner_WindowIcon[] __attribute__((weak));
}

namespace {

// Sizes from this one up are the big icon; below it, the small one.
constexpr int kBigIconSide = 32;

struct Decoded {
    std::vector<uint32_t*> pixels;
    std::vector<PlatformIconImage> images;
    ~Decoded()
    {
        for (uint32_t* p : pixels) Image_Free(p);
    }
};

void DecodeTable(const unsigned char* table, Decoded* out)
{
    for (const unsigned char* entry = table;; entry += 8) {
        uint32_t offset, size;
        std::memcpy(&offset, entry, 4);
        std::memcpy(&size, entry + 4, 4);
        if (size == 0) return;
        int w, h;
        uint32_t* pixels = PNG_Decode(table + offset, size, &w, &h, false);
        if (!pixels) continue;
        out->pixels.push_back(pixels);
        out->images.push_back({w, h, pixels});
    }
}

}  // namespace

void Window_SetIcon(PlatformWindow* window, const unsigned char* table)
{
    Decoded icon;
    if (table) DecodeTable(table, &icon);
    bool big = false, small = false;
    for (const PlatformIconImage& im : icon.images) (im.width >= kBigIconSide ? big : small) = true;
    if (!big) g_MainConsole->Output("Unable to load icon\n");
    if (!small) g_MainConsole->Output("Unable to load small icon\n");
    if (!icon.images.empty()) Platform_WindowSetIcon(window, icon.images.data(), int(icon.images.size()));
}

const unsigned char* Window_BuiltInIcon() { return Game_WindowIcon ? Game_WindowIcon : Runner_WindowIcon; }
