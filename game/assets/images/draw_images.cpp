// draw_images FOLDER: draws the project's images as PNG files into FOLDER
// (one file per image, named after it), then writes FOLDER/drawn as the mark
// that the build waits on. Images are drawn from code so that the same
// source always gives the same pixels.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <png.h>

namespace {

struct Picture {
    int width, height;
    std::vector<uint8_t> rgba;  // R, G, B, A; starts transparent

    Picture(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}
    void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
};

// The demo's marker: a four-pointed golden star with a soft glow, centred in
// a 32 x 32 picture whose clear border the builder trims away.
Picture DemoStar()
{
    Picture p(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = std::fabs(x + 0.5f - 16), dy = std::fabs(y + 0.5f - 16);
            // A star of four points: thin where both offsets are large.
            const float star = 1.0f - (std::sqrt(dx * dy) / 2.5f + (dx + dy) / 24.0f);
            const float glow = 1.0f - std::sqrt(dx * dx + dy * dy) / 9.0f;
            const float a = std::fmax(star, glow * 0.6f);
            if (a <= 0) continue;
            const float k = std::fmin(a, 1.0f);
            p.Set(x, y, 255, uint8_t(200 + 55 * k), uint8_t(60 + 150 * k * k), uint8_t(std::lround(255 * k)));
        }
    return p;
}

// The demo's block: a solid teal square with a darker rim, 16 x 16.
Picture DemoBlock()
{
    Picture p(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
            p.Set(x, y, rim ? 20 : 40, rim ? 120 : 200, rim ? 140 : 220, 255);
        }
    return p;
}

// The demo's ground: an opaque 16 x 16 checker of two slate blues.
Picture DemoGround()
{
    Picture p(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            p.Set(x, y, light ? 80 : 60, light ? 80 : 60, light ? 120 : 90, 255);
        }
    return p;
}

struct Drawn {
    const char* name;
    std::function<Picture()> draw;
};

const Drawn kImages[] = {
    {"demo_star", DemoStar},
    {"demo_block", DemoBlock},
    {"demo_ground", DemoGround},
};

bool WritePng(const std::string& path, const Picture& picture)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows;
    for (int y = 0; y < picture.height; ++y)
        rows.push_back(const_cast<png_bytep>(&picture.rgba[size_t(y) * picture.width * 4]));
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_images FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const Drawn& d : kImages) {
        const std::string path = folder + "/" + d.name + ".png";
        if (!WritePng(path, d.draw())) {
            std::fprintf(stderr, "draw_images: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    FILE* mark = std::fopen((folder + "/drawn").c_str(), "w");
    if (!mark || std::fclose(mark) != 0) return 1;
    return 0;
}
