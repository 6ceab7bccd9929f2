// A frame the play harness saved with --shot, read back as pixels: the
// whole window, and the play field at its place in the stage screen.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runner/graphics/image_codecs.h"

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    struct Rgb {
        int r, g, b;
    };
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    int Grey(int x, int y) const { return int(At(x, y) & 0xFF); }
    // Decoded blue first.
    Rgb Colour(int x, int y) const
    {
        const uint32_t c = At(x, y);
        return {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)};
    }
    // The stage screen draws the 480 x 512 field from (240, 14) of the
    // 960 x 540 window, unscaled.
    static constexpr int kFieldX = 240, kFieldY = 14, kFieldWidth = 480, kFieldHeight = 512;
    Rgb InField(double x, double y) const
    {
        return Colour(kFieldX + int(x + 0.5), kFieldY + int(y + 0.5));
    }
    // How many field pixels of the box around (x, y), `half` either side,
    // are of a kind.
    template <typename Kind>
    int CountInField(double x, double y, int half, Kind kind) const
    {
        int n = 0;
        for (int py = int(y + 0.5) - half; py <= int(y + 0.5) + half; ++py)
            for (int px = int(x + 0.5) - half; px <= int(x + 0.5) + half; ++px)
                if (px >= 0 && px < kFieldWidth && py >= 0 && py < kFieldHeight)
                    n += kind(Colour(kFieldX + px, kFieldY + py)) ? 1 : 0;
        return n;
    }
};

inline Picture ReadShot(const std::string& path)
{
    Picture p;
    std::stringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    const std::string png = bytes.str();
    uint32_t* pixels = PNG_Decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &p.width, &p.height, false);
    if (pixels) p.pixels.assign(pixels, pixels + size_t(p.width) * size_t(p.height));
    std::free(pixels);
    return p;
}
