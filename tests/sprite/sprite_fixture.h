// Sprites built in memory from pixel patterns, as run-time sprites are.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/graphics/bitmap.h"
#include "runner/sprite/sprite.h"

// Rows of '#' (opaque) and '.' (clear), one string per row, one pattern per
// frame; all frames of one size.
inline CSprite* MakeSprite(const std::vector<std::vector<std::string>>& frames, int32_t xorigin = 0,
                           int32_t yorigin = 0)
{
    CSprite* s = new CSprite();
    s->height = int32_t(frames[0].size());
    s->width = int32_t(frames[0][0].size());
    s->xorigin = xorigin;
    s->yorigin = yorigin;
    s->frameCount = int32_t(frames.size());
    for (const auto& rows : frames) {
        CBitmap32* b = new CBitmap32(s->width, s->height, 0);
        for (int32_t y = 0; y < s->height; ++y)
            for (int32_t x = 0; x < s->width; ++x)
                b->pixels[y * s->width + x] = rows[size_t(y)][size_t(x)] == '#' ? 0xFFFFFFFFu : 0x00FFFFFFu;
        s->bitmaps.push_back(b);
    }
    CSprite_BuildMasks(s);
    Sprite_ComputeBounds(s);
    return s;
}

inline std::vector<std::string> Solid(int32_t w, int32_t h)
{
    return std::vector<std::string>(size_t(h), std::string(size_t(w), '#'));
}
