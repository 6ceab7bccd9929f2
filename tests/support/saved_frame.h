// A frame the play harness saved with --shot: the window's picture as
// 0x00BBGGRR pixels, read from FOLDER/frameN.png.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/graphics/image_codecs.h"

struct SavedFrame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    // Empty when the file is missing or no PNG.
    static SavedFrame Read(const std::string& folder, long frame)
    {
        SavedFrame f;
        std::ifstream in(folder + "/frame" + std::to_string(frame) + ".png", std::ios::binary);
        const std::string png((std::istreambuf_iterator<char>(in)), {});
        uint32_t* pixels =
            PNG_Decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &f.width, &f.height, false);
        if (pixels) f.pixels.assign(pixels, pixels + size_t(f.width) * size_t(f.height));
        std::free(pixels);
        return f;
    }
    // The colour at a room position of a view that fills the window.
    uint32_t At(double x, double y, double view_width = 480, double view_height = 512) const
    {
        const size_t px = size_t(x * width / view_width), py = size_t(y * height / view_height);
        return pixels[py * size_t(width) + px] & 0xFFFFFF;
    }
    // How many pixels have a colour the test picks, given red, green, blue.
    template <typename Pick>
    int Count(Pick pick) const
    {
        int n = 0;
        for (uint32_t c : pixels) n += pick(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)) ? 1 : 0;
        return n;
    }
};
