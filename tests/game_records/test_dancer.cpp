// The music room's dancer and its notes: the idle sway, the dance to the
// track's tempo with a fan of five notes a beat, the notes' flight and
// fading, and the figure as a player sees it dancing.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/game_records/records_play.h"
#include "tests/support/saved_frame.h"

namespace {
using namespace records_test;

const char* const kTempoList = "[bgm_1]\ntitle=Slow\nbpm=120\n[bgm_2]\ntitle=Fast\nbpm=240\n";

// Frame -> notes created in it.
std::map<long, int> Fans(const HarnessTrace& t)
{
    std::map<long, int> out;
    for (const Made& m : t.MadeOf("music_note")) ++out[m.frame];
    return out;
}

std::vector<std::string> Args(std::vector<std::string> args, const std::string& presses = "")
{
    args.insert(args.begin(), {"room=rm_music", "save=bgm_open:3"});
    if (!presses.empty()) args.insert(args.end(), {"--press", presses});
    return args;
}

TEST(Dancer, IdleItSwaysWithoutRingOrNotes)
{
    const HarnessTrace t =
        PlayRecords(60, Args({"-watch-each", "music_girl.count", "-watch-each", "music_girl.image_xscale",
                              "-watch-each", "music_girl.image_yscale", "-calls", "draw_sprite_ext,draw_primitive_begin"}),
                    {{"bgm_list", kTempoList}});
    ASSERT_EQ(t.status, 0) << t.errors;
    for (long n = 1; n <= 60; ++n) {
        EXPECT_NEAR(Number(t, n, "music_girl.count"), 3.45 * double(n), 1e-9) << n;
        EXPECT_EQ(Number(t, n, "music_girl.image_xscale"), 1);
        EXPECT_EQ(Number(t, n, "music_girl.image_yscale"), 1);
        EXPECT_TRUE(CallsOf(t, n, "draw_primitive_begin").empty()) << n;
        int heads = 0;
        for (const Call& c : CallsOf(t, n, "draw_sprite_ext"))
            if (int(c.num(0)) == spr::s_music_head) {
                ++heads;
                EXPECT_EQ(c.num(1), 0);
            }
        EXPECT_EQ(heads, 1) << n;
    }
    EXPECT_TRUE(t.MadeOf("music_note").empty());
}

TEST(Dancer, FiveNotesABeatFromTheSecondBeatOfTheFirstDance)
{
    // 120 from step 5, stopped at 80, 120 again from 100; then 240 from 150.
    const HarnessTrace t = PlayRecords(
        200,
        Args({"-watch-each", "music_girl.count", "-calls", "draw_sprite_ext,draw_primitive_begin"},
             "5:90:1,80:88:1,100:90:1,150:40:1,152:90:1"),
        {{"bgm_list", kTempoList}});
    ASSERT_EQ(t.status, 0) << t.errors;
    // At 120 the phase rises by 3 a step: 30 steps a beat.
    EXPECT_EQ(Number(t, 6, "music_girl.count") - Number(t, 5, "music_girl.count"), 3);
    EXPECT_EQ(Number(t, 160, "music_girl.count") - Number(t, 159, "music_girl.count"), 6);
    const std::map<long, int> expected = {{35, 5}, {65, 5},                       // first dance: from its second beat
                                          {100, 5}, {130, 5},                     // a later one: at once
                                          {152, 5}, {167, 5}, {182, 5}, {197, 5}};  // 240: every 15 steps
    EXPECT_EQ(Fans(t), expected);
    // Dancing: the head's second frame and the floor ring in every frame.
    for (long n : {10L, 35L, 79L, 120L}) {
        EXPECT_EQ(CallsOf(t, n, "draw_primitive_begin").size(), 1u) << n;
        for (const Call& c : CallsOf(t, n, "draw_sprite_ext"))
            if (int(c.num(0)) == spr::s_music_head) EXPECT_EQ(c.num(1), 1) << n;
    }
    EXPECT_TRUE(CallsOf(t, 90, "draw_primitive_begin").empty());
}

TEST(Dancer, AFanStartsAboveTheHeadAndFliesOut)
{
    const std::vector<std::string> args = Args({"-watch-each", "music_note.direction", "-watch-each",
                                                "music_note.speed"}, "5:90:1");
    const HarnessTrace t = PlayRecords(36, args, {{"bgm_list", kTempoList}});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> notes = t.MadeOf("music_note");
    ASSERT_EQ(notes.size(), 5u);
    for (size_t k = 0; k < notes.size(); ++k) {
        const Made& m = notes[k];
        const double base = -10 + 50 * double(k);
        const double dir = t.EachNumber(35, "music_note.direction", m.id);
        const double speed = t.EachNumber(35, "music_note.speed", m.id);
        // The direction is kept in 0..360; the offset from the fan's ray is within 25.
        const double off = std::remainder(dir - base, 360.0);
        EXPECT_LE(std::abs(off), 25) << k;
        const double a = dir * M_PI / 180;
        EXPECT_NEAR(m.x, 240 + 100 * std::cos(a), 1e-3) << k;
        EXPECT_NEAR(m.y, 360 - 100 * std::sin(a), 1e-3) << k;
        // Slowed once by its own step in the frame it was made.
        EXPECT_GE(speed, 3 - 0.04 - 1e-6) << k;
        EXPECT_LT(speed, 5 - 0.04 + 1e-6) << k;
    }
    // The same seed throws the same fan.
    const HarnessTrace again = PlayRecords(36, args, {{"bgm_list", kTempoList}});
    const std::vector<Made> same = again.MadeOf("music_note");
    ASSERT_EQ(same.size(), notes.size());
    for (size_t k = 0; k < notes.size(); ++k) {
        EXPECT_EQ(same[k].x, notes[k].x);
        EXPECT_EQ(same[k].y, notes[k].y);
        EXPECT_EQ(again.EachNumber(35, "music_note.speed", same[k].id), t.EachNumber(35, "music_note.speed", notes[k].id));
    }
}

TEST(Dancer, ANoteSlowsAndFadesForFortyOneSteps)
{
    const HarnessTrace t =
        PlayRecords(44, {"room=rm_music", "note=3", "-watch-each", "music_note.speed", "-watch-each",
                         "music_note.image_alpha", "-calls", "draw_set_blend_mode,draw_sprite_ext"},
                    {{"bgm_list", kTempoList}});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> notes = t.MadeOf("music_note");
    ASSERT_EQ(notes.size(), 1u);
    const Made& note = notes[0];
    EXPECT_EQ(note.frame, 0);
    for (long n = 1; n <= 40; ++n) {
        EXPECT_NEAR(t.EachNumber(n, "music_note.speed", note.id), 3 - 0.04 * double(n), 1e-5) << n;
        EXPECT_NEAR(t.EachNumber(n, "music_note.image_alpha", note.id), 1 - 0.025 * double(n), 1e-5) << n;
    }
    // The 41st step takes it below nothing: it goes still moving forwards,
    // at the speed that step left it, and it moved by its speed each step.
    long gone = -1;
    for (const auto& [frame, list] : t.destroyed)
        for (const auto& [id, object] : list)
            if (id == note.id) gone = frame;
    EXPECT_EQ(gone, 41);
    std::vector<std::string> last;
    for (const auto& [frame, notes] : t.notes)
        for (const std::string& n : notes)
            if (n.rfind("note_gone ", 0) == 0) last.push_back(std::to_string(frame) + " " + n);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].substr(0, 13), "41 note_gone ");
    EXPECT_EQ(last[0].substr(last[0].rfind(' ') + 1), std::to_string(note.id));
    EXPECT_NEAR(std::strtod(last[0].c_str() + 13, nullptr), 1.36, 1e-5);
    for (long n = 2; n <= 40; ++n)
        EXPECT_NEAR(t.at.at(n).at(note.id).first - t.at.at(n - 1).at(note.id).first, 3 - 0.04 * double(n), 1e-4) << n;
    // Drawn additively twice, in its colour and in white at 0.8 of its alpha.
    std::vector<std::string> seen;
    for (const std::string& text : t.calls.at(10)) {
        const Call c = title_test::ParseCall(text);
        if (c.name == "draw_set_blend_mode") seen.push_back("blend " + c.args[0]);
        if (c.name == "draw_sprite_ext" && int(c.num(0)) == spr::s_music_note) {
            seen.push_back("note");
            // First in its fully saturated colour, then whitened.
            const bool whitened = std::count(seen.begin(), seen.end(), "note") == 2;
            if (whitened) EXPECT_EQ(c.num(7), kWhite);
            else EXPECT_NE(c.num(7), kWhite);
            EXPECT_NEAR(c.num(8), whitened ? 0.75 * 0.8 : 0.75, 1e-6);
        }
    }
    // The menu's sparkles glow too; the note's two copies lie within one additive span.
    const auto first = std::find(seen.begin(), seen.end(), "note");
    ASSERT_NE(first, seen.end());
    ASSERT_GE(seen.end() - first, 3);
    ASSERT_NE(first, seen.begin());
    EXPECT_EQ(std::vector<std::string>(first - 1, first + 3),
              (std::vector<std::string>{"blend 1", "note", "note", "blend 0"}));
}

struct Shot : SavedFrame {
    std::array<int, 3> At(int x, int y) const
    {
        const uint32_t p = Pixel(x, y);
        return {Red(p), Green(p), Blue(p)};
    }
};

Shot ReadShot(const std::string& path)
{
    Shot s;
    static_cast<SavedFrame&>(s) = SavedFrame::Read(path);
    return s;
}

TEST(Dancer, TheSavedFrameShowsTheRingAndTheGlowingNotes)
{
    Shot shot;
    const HarnessTrace t =
        PlayRecords(45, Args({"--shot", "45"}, "5:90:1"), {{"bgm_list", kTempoList}},
                    [&](const std::string& folder) { shot = ReadShot(folder + "/frame45.png"); });
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(shot.width, 960);
    ASSERT_EQ(shot.height, 540);
    // Phase 33 of the beat: the ring reaches 109 pixels out, 10 in, on the
    // floor line beside the shadow.
    for (int x : {145, 335}) {
        const auto c = shot.At(x, 480);
        EXPECT_GT(c[0], 110) << x;
        EXPECT_LT(c[1], 60) << x;
        EXPECT_GT(c[2], 110) << x;
    }
    // Each of the five notes glows near white somewhere about its centre.
    int notes = 0;
    for (const Made& m : t.MadeOf("music_note")) {
        const auto at = t.at.at(45).find(m.id);
        ASSERT_NE(at, t.at.at(45).end());
        ++notes;
        int brightest = 0;
        for (int dy = -15; dy <= 15; ++dy)
            for (int dx = -15; dx <= 15; ++dx) {
                const int x = int(at->second.first) + dx, y = int(at->second.second) + dy;
                if (x < 0 || y < 0 || x >= 960 || y >= 540) continue;
                const auto c = shot.At(x, y);
                brightest = std::max(brightest, std::min({c[0], c[1], c[2]}));
            }
        EXPECT_GT(brightest, 200) << m.id;
    }
    EXPECT_EQ(notes, 5);
}

}  // namespace
