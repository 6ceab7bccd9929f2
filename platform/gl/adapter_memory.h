// Video memory of the adapter behind the current OpenGL context.
#pragma once
#include <cstdint>

// False when no context is current. The byte count stays 0 when the driver
// does not tell (as software renderers do); the renderer's name is written
// into rendererName when given.
bool Platform_GlVideoMemory(uint64_t* bytes, char* rendererName, int capacity);
