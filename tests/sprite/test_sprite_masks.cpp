// Collision masks and the pixel tests of sprites.
#include <cmath>
#include <cstdint>
#include <memory>

#include "sprite/sprite_fixture.h"

namespace {

using Ptr = std::unique_ptr<CSprite>;

// Tests frame 0 of both sprites, with only a's horizontal scale variable. The box for a is far
// larger than the sprite, so its pixels decide and not its box, while b gets its exact box. Right
// and bottom edges are inclusive, hence the - 1.
bool Collide(CSprite* a, int32_t ax, int32_t ay, float axs, CSprite* b, int32_t bx, int32_t by)
{
    const IntRect boxA{ax - 64, ay - 64, ax + 64, ay + 64};
    const IntRect boxB{bx, by, bx + b->width - 1, by + b->height - 1};
    return CSprite_PreciseCollision(a, 0, boxA, ax, ay, axs, 1, 0, b, 0, boxB, bx, by, 1, 1, 0);
}

TEST(SpriteMasks, FullMasksMeetOnlyWhereTheBoxesOverlap)
{
    Ptr a(MakeSprite({Solid(4, 4)})), b(MakeSprite({Solid(4, 4)}));
    ASSERT_TRUE(a->masksReady);
    // MakeSprite has already built the masks, so the cases below test pixels as well as boxes.
    const struct {
        int32_t bx, by;
        bool hit;
    } cases[] = {{3, 3, true}, {4, 4, false}, {-3, 0, true}, {-4, 0, false}, {0, 3, true}};
    for (const auto& c : cases) {
        // Boxes include their last pixel: at (3, 3) the sprites share exactly one pixel, and at
        // (4, 4) they only touch corners.
        const IntRect boxA{0, 0, 3, 3}, boxB{c.bx, c.by, c.bx + 3, c.by + 3};
        EXPECT_EQ(CSprite_PreciseCollision(a.get(), 0, boxA, 0, 0, 1, 1, 0, b.get(), 0, boxB, c.bx, c.by, 1, 1, 0),
                  c.hit)
            << c.bx << "," << c.by;
    }
}

TEST(SpriteMasks, PixelsDecideInsideOverlappingBoxes)
{
    // Two diagonals: they cross only where a pixel of one meets one of the other.
    Ptr a(MakeSprite({{"#...", ".#..", "..#.", "...#"}}));
    Ptr b(MakeSprite({{"...#", "..#.", ".#..", "#..."}}));
    const IntRect box{0, 0, 3, 3};
    // Placed on each other the diagonals meet nowhere (4 x 4 has no centre pixel).
    EXPECT_FALSE(CSprite_PreciseCollision(a.get(), 0, box, 0, 0, 1, 1, 0, b.get(), 0, box, 0, 0, 1, 1, 0));
    // Shifted sideways they meet exactly where the patterns say.
    for (int32_t dx = -4; dx <= 4; ++dx) {
        // Works out the answer from the patterns, independently of the masks. A pixel of a needs x
        // == y and one of b needs u == 3 - y, so 2 * x == 3 + dx. Only odd shifts from -3 to 3
        // meet: dx = 1 meets at (2, 2), while dx = 2 would need x = 2.5.
        bool expected = false;
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                const int32_t u = x - dx;
                if (u >= 0 && u < 4 && x == y && u == 3 - y) expected = true;
            }
        const IntRect boxB{dx, 0, dx + 3, 3};
        EXPECT_EQ(CSprite_PreciseCollision(a.get(), 0, box, 0, 0, 1, 1, 0, b.get(), 0, boxB, dx, 0, 1, 1, 0), expected)
            << dx;
    }
}

TEST(SpriteMasks, MirroredSpriteCoversTheColumnsLeftOfItsPosition)
{
    Ptr wide(MakeSprite({{"##.."}}));
    Ptr probe(MakeSprite({{"#"}}));
    // Slides a one-pixel probe along row 0 and collects the columns where it hits, which draws the
    // outline of the scaled sprite.
    auto columns = [&](float xscale) {
        std::vector<int32_t> hit;
        for (int32_t c = 0; c < 20; ++c)
            if (Collide(wide.get(), 10, 0, xscale, probe.get(), c, 0)) hit.push_back(c);
        return hit;
    };
    EXPECT_EQ(columns(1), (std::vector<int32_t>{10, 11}));
    // Mirrored, the two solid columns lie at 9 and 8. Column 10, the sprite's own position, is no
    // longer covered.
    EXPECT_EQ(columns(-1), (std::vector<int32_t>{8, 9}));
    // Scaled coordinates truncate toward zero: column 9 maps to -0.5, column 0.
    EXPECT_EQ(columns(2), (std::vector<int32_t>{9, 10, 11, 12, 13}));
}

TEST(SpriteMasks, RotatedSpriteTurnsItsPixels)
{
    // A horizontal bar from the origin turned 90 degrees counter-clockwise
    // points up the screen.
    Ptr bar(MakeSprite({{"####"}}));
    Ptr probe(MakeSprite({{"#"}}));
    // Large enough to contain every probe, so a miss comes from the rotated pixels and not from
    // the box.
    const IntRect big{-20, -20, 20, 20};
    auto at = [&](int32_t px, int32_t py) {
        return CSprite_PreciseCollision(bar.get(), 0, big, 0, 0, 1, 1, 90, probe.get(), 0, {px, py, px, py}, px, py,
                                        1, 1, 0);
    };
    // Screen y grows downwards, so -3 is up. The two misses rule out a bar left unrotated, which
    // would cover (3, 0), and one turned clockwise, which would cover (0, 3).
    EXPECT_TRUE(at(0, -3));
    EXPECT_FALSE(at(3, 0));
    EXPECT_FALSE(at(0, 3));
}

TEST(SpriteMasks, ScaleOfZeroIsOutsideTheSprite)
{
    Ptr a(MakeSprite({Solid(4, 4)})), b(MakeSprite({Solid(4, 4)}));
    // Both boxes are the same, so the box test cannot cause the misses. The calls cover a zero in
    // x, a zero in y with a rotation, and zero in both, since mapping a screen pixel back to the
    // sprite would divide by the scale.
    const IntRect box{0, 0, 3, 3};
    EXPECT_FALSE(CSprite_PreciseCollision(a.get(), 0, box, 0, 0, 0, 1, 0, b.get(), 0, box, 0, 0, 1, 1, 0));
    EXPECT_FALSE(CSprite_PreciseCollision(a.get(), 0, box, 0, 0, 1, 0, 30, b.get(), 0, box, 0, 0, 1, 1, 0));
    EXPECT_FALSE(CSprite_CollisionPoint(a.get(), 0, 0, 0, 0, 1, 0, 1, 1));
    EXPECT_FALSE(CSprite_CollisionRectangle(a.get(), 0, box, 0, 0, 0, 0, 0, box));
}

TEST(SpriteMasks, MissingSecondSpriteOrNoFramesNeverCollide)
{
    Ptr a(MakeSprite({Solid(4, 4)}));
    // A default sprite has no frames, so there is no mask or size to look up for it.
    Ptr empty(new CSprite());
    const IntRect box{0, 0, 3, 3};
    EXPECT_FALSE(CSprite_PreciseCollision(a.get(), 0, box, 0, 0, 1, 1, 0, nullptr, 0, box, 0, 0, 1, 1, 0));
    EXPECT_FALSE(CSprite_PreciseCollision(a.get(), 0, box, 0, 0, 1, 1, 0, empty.get(), 0, box, 0, 0, 1, 1, 0));
}

TEST(SpriteMasks, PointAndRectangleMapColumnsDifferently)
{
    Ptr s(MakeSprite({Solid(4, 4)}));
    const IntRect box{10, 0, 13, 3};
    EXPECT_TRUE(CSprite_CollisionPoint(s.get(), 0, 10, 0, 1, 1, 0, 10, 0));
    // The point test sends column 9 to -1, which is outside. The rectangle test below accepts the
    // same column, so the two must not share one mapping.
    EXPECT_FALSE(CSprite_CollisionPoint(s.get(), 0, 10, 0, 1, 1, 0, 9, 0));
    // -0.5 truncates to column 0, -1.5 to -1.
    const IntRect wide{0, 0, 20, 3};
    EXPECT_TRUE(CSprite_CollisionRectangle(s.get(), 0, wide, 10, 0, 1, 1, 0, {9, 0, 9, 0}));
    EXPECT_FALSE(CSprite_CollisionRectangle(s.get(), 0, wide, 10, 0, 1, 1, 0, {8, 0, 8, 0}));
    // Here the rectangle lies wholly outside the sprite's box of columns 10 to 13, so it misses
    // before any pixel matters.
    EXPECT_FALSE(CSprite_CollisionRectangle(s.get(), 0, box, 10, 0, 1, 1, 0, {20, 0, 30, 3}));
}

TEST(SpriteMasks, LinesHitTheSameWhicheverEndComesFirst)
{
    // One solid pixel at (2, 1) of a sprite placed at (8, 4): screen pixel (10, 5).
    Ptr s(MakeSprite({{"....", "..#.", "....", "...."}}));
    const IntRect box{8, 4, 11, 7};
    // Lines come in pairs with their ends swapped, and both must agree. The misses still cross the
    // sprite's box: the line at y = 6 runs through a clear row, and the one from (0, 2) to (20,
    // 12) passes (10, 7), two rows below the solid pixel.
    const struct {
        int32_t x1, y1, x2, y2;
        bool hit;
    } cases[] = {
        {20, 5, 0, 5, true}, {0, 5, 20, 5, true}, {0, 6, 20, 6, false}, {10, 0, 10, 20, true},
        {10, 20, 10, 0, true}, {0, 0, 20, 10, true}, {20, 10, 0, 0, true}, {0, 2, 20, 12, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSprite_CollisionLine(s.get(), 0, box, 8, 4, 1, 1, 0, c.x1, c.y1, c.x2, c.y2), c.hit)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

TEST(SpriteMasks, UnscaledEllipseRoundsItsDistance)
{
    // Rectangle (0, 0, 10, 10): centre (5, 5), radii 5. Pixel (10, 8) lies
    // at a normalised squared distance of 1.36, pixel (8, 8) at 0.72.
    Ptr dot(MakeSprite({{"#"}}));
    const IntRect rect{0, 0, 10, 10};
    // 1.36 rounds to 1, which still counts as inside.
    EXPECT_TRUE(CSprite_CollisionEllipse(dot.get(), 0, {10, 8, 10, 8}, 10, 8, 1, 1, 0, rect));
    // The same pixel with a horizontal scale of 2 is judged by the unrounded 1.36, so it falls
    // outside. At (8, 8) the 0.72 is inside without any rounding.
    EXPECT_FALSE(CSprite_CollisionEllipse(dot.get(), 0, {10, 8, 10, 8}, 10, 8, 2, 1, 0, rect));
    EXPECT_TRUE(CSprite_CollisionEllipse(dot.get(), 0, {8, 8, 8, 8}, 8, 8, 2, 1, 0, rect));
    // (10, 10): 2.0 rounds to 2, outside.
    EXPECT_FALSE(CSprite_CollisionEllipse(dot.get(), 0, {10, 10, 10, 10}, 10, 10, 1, 1, 0, rect));
}

TEST(SpriteMasks, CollisionMaskShapes)
{
    Ptr s(MakeSprite({Solid(9, 9)}));
    // The order is left, top, right, bottom, both ends inclusive, so this covers the whole 9 x 9
    // frame.
    const int32_t box[4] = {0, 0, 8, 8};
    // Mode 2 uses the box passed in. The shape argument picks the ellipse with 2, the diamond with
    // 3 and the rectangle with 1.
    CSprite_CollisionMask(s.get(), true, 2, box, 2, 0);
    ASSERT_TRUE(s->masksReady);
    // Valid only until the next CSprite_CollisionMask call, which rebuilds the masks; the later
    // checks read s->masks again for that reason.
    const auto& m = s->masks[0];
    // Masks are stored row by row, so a pixel is at y * width + x. Row 4 is the middle one, where
    // the ellipse reaches both edges.
    for (int32_t x = 0; x < 9; ++x) EXPECT_EQ(m[size_t(4 * 9 + x)], 1) << x;
    for (int32_t corner : {0, 8, 8 * 9, 8 * 9 + 8}) EXPECT_EQ(m[size_t(corner)], 0) << corner;
    // The diamond leaves more out than the ellipse.
    CSprite_CollisionMask(s.get(), true, 2, box, 3, 0);
    EXPECT_EQ(s->masks[0][size_t(4 * 9 + 0)], 1);
    // Pixel (1, 1) is 3 + 3 = 6 steps from the centre (4, 4), beyond the diamond's reach of 4. The
    // check above takes the diamond's left tip at (0, 4).
    EXPECT_EQ(s->masks[0][size_t(1 * 9 + 1)], 0);
    // A manual box is clamped into the frame; the rectangle fills it.
    const int32_t outside[4] = {-5, 2, 40, 3};
    CSprite_CollisionMask(s.get(), true, 2, outside, 1, 0);
    EXPECT_EQ(s->bboxLeft, 0);
    EXPECT_EQ(s->bboxRight, 8);
    // Row 2, column 8 is the corner left after clamping 40 to 8. Row 4 in the next check lies
    // below the box's last row, 3.
    EXPECT_EQ(s->masks[0][size_t(2 * 9 + 8)], 1);
    EXPECT_EQ(s->masks[0][size_t(4 * 9 + 4)], 0);
}

TEST(SpriteMasks, ToleranceBelowTheAlphaByteKeepsFaintPixels)
{
    Ptr s(MakeSprite({{"...", "...", "..."}}));
    // Index 4 is the centre pixel (1, 1), given an alpha of 1 out of 255.
    s->bitmaps[0]->pixels[4] = 0x01FFFFFF;
    const int32_t box[4] = {0, 0, 0, 0};
    // The tolerance is compared with the alpha bits in their place at the top of the pixel:
    // 0x01000000 is above 100, so the faintest alpha still counts. The clear pixels have zero
    // there, whatever their colour bits hold.
    CSprite_CollisionMask(s.get(), true, 0, box, 0, 100);
    EXPECT_EQ(s->masks[0][4], 1);
    EXPECT_EQ(s->masks[0][0], 0);
    // Mode 0 ignores the box passed in and wraps the one pixel that was kept.
    EXPECT_EQ(s->bboxLeft, 1);
    EXPECT_EQ(s->bboxBottom, 1);
    // Not above a tolerance of a whole alpha step.
    CSprite_CollisionMask(s.get(), true, 0, box, 0, 0x01000000);
    EXPECT_EQ(s->masks[0][4], 0);
}

TEST(SpriteMasks, SharedMaskJoinsFrameZeroIntoLaterFrames)
{
    Ptr s(MakeSprite({{"#.", ".."}, {"..", ".#"}}));
    const int32_t box[4] = {0, 0, 1, 1};
    // With false the frames share a mask, but only in one direction: frame 1 gains frame 0's pixel
    // 0, while frame 0 does not gain frame 1's pixel 3.
    CSprite_CollisionMask(s.get(), false, 1, box, 0, 0);
    EXPECT_EQ(s->masks[1][0], 1);
    EXPECT_EQ(s->masks[1][3], 1);
    EXPECT_EQ(s->masks[0][3], 0);
    // Separate masks are built afresh from the pixels, so the pixel joined in before has to
    // disappear.
    CSprite_CollisionMask(s.get(), true, 1, box, 0, 0);
    EXPECT_EQ(s->masks[1][0], 0);
}

TEST(SpriteMasks, MasksFromRunsContinueAcrossRows)
{
    Ptr s(MakeSprite({Solid(3, 2)}));
    // 2 empty, 3 solid, 1 empty.
    const uint8_t runs[] = {0x01, 0x82, 0x00};
    const uint8_t* list[] = {runs};
    // The number of run bytes for each frame, in step with the list of pointers.
    const int32_t counts[] = {3};
    CSprite_SetMasksFromRuns(s.get(), list, counts, 1);
    ASSERT_TRUE(s->masksReady);
    EXPECT_EQ(s->masks[0], (std::vector<uint8_t>{0, 0, 1, 1, 1, 0}));
    // Not precise: no masks, solid everywhere.
    s->precise = false;
    CSprite_SetMasksFromRuns(s.get(), list, counts, 1);
    EXPECT_FALSE(s->masksReady);
}

TEST(SpriteMasks, OpaqueTransparentSpriteHasNoMasksAndIsSolid)
{
    Ptr s(MakeSprite({{"#..", "...", "..."}}));
    s->transparent = false;
    // MakeSprite built masks while the sprite was still transparent, so this call has to remove
    // them.
    CSprite_BuildMasks(s.get());
    EXPECT_FALSE(s->masksReady);
    // Pixel (2, 2) is clear in the pattern, yet it hits, because without masks the whole box is
    // solid.
    EXPECT_TRUE(CSprite_CollisionPoint(s.get(), 0, 0, 0, 1, 1, 0, 2, 2));
}

TEST(SpriteBounds, AutomaticBoxWrapsEveryFramesPixels)
{
    Ptr s(MakeSprite({{"....", ".#..", "...."}, {"....", "....", "...#"}}));
    // Frame 0 has its pixel at (1, 1) and frame 1 at (3, 2); the box is the union of both, with
    // inclusive edges.
    EXPECT_EQ((std::vector<int32_t>{s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom}),
              (std::vector<int32_t>{1, 1, 3, 2}));
    // Mode 1 takes the full 4 x 3 frame, whatever its pixels.
    CSprite_SetBBoxMode(s.get(), 1);
    EXPECT_EQ((std::vector<int32_t>{s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom}),
              (std::vector<int32_t>{0, 0, 3, 2}));
}

TEST(SpriteBounds, CullRadius)
{
    // The radius is the distance from the origin to the farthest corner, rounded up: 16 by 16
    // gives 22.6 and so 23, while 4 by 3 gives exactly 5. Corners measured from INT32_MIN or
    // INT32_MAX need arithmetic wider than 32 bits.
    const struct {
        int32_t w, h, ox, oy, radius;
    } cases[] = {{32, 32, 16, 16, 23}, {32, 32, 0, 0, 46}, {4, 3, 0, 0, 5}, {1, 1, 0, 0, 2},
                 // squares beyond 32 bits
                 {1, 1, 2000000000, 0, 2000000000},
                 // the largest radius a float keeps below 2^31
                 {1, 0, 2147483520, 0, 2147483520},
                 // past int32_t: never culled
                 {1, 1, 2147483647, 0, kSpriteNeverCulled},
                 {1, 1, INT32_MIN, 0, kSpriteNeverCulled},
                 {INT32_MAX, 1, 0, 0, kSpriteNeverCulled},
                 {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, kSpriteNeverCulled},
                 {0, 0, INT32_MIN, INT32_MAX, kSpriteNeverCulled},
                 {1, 1, INT32_MAX, INT32_MAX, kSpriteNeverCulled}};
    for (const auto& c : cases)
        EXPECT_EQ(Sprite_CullRadius(c.w, c.h, c.ox, c.oy), c.radius) << c.w << "," << c.h << "," << c.ox << "," << c.oy;
}

TEST(SpriteBounds, DistancesBecomeRadiiOrNeverCulled)
{
    // Fractions are cut off here, so 18.9 gives 18. 2147483520 is the last float below 2^31, and
    // from 2^31 on the conversion to int32_t would be undefined. NaN compares false with any
    // limit, so a check written only as "too large" would let it through.
    const struct {
        float distance;
        int32_t radius;
    } cases[] = {{0.0f, 0},
                 {18.9f, 18},
                 {2147483520.0f, 2147483520},
                 {2147483648.0f, kSpriteNeverCulled},
                 {3e38f, kSpriteNeverCulled},
                 {INFINITY, kSpriteNeverCulled},
                 {NAN, kSpriteNeverCulled}};
    for (const auto& c : cases) EXPECT_EQ(Sprite_CullRadiusOf(c.distance), c.radius) << c.distance;
}

TEST(SpriteFrames, FramesWrapIntoTheCount)
{
    Ptr s(MakeSprite({Solid(1, 1), Solid(1, 1), Solid(1, 1), Solid(1, 1)}));
    // The % operator keeps the sign, so -1 % 4 is -1 and needs 4 added to give 3. For -4 the
    // remainder is already 0, and adding 4 there would leave the range.
    const struct {
        int64_t frame;
        int32_t wrapped;
    } cases[] = {{-1, 3}, {9, 1}, {0, 0}, {-4, 0}, {-2147483648LL, 0}};
    for (const auto& c : cases) EXPECT_EQ(CSprite_WrapFrame(s.get(), c.frame), c.wrapped) << c.frame;
}

}  // namespace

namespace {

TEST(SpriteFrames, TextureHandlesAndFrameBoxes)
{
    Ptr s(MakeSprite({{"....", ".##.", "...."}, {"#...", "....", "...#"}}));
    s->textures = {7, 9};
    EXPECT_EQ(CSprite_GetTexture(s.get(), 1), 9);
    // Texture lookup wraps the frame: -1 of two frames is frame 1.
    EXPECT_EQ(CSprite_GetTexture(s.get(), -1), 9);
    int32_t box[4];
    CSprite_GetFrameBox(s.get(), 0, box);
    EXPECT_EQ((std::vector<int32_t>(box, box + 4)), (std::vector<int32_t>{1, 1, 2, 1}));
    // Frame boxes do not wrap: frame 2 is past the end and gives an all-zero box instead of frame
    // 0's.
    CSprite_GetFrameBox(s.get(), 2, box);
    EXPECT_EQ((std::vector<int32_t>(box, box + 4)), (std::vector<int32_t>{0, 0, 0, 0}));
    TBitmap* b = CSprite_GetFrameTBitmap(s.get(), 1);
    EXPECT_NE(b, nullptr);
    // The caller owns the returned bitmap and has to delete it. A frame past the end gives null.
    delete b;
    EXPECT_EQ(CSprite_GetFrameTBitmap(s.get(), 2), nullptr);
    s->textures.clear();  // not the registry's: nothing to free
    s->kind = kSpriteVector;
    EXPECT_EQ(CSprite_GetTexture(s.get(), 0), -1);
    Ptr empty(new CSprite());
    // With no frames there is no count to wrap by, so the answer is -1.
    EXPECT_EQ(CSprite_GetTexture(empty.get(), 0), -1);

    // Data-file form: the entry's address and placement.
    TPageEntry entry{0, 0, 5, 6, 2, 3, 5, 6, 10, 10, 0};
    CSprite page;
    page.frameCount = 1;
    page.pages = {&entry};
    // The handle is the entry's own address, so it is good only while the entry exists.
    EXPECT_EQ(CSprite_GetTexture(&page, 0), reinterpret_cast<intptr_t>(&entry));
    CSprite_GetFrameBox(&page, 0, box);
    // Right and bottom are offset plus size, 2 + 5 and 3 + 6, one past the last pixel. The box
    // scanned from pixels above is inclusive instead.
    EXPECT_EQ((std::vector<int32_t>(box, box + 4)), (std::vector<int32_t>{2, 3, 7, 9}));
}

}  // namespace
