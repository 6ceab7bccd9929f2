// Feeds arbitrary bytes to the vector sprite reader, as ".qxs" files and
// sprite entries reach it, then draws and hit-tests whatever it accepted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runner/core/console.h"
#include "runner/graphics/function_display.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/vector_sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    Console_StdoutSink = [](const char*, size_t) {};
    // An exact-size copy, so that any read past the end is caught.
    const std::vector<uint8_t> data(bytes, bytes + size);
    CSprite s;
    if (!CSprite_LoadVector(&s, data.empty() ? nullptr : data.data(), size, 0, 0)) return 0;
    s.kind = kSpriteVector;
    for (bool fringe : {false, true}) {
        VectorSprite_AAEnabled = fringe;
        for (int32_t frame : {-1, 0, 1}) CSprite_DrawVector(&s, frame, 0, 0, 10, 10, 1.5f, 1, 30, 0xFFFFFF, 1);
    }
    for (const VectorCharacter& ch : s.vector->characters) CSprite_CollisionShape(&s, ch.id, 0, 0, 0, 1, 1, 5, 5);
    return 0;
}
