// Linked into every test program: tests never need a display or a sound
// card, and leaks inside the system's video drivers are not ours.
#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>

namespace {
struct HeadlessDefaults {
    HeadlessDefaults()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Keep the GL drivers loaded to the end, so the leak report can
        // still name their code (an unloaded library shows as unknown).
        for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
} g_HeadlessDefaults;
}  // namespace

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libSDL2\n"
           "leak:libEGL\n"
           "leak:libGLX\n"
           "leak:libGL.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libLLVM\n"
           "leak:libdbus\n"
           "leak:libglapi\n"
           "leak:_dri.so\n";
}
