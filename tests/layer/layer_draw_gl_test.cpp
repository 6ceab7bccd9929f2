// Layers drawn on the OpenGL device and read back pixel by pixel: tilemap
// cells with their orientation bits and frames, tiles, sprites and
// background elements.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/gl_fixture.h"
#include "runner/background/background.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/render_state.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/layer/layer_draw.h"
#include "runner/layer/layers.h"
#include "runner/layer/tile_functions.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_runtime.h"

namespace {

// The target's size, which SetUp also gives to room_. Both sides are whole multiples of the 8 x 4
// sprite, so stretching it over the room lands on whole pixels.
constexpr int kW = 64, kH = 48;
// Alpha is the top byte, then red, green and blue. The same values go into the textures and are
// compared with what ReadPixels returns. None of them is 0, the value of a cleared pixel.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kYellow = 0xFFFFFF00u,
                   kWhite = 0xFFFFFFFFu;

// Tile images of 4 x 4 in one row: 0 unused, 1 red top-left quarter on blue,
// 2 green, 3 yellow, 4 white. Tile 1 animates through images 1 to 4.
const uint32_t kTileIds[] = {0, 0, 0, 0, 1, 2, 3, 4};

// Builds the device, two tile sets with the same picture, a sprite and an empty room for each
// test, and takes them all down again. A test adds layers to room_, calls DrawAll and compares
// Screen with an expected mask or pixel count.
class LayerDrawGlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // g_Display, g_DrawState and g_Projection are globals that outlive a test, so leftovers
        // from an earlier one are wiped before the device is made.
        g_Display.manualClears = false;
        g_Display.fullscreen = false;
        g_Display.pendingWidth = g_Display.pendingHeight = -1;
        g_Display.screenWidth = g_Display.screenHeight = 0;
        g_DrawState = DrawState{};
        g_Projection.ortho2d = false;
        // The creation hook has to be in place before GR_D3D_Init, so that the device it brings up
        // is the OpenGL one.
        Display_CreateInterface = GpuInterface_CreateGL;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kW, kH, 0));
        ASSERT_TRUE(Graphics_StartFrame());
        // With interpolation off each pixel takes one texel unmixed. Blended colours along the
        // edges would break the exact comparisons.
        Graphics_SetInterpolation(false);
        Graphics_ClearBuffers(0, 1.0f, 0, 7);
        Graphics_SetCullRect(0, 0, kW, kH, 0);
        Graphics_InvalidateCullRect();
        Sprite_Init();
        Background_FreeAll();
        // Lets through all bits but the top one, so tile indices and orientation bits reach the
        // drawing unchanged.
        Tile_GlobalMask = 0x7FFFFFFF;

        std::vector<uint32_t> px(20 * 4);
        const uint32_t colours[] = {0xFF000000u, kBlue, kGreen, kYellow, kWhite};
        // Each image is 4 columns wide, so x / 4 picks its colour: column 9 belongs to image 2,
        // which is green.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 20; ++x) px[size_t(y * 20 + x)] = colours[x / 4];
        // Marks the top-left 2 x 2 pixels of image 1. The mark is off centre, so each turn or
        // mirroring can be told by where it lands, and 16 - 4 = 12 blue pixels remain.
        for (int y = 0; y < 2; ++y)
            for (int x = 4; x < 6; ++x) px[size_t(y * 20 + x)] = kRed;
        tileset_ = Background_AddEmpty();
        CBackground* set = Background_Data(tileset_);
        CBackground_CreateFromBitmap(set, px.data(), 20, 4, false, false, true, true);
        set->tileWidth = set->tileHeight = 4;
        set->columns = 5;
        set->framesPerTile = 4;
        set->tileCount = 2;
        // The image for a tile and frame is at tile * framesPerTile + frame. Tile 1 in frame 2
        // reads entry 1 * 4 + 2 = 6, which is image 3, yellow.
        set->tileIds = kTileIds;

        // The same strip as a trimmed page entry: its full image had four
        // more clear columns on the right, so its tiles are drawn as parts.
        const int page = Texture_CreateFromData(20, 4, px.data(), int(px.size() * 4));
        trimmedEntry_ = TPageEntry{0, 0, 20, 4, 0, 0, 20, 4, 24, 4, int16_t(page)};
        trimmed_ = Background_AddEmpty();
        CBackground* t = Background_Data(trimmed_);
        // This is the full width before trimming, not the 20 columns that are on the page.
        t->width = 24, t->height = 4;
        t->entry = &trimmedEntry_;
        t->tileWidth = t->tileHeight = 4;
        t->columns = 5;
        t->framesPerTile = 4;
        t->tileCount = 2;
        t->tileIds = kTileIds;

        // halves: 8 x 4, red on the left, green on the right.
        CBitmap32 halves(8, 4, 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) halves.pixels[y * 8 + x] = x < 4 ? kRed : kGreen;
        auto* s = new CSprite();
        CSprite_CreateFromBitmap(s, &halves, false, false, false, true, 0, 0, true);
        // The sprite is handed over here, and the tests refer to it only by the index that comes
        // back.
        halves_ = Sprite_Append(s, "spr_halves");

        Run_CurrentRoom = &room_;
        room_.width = kW;
        room_.height = kH;
    }
    // Goes from users to what they use: layers first, then sprites and backgrounds, then the
    // frame, pages and textures, and the device last.
    void TearDown() override
    {
        Layer_ClearRoom(&room_);
        // room_ dies with the fixture, so the global must not keep its address.
        Run_CurrentRoom = nullptr;
        // One test forces the depth. Resetting it here also covers a test that stops early at a
        // failed assertion.
        Layer_ForceDepth = 0;
        Tile_GlobalMask = 0x7FFFFFFF;
        Sprite_FreeAll();
        Background_FreeAll();
        Graphics_EndFrame(false);
        TPage_Reset();
        Texture_FreeAll();
        Graphics_Shutdown();
        g_Projection.ortho2d = false;
    }

    // Returns the target row by row, kW pixels to a row. The check is an EXPECT because an ASSERT
    // can't be used in a function that returns a value.
    std::vector<uint32_t> Screen()
    {
        // Draws wait in the batch until it is flushed. Without this the latest ones would be
        // missing from the picture.
        Batch_Flush();
        std::vector<uint32_t> px(size_t(kW) * kH);
        EXPECT_TRUE(g_Display.device->ReadPixels(nullptr, 0, 0, kW, kH, px.data(), kW * 4));
        return px;
    }
    void Clear()
    {
        // Flushed first, or draws still waiting from the previous case would land on the freshly
        // cleared target.
        Batch_Flush();
        Graphics_ClearBuffers(0, 1.0f, 0, 7);
    }
    void DrawAll()
    {
        // Left, top, right and bottom of the view, here the whole target.
        const int32_t rect[4] = {0, 0, kW, kH};
        Layer_DrawAll(rect);
    }
    // A one-cell tilemap at (8, 8) on a fresh layer.
    CLayerElement* OneCellMap(uint32_t cell, int32_t set = -1)
    {
        CLayer* layer = Layer_Create(&room_, 0, "tiles");
        CLayerElement* t = LayerElement_New(kLayerTilemap);
        // A negative set means the default one, so the trimmed set is used only where a test asks
        // for it.
        t->tileset = set >= 0 ? set : tileset_;
        // Makes room for the cell, so it has to come before tiles[0] is written.
        EXPECT_TRUE(Tilemap_Resize(t, 1, 1));
        t->tiles[0] = cell;
        t->x = t->y = 8;
        Layer_AddNewElement(&room_, layer, t, true);
        // The layer holds the element from here on. The pointer is for changing it before a draw
        // and is of no use after Layer_ClearRoom.
        return t;
    }

    CGameRoom room_;
    int32_t tileset_ = -1, halves_ = -1, trimmed_ = -1;
    // Kept in the fixture because the trimmed background stores its address and reads it during
    // the test, long after SetUp has returned.
    TPageEntry trimmedEntry_{};
};

TEST_F(LayerDrawGlTest, CellBitsTurnTheTileImage)
{
    // Mirror and flip act before the clockwise quarter turn. With mirror and rotate the mark goes
    // from top left to top right, then to bottom right at (10, 10). Turning first and mirroring
    // after would bring it back to (8, 8).
    const struct {
        uint32_t cell;
        int x0, y0;  // where the red quarter lands
    } cases[] = {
        {1, 8, 8},
        {1 | kTileMirror, 10, 8},
        {1 | kTileFlip, 8, 10},
        {1 | kTileRotate, 10, 8},
        {1 | kTileMirror | kTileRotate, 10, 10},
        {1 | kTileFlip | kTileRotate, 8, 8},
        {1 | kTileMirror | kTileFlip, 10, 10},
    };
    // Cut by texture coordinates, and drawn as parts of a trimmed entry.
    for (const int32_t set : {tileset_, trimmed_})
        for (const auto& c : cases) {
            // Removes the map of the previous case, which would otherwise be drawn again at the
            // same place.
            Layer_ClearRoom(&room_);
            Clear();
            OneCellMap(c.cell, set);
            DrawAll();
            const auto px = Screen();
            EXPECT_EQ(Mask(px, kW, kH, kRed), RectMask(kW, kH, c.x0, c.y0, c.x0 + 2, c.y0 + 2))
                << std::hex << c.cell << " set " << set;
            // The rest of the tile stays blue: 12 of its 16 pixels.
            EXPECT_EQ(std::count(px.begin(), px.end(), kBlue), 12) << std::hex << c.cell << " set " << set;
        }
}

TEST_F(LayerDrawGlTest, GlobalMaskDropsTheOrientationBits)
{
    OneCellMap(1 | kTileMirror | kTileFlip | kTileRotate);
    // Keeps the low 19 bits, which leaves index 1 without its orientation. With the three bits in
    // force the red quarter would land at (8, 10) instead of (8, 8).
    Tile_GlobalMask = 0x7FFFF;
    DrawAll();
    EXPECT_EQ(Mask(Screen(), kW, kH, kRed), RectMask(kW, kH, 8, 8, 10, 10));
}

TEST_F(LayerDrawGlTest, AnimationFrameIsTruncated)
{
    const struct {
        float frame;
        // Rounding would give other colours: 0.9 would become frame 1, green, and 2.7 would become
        // frame 3, white.
        uint32_t colour;
    } cases[] = {{0.9f, kBlue}, {1.0f, kGreen}, {2.7f, kYellow}, {3.2f, kWhite}};
    for (const auto& c : cases) {
        Layer_ClearRoom(&room_);
        Clear();
        OneCellMap(1)->frame = c.frame;
        DrawAll();
        const auto px = Screen();
        // Image 1 gives up 4 of its 16 pixels to the red quarter, while the other images are of
        // one colour.
        const int expected = c.colour == kBlue ? 12 : 16;
        EXPECT_EQ(std::count(px.begin(), px.end(), c.colour), expected) << c.frame;
    }
}

TEST_F(LayerDrawGlTest, CellsPastTheTileSetOrEmptyDrawNothing)
{
    // Index 2 is past a set of 2 tiles; the map's own mask can empty a cell.
    CLayerElement* t = OneCellMap(2);
    DrawAll();
    auto px = Screen();
    EXPECT_EQ(std::count(px.begin(), px.end(), 0u), kW * kH);
    t->tiles[0] = 1;
    // Clears bit 0, so the stored cell 1 is read as 0, the empty cell. No clear is needed before
    // this draw because the first one left the target untouched.
    t->mask = 0x7FFFFFFE;
    DrawAll();
    px = Screen();
    EXPECT_EQ(std::count(px.begin(), px.end(), 0u), kW * kH);
}

TEST_F(LayerDrawGlTest, TilemapAddsLayerOffsetAndSkipsCellsOutsideTheView)
{
    CLayer* layer = Layer_Create(&room_, 0, "tiles");
    layer->x = 4;
    layer->y = 2;
    CLayerElement* t = LayerElement_New(kLayerTilemap);
    t->tileset = tileset_;
    ASSERT_TRUE(Tilemap_Resize(t, 3, 2));
    for (int n = 0; n < 6; ++n) t->tiles[n] = 1;
    t->frame = 1;  // solid green
    Layer_AddNewElement(&room_, layer, t, true);
    DrawAll();
    // The three columns of 4 pixels run from 4 to 16 and the two rows from 2 to 10.
    EXPECT_EQ(Mask(Screen(), kW, kH, kGreen), RectMask(kW, kH, 4, 2, 16, 10));
    // A view that starts right of the first column leaves it out entirely.
    Clear();
    const int32_t rect[4] = {9, 0, kW, kH};
    Layer_DrawAll(rect);
    // Cells are kept or dropped whole. The first column covers 4 to 8 and ends before 9. The
    // second covers 8 to 12, reaches into the view and is drawn in full, so green begins at 8 and
    // not at 9.
    EXPECT_EQ(Mask(Screen(), kW, kH, kGreen), RectMask(kW, kH, 8, 2, 16, 10));
}

TEST_F(LayerDrawGlTest, DrawTileTakesTheFrameModuloTheFramesPerTile)
{
    // 6.5 taken modulo 4 frames and cut to a whole number is 2.
    Tile_DrawSingle(nullptr, tileset_, 1, 6.5f, 20, 20, 0);  // frame 2: yellow
    EXPECT_EQ(Mask(Screen(), kW, kH, kYellow), RectMask(kW, kH, 20, 20, 24, 24));
    Clear();
    Tile_DrawSingle(nullptr, tileset_, 1 | kTileMirror, 0, 20, 20, 0);
    // Mirroring moves the red quarter to the right two columns of the tile, from 22 to 24.
    EXPECT_EQ(Mask(Screen(), kW, kH, kRed), RectMask(kW, kH, 22, 20, 24, 22));
}

TEST_F(LayerDrawGlTest, LayersDrawDeepestFirstAndEqualDepthsNewestFirst)
{
    // Puts one sprite on a layer of its own, so the order of the calls is the order in which the
    // layers are made.
    auto sprite = [&](int32_t depth, const char* name, float x) {
        CLayer* l = Layer_Create(&room_, depth, name);
        CLayerElement* e = LayerElement_New(kLayerSprite);
        e->sprite = halves_;
        e->x = x;
        // White leaves the sprite's own colours as they are.
        e->blend = 0xFFFFFF;
        Layer_AddNewElement(&room_, l, e, true);
        return l;
    };
    // Deeper layer first: the shallower one, moved 4 right, covers its green half with red.
    sprite(100, "deep", 0);
    sprite(50, "shallow", 4);
    DrawAll();
    auto px = Screen();
    // The deep sprite is red over 0 to 4 and the shallow one over 4 to 8. In the opposite order
    // the deep sprite's green half would cover 4 to 8.
    EXPECT_EQ(Mask(px, kW, kH, kRed), RectMask(kW, kH, 0, 0, 8, 4));
    EXPECT_EQ(Mask(px, kW, kH, kGreen), RectMask(kW, kH, 8, 0, 12, 4));

    // Equal depths: the older layer is drawn last and wins.
    Layer_ClearRoom(&room_);
    Clear();
    sprite(10, "old", 4);
    sprite(10, "new", 0);
    DrawAll();
    px = Screen();
    // Were the newer layer drawn last, its green half would cover 4 to 8 and red would end at 4.
    EXPECT_EQ(Mask(px, kW, kH, kRed), RectMask(kW, kH, 0, 0, 8, 4));
}

TEST_F(LayerDrawGlTest, SpriteElementsTakeTheLayerOffsetAndInvisibleLayersDrawNothing)
{
    CLayer* l = Layer_Create(&room_, 0, "sprites");
    l->x = 10;
    l->y = 5;
    CLayerElement* e = LayerElement_New(kLayerSprite);
    e->sprite = halves_;
    e->x = 2;
    e->y = 3;
    e->blend = 0xFFFFFF;
    Layer_AddNewElement(&room_, l, e, true);
    DrawAll();
    // Layer and element positions add up: 10 + 2 = 12 across and 5 + 3 = 8 down. The red half is 4
    // pixels wide.
    EXPECT_EQ(Mask(Screen(), kW, kH, kRed), RectMask(kW, kH, 12, 8, 16, 12));
    Clear();
    l->visible = 0;
    DrawAll();
    // An empty rectangle gives an empty mask, so this expects no red pixel at all.
    EXPECT_EQ(Mask(Screen(), kW, kH, kRed), RectMask(kW, kH, 0, 0, 0, 0));
}

TEST_F(LayerDrawGlTest, TileElementsAreCulledOnTheirNormalisedRectangle)
{
    const struct {
        float x, y, xscale;
        int32_t rectLeft;  // of the view
        bool drawn;
    } cases[] = {
        {20, 10, 1, 0, true},
        {20, 10, 1, 24, true},    // right edge touches the view's left edge
        {20, 10, 1, 25, false},
        {28, 10, -1, 24, true},   // mirrored: covers 24..28
        {28, 10, -1, 29, false},
    };
    for (const auto& c : cases) {
        Layer_ClearRoom(&room_);
        Clear();
        CLayer* l = Layer_Create(&room_, 0, "tiles");
        CLayerElement* e = LayerElement_New(kLayerTile);
        e->sprite = halves_;
        e->visible = 1;
        e->x = c.x, e->y = c.y;
        // Takes only the red left half of the sprite, which makes a drawn tile exactly 16 red
        // pixels.
        e->left = 0, e->top = 0, e->width = 4, e->height = 4;
        e->xscale = c.xscale;
        e->blend = 0xFFFFFF;
        Layer_AddNewElement(&room_, l, e, true);
        const int32_t rect[4] = {c.rectLeft, 0, kW, kH};
        Layer_DrawAll(rect);
        const auto px = Screen();
        // The view only decides whether a tile is drawn and doesn't cut it. The tile over 20 to 24
        // shows all 16 pixels even when the view starts at 24.
        EXPECT_EQ(std::count(px.begin(), px.end(), kRed), c.drawn ? 16 : 0) << c.x << " " << c.rectLeft;
    }
}

TEST_F(LayerDrawGlTest, BackgroundWithoutSpriteFillsTheTargetAndRestoresState)
{
    float view[16], projection[16], world[16];
    Graphics_GetMatrix(kMatrixView, view);
    Graphics_GetMatrix(kMatrixProjection, projection);
    Graphics_GetMatrix(kMatrixWorld, world);
    // A view far away does not move the fill.
    float moved[16];
    std::memcpy(moved, view, sizeof moved);
    // Element 12 is the sideways shift of the matrix. Anything drawn through this view would miss
    // the 64-pixel target by far.
    moved[12] += 1000;
    Graphics_SetMatrix(kMatrixView, moved);
    g_RenderStateCache.SetRenderState(kRsCullMode, 3);
    const uint32_t cull = g_RenderStateCache.GetRenderState(kRsCullMode);

    CLayer* l = Layer_Create(&room_, 0, "back");
    CLayerElement* e = LayerElement_New(kLayerBackground);
    e->settings = new LayerBackgroundData();
    e->settings->blend = 0xFF0000;  // blue as a script colour
    Layer_AddNewElement(&room_, l, e, true);
    DrawAll();
    const auto px = Screen();
    EXPECT_EQ(std::count(px.begin(), px.end(), kBlue), kW * kH);

    float after[16];
    Graphics_GetMatrix(kMatrixView, after);
    // Compared byte by byte: the matrix has to be put back exactly, not computed again to nearly
    // the same values.
    EXPECT_EQ(std::memcmp(after, moved, sizeof after), 0);
    Graphics_GetMatrix(kMatrixProjection, after);
    EXPECT_EQ(std::memcmp(after, projection, sizeof after), 0);
    Graphics_GetMatrix(kMatrixWorld, after);
    EXPECT_EQ(std::memcmp(after, world, sizeof after), 0);
    EXPECT_EQ(g_RenderStateCache.GetRenderState(kRsCullMode), cull);
    EXPECT_TRUE(g_Projection.halfPixelOffset);
    Graphics_SetMatrix(kMatrixView, view);
}

TEST_F(LayerDrawGlTest, StretchedBackgroundCoversTheRoom)
{
    CLayer* l = Layer_Create(&room_, 0, "back");
    CLayerElement* e = LayerElement_New(kLayerBackground);
    e->settings = new LayerBackgroundData();
    e->settings->sprite = halves_;
    e->settings->stretch = 1;
    e->settings->blend = 0xFFFFFF;
    Layer_AddNewElement(&room_, l, e, true);
    // 8 x 4 stretched over 64 x 48: scale 8 by 12, the red half over the left 32 columns.
    DrawAll();
    const auto px = Screen();
    // The sprite's colours meet at column 4, which the scale of 8 puts at 32. With interpolation
    // off that border stays sharp.
    EXPECT_EQ(Mask(px, kW, kH, kRed), RectMask(kW, kH, 0, 0, 32, 48));
    EXPECT_EQ(Mask(px, kW, kH, kGreen), RectMask(kW, kH, 32, 0, 64, 48));
}

TEST_F(LayerDrawGlTest, ForcedDepthDrawsEveryLayerAtThatDepth)
{
    // A near blue quad fills the depth buffer first; with depth testing on, a
    // layer far behind it is hidden unless its depth is forced in front.
    const bool layered = Run_LayeredRooms;
    Run_LayeredRooms = true;
    g_RenderStateCache.SetRenderState(kRsZEnable, 1);
    g_RenderStateCache.SetRenderState(kRsZWriteEnable, 1);
    Graphics_SetDepth(0);
    CLayer* l = Layer_Create(&room_, 5000, "far");
    CLayerElement* t = LayerElement_New(kLayerTilemap);
    t->tileset = tileset_;
    ASSERT_TRUE(Tilemap_Resize(t, 1, 1));
    t->tiles[0] = 1;
    t->frame = 1;  // green
    Layer_AddNewElement(&room_, l, t, true);

    // Starts each pass with a cleared depth buffer and one white tile where the map's cell will
    // land. The flush writes its depth before the layers are drawn against it.
    auto nearQuad = [&] {
        Clear();
        Tile_DrawSingle(nullptr, tileset_, 1, 3, 0, 0, 0);  // white at z 0
        Batch_Flush();
    };
    nearQuad();
    DrawAll();
    auto px = Screen();
    // The layer at 5000 fails the depth test against the tile at 0, so all 16 pixels stay white.
    EXPECT_EQ(std::count(px.begin(), px.end(), kGreen), 0);
    EXPECT_EQ(std::count(px.begin(), px.end(), kWhite), 16);

    nearQuad();
    Layer_ForceDepth = 1;
    // In front of the white tile at 0. The layer itself still has depth 5000, so only the forced
    // value can bring it into view.
    Layer_ForcedDepth = -5000;
    DrawAll();
    px = Screen();
    EXPECT_EQ(std::count(px.begin(), px.end(), kGreen), 16);
    g_RenderStateCache.SetRenderState(kRsZEnable, 0);
    // TearDown doesn't touch this flag, so the test puts back the value it found.
    Run_LayeredRooms = layered;
}

TEST_F(LayerDrawGlTest, OldTilesDrawTheirSourceRectanglesWithTheLayerOffsetAndAreCulledWithout)
{
    // Both take the red left half of the halves sprite; the second lies
    // right of the culling rectangle before the layer offset moves it in.
    RoomTileEntry records[2];
    records[0].x = 4, records[0].y = 4;
    records[1].x = 40, records[1].y = 4;
    for (RoomTileEntry& r : records) {
        r.background = halves_;
        r.left = 0, r.top = 0, r.width = 4, r.height = 4;
        r.colour = 0xFFFFFFFFu;
    }
    CLayer* l = Layer_Create(&room_, 0, "old");
    l->x = 6, l->y = 2;
    Layer_AddNewElement(&room_, l, LayerElement_NewOldTiles(records, 2), true);
    const int32_t rect[4] = {0, 0, 32, kH};
    Layer_DrawAll(rect);
    // The first record lands at 4 + 6 = 10 and 4 + 2 = 6. The second starts at 40, past the view's
    // right edge at 32. Drawn, it would have left red at 46 to 50, which is still on the target.
    EXPECT_EQ(Mask(Screen(), kW, kH, kRed), RectMask(kW, kH, 10, 6, 14, 10));
}

TEST_F(LayerDrawGlTest, CopiedOldTilesDrawAsTheTemplatesDo)
{
    RoomTileEntry record;
    record.x = 8, record.y = 8;
    record.background = halves_;
    record.left = 4, record.width = 4, record.height = 4;  // the green half
    record.colour = 0xFFFFFFFFu;
    CGameRoom source;
    CLayer* l = Layer_Create(&source, 0, "old");
    Layer_AddNewElement(&source, l, LayerElement_NewOldTiles(&record, 1), true);
    // The source room is cleared right after the copy, so the draw shows that the copied layers
    // stand without it.
    Layer_CopyRoomLayers(&room_, &source);
    Layer_ClearRoom(&source);
    DrawAll();
    EXPECT_EQ(Mask(Screen(), kW, kH, kGreen), RectMask(kW, kH, 8, 8, 12, 12));
}

}  // namespace
