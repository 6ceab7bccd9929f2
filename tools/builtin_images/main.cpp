// builtin_images OUT GLYPHS FACE: draws the runner's built-in images and
// writes their table: a u32 count, then per image a u32 size and a u32 offset
// from the table's start, then the PNG files. Slots whose images are not drawn
// yet are empty (size 0). Images 1 to 14 are the particle shapes, 64 x 64,
// white with the picture in the alpha. Image 17 is the splash: a night sky over a ringed
// planet, lit from the left. Image 15 is the default font, characters 32 to
// 136 of the font file FACE (a box where it has no glyph); GLYPHS gets its
// table of 105 rows {x, y, width, height}, one byte each.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

namespace {

// Slots 0 to 17. Nothing is drawn for 0 and 16, so these two stay empty in the table.
constexpr int kImageCount = 18;
constexpr int kSplash = 17;
constexpr int kFontImage = 15;
// Both ends are included, which gives 136 - 32 + 1 = 105 characters and as many glyph rows.
constexpr int kFontFirst = 32, kFontLast = 136;
constexpr int kFontPixels = 12, kFontLineHeight = 15;

// An image of 4 bytes per pixel, red, green, blue, alpha, in rows from the top without padding.
// The vector must hold width * height * 4 bytes, since Blend and Encode compute positions from the
// two sizes.
struct Picture {
    int width, height;
    std::vector<uint8_t> rgba;
    // Mixes a colour over the pixel by weight a and leaves the pixel's alpha as it was. A channel
    // of 100 blended with 200 at weight 0.25 becomes 125. Points outside the picture are ignored
    // and weights above 1 count as 1, but the colour itself must lie within 0 to 255 because the
    // result is stored in a byte.
    void Blend(int x, int y, float r, float g, float b, float a)
    {
        if (x < 0 || y < 0 || x >= width || y >= height || a <= 0) return;
        uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        const float k = std::fmin(a, 1.0f);
        p[0] = uint8_t(std::lround(p[0] * (1 - k) + r * k));
        p[1] = uint8_t(std::lround(p[1] * (1 - k) + g * k));
        p[2] = uint8_t(std::lround(p[2] * (1 - k) + b * k));
    }
};

Picture Splash()
{
    // Every byte starts at 255, and as neither the sky nor Blend writes the alpha, the splash
    // stays fully opaque.
    Picture p{480, 270, std::vector<uint8_t>(480 * 270 * 4, 255)};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Runs from 0 in the top row to just under 1 in the bottom row, so the sky goes from
            // (8, 10, 40) to (27, 39, 99).
            const float t = float(y) / float(p.height);
            uint8_t* px = &p.rgba[(size_t(y) * p.width + x) * 4];
            px[0] = uint8_t(8 + 20 * t);
            px[1] = uint8_t(10 + 30 * t);
            px[2] = uint8_t(40 + 60 * t);
        }
    // Stars from a fixed sequence.
    uint32_t seed = 20261217;
    for (int i = 0; i < 160; ++i) {
        // The product wraps modulo 2^32, which is well defined for unsigned values, so each run
        // puts the stars in the same places. A star takes two steps of the sequence, one for x and
        // one for y.
        seed = seed * 1664525u + 1013904223u;
        const int x = int(seed % 480);
        seed = seed * 1664525u + 1013904223u;
        const int y = int(seed % 270);
        // Reuses the state that gave y, shifted so that other bits count. The result is 0 to 0.99,
        // which makes the blend weight 0.4 to 0.994.
        const float bright = float((seed >> 8) % 100) / 100.0f;
        p.Blend(x, y, 255, 255, 230, 0.4f + 0.6f * bright);
    }
    // The planet, shaded from the left, and its tilted ring.
    const float cx = 250, cy = 140, radius = 70;
    // Runs after the stars, so that planet and ring cover those that lie behind them.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Position measured in planet radii: d2 is the squared distance from the centre and is
            // at most 1 on the disc.
            const float dx = (x - cx) / radius, dy = (y - cy) / radius, d2 = dx * dx + dy * dy;
            if (d2 <= 1.0f) {
                // Treats the disc as a sphere: sqrt(1 - d2) is the height of the surface towards
                // the viewer, and the sum is its slope against a light from the upper left. The
                // floor of 0.15 keeps the dark side visible. The sum stays below 0.97, so the
                // strongest channel reaches about 220 * 0.97 + 30 = 243 and fits a byte.
                const float light = std::fmax(0.15f, (-dx * 0.7f - dy * 0.3f + std::sqrt(1 - d2) * 0.6f));
                p.Blend(x, y, 200 * light + 30, 120 * light + 20, 220 * light + 30, 1.0f);
            }
            // The ring: an ellipse band, hidden behind the planet's upper half.
            const float rx = (x - cx) / 130.0f, ry = (y - cy) / 28.0f, e = rx * rx + ry * ry;
            const bool behind = d2 <= 1.0f && y < cy;
            // The weight is 0.8 in the middle of the band, at e = 0.86, and falls to 0 at 0.72 and
            // at 1, so both rims fade out. At e = 0.93 it is 0.4.
            if (e > 0.72f && e < 1.0f && !behind)
                p.Blend(x, y, 250, 210, 150, 0.8f * (1.0f - std::fabs(e - 0.86f) / 0.14f));
        }
    return p;
}

// ---- particle shapes: white, the picture in the alpha ----

constexpr int kShapeSize = 64;
// Shape k goes into slot k + 1, so shapes 0 to 13 fill slots 1 to 14. The count has to match the
// cases of the switch in Shape.
constexpr int kFirstShape = 1, kShapeCount = 14;

float Clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// A small fixed noise in [0, 1) for the ragged shapes.
float Noise(int x, int y, uint32_t salt)
{
    // A hash of the position and the salt. The arithmetic is unsigned, so it wraps without trouble
    // and negative coordinates are allowed too. Different salts give unrelated patterns for the
    // same pixel.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps 16 bits, so the largest result is 65535 / 65536, just below 1.
    return float((h ^ (h >> 16)) & 0xFFFF) / 65536.0f;
}

// Smooth noise: the fixed noise on a coarse grid, blended between cells.
float Smooth(float x, float y, int cell, uint32_t salt)
{
    const float gx = x / float(cell), gy = y / float(cell);
    // floor, not a plain cast, keeps the fractions below within 0 to 1 for negative coordinates as
    // well. With a cell of 8, x = 12 gives gx = 1.5, halfway between grid columns 1 and 2.
    const int ix = int(std::floor(gx)), iy = int(std::floor(gy));
    const float fx = gx - float(ix), fy = gy - float(iy);
    const float a = Noise(ix, iy, salt), b = Noise(ix + 1, iy, salt), c = Noise(ix, iy + 1, salt),
                d = Noise(ix + 1, iy + 1, salt);
    // Blends along x on the upper and lower grid lines, then between those two along y. The result
    // stays within the range of the four corner values.
    const float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float vx = bx - ax, vy = by - ay;
    // How far along the segment the nearest point lies, with the clamp holding it between the two
    // ends. The segment must have some length, or the division would be by zero.
    const float t = Clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
    const float dx = px - (ax + t * vx), dy = py - (ay + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

// Inside a five-pointed star of outer radius r centred at the origin, point
// up: the ten corners alternate between r and 0.4 r (even-odd rule).
bool InStar(float x, float y, float r)
{
    const float kPi = 3.14159265f;
    float px[10], py[10];
    for (int k = 0; k < 10; ++k) {
        const float radius = k % 2 ? r * 0.4f : r, angle = float(k) * kPi / 5;
        // Corner 0 is at (0, -r), which is up because y grows downwards. With r = 30 the inner
        // corners lie 12 from the centre.
        px[k] = radius * std::sin(angle);
        py[k] = -radius * std::cos(angle);
    }
    bool inside = false;
    // j trails i by one and starts at the last corner, which closes the outline. An edge counts
    // only if its ends lie on different sides of y, so the division never meets two equal heights.
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) inside = !inside;
    return inside;
}

// Draws one particle shape by computing an alpha for each pixel; the colour keeps the 255 it was
// filled with.
Picture Shape(int shape)
{
    Picture p{kShapeSize, kShapeSize, std::vector<uint8_t>(size_t(kShapeSize) * kShapeSize * 4, 255)};
    // The centre is 31.5, between the two middle pixels, so the round shapes come out symmetrical
    // in an even-sized tile.
    const float c = (kShapeSize - 1) / 2.0f;
    for (int y = 0; y < kShapeSize; ++y)
        for (int x = 0; x < kShapeSize; ++x) {
            const float dx = float(x) - c, dy = float(y) - c, d = std::sqrt(dx * dx + dy * dy);
            float a = 0;
            switch (shape) {
            case 0: a = (x == kShapeSize / 2 && y == kShapeSize / 2) ? 1 : 0; break;
            // Fades over one pixel to smooth the rim: fully opaque up to a distance of 29.5, half
            // at 30, clear from 30.5.
            case 1: a = Clamp01(30.5f - d); break;
            case 2: a = (x >= 2 && x < kShapeSize - 2 && y >= 2 && y < kShapeSize - 2) ? 1 : 0; break;
            // dy takes the values -1.5, -0.5, 0.5 and 1.5 here, so the line is four pixels thick.
            case 3: a = (x >= 1 && x < kShapeSize - 1 && std::fabs(dy) < 2) ? 1 : 0; break;
            case 4: a = InStar(dx, dy, 30) ? 1 : 0; break;
            // A ring that is opaque from 28.5 to 29.5 and fades out by 27.5 on the inside and 30.5
            // on the outside.
            case 5: a = Clamp01(1.5f - std::fabs(d - 29)); break;
            // Rises from clear at 18 to opaque at 30 and is then cut off, which gives a soft
            // inside and a hard rim.
            case 6: a = d > 30.5f ? 0 : Clamp01((d - 18) / 12); break;
            case 7: a = Clamp01(1 - d / 31) * Clamp01(1 - d / 31); break;
            // A bright core of radius 5 over a faint halo of radius 30. Near the centre the sum
            // passes 1 and is cut when the alpha is stored.
            case 8: a = Clamp01(1 - d / 5) + 0.25f * Clamp01(1 - d / 30); break;
            case 9: {
                const float angle = std::atan2(dy, dx);
                // The angle picks a point on a line of noise, so the length of the rays varies
                // between 10 and 24 around the circle. Adding 20 keeps the coordinate positive for
                // the whole range of atan2.
                const float reach = 10 + 14 * Smooth(angle * 6 + 20, 0, 1, 9);
                a = Clamp01(1 - d / reach) * 1.3f;
                // About 1.5 percent of the pixels within a distance of 30 become single sparks.
                if (Noise(x, y, 3) > 0.985f && d < 30) a = 1;
                break;
            }
            case 10: {
                // The edge wanders between 20 and 30 from the centre; a second, finer noise then
                // mottles the inside.
                const float ragged = 20 + 10 * Smooth(float(x), float(y), 8, 10);
                a = Clamp01((ragged - d) / 6) * (0.6f + 0.4f * Smooth(float(x), float(y), 5, 11));
                break;
            }
            case 11: a = Clamp01(1 - d / 31) * 0.6f * Smooth(float(x), float(y), 9, 12); break;
            case 12: a = Clamp01(1 - d / 30) * (0.5f + 0.3f * Smooth(float(x), float(y), 12, 13)); break;
            case 13: {
                // Six arms with short side twigs.
                const float kPi = 3.14159265f;
                // Larger than any distance within the tile, so the first arm measured replaces it.
                float best = 99;
                for (int arm = 0; arm < 6; ++arm) {
                    const float t = float(arm) * kPi / 3;
                    const float ex = 28 * std::cos(t), ey = 28 * std::sin(t);
                    best = std::fmin(best, SegmentDistance(dx, dy, 0, 0, ex, ey));
                    for (float along : {0.45f, 0.7f})
                        for (float side : {-1.0f, 1.0f}) {
                            // Each arm carries a pair of twigs at 0.45 and at 0.7 of its length, 8
                            // long and turned 45 degrees to either side.
                            const float bx = along * ex, by = along * ey, s = t + side * kPi / 4;
                            best = std::fmin(best, SegmentDistance(dx, dy, bx, by, bx + 8 * std::cos(s),
                                                                   by + 8 * std::sin(s)));
                        }
                }
                // Strokes are opaque up to 1 pixel from their middle line and fade out by 2.
                a = Clamp01(2.0f - best);
                break;
            }
            default: break;
            }
            // The clamp is needed because some cases exceed 1: an alpha of 1.2 would give 306 and
            // wrap to 50 in a byte.
            p.rgba[(size_t(y) * kShapeSize + size_t(x)) * 4 + 3] = uint8_t(std::lround(Clamp01(a) * 255));
        }
    return p;
}

// libpng calls this for each piece of output. The vector it appends to is the pointer Encode
// registered with png_set_write_fn.
void Append(png_structp png, png_bytep data, size_t n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// Appends the picture to out as a PNG file with 8 bits per channel. After a failure out may hold
// part of a file, so the caller must not use it.
bool Encode(const Picture& picture, std::vector<uint8_t>* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) return false;
    // Filled before setjmp, so that a libpng error jumping back does not cut through the vector
    // while it grows. The pointers refer into the picture, which has to stay unchanged until the
    // image is written.
    std::vector<png_bytep> rows;
    for (int y = 0; y < picture.height; ++y)
        rows.push_back(const_cast<png_bytep>(&picture.rgba[size_t(y) * picture.width * 4]));
    // libpng reports an error by jumping back to this point with a nonzero value, so the calls
    // that can fail have to come after it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, Append, nullptr);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// White glyphs on transparent black, laid out in rows with a pixel between.
bool DefaultFont(const char* face, Picture* p, std::vector<uint8_t>* glyphs)
{
    *p = Picture{256, 128, std::vector<uint8_t>(256 * 128 * 4, 0)};
    // Clear pixels are white as well, so the drawing below has to set nothing but the alpha.
    for (size_t i = 0; i < p->rgba.size(); i += 4) p->rgba[i] = p->rgba[i + 1] = p->rgba[i + 2] = 255;
    FT_Library library;
    FT_Face f;
    if (FT_Init_FreeType(&library) != 0) return false;
    // FT_Done_FreeType also releases a face opened from the library, so a failure to set the size
    // needs no separate clean-up of the face.
    if (FT_New_Face(library, face, 0, &f) != 0 || FT_Set_Pixel_Sizes(f, 0, kFontPixels) != 0) {
        FT_Done_FreeType(library);
        return false;
    }
    // FreeType measures in 64ths of a pixel; adding 63 before the shift rounds up. An ascender of
    // 720, or 11.25 pixels, becomes 12.
    const int ascender = int((f->size->metrics.ascender + 63) >> 6);
    int x = 1, y = 1;
    bool ok = true;
    for (int c = kFontFirst; c <= kFontLast; ++c) {
        // Characters from 127 on are given index 0, the value FreeType returns for a missing
        // glyph, so they get the box whatever the font contains.
        const FT_UInt index = c < 127 ? FT_Get_Char_Index(f, FT_ULong(c)) : 0;
        // The width of a box: 12 * 6 / 10 = 7 in whole numbers. A glyph that loads replaces it
        // with its own advance, rounded up.
        int advance = kFontPixels * 6 / 10;
        if (index != 0 && FT_Load_Glyph(f, index, FT_LOAD_RENDER) == 0)
            advance = int((f->glyph->advance.x + 63) >> 6);
        // The cell and the free pixel to its right must both fit, or the cell starts a new row.
        if (x + advance + 1 > p->width) {
            x = 1;
            y += kFontLineHeight + 1;
        }
        // Rows start at 1, 17, 33 and so on up to 113, so eight fit into 128. A face that needs
        // more fails the whole font.
        if (y + kFontLineHeight > p->height) {
            ok = false;
            break;
        }
        // Clips to the character's own cell, so a glyph that overhangs its advance or the line
        // loses those pixels instead of marking its neighbour.
        auto set = [&](int px, int py, uint8_t a) {
            if (px < x || py < y || px >= x + advance || py >= y + kFontLineHeight) return;
            p->rgba[(size_t(py) * size_t(p->width) + size_t(px)) * 4 + 3] = a;
        };
        if (index != 0) {
            const FT_Bitmap& b = f->glyph->bitmap;
            // bitmap_top counts upwards from the baseline, which lies ascender rows below the top
            // of the cell. With an ascender of 12 and a top of 9 the bitmap starts 3 rows down.
            const int left = x + f->glyph->bitmap_left, top = y + ascender - f->glyph->bitmap_top;
            // Rows are pitch bytes apart, which can differ from the width of the bitmap.
            for (unsigned r = 0; r < b.rows; ++r)
                for (unsigned k = 0; k < b.width; ++k)
                    set(left + int(k), top + int(r), b.buffer[int(r) * b.pitch + int(k)]);
        } else {
            // For an advance of 7 the box covers columns 1 to 5 and rows 3 to 13, which leaves a
            // clear column on each side.
            for (int k = 1; k < advance - 1; ++k) {
                set(x + k, y + 3, 255);
                set(x + k, y + kFontLineHeight - 2, 255);
            }
            for (int r = 3; r < kFontLineHeight - 1; ++r) {
                set(x + 1, y + r, 255);
                set(x + advance - 2, y + r, 255);
            }
        }
        // Row n belongs to character 32 + n, so each character needs its row, boxes included.
        // Positions stay below 256 because the picture is 256 wide and 128 high, which is what
        // lets them fit a byte.
        glyphs->insert(glyphs->end(), {uint8_t(x), uint8_t(y), uint8_t(advance), uint8_t(kFontLineHeight)});
        x += advance + 1;
    }
    FT_Done_Face(f);
    FT_Done_FreeType(library);
    return ok;
}

// Overwrites four existing bytes in the machine's own byte order. The vector must already reach to
// at + 4.
void Put32(std::vector<uint8_t>* out, size_t at, uint32_t v) { std::memcpy(out->data() + at, &v, 4); }

}  // namespace

// Draws and encodes every picture in memory before opening an output, so a bad font or a failed
// encoding leaves existing files as they were.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: builtin_images OUT GLYPHS FACE\n");
        return 2;
    }
    std::vector<std::vector<uint8_t>> images(kImageCount);
    Picture font{};
    std::vector<uint8_t> glyphs;
    if (!DefaultFont(argv[3], &font, &glyphs) || !Encode(font, &images[kFontImage])) {
        std::fprintf(stderr, "builtin_images: cannot draw the default font from %s\n", argv[3]);
        return 1;
    }
    for (int k = 0; k < kShapeCount; ++k)
        if (!Encode(Shape(k), &images[size_t(kFirstShape + k)])) {
            std::fprintf(stderr, "builtin_images: cannot encode particle shape %d\n", k);
            return 1;
        }
    if (!Encode(Splash(), &images[kSplash])) {
        std::fprintf(stderr, "builtin_images: cannot encode the splash\n");
        return 1;
    }
    // The head is 4 + 8 * 18 = 148 bytes, so the first image starts at offset 148. Zero filling
    // gives the skipped slots a size and an offset of 0.
    std::vector<uint8_t> table(4 + 8 * kImageCount, 0);
    Put32(&table, 0, kImageCount);
    for (int i = 0; i < kImageCount; ++i) {
        if (images[size_t(i)].empty()) continue;
        Put32(&table, 4 + 8 * size_t(i), uint32_t(images[size_t(i)].size()));
        // The current end of the table is where this image will start, so the offset must be
        // stored before the insert.
        Put32(&table, 8 + 8 * size_t(i), uint32_t(table.size()));
        table.insert(table.end(), images[size_t(i)].begin(), images[size_t(i)].end());
    }
    // Written under a temporary name and then renamed, so a reader of OUT does not meet a
    // half-written table.
    const std::string temp = std::string(argv[1]) + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    // The order matters: fclose flushes the last buffered bytes and can still fail, so the rename
    // waits until it has succeeded.
    if (!f || std::fwrite(table.data(), 1, table.size(), f) != table.size() || std::fclose(f) != 0 ||
        std::rename(temp.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "builtin_images: cannot write %s\n", argv[1]);
        return 1;
    }
    FILE* g = std::fopen(argv[2], "wb");
    if (!g || std::fwrite(glyphs.data(), 1, glyphs.size(), g) != glyphs.size() || std::fclose(g) != 0) {
        std::fprintf(stderr, "builtin_images: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
