// The boss's spell 48: the frame both spells 48 and 49 share, then 48's
// cycle: three ring volleys with the hop, laid in layers that come out 18
// steps apart along the boss's path and turn in alternating senses; the
// charge and the ten hidden layers of mirrored tusk fans let out along the
// next hop; the rain from above with the glow that closes onto each drop,
// runs ahead of it once it slows, brightens past 255 and ends with the phase.
#include <set>

#include "tests/game_boss_st7/boss_st7_cards_48_49.h"
#include "tests/support/saved_frame.h"

namespace {

using namespace cards_48_49;

constexpr int kWait = 9, kNormal4 = 14, kSpell50 = 606;

// ---- the frame of the two cards ----

struct Card {
    const char* object;
    double special_id, next_boss, x, y;
};

const Card kCards[] = {
    {"boss_st7_sp4a", 48, kNormal4, 240, 100},
    {"boss_st7_sp5a", 49, kSpell50, 240, 200},
};

class BossSt7Spell48And49Frame : public testing::TestWithParam<Card> {};

// Made alone, as a challenge makes it, and hurt every step from the start.
TEST_P(BossSt7Spell48And49Frame, ValuesGlideSpellStartAndNoHarmBeforeStep240)
{
    const Card& c = GetParam();
    const std::string o = c.object;
    const HarnessTrace t = PlaySt7Made(
        o, 240, 160, 250, std::vector<std::string>{Rank(1), "stand=40:440", "hurt=" + o + ":1"} +
                              WatchEach(o, {"special_id", "timer_flag", "hp", "max_hp", "time", "max_time",
                                            "next_instance", "next_boss", "item_num", "item_rate",
                                            "item_margin_count", "time_rate", "time_rate_start", "time_rate_add",
                                            "default_rate", "straight_rate", "shot_hit_flag", "flag", "count"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const std::vector<Made> made = t.MadeOf(o);
    ASSERT_EQ(made.size(), 1u);
    const int id = made[0].id;
    const auto at = [&](const char* field, long f = kAt) { return t.EachNumber(f, o + "." + field, id); };
    EXPECT_EQ(at("special_id"), c.special_id);
    EXPECT_EQ(at("timer_flag"), 0);
    EXPECT_EQ(at("max_hp"), 1124);
    EXPECT_EQ(at("max_time"), 60);
    EXPECT_NEAR(at("time", kAt + 60), 59, 1e-5);
    EXPECT_EQ(at("next_instance"), kWait);
    EXPECT_EQ(at("next_boss"), c.next_boss);
    EXPECT_EQ(at("item_num"), 24);
    EXPECT_EQ(at("item_rate"), 0);
    EXPECT_EQ(at("time_rate"), 0);
    EXPECT_EQ(at("time_rate_start"), 240);
    EXPECT_NEAR(at("time_rate_add"), 0.01, 1e-12);
    EXPECT_EQ(at("default_rate"), 1);
    EXPECT_EQ(at("straight_rate"), 1);
    EXPECT_EQ(at("shot_hit_flag"), 1);
    EXPECT_EQ(at("flag"), 1);
    EXPECT_EQ(at("count"), 0);

    // The background at the boss, the spell's ring and its two name banners.
    const std::vector<Made> back = MadeIn(t, "bossback_beat", kAt);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0].x, 240, 1e-9);
    EXPECT_NEAR(back[0].y, 160, 1e-9);
    EXPECT_EQ(MadeIn(t, "boss_ring", kAt).size(), 1u);
    EXPECT_EQ(MadeIn(t, "sp_name_effect", kAt).size(), 2u);

    // At its start point by step 90, and still there until its first move.
    EXPECT_EQ(FirstMove(t, id, kAt + 1, kAt + 2), kAt + 1);
    for (long f : {kAt + 90, kAt + 119}) {
        const Point p = BossAt(t, f, id);
        ASSERT_TRUE(p.ok);
        EXPECT_NEAR(p.x, c.x, 0.01) << f;
        EXPECT_NEAR(p.y, c.y, 0.01) << f;
    }

    // Hurt from the start, it loses nothing through step 240.
    for (long f = kAt; f <= kAt + 240; ++f) ASSERT_EQ(at("hp", f), 1124) << f - kAt;
    EXPECT_LT(at("hp", kAt + 250), 1124);
    EXPECT_GT(at("hp", kAt + 250), 1100);
}

INSTANTIATE_TEST_SUITE_P(Cards, BossSt7Spell48And49Frame, testing::ValuesIn(kCards),
                         [](const auto& info) { return "Spell" + std::to_string(int(info.param.special_id)); });

// ---- spell 48 ----

constexpr long kCycle = 658;
constexpr double kRingOut = 32;

// The rings of a volley in the order made: each layer's rings of 16 one
// after another.
struct Volley {
    long step;
    int layers, rings;
    double sense;
};

// The heading of a ring's first bullet from the middle of its volley.
double FirstHeading(const std::vector<Made>& ring, const Point& centre)
{
    return HeadingOf(centre.x, centre.y, ring[0].x, ring[0].y);
}

// speed 0: not watched. Layers shown after `last` are not followed.
void CheckVolley(const HarnessTrace& t, int boss, const Volley& v, double speed, long last)
{
    SCOPED_TRACE("volley at step " + std::to_string(v.step));
    const long f = kAt + v.step;
    const std::vector<Made> drops = MadeIn(t, "tama_drop_red", f);
    ASSERT_EQ(int(drops.size()), v.layers * v.rings * 16);
    const Point centre = MadeMiddle(drops);
    const double first = FirstHeading(Slice(drops, 0, 16), centre);
    for (int i = 0; i < v.layers; ++i) {
        for (int j = 0; j < v.rings; ++j) {
            const std::vector<Made> ring = Slice(drops, size_t((i * v.rings + j) * 16), 16);
            for (const Made& m : ring) EXPECT_NEAR(std::hypot(m.x - centre.x, m.y - centre.y), kRingOut, 1e-3);
            // The places made are traced to six digits.
            EXPECT_NEAR(TurnOf(first, FirstHeading(ring, centre)), 20 * v.sense * i + 2.8 * j, 5e-3)
                << "layer " << i << " ring " << j;
            if (speed > 0) EXPECT_NEAR(t.EachNumber(f, "tama_drop_red.mf_orig_speed", ring[0].id), speed, 1e-6);
        }
        // A later layer rides hidden with the boss as it hops and comes out
        // 18 steps a layer later, where the boss has got to.
        const std::vector<Made> layer = Slice(drops, size_t(i * v.rings * 16), size_t(v.rings * 16));
        if (i == 0) {
            if (f + 4 > last) continue;
            const Point p = Middle(t, f + 4, layer);
            ASSERT_TRUE(p.ok);
            for (const Made& m : Slice(layer, 0, 16)) {
                double x, y;
                ASSERT_TRUE(t.StoodAt(f + 4, m.id, &x, &y));
                EXPECT_GT(std::hypot(x - p.x, y - p.y), kRingOut + 3) << "layer 0 spreads at once";
            }
            continue;
        }
        const long out = f + 18 * i;
        if (out + 2 > last) continue;
        const Point before = Middle(t, out - 1, layer), after = Middle(t, out + 2, layer);
        ASSERT_TRUE(before.ok && after.ok) << "layer " << i;
        const Point boss_then = BossAt(t, out - 1, boss);
        EXPECT_NEAR(before.x, boss_then.x, 1e-3) << "layer " << i;
        EXPECT_NEAR(before.y, boss_then.y, 1e-3) << "layer " << i;
        EXPECT_GT(Distance(before, centre), 5) << "layer " << i;
        EXPECT_NEAR(Distance(after, before), 0, 0.01) << "it stops riding once out, layer " << i;
    }
}

// Rank 1 for a whole cycle and the next cycle's first volley: the rings,
// hops, tusks and rain, and the glow of the drops.
TEST(BossSt7Spell48, OneCycleAtRank1)
{
    const long window_from = kAt + 560, window_to = kAt + 600;
    const HarnessTrace t = PlaySt7Made(
        "boss_st7_sp4a", 240, 160, kCycle + 121,
        std::vector<std::string>{Rank(1), "stand=240:440", "-calls",
                                 std::to_string(window_from) + "-" + std::to_string(window_to),
                                 "make_colour_hsv,draw_circle_color"} +
            WatchEach("boss_base", {"path_position"}) + WatchEach("tama_puni_holy", {"mf_orig_speed"}) +
            WatchEach("ef_boss_st7_sp4a", {"bright", "scale", "speed", "direction"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const int boss = t.MadeOf("boss_st7_sp4a").at(0).id;
    ASSERT_EQ(t.DestroyedAt(boss), -1);

    // Volleys with 2, 3 and 4 layers of three rings, their senses turning
    // each time, so the next cycle starts the other way.
    EXPECT_EQ(FramesMaking(t, "tama_drop_red"), Offset(kAt, {120, 240, 360, 120 + kCycle}));
    for (const Volley& v : {Volley{120, 2, 3, 1}, Volley{240, 3, 3, -1}, Volley{360, 4, 3, 1},
                            Volley{120 + kCycle, 2, 3, -1}})
        CheckVolley(t, boss, v, 0, kAt + kCycle + 121);
    // Layer 0 comes out silently, the others with their sound.
    EXPECT_EQ(FramesSounding(t, "se_shot_d"), Offset(kAt, {138, 258, 276, 378, 396, 414}));
    // The glide to the start, a hop with each volley, the long one a step
    // after the first drop.
    EXPECT_EQ(HopFrames(t, boss, kAt + 1, kAt + kCycle + 121), Offset(kAt, {1, 120, 240, 360, 539, 120 + kCycle}));

    // The charge and ten layers of sixteen mirrored pairs, shown 20 steps
    // apart from step 539 as the boss glides.
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), Offset(kAt, {479}));
    EXPECT_EQ(FramesMaking(t, "tama_tusk_mura"), Offset(kAt, {479}));
    const std::vector<Made> tusks = MadeIn(t, "tama_tusk_mura", kAt + 479);
    ASSERT_EQ(tusks.size(), 320u);
    for (size_t layer = 0; layer < 10; ++layer) {
        const std::vector<Made> l = Slice(tusks, layer * 32, 32);
        for (int j = 0; j < 16; ++j) {
            const Made &a = l[size_t(2 * j)], &b = l[size_t(2 * j + 1)];
            const double o = (20 + 10 * j) * M_PI / 180;  // half the spread, from straight down
            EXPECT_NEAR((b.x - a.x) / 2, kRingOut * std::sin(o), 1e-3) << j;
            EXPECT_NEAR(a.y, b.y, 1e-3);
            EXPECT_NEAR((a.y - l[0].y), kRingOut * (std::cos(o) - std::cos(20 * M_PI / 180)), 1e-3) << j;
        }
    }
    std::vector<long> shown;
    for (long k = 0; k < 10; ++k) shown.push_back(kAt + 539 + 20 * k);
    EXPECT_EQ(FramesSounding(t, "se_shot_m"), shown);
    const Point last = Middle(t, kAt + 718, Slice(tusks, 9 * 32, 32)), boss718 = BossAt(t, kAt + 718, boss);
    ASSERT_TRUE(last.ok);
    EXPECT_NEAR(last.x, boss718.x, 1e-3) << "the last layer rides with the boss until it is shown";
    EXPECT_GT(std::abs(last.x - MadeMiddle(Slice(tusks, 9 * 32, 32)).x), 5);

    // The rain: a glow every 2 steps from 538 to 658, each with its drop
    // unless the drop starts beside the field and is gone at once.
    std::vector<long> rain;
    for (long s = 538; s <= 658; s += 2) rain.push_back(kAt + s);
    EXPECT_EQ(FramesMaking(t, "ef_boss_st7_sp4a"), rain);
    const std::vector<Made> glows = t.MadeOf("ef_boss_st7_sp4a");
    ASSERT_EQ(glows.size(), 61u);
    const std::vector<Made> drops = t.MadeOf("tama_puni_holy");
    int beside = 0, followed = 0;
    for (const Made& g : glows) {
        SCOPED_TRACE("glow of step " + std::to_string(g.frame - kAt));
        const Point boss_then = BossAt(t, g.frame - 1, boss);
        EXPECT_GE(g.x, boss_then.x - 320 - 1e-3);
        EXPECT_LT(g.x, boss_then.x + 320 + 1e-3);
        EXPECT_GE(g.y, boss_then.y - 240 - 1e-3);
        EXPECT_LT(g.y, boss_then.y - 120 + 1e-3);
        EXPECT_EQ(t.DestroyedAt(g.id), g.frame + 26) << "in its 27th step";
        const Made* drop = nullptr;
        for (const Made& d : drops)
            if (d.frame == g.frame && std::abs(d.x - g.x) < 1e-3 && std::abs(d.y - g.y) < 1e-3) drop = &d;
        if (!drop) {
            beside += g.x < 0 || g.x > 480;
            continue;
        }
        const double v = t.EachNumber(g.frame, "tama_puni_holy.mf_orig_speed", drop->id);
        EXPECT_GE(v, 1.8 - 1e-6);
        EXPECT_LT(v, 2.2 + 1e-6);
        EXPECT_NEAR(t.EachNumber(g.frame, "ef_boss_st7_sp4a.speed", g.id), 3 * v, 1e-5);
        EXPECT_EQ(t.EachNumber(g.frame, "ef_boss_st7_sp4a.direction", g.id), 270);
        for (long k = 0; k < 26; ++k) {
            const long f = g.frame + k;
            EXPECT_NEAR(t.EachNumber(f, "ef_boss_st7_sp4a.bright", g.id), 40 + 200.0 * double(k + 1) / 24, 1e-6);
            EXPECT_NEAR(t.EachNumber(f, "ef_boss_st7_sp4a.scale", g.id), 88 - 80.0 * double(k + 1) / 24, 1e-6);
            const Point a = BossAt(t, f, g.id), b = BossAt(t, f, drop->id);
            if (!a.ok || !b.ok) break;
            EXPECT_NEAR(a.x, b.x, 1e-3);
            // Together while the drop comes in, ahead of it once it slows.
            if (k < 24) EXPECT_NEAR(a.y, b.y, 1e-3) << k;
            else EXPECT_GT(a.y - b.y, v) << k;
        }
        ++followed;
    }
    EXPECT_EQ(followed + beside, 61);
    EXPECT_GT(followed, 40);

    // Its sound at most once in three steps, though a glow comes every two.
    const std::vector<long> powa = FramesSounding(t, "se_powa");
    ASSERT_GE(powa.size(), 20u);
    EXPECT_LT(powa.size(), 61u);
    EXPECT_EQ(powa.front(), kAt + 538);
    for (size_t k = 1; k < powa.size(); ++k) EXPECT_GE(powa[k] - powa[k - 1], 3);
    for (long f : powa) EXPECT_EQ(SoundsIn(t, f, "se_powa"), 1);

    // Each glow is drawn as a grey of its brightness, passed on unchanged
    // above 255, around a point one eighth of the way towards (240, 240)
    // that closes onto the glow over 24 steps.
    int above = 0, circles = 0;
    for (long f = window_from; f <= window_to; ++f) {
        const std::vector<std::string> colours = t.CallsNamed(f, "make_colour_hsv");
        const std::vector<std::string> drawn = t.CallsNamed(f, "draw_circle_color");
        ASSERT_EQ(colours.size(), drawn.size()) << f;
        ASSERT_FALSE(drawn.empty()) << f;
        const std::map<int, std::string> scales = t.EachOf(f, "ef_boss_st7_sp4a.scale");
        for (size_t k = 0; k < drawn.size(); ++k) {
            const std::vector<double> c = CallArgs(colours[k]), d = CallArgs(drawn[k]);
            ASSERT_EQ(c.size(), 3u);
            ASSERT_EQ(d.size(), 6u);
            EXPECT_EQ(c[0], 128);
            EXPECT_EQ(c[1], 0);
            above += c[2] > 255;
            EXPECT_EQ(d[3], d[4]);
            EXPECT_EQ(d[5], 0);
            const Made* glow = nullptr;
            for (const Made& g : glows)
                if (t.DestroyedAt(g.id) > f && g.frame <= f &&
                    std::abs(t.EachNumber(f, "ef_boss_st7_sp4a.scale", g.id) - d[2]) < 1e-5)
                    glow = &g;
            ASSERT_NE(glow, nullptr) << colours[k] << " / " << drawn[k];
            EXPECT_NEAR(t.EachNumber(f, "ef_boss_st7_sp4a.bright", glow->id), c[2], 1e-5);
            const double left = 1 - double(f - glow->frame + 1) / 24;
            const Point p = BossAt(t, f, glow->id);
            EXPECT_NEAR(d[0], p.x + (240 - glow->x) / 8 * left, 2e-3);
            EXPECT_NEAR(d[1], p.y + (240 - glow->y) / 8 * left, 2e-3);
            ++circles;
        }
        EXPECT_EQ(drawn.size() % scales.size(), 0u) << "every glow drawn alike, " << f;
    }
    EXPECT_GT(above, 0) << "a brightness above 255 reaches the colour unchanged";
    EXPECT_GT(circles, 100);
}

// Rank 16, shot down in the rain at step 560: more and fuller layers, a
// faster ring and narrower fans; the glows end with the phase; a saved frame
// of the rain.
TEST(BossSt7Spell48, TheTopBandAndADefeatInTheRain)
{
    const long shot = kAt + 556;
    SavedFrame picture;
    const HarnessTrace t = PlaySt7Made(
        "boss_st7_sp4a", 240, 160, 570,
        std::vector<std::string>{Rank(16), "stand=240:440", "end=boss_st7_sp4a:560", "--shot", std::to_string(shot)} +
            WatchEach("tama_drop_red", {"mf_orig_speed"}) + WatchEach("tama_tusk_mura", {"direction", "mf_orig_speed"}) +
            WatchEach("ef_boss_st7_sp4a", {"bright", "scale"}) + WatchEach("boss_base", {"next_boss"}),
        [&picture, shot](const std::string& folder) {
            picture = SavedFrame::Read(folder, shot, SavedFrame::kStageScreen);
        });
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const int boss = t.MadeOf("boss_st7_sp4a").at(0).id;
    for (const Volley& v : {Volley{120, 4, 5, 1}, Volley{240, 5, 5, -1}, Volley{360, 6, 5, 1}})
        CheckVolley(t, boss, v, 5.6, kAt + 570);
    const std::vector<Made> tusks = MadeIn(t, "tama_tusk_mura", kAt + 479);
    ASSERT_EQ(tusks.size(), 320u);
    for (size_t k = 0; k < 32; ++k) {
        const double o = 14 + 10 * double(k / 2), sense = k % 2 == 0 ? -1 : 1;
        EXPECT_LT(Apart(t.EachNumber(kAt + 479, "tama_tusk_mura.direction", tusks[k].id), 270 + sense * o), 1e-3) << k;
        EXPECT_NEAR(t.EachNumber(kAt + 479, "tama_tusk_mura.mf_orig_speed", tusks[k].id), 1.4 + 0.35 * double(k / 2),
                    1e-5)
            << k;
    }

    // Shot down: every glow goes with it, and no drop follows.
    const long beaten = kAt + 561;
    EXPECT_EQ(t.DestroyedAt(boss), beaten);
    const std::vector<Made> wait = MadeIn(t, "boss_st7_wait", beaten);
    ASSERT_EQ(wait.size(), 1u);
    EXPECT_EQ(t.EachNumber(beaten, "boss_base.next_boss", wait[0].id), kNormal4);
    const std::vector<Made> glows = t.MadeOf("ef_boss_st7_sp4a");
    ASSERT_EQ(glows.size(), 12u);  // steps 538 to 560
    for (const Made& g : glows) EXPECT_EQ(t.DestroyedAt(g.id), beaten);
    EXPECT_EQ(t.Count(beaten, "ef_boss_st7_sp4a"), 0);
    for (const Made& d : t.MadeOf("tama_puni_holy")) EXPECT_LT(d.frame, beaten);

    // The saved frame: each glow a flat disc of its grey over the field;
    // where discs overlap, one of them shows.
    ASSERT_FALSE(picture.Empty());
    struct Disc {
        double x, y, r, grey;
    };
    std::vector<Disc> discs;
    for (const Made& g : glows) {
        double gx, gy;
        if (g.frame > shot || !t.StoodAt(shot, g.id, &gx, &gy)) continue;
        const double left = 1 - double(shot - g.frame + 1) / 24;
        discs.push_back({gx + (240 - g.x) / 8 * left, gy + (240 - g.y) / 8 * left,
                         t.EachNumber(shot, "ef_boss_st7_sp4a.scale", g.id),
                         t.EachNumber(shot, "ef_boss_st7_sp4a.bright", g.id)});
    }
    int seen = 0;
    for (const Disc& d : discs) {
        if (d.x < 4 || d.x > 476 || d.y < 4 || d.y > 508) continue;
        const uint32_t c = picture.At(d.x, d.y);
        bool matches = false;
        for (const Disc& o : discs)
            if (std::hypot(o.x - d.x, o.y - d.y) < o.r - 1)
                matches = matches || (std::abs(SavedFrame::Red(c) - o.grey) <= 2 &&
                                      std::abs(SavedFrame::Green(c) - o.grey) <= 2 &&
                                      std::abs(SavedFrame::Blue(c) - o.grey) <= 2);
        EXPECT_TRUE(matches) << "at (" << d.x << ", " << d.y << "): " << std::hex << c;
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

}  // namespace
