// The stage-2 boss's bullets in the play harness, each fired alone by the
// field's probe as an emitter fires it: the stop-and-go bullets' halt, turn
// and new speed; the bouncing bullets by rank; the breaking bullets' wait,
// new flash and speed, the stalker aimed at the player as it breaks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game_boss_st2/boss_st2_play.h"

namespace {

// The table's indices of the two sprites a breaking bullet wears.
constexpr double kVioletSprite = 285, kPurpleSprite = 286;

std::vector<std::string> Each(const std::string& kind, std::initializer_list<const char*> fields)
{
    std::vector<std::string> out;
    for (const char* f : fields) {
        out.push_back("-watch-each");
        out.push_back(kind + "." + f);
    }
    return out;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// One watched bullet's values frame by frame.
struct Watched {
    const HarnessTrace& t;
    std::string kind;
    int id;
    double at(long frame, const char* field) const { return t.EachNumber(frame, kind + "." + field, id); }
    // The first frame whose value of `field` equals `value`; -1 when none.
    long first(const char* field, double value, long from, long to) const
    {
        for (long f = from; f <= to; ++f)
            if (at(f, field) == value) return f;
        return -1;
    }
};

Watched Only(const HarnessTrace& t, const std::string& kind)
{
    const std::vector<Made> made = t.MadeOf(kind);
    EXPECT_EQ(made.size(), 1u) << kind;
    return {t, kind, made.empty() ? -1 : made[0].id};
}

// Fired at frame 2 with a 10-step flash: its own count runs from frame 12.
TEST(BossSt2Kinds, StopAndGoBulletsHaltTurnAndSpeedOff)
{
    std::vector<std::string> tokens = {
        Rank(16),
        "player=0",
        "shot=2:tama_km_boss2_bara_mura:240:200:direction=0:speed=3:flag=90:mff=10:mfs=0.5",
        "shot=40:tama_km_boss2_bara_bp:240:300:direction=180:speed=3:flag=200:mff=10:mfs=0.5",
        "shot=80:tama_km_boss2_n2:240:400:direction=30:speed=2:flag=45:mff=10:mfs=0.5",
    };
    for (const char* kind : {"tama_km_boss2_bara_mura", "tama_km_boss2_bara_bp", "tama_km_boss2_n2"})
        Append(tokens, Each(kind, {"count", "speed", "direction", "shine_flag", "shift"}));
    const long frames = 310;
    const HarnessTrace t = PlayField(frames, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;

    // Fired far enough apart that their starting sounds never meet.
    struct Row {
        const char* kind;
        long fired_at;
        double speed, fired, turned_low, turned_high;  // speed and direction fired, direction after the halt
        double start, cruise;                          // its restart less its shift, its new speed
    };
    const Row rows[] = {{"tama_km_boss2_bara_mura", 2, 3, 0, 88, 92, 120, 1.5},
                        {"tama_km_boss2_bara_bp", 40, 3, 180, 198, 202, 120, 1.5},
                        {"tama_km_boss2_n2", 80, 2, 30, 75, 75, 100, 0.9 + 16.0 / 24}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        const Watched b = Only(t, r.kind);
        const long c0 = b.first("count", 1, r.fired_at, r.fired_at + 40);  // the frame it counted 0 in
        EXPECT_EQ(c0, r.fired_at + 10);
        EXPECT_EQ(b.at(c0 - 1, "count"), 0) << "the flash holds its count";
        // Brakes from its full speed to a halt in 60 steps.
        EXPECT_NEAR(b.at(c0, "speed"), r.speed * 59 / 60, 1e-5);
        EXPECT_NEAR(b.at(c0 + 59, "speed"), 0, 1e-5);
        EXPECT_EQ(b.at(c0 + 59, "direction"), r.fired);
        const double turned = b.at(c0 + 60, "direction");
        EXPECT_GE(turned, r.turned_low);
        EXPECT_LE(turned, r.turned_high);
        EXPECT_NEAR(b.at(c0 + 60, "speed"), 0, 1e-5);
        // Rests until its start, then gains its new speed over 100 steps.
        const double shift = b.at(c0, "shift");
        const long go = c0 + long(r.start - shift);
        EXPECT_NEAR(b.at(go - 1, "speed"), 0, 1e-5) << "still resting";
        EXPECT_EQ(b.at(go - 1, "shine_flag"), 1);
        EXPECT_EQ(b.at(go, "shine_flag"), 0) << "it stops glowing as it starts";
        EXPECT_EQ(Sounded(t, go, "se_shot_shara"), 1);
        EXPECT_NEAR(b.at(go, "speed"), r.cruise / 100, 1e-5);
        EXPECT_NEAR(b.at(go + 99, "speed"), r.cruise, 1e-4);
        ASSERT_LE(go + 110, frames);
        EXPECT_EQ(b.at(go + 110, "speed"), b.at(go + 99, "speed")) << "and cruises";
    }
}

// The bouncing bullets fired across the field: at rank 9 one bounce, at 10
// two, at 16 four, each with its sound; fired upward at rank 3 it leaves by
// the top. A bullet past a corner with one bounce left is turned back at
// both edges.
TEST(BossSt2Kinds, BouncingBulletsByRank)
{
    std::vector<std::string> tokens = {
        Rank(9),
        "player=0",
        "shot=2:tama_km_boss2_ref:240:100:direction=0:speed=8:mff=0:shine=1",
        "shot=2:tama_km_boss2_ref:10:10:direction=135:speed=20:mff=0",
        "set_rank=12:10",
        "shot=12:tama_km_boss2_ref:240:200:direction=0:speed=8:mff=0",
        "set_rank=22:16",
        "shot=22:tama_km_boss2_ref:240:300:direction=0:speed=8:mff=0",
        "set_rank=23:3",
        "shot=24:tama_km_boss2_ref:240:450:direction=90:speed=8:mff=0",
        "shot=24:tama_km_boss2_ref2:200:450:direction=0:speed=8:mff=0",
    };
    Append(tokens, Each("tama_km_boss2_ref", {"ref_num", "hspeed", "vspeed", "shine_flag", "count"}));
    Append(tokens, Each("tama_km_boss2_ref2", {"ref_num", "hspeed"}));
    const HarnessTrace t = PlayField(330, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> refs = t.MadeOf("tama_km_boss2_ref");
    ASSERT_EQ(refs.size(), 5u);

    // Where the across bullets turned back, and that each turn sounded.
    struct Row {
        size_t bullet;
        double bounces;
    };
    for (const Row& r : {Row{0, 1}, Row{2, 2}, Row{3, 4}}) {
        const Made& m = refs[r.bullet];
        SCOPED_TRACE("bounces " + std::to_string(r.bounces));
        const Watched b{t, "tama_km_boss2_ref", m.id};
        EXPECT_EQ(b.at(m.frame, "ref_num"), r.bounces);
        int turns = 0;
        for (long f = m.frame + 1; GoneAt(t, m.id) < 0 || f < GoneAt(t, m.id); ++f) {
            if (t.at.find(f) == t.at.end() || std::isnan(b.at(f, "hspeed"))) break;
            if (b.at(f, "hspeed") != b.at(f - 1, "hspeed")) {
                ++turns;
                EXPECT_EQ(Sounded(t, f, "se_shot_shara"), 1) << f;
                const double x = XAt(t, f, m.id);
                EXPECT_TRUE(x > 0 && x < 480) << "mirrored back into the field, " << f;
            }
        }
        EXPECT_EQ(turns, r.bounces);
        EXPECT_GE(GoneAt(t, m.id), 0) << "it leaves once its bounces are spent";
    }

    // Past the top-left corner with one bounce left: both edges turn it.
    const Watched corner{t, "tama_km_boss2_ref", refs[1].id};
    EXPECT_EQ(corner.at(refs[1].frame + 1, "ref_num"), -1);
    EXPECT_GT(corner.at(refs[1].frame + 1, "hspeed"), 0);
    EXPECT_GT(corner.at(refs[1].frame + 1, "vspeed"), 0);

    // The first shone until its count reached 60.
    const Watched shining{t, "tama_km_boss2_ref", refs[0].id};
    const long sixty = shining.first("count", 61, 2, 100);
    ASSERT_GT(sixty, 0);
    EXPECT_EQ(shining.at(sixty - 1, "shine_flag"), 1);
    EXPECT_EQ(shining.at(sixty, "shine_flag"), 0);

    // Upward at rank 3: through the top edge, never turned.
    const Watched up{t, "tama_km_boss2_ref", refs[4].id};
    EXPECT_EQ(up.at(refs[4].frame, "ref_num"), 1);
    const long gone = GoneAt(t, refs[4].id);
    ASSERT_GT(gone, 0);
    EXPECT_LT(YAt(t, gone - 1, refs[4].id), 0);
    EXPECT_EQ(up.at(gone - 1, "ref_num"), 1);
    EXPECT_EQ(t.EachNumber(refs[4].frame, "tama_km_boss2_ref2.ref_num", t.MadeOf("tama_km_boss2_ref2").at(0).id), 1);
}

// Laid still; a break bullet told to wait 30, one told -1 and one 30.5,
// and a stalker, with the player moving before the stalker breaks.
TEST(BossSt2Kinds, BreakingBulletsWaitFlashAnewAndSpeedUp)
{
    std::vector<std::string> tokens = {
        Rank(8),
        "shot=2:tama_km_boss2_break:100:100:direction=270:flag=30:mff=8",
        "shot=2:tama_km_boss2_break:160:100:direction=270:flag=-1:mff=8",
        "shot=2:tama_km_boss2_break:220:100:direction=270:flag=30.5:mff=8",
        "shot=2:tama_km_boss2_stalker:400:100:direction=0:mff=14",
        "place=150:player:100:420",
    };
    for (const char* kind : {"tama_km_boss2_break", "tama_km_boss2_stalker"})
        Append(tokens, Each(kind, {"count", "speed", "mf_mode", "sprite_index", "color_id", "sp", "flag",
                                   "shine_flag", "direction"}));
    const HarnessTrace t = PlayField(300, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> breaks = t.MadeOf("tama_km_boss2_break");
    ASSERT_EQ(breaks.size(), 3u);

    struct Row {
        std::string kind;
        int id;
        long flash, wait;
    };
    const Row rows[] = {{"tama_km_boss2_break", breaks[0].id, 8, 30},
                        {"tama_km_boss2_stalker", t.MadeOf("tama_km_boss2_stalker").at(0).id, 14, 180}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        const Watched b{t, r.kind, r.id};
        const long c0 = 2 + r.flash;  // the frame it counts 0 in
        const long broke = c0 + r.wait;
        EXPECT_EQ(b.at(broke - 1, "count"), r.wait);
        EXPECT_EQ(b.at(broke - 1, "speed"), 0) << "still until it breaks";
        EXPECT_EQ(b.at(broke - 1, "color_id"), 10);
        EXPECT_EQ(b.at(broke - 1, "shine_flag"), 1);
        EXPECT_EQ(b.at(broke, "flag"), 1);
        EXPECT_EQ(b.at(broke, "shine_flag"), 0);
        EXPECT_EQ(b.at(broke, "color_id"), 3);
        EXPECT_EQ(b.at(broke - 1, "sprite_index"), kVioletSprite);
        EXPECT_EQ(b.at(broke, "sprite_index"), kPurpleSprite);
        EXPECT_EQ(b.at(broke, "mf_mode"), 1) << "a new flash";
        EXPECT_EQ(Sounded(t, broke, "se_shot_shara"), 1);
        // The count stands still through the flash, then the speed grows by
        // 0.03 a step until it first reaches its top speed.
        const long flown = b.first("mf_mode", 0, broke, broke + 40);
        ASSERT_GT(flown, broke);
        for (long f = broke; f < flown; ++f) EXPECT_EQ(b.at(f, "count"), r.wait + 1) << f;
        const double top = b.at(broke, "sp");
        EXPECT_GE(top, 0.8 + 8.0 / 24);
        EXPECT_LT(top, 1.3 + 8.0 / 24);
        double speed = b.at(flown, "speed");
        EXPECT_NEAR(speed, 0.03, 1e-6);
        long f = flown + 1;
        for (; b.at(f - 1, "speed") < top - 1e-10; ++f)
            EXPECT_NEAR(b.at(f, "speed") - b.at(f - 1, "speed"), 0.03, 1e-6) << f;
        EXPECT_LT(b.at(f - 1, "speed") - top, 0.03);
        EXPECT_EQ(b.at(f + 5, "speed"), b.at(f - 1, "speed")) << "and flies on";
    }
    // The stalker turned toward where the player stood as it broke.
    const Watched s{t, "tama_km_boss2_stalker", rows[1].id};
    const long broke = 2 + 14 + 180;
    EXPECT_LE(std::abs(AngleGap(s.at(broke, "direction"), Heading(400, 100, 100, 420))), 5);
    EXPECT_EQ(s.at(broke - 1, "direction"), 0);

    // A wait that is negative or not whole never comes.
    for (size_t k : {1u, 2u}) {
        const Watched never{t, "tama_km_boss2_break", breaks[k].id};
        EXPECT_EQ(never.at(300, "flag"), 0) << k;
        EXPECT_EQ(never.at(300, "speed"), 0) << k;
        EXPECT_GT(never.at(300, "count"), 200) << k;
        EXPECT_EQ(XAt(t, 300, breaks[k].id), breaks[k].x);
    }
}

}  // namespace
