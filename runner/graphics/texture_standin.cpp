// Textures made from pixels in memory, the white texture of display start
// among them, until the texture registry and texture pages are built in full.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gl/device.h"
#include "runner/graphics/display.h"
#include "runner/graphics/texture.h"

int Texture_StageChanges = 0;

namespace {
// The position in this list is the texture id. A freed slot becomes null instead of being erased,
// so the ids of the others stay valid, and creation fills the first null slot before growing.
std::vector<PlatformTexture*> g_Textures;
}

void Texture_Init() { Texture_FreeAll(); }

int Texture_CreateFromData(int width, int height, const void* pixels, int bytes)
{
    // Needs four bytes per pixel, so 16 by 16 takes at least 1024; more is accepted. The product
    // is taken in 64 bits so that large sizes cannot wrap past the check.
    if (width < 1 || height < 1 || !pixels || int64_t(width) * height * 4 > bytes) return -1;
    auto* t = new PlatformTexture{nullptr, width, height};
    // Without a device the entry still takes an id, with a null device texture.
    if (GpuDevice* d = g_Display.device) {
        t->texture = d->CreateTexture(width, height, false);
        if (t->texture) d->UpdateTexture(t->texture, 0, 0, width, height, pixels, width * 4);
    }
    for (size_t i = 0; i < g_Textures.size(); ++i)
        if (!g_Textures[i]) {
            g_Textures[i] = t;
            return int(i);
        }
    g_Textures.push_back(t);
    return int(g_Textures.size() - 1);
}

PlatformTexture* Texture_GetPlatform(int id)
{
    return (id >= 0 && size_t(id) < g_Textures.size()) ? g_Textures[id] : nullptr;
}

void Texture_Free(int id)
{
    PlatformTexture* t = Texture_GetPlatform(id);
    if (!t) return;
    if (g_Display.device && t->texture) g_Display.device->ReleaseTexture(t->texture);
    delete t;
    g_Textures[id] = nullptr;
}

void Texture_FreeAll()
{
    // Texture_Free leaves the list's length alone, so the loop bound holds; clearing afterwards
    // restarts ids at 0.
    for (size_t i = 0; i < g_Textures.size(); ++i) Texture_Free(int(i));
    g_Textures.clear();
}

void Texture_SetStage(int stage, PlatformTexture* texture)
{
    if (GpuDevice* d = g_Display.device) d->SetTexture(stage, texture ? texture->texture : nullptr);
    ++Texture_StageChanges;
}
