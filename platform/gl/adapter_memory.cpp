// How much video memory the current OpenGL context's adapter reports.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <cstring>

#include "platform/gl/adapter_memory.h"

// Extension enums, spelled out so older headers need not carry them.
namespace {
constexpr GLenum kDedicatedVidmemNvx = 0x9047;  // GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX, in KiB
}

bool Platform_GlVideoMemory(uint64_t* bytes, char* rendererName, int capacity)
{
    *bytes = 0;
    if (rendererName && capacity > 0) rendererName[0] = 0;
    if (!SDL_GL_GetCurrentContext()) return false;
    if (rendererName && capacity > 0) {
        const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (r) {
            std::strncpy(rendererName, r, size_t(capacity) - 1);
            rendererName[capacity - 1] = 0;
        }
    }
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        GLint kib = 0;
        glGetIntegerv(kDedicatedVidmemNvx, &kib);
        if (kib > 0) *bytes = uint64_t(kib) * 1024;
    }
    return true;
}
