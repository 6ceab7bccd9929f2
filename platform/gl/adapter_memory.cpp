// What the GL driver and the kernel tell of the video adapters.
#include <SDL.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/gl/adapter_memory.h"

namespace fs = std::filesystem;

// Extension enums, spelled out so older headers need not carry them.
namespace {
constexpr GLenum kDedicatedVidmemNvx = 0x9047;  // GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX, in KiB
constexpr GLenum kTextureFreeMemoryAti = 0x87FC;  // GL_TEXTURE_FREE_MEMORY_ATI, in KiB
constexpr int kRendererVendorIdMesa = 0x8183;
constexpr int kRendererDeviceIdMesa = 0x8184;
constexpr int kRendererVideoMemoryMesa = 0x8187;  // in MiB

// glGetString gives null on an error, which becomes an empty string here.
std::string GlString(GLenum name)
{
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

// The Mesa renderer query, where the context is a GLX one (SDL's X11 driver).
bool MesaRendererInteger(int attribute, unsigned* value)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver is checked before any GLX call, so GLX is not touched when SDL runs on something
    // other than X11.
    if (!driver || std::strcmp(driver, "x11") != 0 || !glXGetCurrentContext()) return false;
    Display* d = glXGetCurrentDisplay();
    if (!d || !epoxy_has_glx_extension(d, DefaultScreen(d), "GLX_MESA_query_renderer")) return false;
    // The query's longest answer, the version, has three numbers, so the array has room for that
    // although only the first is used.
    unsigned v[3] = {};
    if (!glXQueryCurrentRendererIntegerMESA(attribute, v)) return false;
    *value = v[0];
    return true;
}

uint64_t ReadNumber(const fs::path& file)
{
    std::ifstream in(file);
    std::string text;
    if (!(in >> text)) return 0;
    // Base 0 takes both the hexadecimal form of the ID files ("0x1f" gives 31) and plain decimal
    // sizes. A missing or empty file gives 0, the same as an unknown value.
    return std::strtoull(text.c_str(), nullptr, 0);
}

// The DRM card that is the GL context's adapter: the one with its PCI numbers,
// else the only one.
const PlatformDrmCard* CardOfContext(const std::vector<PlatformDrmCard>& cards)
{
    unsigned vendor = 0, device = 0;
    if (MesaRendererInteger(kRendererVendorIdMesa, &vendor) && MesaRendererInteger(kRendererDeviceIdMesa, &device)) {
        for (const PlatformDrmCard& c : cards)
            if (c.vendor == vendor && c.device == device) return &c;
        // Once the driver has named its adapter, a list without it gives null, even if it holds a
        // single card. The lone-card guess serves only when the driver gives no IDs. The result
        // points into the caller's vector and lives no longer than that.
        return nullptr;
    }
    return cards.size() == 1 ? &cards[0] : nullptr;
}

// Tries the sources in order and takes the first positive answer, in bytes; 0 means none had one.
// The casts to 64 bits come before the scaling because the sizes overflow 32 bits: 8388608 KiB and
// 8192 MiB are both 8589934592 bytes.
uint64_t ContextVideoMemory(const std::vector<PlatformDrmCard>& cards)
{
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        GLint kib = 0;
        glGetIntegerv(kDedicatedVidmemNvx, &kib);
        if (kib > 0) return uint64_t(kib) * 1024;
    }
    unsigned mib = 0;
    if (MesaRendererInteger(kRendererVideoMemoryMesa, &mib) && mib > 0) return uint64_t(mib) << 20;
    if (const PlatformDrmCard* c = CardOfContext(cards); c && c->vramBytes > 0) return c->vramBytes;
    // Only what is free now, but better than nothing.
    if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        // The extension writes four values, with the total free memory first.
        GLint freeKib[4] = {};
        glGetIntegerv(kTextureFreeMemoryAti, freeKib);
        if (freeKib[0] > 0) return uint64_t(freeKib[0]) * 1024;
    }
    return 0;
}

// The name is the kernel driver's here. No driver version is filled in, since
// Platform_VideoAdapters reads that from the GL context.
PlatformVideoAdapter FromCard(const PlatformDrmCard& c)
{
    PlatformVideoAdapter a;
    a.name = c.driver;
    a.deviceName = c.node;
    a.vendor = c.vendor;
    a.device = c.device;
    a.subsystemVendor = c.subsystemVendor;
    a.subsystemDevice = c.subsystemDevice;
    a.revision = c.revision;
    return a;
}
}  // namespace

std::vector<PlatformDrmCard> Platform_DrmCards(const std::string& sysRoot)
{
    std::vector<std::pair<int, PlatformDrmCard>> found;
    std::error_code ec;
    // With an error code given, a missing folder yields an empty list instead of an exception.
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(sysRoot) / "class" / "drm", ec)) {
        const std::string name = e.path().filename().string();
        // "card0", not its connectors ("card0-HDMI-A-1").
        if (name.rfind("card", 0) != 0 || name.size() == 4 ||
            name.find_first_not_of("0123456789", 4) != std::string::npos)
            continue;
        const fs::path dev = e.path() / "device";
        PlatformDrmCard c;
        c.node = "/dev/dri/" + name;
        c.vendor = uint32_t(ReadNumber(dev / "vendor"));
        c.device = uint32_t(ReadNumber(dev / "device"));
        c.subsystemVendor = uint32_t(ReadNumber(dev / "subsystem_vendor"));
        c.subsystemDevice = uint32_t(ReadNumber(dev / "subsystem_device"));
        c.revision = uint32_t(ReadNumber(dev / "revision"));
        // Not every kernel driver offers this file; without it the size stays 0.
        c.vramBytes = ReadNumber(dev / "mem_info_vram_total");
        std::error_code linkError;
        const fs::path driver = fs::read_symlink(dev / "driver", linkError);
        if (!linkError) c.driver = driver.filename().string();
        found.emplace_back(std::atoi(name.c_str() + 4), c);
    }
    // Directory order is arbitrary, and sorting by the number rather than the name puts card2
    // before card10.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PlatformDrmCard> cards;
    for (auto& f : found) cards.push_back(std::move(f.second));
    return cards;
}

// Takes the first word after the GL version that starts with a digit and holds a dot, and packs up
// to four numbers from it, 16 bits each. "4.6 Name 12.3.4" gives 12, 3, 4 and 0, so high is 12 <<
// 16 | 3 = 786435 and low is 4 << 16 = 262144. When no word fits, it returns false and leaves both
// outputs alone.
bool Platform_DriverVersionFromGl(const std::string& glVersion, uint32_t* high, uint32_t* low)
{
    std::istringstream words(glVersion);
    std::string word;
    words >> word;  // the GL version itself
    while (words >> word) {
        if (word.empty() || word[0] < '0' || word[0] > '9' || word.find('.') == std::string::npos) continue;
        uint32_t part[4] = {};
        int n = 0;
        for (size_t i = 0; i < word.size() && n < 4;) {
            if (word[i] < '0' || word[i] > '9') break;
            uint64_t v = 0;
            while (i < word.size() && word[i] >= '0' && word[i] <= '9')
                v = std::min<uint64_t>(v * 10 + uint64_t(word[i++] - '0'), 0xffff);
            part[n++] = uint32_t(v);
            if (i < word.size() && word[i] == '.') ++i;
            else break;
        }
        *high = part[0] << 16 | part[1];
        *low = part[2] << 16 | part[3];
        return true;
    }
    return false;
}

// True means only that a GL context is current; the size can still be 0 when no source knows it.
bool Platform_GlVideoMemory(uint64_t* bytes, char* rendererName, int capacity)
{
    *bytes = 0;
    if (rendererName && capacity > 0) rendererName[0] = 0;
    if (!SDL_GL_GetCurrentContext()) return false;
    if (rendererName && capacity > 0) {
        const std::string r = GlString(GL_RENDERER);
        std::strncpy(rendererName, r.c_str(), size_t(capacity) - 1);
        // strncpy adds no terminator when the name fills the space.
        rendererName[capacity - 1] = 0;
    }
    *bytes = ContextVideoMemory(Platform_DrmCards());
    return true;
}

// Lists the current context's adapter first, described by the GL strings, and then the remaining
// cards in number order. Without a context only the kernel's cards are listed.
std::vector<PlatformVideoAdapter> Platform_VideoAdapters(const std::string& sysRoot)
{
    const std::vector<PlatformDrmCard> cards = Platform_DrmCards(sysRoot);
    std::vector<PlatformVideoAdapter> out;
    const PlatformDrmCard* own = nullptr;
    if (SDL_GL_GetCurrentContext()) {
        own = CardOfContext(cards);
        PlatformVideoAdapter a = own ? FromCard(*own) : PlatformVideoAdapter{};
        a.name = GlString(GL_RENDERER);
        if (!own) a.deviceName = GlString(GL_VENDOR);
        unsigned vendor = 0, device = 0;
        // The context's adapter has no card entry, but the driver may still give its PCI numbers.
        if (!own && MesaRendererInteger(kRendererVendorIdMesa, &vendor) &&
            MesaRendererInteger(kRendererDeviceIdMesa, &device)) {
            a.vendor = vendor;
            a.device = device;
        }
        Platform_DriverVersionFromGl(GlString(GL_VERSION), &a.versionHigh, &a.versionLow);
        out.push_back(a);
    }
    for (const PlatformDrmCard& c : cards)
        if (&c != own) out.push_back(FromCard(c));
    return out;
}
