// Collision masks of sprites and the pixel tests that instance collisions
// run once the bounding boxes overlap.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/graphics/bitmap.h"
#include "runner/sprite/sprite.h"

namespace {

// Builds the collision masks of sprites and answers whether placed sprites, points, rectangles,
// ellipses and lines touch solid pixels. A mask holds one byte per pixel, row by row, and comes
// from packed bits, from bitmaps, from a shape or from runs; masksReady says whether the list may
// be used. The tests walk the room pixels where the boxes overlap, map each back into sprite
// coordinates and look it up through Solid. Packed masks are expanded on the first test. The
// Sprite_Precise functions at the end look up the index and return false when there is no sprite.
constexpr float kPi = 3.1415927410125732f;

// A sprite coordinate as a whole number; false when it cannot be one (a
// scale of 0 gives infinities and NaNs, which lie outside every sprite).
bool ToInt(double v, int32_t* out)
{
    // Written as a negated range check because comparisons with NaN are false, so NaN is turned
    // away too. The cast below truncates towards zero, and for an out-of-range value it would be
    // undefined.
    if (!(v > -2147483648.0 && v < 2147483648.0)) return false;
    *out = int32_t(v);
    return true;
}

// Returns the mask for a frame, or null when there are none, which Solid takes to mean that the
// whole frame is solid. The pointer leads into s->masks and is valid until the masks are freed or
// rebuilt.
const uint8_t* MaskOf(const CSprite* s, int32_t frame)
{
    if (!s->masksReady || s->masks.empty()) return nullptr;
    // The frame wraps both ways: with 3 masks, frame 4 uses mask 1, and frame -1 gives a remainder
    // of -1, raised to 2 below. A single mask serves any frame, since the remainder is then 0.
    int64_t k = int64_t(frame) % int64_t(s->masks.size());
    if (k < 0) k += int64_t(s->masks.size());
    return s->masks[size_t(k)].data();
}

// Solid at (u, v): inside the frame and, with masks, set in the mask.
bool Solid(const CSprite* s, const uint8_t* mask, int32_t u, int32_t v)
{
    // This must come before the lookup, because the mask has exactly width times height bytes.
    if (u < 0 || v < 0 || u >= s->width || v >= s->height) return false;
    return !mask || mask[size_t(v) * size_t(s->width) + size_t(u)] != 0;
}

// Turns a sprite coordinate into a pixel and tests it. With floored set, -0.4 becomes -1 and is
// outside; without it, ToInt truncates -0.4 to 0, which counts as the first column or row.
bool SolidAt(const CSprite* s, const uint8_t* mask, double u, double v, bool floored)
{
    int32_t iu, iv;
    if (floored) {
        u = std::floor(u);
        v = std::floor(v);
    }
    return ToInt(u, &iu) && ToInt(v, &iv) && Solid(s, mask, iu, iv);
}

// The rotated mapping of the point, rectangle, ellipse and line tests.
bool SolidRotated(const CSprite* s, const uint8_t* mask, float dx, float dy, float xscale, float yscale, float angle)
{
    // The angle is negated to undo the sprite's rotation; the scale is then divided out and the
    // origin added. At angle 90, a point 10 above the position (dx = 0, dy = -10) comes out 10 to
    // the right of the origin in the unrotated sprite.
    const float a = -angle * kPi / 180.0f;
    const float sn = std::sin(a), cs = std::cos(a);
    return SolidAt(s, mask, double((sn * dy + cs * dx) / xscale + float(s->xorigin)),
                   double((cs * dy - sn * dx) / yscale + float(s->yorigin)), true);
}

// Allows a tiny angle but no deviation in scale, so that the simpler mapping is used when rotation
// would not matter.
bool Unscaled(float xscale, float yscale, float angle)
{
    return xscale == 1.0f && yscale == 1.0f && std::fabs(angle) < 0.0001f;
}

// Both edges of a rectangle are inclusive: 0 to 10 and 8 to 20 share 8 to 10, three columns.
// Rectangles that do not meet give left > right or top > bottom, and loops over the result then do
// nothing.
IntRect Overlap(const IntRect& a, const IntRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Begins every test: unpacks and says whether the masks decide.
enum class Start { kTrue, kFalse, kTest };
// Without masks the answer is true, because the bounding boxes, which the caller has already
// compared, are then the whole collision shape. The sprite must not be null.
Start Begin(CSprite* s)
{
    CSprite_UnpackMasks(s);
    if (!s->masksReady) return Start::kTrue;
    if (s->frameCount <= 0) return Start::kFalse;
    return Start::kTest;
}

// Writes a shape that fills the bounding box: kind 2 is an ellipse, kind 3 a diamond, and any
// other kind the full rectangle. Pixels outside the shape are left alone, so the mask must be
// zeroed beforehand.
void FillShape(CSprite* s, uint8_t* mask, int32_t kind)
{
    const int32_t l = s->bboxLeft, t = s->bboxTop, r = s->bboxRight, b = s->bboxBottom;
    const int32_t cx = (l + r) / 2, cy = (t + b) / 2;
    // The extra half pixel keeps the outermost pixels inside the strict comparison below. For a
    // box from 0 to 10 the centre is 5 and the radius 5.5, so x = 0 gives about -0.91, which is
    // still within 1.
    const float rx = float(cx - l) + 0.5f, ry = float(cy - t) + 0.5f;
    // The box may extend beyond the frame, so the loops are cut to the frame to stay within the
    // mask.
    for (int32_t y = std::max(t, 0); y <= b && y < s->height; ++y)
        for (int32_t x = std::max(l, 0); x <= r && x < s->width; ++x) {
            bool on = true;
            if (kind == 2 || kind == 3) {
                const float fx = float(x - cx) / rx, fy = float(y - cy) / ry;
                on = rx > 0 && ry > 0 && (kind == 2 ? fx * fx + fy * fy < 1 : std::fabs(fx) + std::fabs(fy) < 1);
            }
            if (on) mask[size_t(y) * size_t(s->width) + size_t(x)] = 1;
        }
}

}  // namespace

void CSprite_FreeMasks(CSprite* s)
{
    s->masks.clear();
    // clear alone keeps the capacity of the list; this asks for that memory back too.
    s->masks.shrink_to_fit();
    // With the flag down, a sprite that still has packed masks gets them expanded again by the
    // next test.
    s->masksReady = false;
}

// Expands masks stored as one bit per pixel. It returns at once when masks are ready, so tests can
// call it each time, and masks built by other means are not overwritten.
void CSprite_UnpackMasks(CSprite* s)
{
    if (s->masksReady || s->packedMaskCount <= 0 || !s->packedMasks) return;
    // A count equal to the frame count means one mask per frame; otherwise MaskOf wraps the frames
    // around the masks there are.
    s->masksPerFrame = s->packedMaskCount == s->frameCount;
    // Rows are padded to whole bytes: a width of 10 takes 2 bytes per row.
    const size_t w = size_t(s->width), h = size_t(s->height), rowBytes = (w + 7) / 8;
    s->masks.assign(size_t(s->packedMaskCount), std::vector<uint8_t>(w * h));
    const uint8_t* p = s->packedMasks;
    for (auto& mask : s->masks) {
        // The highest bit of a byte is its leftmost pixel. Pixel x = 9 is found in byte 1 of the
        // row, shifted down by 6.
        for (size_t y = 0; y < h; ++y)
            for (size_t x = 0; x < w; ++x) mask[y * w + x] = (p[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
        p += h * rowBytes;
    }
    s->masksReady = true;
}

// Makes one mask per frame from the bitmaps. The old masks go first, so a sprite that fails the
// conditions below is left without built masks and not with outdated ones.
void CSprite_BuildMasks(CSprite* s)
{
    CSprite_FreeMasks(s);
    const bool dataFileForm = !s->pages.empty() && !s->ownsPageEntries;
    if (!s->precise || !s->transparent || s->frameCount <= 0 || s->kind != kSpriteBitmap || dataFileForm) return;
    const size_t w = size_t(s->width), h = size_t(s->height);
    s->masks.assign(size_t(s->frameCount), std::vector<uint8_t>(w * h));
    for (size_t f = 0; f < s->masks.size() && f < s->bitmaps.size(); ++f) {
        const CBitmap32* b = s->bitmaps[f];
        // A frame without pixels keeps its zeroed mask and can never be hit, while the other
        // frames keep their numbers.
        if (!b || !b->pixels) continue;
        // A bitmap may differ in size from the sprite. The common area is copied, and the rest of
        // the mask stays clear.
        const size_t bw = std::min(w, size_t(b->GetWidth())), bh = std::min(h, size_t(b->GetHeight()));
        // The alpha is the top byte, so the comparison asks for an alpha of at least 1: 0x00FFFFFF
        // is clear and 0x01000000 is solid.
        for (size_t y = 0; y < bh; ++y)
            for (size_t x = 0; x < bw; ++x)
                s->masks[f][y * w + x] = b->pixels[y * size_t(b->GetWidth()) + x] >= 0x01000000u;
    }
    s->masksPerFrame = true;
    s->masksReady = true;
}

// Rebuilds the bounding box and the masks at run time. bboxMode 0 finds the box from the pixels, 1
// takes the whole frame, 2 takes the given box, and other values leave it as it is. Kind 0 takes
// the masks from the pixels, while 1 to 3 draw a shape into the box.
void CSprite_CollisionMask(CSprite* s, bool separate, int32_t bboxMode, const int32_t box[4], int32_t kind,
                           uint32_t tolerance)
{
    if (s->kind != kSpriteBitmap) return;
    CSprite_FreeMasks(s);
    if (!s->pages.empty() && !s->ownsPageEntries) return;
    const size_t w = size_t(s->width), h = size_t(s->height);
    const size_t frames = size_t(std::max(s->frameCount, 0));
    // Reads outside a bitmap, or from a missing one, count as fully transparent, so the loops
    // below can run over the sprite's size without further checks.
    auto pixel = [&](size_t f, size_t x, size_t y) -> uint32_t {
        const CBitmap32* b = f < s->bitmaps.size() ? s->bitmaps[f] : nullptr;
        if (!b || !b->pixels || x >= size_t(b->GetWidth()) || y >= size_t(b->GetHeight())) return 0;
        return b->pixels[y * size_t(b->GetWidth()) + x];
    };
    if (bboxMode == 0) {
        // The box starts inside out, so the first pixel found sets all four sides, and r < 0
        // afterwards means that none was found.
        int32_t l = s->width, t = s->height, r = -1, b = -1;
        for (size_t f = 0; f < frames; ++f) {
            // Each frame has its own second box around pixels with any alpha at all. It serves the
            // page entry, while the first box spans all frames and serves collisions.
            int32_t fl = s->width, ft = s->height, fr = -1, fb = -1;
            for (size_t y = 0; y < h; ++y)
                for (size_t x = 0; x < w; ++x) {
                    const uint32_t p = pixel(f, x, y);
                    if ((p & 0xFF000000u) > tolerance) {
                        l = std::min(l, int32_t(x)), t = std::min(t, int32_t(y));
                        r = std::max(r, int32_t(x)), b = std::max(b, int32_t(y));
                    }
                    if (p & 0xFF000000u) {
                        fl = std::min(fl, int32_t(x)), ft = std::min(ft, int32_t(y));
                        fr = std::max(fr, int32_t(x)), fb = std::max(fb, int32_t(y));
                    }
                }
            if (s->ownsPageEntries && f < s->ownPages.size()) {
                TPageEntry& e = s->ownPages[f];
                // A frame with nothing visible keeps an entry of 1 by 1, so its target size never
                // becomes zero.
                if (fr < 0) {
                    e.xOffset = e.yOffset = 0;
                    e.targetWidth = e.targetHeight = 1;
                } else {
                    e.x = int16_t(e.x + fl), e.y = int16_t(e.y + ft);
                    e.xOffset = int16_t(fl), e.yOffset = int16_t(ft);
                    // Both edges belong to the box, hence the added 1: columns 3 to 12 make a
                    // width of 10.
                    e.width = e.targetWidth = int16_t(fr - fl + 1);
                    e.height = e.targetHeight = int16_t(fb - ft + 1);
                }
            }
        }
        if (r < 0) l = t = r = b = 0;
        s->bboxLeft = l, s->bboxTop = t, s->bboxRight = r, s->bboxBottom = b;
    } else if (bboxMode == 1) {
        s->bboxLeft = 0, s->bboxTop = 0, s->bboxRight = s->width - 1, s->bboxBottom = s->height - 1;
    } else if (bboxMode == 2) {
        // The inner max keeps the upper limit from falling below 0 for a sprite without size,
        // since std::clamp needs its limits in order.
        s->bboxLeft = std::clamp(box[0], 0, std::max(s->width - 1, 0));
        s->bboxTop = std::clamp(box[1], 0, std::max(s->height - 1, 0));
        s->bboxRight = std::clamp(box[2], 0, std::max(s->width - 1, 0));
        s->bboxBottom = std::clamp(box[3], 0, std::max(s->height - 1, 0));
    }
    // The masks come after the bounding box because FillShape reads the box just stored. The
    // zeroed bytes are also the final result for a kind outside 0 to 3.
    s->masks.assign(frames, std::vector<uint8_t>(w * h));
    for (size_t f = 0; f < frames; ++f) {
        uint8_t* mask = s->masks[f].data();
        if (kind == 0) {
            for (size_t y = 0; y < h; ++y)
                for (size_t x = 0; x < w; ++x) mask[y * w + x] = (pixel(f, x, y) & 0xFF000000u) > tolerance;
        } else if (kind >= 1 && kind <= 3) {
            FillShape(s, mask, kind);
        }
        if (!separate && f > 0)
            for (size_t k = 0; k < w * h; ++k) mask[k] |= s->masks[0][k];
    }
    s->masksPerFrame = true;
    s->masksReady = true;
}

// Builds masks from run-length data. Missing input leaves the present masks alone, while a sprite
// that is not precise, or a count of 0, loses them.
void CSprite_SetMasksFromRuns(CSprite* s, const uint8_t* const* runs, const int32_t* runCounts, int32_t count)
{
    if (!runs || !runCounts) return;
    CSprite_FreeMasks(s);
    if (!s->precise || count <= 0) return;
    const size_t size = size_t(s->width) * size_t(s->height);
    s->masks.assign(size_t(count), std::vector<uint8_t>(size));
    for (int32_t m = 0; m < count; ++m) {
        size_t at = 0;
        // The loop stops when the runs end or the mask is full; if the runs end early, the
        // remaining pixels stay clear.
        for (int32_t k = 0; k < runCounts[m] && at < size; ++k) {
            const uint8_t run = runs[m][k];
            // The low seven bits hold the length less one and the top bit the value: 0x83 is 4
            // solid pixels and 0x05 is 6 clear ones. The length is cut to the space left in the
            // mask.
            const size_t n = std::min(size_t(run & 0x7F) + 1, size - at);
            std::memset(s->masks[size_t(m)].data() + at, run >> 7, n);
            at += n;
        }
    }
    s->masksReady = true;
}

// Sets the cull radius and then the bounding box. The radius comes first because the early returns
// below concern the box alone.
void Sprite_ComputeBounds(CSprite* s)
{
    s->cullRadius = Sprite_CullRadius(s->width, s->height, s->xorigin, s->yorigin);
    // Mode 2 is a box set by hand, which must survive.
    if (s->bboxMode == 2) return;
    if (!s->transparent || s->bboxMode == 1)
        s->bboxLeft = 0, s->bboxTop = 0, s->bboxRight = s->width - 1, s->bboxBottom = s->height - 1;
    if (s->frameCount <= 0) s->bboxLeft = s->bboxTop = s->bboxRight = s->bboxBottom = 0;
    // Vector bounds come with the vector reader.
    if (s->kind == kSpriteVector) return;
    // Past this point the box is searched for in the pixels. An opaque sprite or mode 1 keeps the
    // full frame set above, and a sprite without bitmaps keeps the box it has.
    if (s->bboxMode != 0 || !s->transparent || s->bitmaps.empty()) return;
    // Starts with the sides swapped to the far edges, so the bounds of the bitmaps can pull them
    // outwards.
    int32_t l = s->width - 1, t = s->height - 1, r = 0, b = 0;
    for (const CBitmap32* bitmap : s->bitmaps) {
        if (!bitmap) continue;
        int32_t box[4];
        bitmap->GetOpaqueBounds(box);
        l = std::min(l, box[0]), t = std::min(t, box[1]);
        r = std::max(r, box[2]), b = std::max(b, box[3]);
    }
    s->bboxLeft = l, s->bboxTop = t, s->bboxRight = r, s->bboxBottom = b;
}

// Tests two placed sprites by walking the room pixels shared by their boxes until one is solid in
// both. There are three mappings, from cheap to costly: whole numbers when neither is scaled or
// rotated, scaling alone, and scaling with rotation. A sprite without masks counts as solid over
// its whole frame.
bool CSprite_PreciseCollision(CSprite* s1, int32_t frame1, const IntRect& box1, int32_t x1, int32_t y1, float xscale1,
                              float yscale1, float angle1, CSprite* s2, int32_t frame2, const IntRect& box2,
                              int32_t x2, int32_t y2, float xscale2, float yscale2, float angle2)
{
    if (!s1 || !s2 || s1->frameCount <= 0 || s2->frameCount <= 0) return false;
    CSprite_UnpackMasks(s1);
    CSprite_UnpackMasks(s2);
    const uint8_t* m1 = MaskOf(s1, frame1);
    const uint8_t* m2 = MaskOf(s2, frame2);
    // The reciprocals are taken once so that the loops multiply instead of dividing. Their sign
    // also tells whether an axis is mirrored.
    const float i1x = float(1.0 / double(xscale1)), i1y = float(1.0 / double(yscale1));
    const float i2x = float(1.0 / double(xscale2)), i2y = float(1.0 / double(yscale2));
    const IntRect o = Overlap(box1, box2);
    // Boxes apart vertically need no check of their own, because the inner loops then have nothing
    // to run over.
    if (o.left > o.right) return false;
    if (i1x == 1 && i1y == 1 && i2x == 1 && i2y == 1 && angle1 == 0 && angle2 == 0) {
        for (int64_t px = o.left; px <= o.right; ++px)
            for (int64_t py = o.top; py <= o.bottom; ++py) {
                // The pixel's distance from the position is added to the origin: with x1 = 100 and
                // an origin of 8, px = 95 is column 3. The sum is done in 64 bits so that extreme
                // positions cannot overflow.
                const int64_t u1 = s1->xorigin - int64_t(x1) + px, v1 = s1->yorigin - int64_t(y1) + py;
                const int64_t u2 = s2->xorigin - int64_t(x2) + px, v2 = s2->yorigin - int64_t(y2) + py;
                // Clamping before the cast keeps large values from wrapping into the frame. Both
                // -1 and INT32_MAX still fall outside in Solid.
                if (Solid(s1, m1, int32_t(std::clamp<int64_t>(u1, -1, INT32_MAX)),
                          int32_t(std::clamp<int64_t>(v1, -1, INT32_MAX))) &&
                    Solid(s2, m2, int32_t(std::clamp<int64_t>(u2, -1, INT32_MAX)),
                          int32_t(std::clamp<int64_t>(v2, -1, INT32_MAX))))
                    return true;
            }
        return false;
    }
    // Mirrored axes reach one pixel lower so that the mirror covers the
    // same pixels on the other side.
    const double ax1 = double(x1) - (i1x < 0 ? 1 : 0), ay1 = double(y1) - (i1y < 0 ? 1 : 0);
    // With x2 = 100, a scale of -1, an origin of 0 and a width of 10, ax2 is 99: px = 99 is column
    // 0 and px = 90 is column 9, so the mirrored sprite covers 90 to 99.
    const double ax2 = double(x2) - (i2x < 0 ? 1 : 0), ay2 = double(y2) - (i2y < 0 ? 1 : 0);
    if (angle1 == 0 && angle2 == 0) {
        for (int64_t px = o.left; px <= o.right; ++px)
            for (int64_t py = o.top; py <= o.bottom; ++py) {
                if (!SolidAt(s1, m1, (double(px) - ax1) * double(i1x) + s1->xorigin,
                             (double(py) - ay1) * double(i1y) + s1->yorigin, false))
                    continue;
                if (SolidAt(s2, m2, (double(px) - ax2) * double(i2x) + s2->xorigin,
                            (double(py) - ay2) * double(i2y) + s2->yorigin, false))
                    return true;
            }
        return false;
    }
    // Reached when at least one of the two is rotated. The other one goes through the same formula
    // with a sine of 0 and a cosine of 1.
    const float a1 = -angle1 * kPi / 180.0f, a2 = -angle2 * kPi / 180.0f;
    const float sn1 = std::sin(a1), cs1 = std::cos(a1), sn2 = std::sin(a2), cs2 = std::cos(a2);
    auto rotated = [](const CSprite* s, const uint8_t* m, float dx, float dy, float sn, float cs, float ix, float iy) {
        const float u = (dx * cs + dy * sn) * ix + float(s->xorigin);
        const float v = (dy * cs - dx * sn) * iy + float(s->yorigin);
        // The range is checked while the values are still floats, because converting NaN or a huge
        // value to an integer is undefined. Small negative values are turned away here as well,
        // before truncation could make them 0.
        if (!(u >= 0 && v >= 0 && u < float(s->width) && v < float(s->height))) return false;
        return Solid(s, m, int32_t(u), int32_t(v));
    };
    for (int64_t px = o.left; px <= o.right; ++px)
        for (int64_t py = o.top; py <= o.bottom; ++py) {
            // The second sprite is looked at only where the first is solid.
            if (!rotated(s1, m1, float(double(px) - ax1), float(double(py) - ay1), sn1, cs1, i1x, i1y)) continue;
            if (rotated(s2, m2, float(double(px) - ax2), float(double(py) - ay2), sn2, cs2, i2x, i2y)) return true;
        }
    return false;
}

// Tests one room pixel. It does not look at a bounding box; without masks it returns true straight
// away.
bool CSprite_CollisionPoint(CSprite* s, int32_t frame, int32_t x, int32_t y, float xscale, float yscale, float angle,
                            int32_t px, int32_t py)
{
    const Start start = Begin(s);
    if (start != Start::kTest) return start == Start::kTrue;
    const uint8_t* mask = MaskOf(s, frame);
    // Moving the position back by half a pixel samples pixel centres. At scale 2 with an origin of
    // 0, px = x + 1 gives 1.5 / 2 = 0.75, column 0, and px = x + 2 gives 1.25, column 1.
    const float dx = float(px) - (float(x) - 0.5f), dy = float(py) - (float(y) - 0.5f);
    if (std::fabs(angle) < 0.0001f)
        return SolidAt(s, mask, double(dx / xscale + float(s->xorigin)), double(dy / yscale + float(s->yorigin)),
                       true);
    return SolidRotated(s, mask, dx, dy, xscale, yscale, angle);
}

// Looks for a solid pixel inside both the sprite's box and the rectangle, and stops at the first.
// The box has to enclose the placed sprite, since pixels outside it are not visited.
bool CSprite_CollisionRectangle(CSprite* s, int32_t frame, const IntRect& box, int32_t x, int32_t y, float xscale,
                                float yscale, float angle, const IntRect& rect)
{
    const Start start = Begin(s);
    if (start != Start::kTest) return start == Start::kTrue;
    const uint8_t* mask = MaskOf(s, frame);
    const IntRect o = Overlap(box, rect);
    const bool plain = Unscaled(xscale, yscale, angle);
    for (int64_t px = o.left; px <= o.right; ++px)
        for (int64_t py = o.top; py <= o.bottom; ++py) {
            const bool hit = plain ? SolidAt(s, mask, double(px) - (double(x) - 0.5) + s->xorigin,
                                             double(py) - (double(y) - 0.5) + s->yorigin, false)
                                   : SolidRotated(s, mask, float(px) - (float(x) - 0.5f),
                                                  float(py) - (float(y) - 0.5f), xscale, yscale, angle);
            if (hit) return true;
        }
    return false;
}

// Tests the ellipse inscribed in rect: a pixel must lie within the ellipse and be solid in the
// sprite.
bool CSprite_CollisionEllipse(CSprite* s, int32_t frame, const IntRect& box, int32_t x, int32_t y, float xscale,
                              float yscale, float angle, const IntRect& rect)
{
    const Start start = Begin(s);
    if (start != Start::kTest) return start == Start::kTrue;
    const uint8_t* mask = MaskOf(s, frame);
    // The sums are made in 64 bits because the edges of a large rectangle could overflow 32. The
    // halving drops fractions: edges 0 and 5 give a centre of 2 and a radius of 2.
    const float cx = float((int64_t(rect.left) + rect.right) / 2), cy = float((int64_t(rect.top) + rect.bottom) / 2);
    const float rx = float((int64_t(rect.right) - rect.left) / 2), ry = float((int64_t(rect.bottom) - rect.top) / 2);
    const IntRect o = Overlap(box, rect);
    const bool plain = Unscaled(xscale, yscale, angle);
    for (int64_t px = o.left; px <= o.right; ++px)
        for (int64_t py = o.top; py <= o.bottom; ++py) {
            // A rectangle less than two pixels across has a radius of 0, so the quotient is NaN or
            // infinite. The comparisons below then fail, and nothing is hit.
            const float fx = (float(px) - cx) / rx, fy = (float(py) - cy) / ry;
            const float q = fx * fx + fy * fy;
            if (plain) {
                // The distance is rounded before it is compared, so pixels a little beyond the
                // ellipse still count. For edges 0 to 10, pixel (9, 9) has q = 1.28 and passes
                // here, while the exact comparison in the other branch rejects it.
                if (!(std::nearbyint(q) <= 1)) continue;
                if (Solid(s, mask, int32_t(std::clamp<int64_t>(s->xorigin - int64_t(x) + px, -1, INT32_MAX)),
                          int32_t(std::clamp<int64_t>(s->yorigin - int64_t(y) + py, -1, INT32_MAX))))
                    return true;
            } else {
                if (!(q <= 1)) continue;
                if (SolidRotated(s, mask, float(px) - (float(x) - 0.5f), float(py) - (float(y) - 0.5f), xscale,
                                 yscale, angle))
                    return true;
            }
        }
    return false;
}

bool CSprite_CollisionLine(CSprite* s, int32_t frame, const IntRect& box, int32_t x, int32_t y, float xscale,
                           float yscale, float angle, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const Start start = Begin(s);
    if (start != Start::kTest) return start == Start::kTrue;
    // A line along an axis is a rectangle one pixel thick, and so is a single point. Sending these
    // away also ensures that neither difference is 0 in the divisions below.
    if (x1 == x2 || y1 == y2)
        return CSprite_CollisionRectangle(s, frame, box, x, y, xscale, yscale, angle,
                                          {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
    const uint8_t* mask = MaskOf(s, frame);
    const float ox = float(x) - 0.5f, oy = float(y) - 0.5f;
    auto sample = [&](float qx, float qy) { return SolidRotated(s, mask, qx - ox, qy - oy, xscale, yscale, angle); };
    // Steps along the longer axis with one sample per pixel, which leaves no gaps. From (0, 0) to
    // (4, 8) the steps follow y with k = 0.5, so py = 6 samples x = 3.
    if (std::abs(int64_t(x2) - x1) < std::abs(int64_t(y2) - y1)) {
        // The ends are swapped as pairs so that the loop can count upwards and the slope still
        // belongs to the same line.
        if (y2 < y1) std::swap(x1, x2), std::swap(y1, y2);
        const float k = float(x2 - x1) / float(y2 - y1);
        // The box limits the stepping axis alone; samples beside the sprite on the other axis are
        // turned away by the frame check in Solid.
        for (int64_t py = std::max(box.top, y1); py <= std::min(box.bottom, y2); ++py)
            if (sample(float(py - y1) * k + float(x1), float(py))) return true;
    } else {
        if (x2 < x1) std::swap(x1, x2), std::swap(y1, y2);
        const float k = float(y2 - y1) / float(x2 - x1);
        for (int64_t px = std::max(box.left, x1); px <= std::min(box.right, x2); ++px)
            if (sample(float(px), float(px - x1) * k + float(y1))) return true;
    }
    return false;
}

// ---- the tests the instance collisions call ----

bool Sprite_PrecisePoint(int32_t sprite, int32_t frame, const IntRect&, int32_t x, int32_t y, float xscale,
                         float yscale, float angle, int32_t px, int32_t py)
{
    CSprite* s = Sprite_Data(sprite);
    return s && CSprite_CollisionPoint(s, frame, x, y, xscale, yscale, angle, px, py);
}

bool Sprite_PreciseRectangle(int32_t sprite, int32_t frame, const IntRect& box, int32_t x, int32_t y, float xscale,
                             float yscale, float angle, const IntRect& rect)
{
    CSprite* s = Sprite_Data(sprite);
    return s && CSprite_CollisionRectangle(s, frame, box, x, y, xscale, yscale, angle, rect);
}

bool Sprite_PreciseEllipse(int32_t sprite, int32_t frame, const IntRect& box, int32_t x, int32_t y, float xscale,
                           float yscale, float angle, const IntRect& rect)
{
    CSprite* s = Sprite_Data(sprite);
    return s && CSprite_CollisionEllipse(s, frame, box, x, y, xscale, yscale, angle, rect);
}

bool Sprite_PreciseLine(int32_t sprite, int32_t frame, const IntRect& box, int32_t x, int32_t y, float xscale,
                        float yscale, float angle, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    CSprite* s = Sprite_Data(sprite);
    return s && CSprite_CollisionLine(s, frame, box, x, y, xscale, yscale, angle, x1, y1, x2, y2);
}

// Either index may lack a sprite; the null pointer is passed on, and CSprite_PreciseCollision
// answers false.
bool PreciseCollision(const PlacedSprite& a, const PlacedSprite& b)
{
    return CSprite_PreciseCollision(Sprite_Data(a.sprite), a.frame, a.box, a.x, a.y, a.xscale, a.yscale, a.angle,
                                    Sprite_Data(b.sprite), b.frame, b.box, b.x, b.y, b.xscale, b.yscale, b.angle);
}
