// A frame the play harness saved with --shot (FOLDER/frameN.png), read back
// as 0xRRGGBB pixels, and read at positions of the 480 x 512 play field: in
// a fixture room the field's view fills the window; in a stage it stands at
// (240, 14) of the 960 x 540 screen, one pixel a pixel.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/graphics/image_codecs.h"

struct SavedFrame {
    enum Field { kViewFillsWindow, kStageScreen };

    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    double left = 0, top = 0;  // where the field's corner is drawn
    bool stretched = true;     // the field's view fills the window

    // Reads the PNG at `path`; no pixels when there is none.
    static SavedFrame Read(const std::string& path, Field field = kViewFillsWindow)
    {
        SavedFrame f;
        f.stretched = field == kViewFillsWindow;
        if (!f.stretched) f.left = 240, f.top = 14;
        std::ifstream in(path, std::ios::binary);
        f.Decode(std::string((std::istreambuf_iterator<char>(in)), {}));
        return f;
    }
    // Takes the pixels of PNG bytes; none, and no size, when they are no PNG.
    void Decode(const std::string& png)
    {
        uint32_t* decoded =
            PNG_Decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &width, &height, false);
        pixels.clear();
        if (decoded) pixels.assign(decoded, decoded + size_t(width) * size_t(height));
        else width = height = 0;
        std::free(decoded);
    }
    static SavedFrame Read(const std::string& folder, long frame, Field field = kViewFillsWindow)
    {
        return Read(folder + "/frame" + std::to_string(frame) + ".png", field);
    }

    bool Empty() const { return pixels.empty(); }
    // The colour of a pixel of the window.
    uint32_t Pixel(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
    // The colour at a field position.
    uint32_t At(double x, double y) const
    {
        const size_t px = stretched ? size_t(x * width / 480) : size_t(left + x);
        const size_t py = stretched ? size_t(y * height / 512) : size_t(top + y);
        return pixels[py * size_t(width) + px] & 0xFFFFFF;
    }
    static int Red(uint32_t c) { return int((c >> 16) & 0xFF); }
    static int Green(uint32_t c) { return int((c >> 8) & 0xFF); }
    static int Blue(uint32_t c) { return int(c & 0xFF); }
    // Something is drawn there over a plain background, read at (2, 300).
    bool Lit(double x, double y) const { return At(x, y) != At(2, 300); }
    // Violet: red and blue added over little green, as the bosses' afterimages.
    static bool IsViolet(uint32_t c) { return Red(c) > Green(c) + 40 && Blue(c) > Green(c) + 20; }
    bool Violet(double x, double y) const { return Lit(x, y) && IsViolet(At(x, y)); }
    // Green well above red and blue.
    static bool IsGreen(uint32_t c) { return Green(c) > Red(c) + 60 && Green(c) > Blue(c) + 60; }
    // How many of the window's pixels pass a test of their colour.
    template <typename Test>
    int Pixels(Test test) const
    {
        int n = 0;
        for (uint32_t c : pixels) n += test(c & 0xFFFFFF) ? 1 : 0;
        return n;
    }
    // How many positions of a box, one field pixel apart, pass a test of
    // their colour and place.
    template <typename Test>
    int Count(double x0, double y0, double x1, double y1, Test test) const
    {
        int n = 0;
        for (double y = y0; y <= y1; y += 1)
            for (double x = x0; x <= x1; x += 1)
                if (x >= 0 && x < 480 && y >= 0 && y < 512) n += test(At(x, y), x, y) ? 1 : 0;
        return n;
    }
};
