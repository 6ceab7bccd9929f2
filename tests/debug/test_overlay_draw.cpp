/*
 * Runs the debug overlay against a recording device and a fake clock, then checks the primitives,
 * vertices and colours that come out. The fixture's Frame produces the same 66.666 ms frame for
 * each test that needs one, so what differs between tests is the global state they set first:
 * overlay flags, the pause state, the sync group or the object marker. The usual order is to set
 * the flags, call Take to drop earlier draws, run Frame, then Take again and walk the result. The
 * text test skips the frame and calls the drawing functions directly.
 */
#include <gtest/gtest.h>

#include "runner/debug/debug_menu.h"
#include "runner/debug/overlay_timing.h"
#include "runner/object/game_object.h"
#include "runner/sound/audio_ogg.h"
#include "runner/core/options.h"
#include "runner/app/run.h"
#include "runner/text/default_font.h"
#include "runner/sound/mixer/debug_overlay.h"
#include "tests/support/draw_recorder.h"
#include "tests/support/fake_clock.h"

namespace {

// The flags are global, so they are saved and put back around each test. TearDown destroys the
// font while recorder_ is still alive, because members are destroyed only after TearDown returns.
class OverlayDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = g_Options.debugOverlayFlags;
        Overlay_Init();
    }
    void TearDown() override
    {
        // The font's image belongs to the recording device.
        DefaultFont_Destroy();
        g_Options.debugOverlayFlags = saved_;
    }
    // A frame of 66.666 ms whose update ran from its middle to three quarters.
    static void Frame()
    {
        // The reset opens the Total span at the current fake time. The steps add up to 33333 +
        // 16667 + 16666 = 66666 us, with Update covering 33333 to 50000.
        FrameTimer_Reset();
        FakeClock::now += 33333;
        FrameTimer_Begin(kSpanUpdate, "Update");
        FakeClock::now += 16667;
        FrameTimer_End();
        FakeClock::now += 16666;
        // Closes Total at the current time and draws. A pacing of 0 leaves the rate to depend on
        // the span alone.
        Overlay_Draw(0);
    }
    FakeClock clock_;
    DrawRecorder recorder_;
    uint32_t saved_ = 0;
};

TEST_F(OverlayDraw, BarsTicksAndTheRateInTheirColours)
{
    g_Options.debugOverlayFlags = kOverlayTiming;
    recorder_.Take();
    Frame();
    const std::vector<RecordedDraw> draws = recorder_.Take();
    ASSERT_GE(draws.size(), 3u);

    // Draw order is fixed: bars first, ticks second, and the text from index 2 on.
    const RecordedDraw& bars = draws[0];
    EXPECT_EQ(bars.type, GpuPrimitive::TriangleList);
    // Two quads of six vertices each: vertices 0 to 5 are Total, 6 to 11 are Update.
    ASSERT_EQ(DrawRecorder::Count(bars), 12u);  // Total, then Update over it
    const float top = 10, bottom = 20;
    // The whole 66.666 ms maps to 64 units, so Update's 33.333 to 50 ms lands on x 32 to 48.
    // Vertices 3, 5, 9 and 11 are not checked. Total's marker holds 0xFF000080 while its vertices
    // hold 0xFF800000: red and blue trade places between the two.
    const struct {
        int vertex;
        float x, y;
        uint32_t colour;
    } corners[] = {
        {0, 0, top, 0xFF800000u},     {1, 64, top, 0xFF800000u},     {2, 64, bottom, 0xFF800000u},
        {4, 0, bottom, 0xFF800000u},  {6, 32, top, 0xFFFF0000u},     {7, 48, top, 0xFFFF0000u},
        {8, 48, bottom, 0xFFFF0000u}, {10, 32, bottom, 0xFFFF0000u},
    };
    for (const auto& c : corners) {
        // x comes from a division of microseconds and needs a tolerance; y and z are constants and
        // must match exactly.
        EXPECT_NEAR(DrawRecorder::Float(bars, c.vertex, 0), c.x, 0.01) << c.vertex;
        EXPECT_EQ(DrawRecorder::Float(bars, c.vertex, 1), c.y) << c.vertex;
        EXPECT_EQ(DrawRecorder::Float(bars, c.vertex, 2), 0.5f);
        EXPECT_EQ(DrawRecorder::Colour(bars, c.vertex), c.colour) << c.vertex;
    }

    const RecordedDraw& ticks = draws[1];
    EXPECT_EQ(ticks.type, GpuPrimitive::LineList);
    // Five lines of two vertices at x 0, 16, 32, 48 and 64, each running from y 8, two above the
    // bars, down to their lower edge at 20.
    ASSERT_EQ(DrawRecorder::Count(ticks), 10u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(DrawRecorder::Float(ticks, 2 * k, 0), float(16 * k));
        EXPECT_EQ(DrawRecorder::Float(ticks, 2 * k, 1), 8.0f);
        EXPECT_EQ(DrawRecorder::Float(ticks, 2 * k + 1, 1), 20.0f);
        EXPECT_EQ(DrawRecorder::Colour(ticks, 2 * k), 0xFFFFFFFFu);
    }

    // The rate's text: four black copies, then the white one on top.
    size_t black = 0, white = 0;
    for (size_t d = 2; d < draws.size(); ++d) {
        EXPECT_EQ(draws[d].type, GpuPrimitive::TriangleList);
        for (size_t v = 0; v < DrawRecorder::Count(draws[d]); ++v) {
            const uint32_t c = DrawRecorder::Colour(draws[d], int(v));
            // Each comparison adds 0 or 1, so these count vertices by colour.
            black += c == 0xFF000000u;
            white += c == 0xFFFFFFFFu;
        }
    }
    EXPECT_GT(white, 0u);
    // Every copy of the text has the same glyph quads, so the vertex counts stand exactly four to
    // one.
    EXPECT_EQ(black, 4 * white);
    // 1000000 / 66666 is just over 15 and is kept as a whole number.
    EXPECT_EQ(Overlay_Figures().fps, 15);
}

TEST_F(OverlayDraw, NothingDrawnWithTheDisplaysOff)
{
    // The sync-group bit alone draws nothing while debugSyncGroup is -1, the value
    // SyncGroupDisplayDrawsByItsOwnBit leaves behind.
    g_Options.debugOverlayFlags = kOverlaySyncGroups;
    recorder_.Take();
    Frame();
    EXPECT_TRUE(recorder_.Take().empty());
    EXPECT_EQ(Overlay_Figures().fps, 15) << "the figures are made all the same";
}

TEST_F(OverlayDraw, MenuPanelUnderItsTexts)
{
    g_Options.debugOverlayFlags = kOverlayMenuShown | kOverlayMenuActive;
    recorder_.Take();
    Frame();
    const std::vector<RecordedDraw> draws = recorder_.Take();
    ASSERT_GE(draws.size(), 2u);
    const RecordedDraw& panel = draws[0];
    EXPECT_EQ(panel.type, GpuPrimitive::TriangleStrip);
    ASSERT_EQ(DrawRecorder::Count(panel), 4u);
    // Strip order: lower left, upper left, lower right, upper right. The two triangles share the
    // middle pair and cover 64 by 100.
    const float corners[4][2] = {{0, 100}, {0, 0}, {64, 100}, {64, 0}};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(DrawRecorder::Float(panel, v, 0), corners[v][0]) << v;
        EXPECT_EQ(DrawRecorder::Float(panel, v, 1), corners[v][1]) << v;
        EXPECT_EQ(DrawRecorder::Colour(panel, v), 0xC0000000u);
    }
    // The texts follow in the font, and no timing bars: the timing bit is clear.
    for (size_t d = 1; d < draws.size(); ++d) {
        EXPECT_EQ(draws[d].type, GpuPrimitive::TriangleList);
        EXPECT_NE(draws[d].texture0, panel.texture0) << "drawn in the font's texture";
    }
}

// The banner ends in '*' when a loaded object carried the marker bit, else in
// a space, which draws no glyph.
TEST_F(OverlayDraw, MenuBannerMarksDataWithMarkedObjects)
{
    g_Options.debugOverlayFlags = kOverlayMenuShown;
    // Draws one frame with the marker flag set as asked and counts the vertices after draw 0,
    // which is the panel.
    auto textVertices = [&](bool marked) {
        Object_DataFlag = marked;
        recorder_.Take();
        Frame();
        size_t n = 0;
        const std::vector<RecordedDraw> draws = recorder_.Take();
        for (size_t d = 1; d < draws.size(); ++d) n += DrawRecorder::Count(draws[d]);
        return n;
    };
    const size_t plain = textVertices(false);
    const size_t marked = textVertices(true);
    // Cleared before the ASSERT below can leave the test, so later tests do not inherit the flag.
    Object_DataFlag = false;
    ASSERT_GT(plain, 0u);
    EXPECT_EQ(marked, plain + 6) << "one more glyph quad";
}

// The sync-group display draws by its own bit, with the others clear.
TEST_F(OverlayDraw, SyncGroupDisplayDrawsByItsOwnBit)
{
    g_OggAudio.debugSyncGroup = 3;  // no such group: the count line alone
    g_Options.debugOverlayFlags = kOverlaySyncGroups;
    recorder_.Take();
    Frame();
    std::vector<RecordedDraw> draws = recorder_.Take();
    ASSERT_FALSE(draws.empty());
    // Spaces draw no glyph, so the 18 characters give 15 quads, and 15 * 6 * 5 = 450 vertices.
    size_t vertices = 0;
    for (const RecordedDraw& d : draws) vertices += DrawRecorder::Count(d);
    // "Audio Sync Count 0" outlined: its 15 glyphs drawn five times.
    EXPECT_EQ(vertices, 15u * 6u * 5u);
    // The bit is still set here: a group of -1 is enough to silence the display.
    g_OggAudio.debugSyncGroup = -1;
    Frame();
    EXPECT_TRUE(recorder_.Take().empty());
    // The reverse case: a group is chosen but the bit is clear, so both are needed.
    g_OggAudio.debugSyncGroup = 3;
    g_Options.debugOverlayFlags = 0;
    Frame();
    EXPECT_TRUE(recorder_.Take().empty());
    g_OggAudio.debugSyncGroup = -1;
}

TEST_F(OverlayDraw, TextAdvancesByGlyphWidthsAndTabs)
{
    const int a = DebugDraw_TextWidth("A", 1);
    ASSERT_GT(a, 0);
    // The last argument limits how many characters are measured: two of the three here.
    EXPECT_EQ(DebugDraw_TextWidth("AAA", 2), 2 * a);
    EXPECT_EQ(DebugDraw_TextWidth("A\x01", 2), a) << "control characters have no glyph";
    recorder_.Take();
    // The tab moves the pen to the stop at 64, whatever the width of the first glyph, and the
    // second glyph is added after it.
    EXPECT_EQ(DebugDraw_TextCore(0, 0, 1, 1, 0xFFFFFFFFu, "A\tA", 3), float(64 + a));
    // The third argument scales the advance horizontally, spaces included.
    EXPECT_EQ(DebugDraw_TextCore(0, 0, 2, 1, 0xFFFFFFFFu, "A A", 3), float(2 * (2 * a + DebugDraw_TextWidth(" ", 1))));
    // The result is a width that leaves out the starting x of 3, and it is two more than the bare
    // glyphs.
    EXPECT_EQ(DebugDraw_OutlinedText(3, 3, 0, 0xFFFFFFFFu, "%s", "AA"), float(2 * a + 2));
}

}  // namespace

namespace {

TEST_F(OverlayDraw, AGameHeldByTheDebuggerShowsNoBars)
{
    g_Options.debugOverlayFlags = kOverlayTiming;
    recorder_.Take();
    Run_Paused = 1;
    Frame();
    // Reset before the first ASSERT, so a failure cannot leave later tests paused.
    Run_Paused = 0;
    const std::vector<RecordedDraw> draws = recorder_.Take();
    ASSERT_FALSE(draws.empty()) << "the rate's text stays";
    for (const RecordedDraw& d : draws) {
        EXPECT_NE(d.type, GpuPrimitive::LineList) << "no ticks";
        for (size_t v = 0; v < DrawRecorder::Count(d); ++v) {
            const uint32_t c = DrawRecorder::Colour(d, int(v));
            // Only the text's outline and fill colours may appear; a vertex in a bar's colour
            // fails here.
            EXPECT_TRUE(c == 0xFF000000u || c == 0xFFFFFFFFu) << std::hex << c;
        }
    }
}

}  // namespace
