// Sprites from their frame images: size, bounding box and packed masks.
#include <algorithm>
#include <map>

#include "tools/datafile/texture_pages.h"

namespace datafile {

namespace {

// Alpha is the fourth byte of a pixel, and any value but 0 counts as opaque. The caller keeps x
// and y inside the image.
bool Opaque(const RgbaImage& image, int x, int y) { return image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3] != 0; }

// One packed mask of the pixels the test sets.
template <typename PixelTest>
void PackMask(Sprite* s, const PixelTest& set)
{
    // Each row starts on a new byte, so a width of 10 takes 2 bytes a row and leaves the last 6
    // bits clear.
    const size_t rowBytes = (size_t(s->width) + 7) / 8;
    const size_t start = s->masks.size();
    // The mask is appended behind those already packed, and its bytes must start at 0 because the
    // loop only sets bits.
    s->masks.resize(start + rowBytes * size_t(s->height), 0);
    // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x80 >> 2 = 0x20 in byte 1 of
    // the row.
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x)
            if (set(x, y)) s->masks[start + size_t(y) * rowBytes + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
    ++s->maskCount;
}

auto AnyOpaque(const std::vector<const RgbaImage*>& frames)
{
    // The list is captured by value because the caller may pass a temporary one, as BuildSprites
    // does for a single frame. The images it points to must outlive the test.
    return [frames](int x, int y) {
        return std::any_of(frames.begin(), frames.end(), [&](const RgbaImage* f) { return Opaque(*f, x, y); });
    };
}

// The smallest box holding every pixel the test sets; all 0 when none is.
template <typename PixelTest>
void AutomaticBox(Sprite* s, const PixelTest& set)
{
    // The box starts inside out, so the first pixel set fixes all four sides and r stays -1 only
    // when there is none. Right and bottom are inclusive: a single pixel at (3, 5) gives 3, 5, 3,
    // 5.
    int l = s->width, t = s->height, r = -1, b = -1;
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x)
            if (set(x, y)) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
    if (r < 0) l = t = r = b = 0;
    s->bboxLeft = l, s->bboxTop = t, s->bboxRight = r, s->bboxBottom = b;
}

// The described shape as a grid of the frame's size; false with a message
// when it does not fit the frame.
bool ShapeGrid(const Sprite& s, const MaskShape& shape, std::vector<bool>* grid, std::string* error)
{
    const int w = s.width, h = s.height;
    // For kNone the grid stays all false; BuildSprites then tests the frames' own pixels instead.
    grid->assign(size_t(w) * size_t(h), false);
    auto set = [&](int x, int y) { (*grid)[size_t(y) * size_t(w) + size_t(x)] = true; };
    const std::string size = std::to_string(w) + " x " + std::to_string(h);
    switch (shape.kind) {
    case MaskShape::kNone:
        return true;
    case MaskShape::kDisc:
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Distances run from the pixel's centre to the origin. With the origin at (8, 8)
                // and radius 2, pixel (9, 8) is in (2.25 + 0.25 <= 4) and (9, 9) is out (4.5). A
                // disc larger than the frame is cut at its edges without a message.
                const double dx = x + 0.5 - s.xorigin, dy = y + 0.5 - s.yorigin;
                if (dx * dx + dy * dy <= shape.radius * shape.radius) set(x, y);
            }
        return true;
    case MaskShape::kRows:
        if (shape.widths.size() != size_t(h)) {
            *error = "mask: " + std::to_string(shape.widths.size()) + " row widths for a frame of " + size;
            return false;
        }
        for (int y = 0; y < h; ++y) {
            const int run = shape.widths[size_t(y)];
            const std::string where = "mask: widths[" + std::to_string(y) + "]: " + std::to_string(run);
            if (run > w) {
                *error = where + " is wider than the frame of " + size;
                return false;
            }
            // The space left over must split evenly. In a frame 9 wide a run of 5 covers x = 2 to
            // 6, while a run of 4 would leave 5 pixels to share between two sides.
            if ((w - run) % 2 != 0) {
                *error = where + " cannot be centred in the frame of " + size;
                return false;
            }
            for (int x = (w - run) / 2; x < (w + run) / 2; ++x) set(x, y);
        }
        return true;
    case MaskShape::kPixels:
        if (shape.pixels.size() != size_t(h)) {
            *error = "mask: " + std::to_string(shape.pixels.size()) + " pixel rows for a frame of " + size;
            return false;
        }
        for (int y = 0; y < h; ++y) {
            const std::string& row = shape.pixels[size_t(y)];
            if (row.size() != size_t(w)) {
                *error = "mask: rows[" + std::to_string(y) + "] is " + std::to_string(row.size()) +
                         " pixels long for a frame of " + size;
                return false;
            }
            for (int x = 0; x < w; ++x)
                if (row[size_t(x)] == '#') set(x, y);
        }
        return true;
    case MaskShape::kRectangle:
        // Right and bottom belong to the rectangle, so the largest values that fit are w - 1 and h
        // - 1.
        if (shape.left < 0 || shape.top < 0 || shape.right >= w || shape.bottom >= h) {
            *error = "mask: the rectangle (" + std::to_string(shape.left) + ", " + std::to_string(shape.top) + ", " +
                     std::to_string(shape.right) + ", " + std::to_string(shape.bottom) +
                     ") reaches outside the frame of " + size;
            return false;
        }
        for (int y = shape.top; y <= shape.bottom; ++y)
            for (int x = shape.left; x <= shape.right; ++x) set(x, y);
        return true;
    }
    return true;
}

}  // namespace

bool BuildSprites(Game* game, const std::vector<RgbaImage>& images, std::string* error)
{
    std::map<std::string, uint32_t> byName;
    // The position in images is what ends up in a sprite's frames. PackImages keeps its entries in
    // the same order, so the writer can use the number as a texture-page entry. Of two images with
    // one name the later is found.
    for (size_t i = 0; i < images.size(); ++i) byName[images[i].name] = uint32_t(i);
    for (size_t index = 0; index < game->data.sprites.size(); ++index) {
        auto& slot = game->data.sprites[index];
        // Empty slots, and sprites beyond the end of the wishes, keep what they hold.
        if (!slot || index >= game->spriteWishes.size()) continue;
        Sprite& s = *slot;
        const SpriteWish& wanted = game->spriteWishes[index];
        std::vector<const RgbaImage*> frames;
        s.frames.clear();
        for (const std::string& name : wanted.frames) {
            const auto it = byName.find(name);
            if (it == byName.end()) {
                *error = "sprite " + s.name + ": no image " + name;
                return false;
            }
            s.frames.push_back(it->second);
            frames.push_back(&images[it->second]);
        }
        // Without frames there is nothing to measure, so the sprite keeps the size, box and masks
        // it came with.
        if (frames.empty()) {
            if (wanted.mask.kind == MaskShape::kNone) continue;
            *error = "sprite " + s.name + ": mask: a described mask needs frames to take its size from";
            return false;
        }
        // The size has to be set before ShapeGrid, AutomaticBox and PackMask run, as they take it
        // from the sprite.
        s.width = frames[0]->width;
        s.height = frames[0]->height;
        for (const RgbaImage* f : frames)
            if (f->width != s.width || f->height != s.height) {
                *error = "sprite " + s.name + ": frame " + f->name + " is not the size of the first";
                return false;
            }
        // A described mask stands for the pixels in both the box and the masks.
        std::vector<bool> grid;
        if (!ShapeGrid(s, wanted.mask, &grid, error)) {
            *error = "sprite " + s.name + ": " + *error;
            return false;
        }
        const bool described = wanted.mask.kind != MaskShape::kNone;
        const int width = s.width;
        const auto inShape = [&grid, width](int x, int y) { return bool(grid[size_t(y) * size_t(width) + size_t(x)]); };
        // Mode 1 is the whole frame and mode 0 the automatic box; with another mode the box
        // already in the sprite stands.
        if (s.bboxMode == 1) {
            s.bboxLeft = 0, s.bboxTop = 0, s.bboxRight = s.width - 1, s.bboxBottom = s.height - 1;
        } else if (s.bboxMode == 0) {
            if (described) AutomaticBox(&s, inShape);
            else AutomaticBox(&s, AnyOpaque(frames));
        }
        // PackMask appends and counts up, so both must be reset first. Sprites of another
        // collision kind end up with no masks.
        s.masks.clear();
        s.maskCount = 0;
        if (s.collisionKind != 1) continue;
        if (described) {
            // A described shape is the same for each frame, so separate masks are copies of it,
            // one per frame.
            for (size_t i = 0; i < (wanted.separateMasks ? frames.size() : 1); ++i) PackMask(&s, inShape);
        } else if (wanted.separateMasks) {
            for (const RgbaImage* f : frames) PackMask(&s, AnyOpaque({f}));
        } else {
            // One mask for the whole sprite: a pixel is set when it is opaque in at least one
            // frame.
            PackMask(&s, AnyOpaque(frames));
        }
    }
    return true;
}

}  // namespace datafile
