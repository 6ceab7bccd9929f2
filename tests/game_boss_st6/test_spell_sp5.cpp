// The stage-6 boss's survival cards: the glide to the middle, the charge at
// 120, the flight off the top at 180 leaving the field and four corner
// servants whose first double volleys come by their own wobble; the
// servants' magic circles, rings and spirals; damage that never tells; and
// the time-out as a defeat handing over to the interlude and the final card.
#include <algorithm>
#include <cstdio>

#include "tests/game_boss_st6/boss_st6_play.h"

namespace {

constexpr double kMagicRing = 220;  // s_magicring

struct Sp5Case {
    const char* phase;
    const char* servant;
    int rank;
    double special_id, max_length;
    size_t aimed;        // bullets in the aimed ring
    double aimed_speed;  // its speed after the appearance
};

const Sp5Case kCases[] = {
    {"boss_st6_sp5a", "sv_st6_sp5a", 1, 36, 0, 20, 0.8},
    {"boss_st6_sp5b", "sv_st6_sp5b", 16, 37, 120, 40, 1.0},
};

struct Corner {
    double x, y, ranger;
    long first_alarm;
};
const Corner kCorners[] = {{448, 32, 50, 517}, {32, 32, 140, 520}, {32, 480, 230, 562}, {448, 480, 320, 559}};

constexpr long kSteps = 702;
constexpr double kPlayerX = 240, kPlayerY = 400;

class BossSt6Sp5 : public testing::TestWithParam<Sp5Case> {};

TEST_P(BossSt6Sp5, ItLeavesTheFightToTheFieldAndTheServants)
{
    const Sp5Case& c = GetParam();
    const std::string sv = c.servant;
    const long circle = kAt + 180 + 200;  // the servants' circles faded in
    const HarnessTrace t = PlayMade(
        c.phase, 240, 100, kSteps,
        {"gauge=1", Rank(c.rank), "stand=240:400", std::string("hurt=") + c.phase + ":50", "-watch-each",
         "boss_base.hp", "-watch-each", "boss_base.special_id", "-watch-each", "boss_base.timer_flag", "-watch-each",
         "boss_base.time", "-watch-each", "tb_field_sp5.max_length", "-watch-each", sv + ".ranger", "-watch-each",
         sv + ".alarm[0]", "-watch-each", sv + ".hp", "-watch-each", sv + ".time_rate", "-watch-each",
         sv + ".parent_rate", "-watch-each", sv + ".mg_alpha", "-watch-each", sv + ".mg_angle", "-watch-each",
         "tama_km_ao.mf_orig_speed", "-calls", std::to_string(circle) + "-" + std::to_string(circle),
         "draw_sprite_ext", "-calls", std::to_string(kAt + 180 + 517) + "-" + std::to_string(kAt + 180 + 562),
         "instance_create"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf(c.phase).at(0);
    const long base = boss.frame;
    EXPECT_EQ(t.EachNumber(base, "boss_base.special_id", boss.id), c.special_id);
    EXPECT_EQ(t.EachNumber(base, "boss_base.timer_flag", boss.id), 1);
    EXPECT_EQ(t.EachNumber(base, "boss_base.time", boss.id), 56);
    // Struck every step, it never loses life.
    for (long f = base; f <= base + kSteps; f += 20) EXPECT_EQ(t.EachNumber(f, "boss_base.hp", boss.id), 65355) << f;

    // The glide to the middle, the charge, the flight off the top.
    double bx, by;
    ASSERT_TRUE(StoodAt(t, base + 110, boss.id, &bx, &by));
    EXPECT_NEAR(bx, 240, 0.5);
    EXPECT_NEAR(by, 256, 0.5);
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{base + 120}));
    ASSERT_TRUE(StoodAt(t, base + 179, boss.id, &bx, &by));
    EXPECT_NEAR(by, 256, 0.5);
    ASSERT_TRUE(StoodAt(t, base + 250, boss.id, &bx, &by));
    EXPECT_NEAR(bx, 240, 0.5);
    EXPECT_NEAR(by, -100, 0.5);

    // The field in the middle with its circling radius.
    const std::vector<Made> fields = t.MadeOf("tb_field_sp5");
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].frame, base + 180);
    EXPECT_EQ(fields[0].x, 240);
    EXPECT_EQ(fields[0].y, 256);
    EXPECT_EQ(t.EachNumber(base + 180, "tb_field_sp5.max_length", fields[0].id), c.max_length);
    // Its first stage at its step 480 is heard only when it circles.
    EXPECT_EQ(SoundsIn(t, base + 180 + 480, "se_appear"), c.max_length > 0 ? 1 : 0);

    // The servants in the corners, in order, with their phases and first
    // alarms; their first double volleys come at those alarms.
    std::vector<Made> servants = t.MadeOf(sv);
    std::sort(servants.begin(), servants.end(), [](const Made& a, const Made& b) { return a.id < b.id; });
    ASSERT_EQ(servants.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE("servant " + std::to_string(k));
        const Made& s = servants[k];
        const Corner& at = kCorners[k];
        EXPECT_EQ(s.frame, base + 180);
        EXPECT_EQ(s.x, at.x);
        EXPECT_EQ(s.y, at.y);
        EXPECT_EQ(t.EachNumber(s.frame, sv + ".ranger", s.id), at.ranger);
        EXPECT_EQ(t.EachNumber(s.frame, sv + ".alarm[0]", s.id), at.first_alarm);
        EXPECT_EQ(t.EachNumber(s.frame, sv + ".hp", s.id), 4800);
        EXPECT_EQ(t.EachNumber(s.frame, sv + ".parent_rate", s.id), 0);
        EXPECT_NEAR(t.EachNumber(s.frame, sv + ".time_rate", s.id), 0.8, 1e-9);
        EXPECT_NEAR(t.EachNumber(s.frame + 20, sv + ".time_rate", s.id), 1, 1e-6);

        // The magic circle over it: three quarters of its size, turned by
        // its age, at half alpha once faded in.
        EXPECT_EQ(t.EachNumber(circle, sv + ".mg_alpha", s.id), 1);
        // Its first step came in the frame it was made.
        EXPECT_EQ(t.EachNumber(circle, sv + ".mg_angle", s.id), 201);
        int circles = 0;
        for (const std::string& call : t.CallsNamed(circle, "draw_sprite_ext")) {
            const std::vector<double> a = CallArgs(call);
            if (a.size() < 9 || a[0] != kMagicRing || a[2] != s.x || a[3] != s.y) continue;
            ++circles;
            EXPECT_EQ(a[4], 0.75);
            EXPECT_EQ(a[5], 0.75);
            EXPECT_EQ(a[6], 201);
            EXPECT_NEAR(a[8], 0.5, 1e-9);
        }
        EXPECT_GT(circles, 0);
        // The lower servants' first volleys, at 742 and 739, lie beyond
        // the run: their alarms above tell when they come.
        const long volley = s.frame + at.first_alarm;
        if (volley > base + kSteps) continue;
        EXPECT_EQ(SoundsIn(t, volley, "se_shot_m"), 1);
        // Read as made: near the corners much of a ring starts off the view.
        std::vector<std::vector<double>> aimed;
        int dense = 0;
        for (const std::string& call : t.CallsNamed(volley, "instance_create")) {
            const std::vector<double> a = CallArgs(call);
            if (a.size() < 3) continue;
            const double d = std::hypot(a[0] - s.x, a[1] - s.y);
            if (std::fabs(d - 64) < 1e-2) aimed.push_back(a);
            dense += d < 1e-3;
        }
        EXPECT_EQ(aimed.size(), c.aimed);
        EXPECT_EQ(dense, 64);
        // No volley before: the ring round the servant is its first.
        for (long f = s.frame; f < volley; ++f)
            for (const Made& b : MadeIn(t, "tama_km_ao", f)) EXPECT_GT(std::hypot(b.x - s.x, b.y - s.y), 65) << f;
        // 64 out, one of them straight towards the player.
        double nearest = 360;
        for (const auto& a : aimed)
            nearest = std::min(nearest, Apart(HeadingOf(s.x, s.y, a[0], a[1]), HeadingOf(s.x, s.y, kPlayerX, kPlayerY)));
        EXPECT_LT(nearest, 0.05);
        int seen = 0;
        for (const Made& b : MadeIn(t, "tama_km_ao", volley)) {
            if (std::fabs(std::hypot(b.x - s.x, b.y - s.y) - 64) > 1e-2) continue;
            ++seen;
            EXPECT_NEAR(t.EachNumber(volley, "tama_km_ao.mf_orig_speed", b.id), c.aimed_speed, 1e-6);
        }
        EXPECT_GT(seen, 0);

    }
}

INSTANTIATE_TEST_SUITE_P(Variants, BossSt6Sp5, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Sp5Case>& i) { return std::string(i.param.phase); });

// Its time runs out as a defeat: the servants die with their items in the
// step of the end, the field goes, and the interlude brings in the final
// card. The time is cut to 5 seconds so that the end comes soon.
TEST(BossSt6Sp5, TheTimeOutIsADefeatThatLeadsToTheFinalCard)
{
    const long steps = 440;
    const HarnessTrace t =
        PlaySt6(int(kAt + steps), {"make=" + std::to_string(kAt) + ":boss_st6_sp5b:240:100:time=5", "gauge=1",
                                   Rank(16), "hurt=boss_st6_sp5b:50", "-watch-each", "boss_base.hp", "-watch-each",
                                   "item_de.num"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf("boss_st6_sp5b").at(0);
    const std::vector<Made> waits = t.MadeOf("boss_st6_wait");
    ASSERT_EQ(waits.size(), 1u);
    const long end = waits[0].frame;
    // The first end step with the time below 0, the hits never having told.
    EXPECT_EQ(end - boss.frame, 5 * 60);
    EXPECT_EQ(t.EachNumber(end - 1, "boss_base.hp", boss.id), 65355);
    EXPECT_EQ(t.DestroyedAt(boss.id), end);
    std::vector<Made> servants = t.MadeOf("sv_st6_sp5b");
    std::sort(servants.begin(), servants.end(), [](const Made& a, const Made& b) { return a.id < b.id; });
    const std::vector<Made> fields = t.MadeOf("tb_field_sp5");
    ASSERT_EQ(servants.size(), 4u);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(t.DestroyedAt(fields[0].id), end);
    // Each servant dies with the boss, leaving its 24 items to be dropped
    // where it stood.
    const std::vector<Made> drops = MadeIn(t, "item_de", end);
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE("servant " + std::to_string(k));
        EXPECT_EQ(t.DestroyedAt(servants[k].id), end);
        int dropped = 0;
        for (const Made& d : drops)
            if (d.x == kCorners[k].x && d.y == kCorners[k].y) {
                ++dropped;
                EXPECT_EQ(t.EachNumber(end, "item_de.num", d.id), 24);
            }
        EXPECT_EQ(dropped, 1);
    }
    int items = 0;
    for (const Made& m : t.made) items += m.frame == end + 1 && m.object.rfind("item_", 0) == 0;
    EXPECT_GT(items, 4 * 12);
    // The interlude, then the final card where the boss left off.
    const std::vector<Made> finals = t.MadeOf("boss_st6_sp6a");
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_EQ(t.DestroyedAt(waits[0].id), finals[0].frame);
    EXPECT_GT(finals[0].frame, end);
    EXPECT_NEAR(finals[0].x, 240, 0.5);
    EXPECT_NEAR(finals[0].y, -100, 0.5);
}

// A servant's period: its alarm after a volley is its base period moved by
// the wobble of its phase, cut towards zero; the base shortens by 10 down
// to 80 and the phase turns by 50. One shot down leaves the others as they
// were.
struct GapCase {
    const char* servant;
    double x, y, next_base, ranger;
    long alarm;
    double next_base_after;
    size_t aimed;  // at rank 1
};
const GapCase kGaps[] = {
    {"sv_st6_sp5a", 120, 160, 240, 50, 217, 230, 20},
    {"sv_st6_sp5a", 360, 160, 80, 80.6265, 50, 80, 20},  // a wobble of -29.6
    {"sv_st6_sp5b", 120, 360, 90, 0, 90, 80, 26},
    {"sv_st6_sp5b", 360, 360, 85, 270, 115, 75, 26},
    {"sv_st6_sp5b", 240, 100, 240, 140, 220, 230, 26},  // 220.72, cut
};

TEST(BossSt6Sp5, TheServantsPeriodsAndOneShotDown)
{
    const long steps = 60;
    std::vector<std::string> tokens = {"make=" + std::to_string(kAt) + ":boss_st6_wait:240:-100", Rank(1),
                                       "stand=240:450"};
    for (const GapCase& g : kGaps) {
        char make[160];
        std::snprintf(make, sizeof make, "make=%ld:%s:%g:%g:next_base=%g:ranger=%g:alarm[0]=1", kAt, g.servant, g.x, g.y,
                      g.next_base, g.ranger);
        tokens.push_back(make);
    }
    tokens.push_back("make=" + std::to_string(kAt) + ":sv_st6_sp5a:240:260:hp=0");
    for (const char* sv : {"sv_st6_sp5a", "sv_st6_sp5b"}) {
        for (const char* name : {".alarm[0]", ".next_base", ".ranger"}) {
            tokens.push_back("-watch-each");
            tokens.push_back(std::string(sv) + name);
        }
    }
    const HarnessTrace t = PlaySt6(int(kAt + steps), tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;

    // The one made without life goes at once with its items.
    const std::vector<Made> easy = t.MadeOf("sv_st6_sp5a"), hard = t.MadeOf("sv_st6_sp5b");
    const Made* down = nullptr;
    for (const Made& m : easy)
        if (m.x == 240) down = &m;
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(t.DestroyedAt(down->id), kAt + 1);
    EXPECT_EQ(MadeIn(t, "item_green", kAt + 1).size(), 24u);

    for (const GapCase& g : kGaps) {
        SCOPED_TRACE(std::string(g.servant) + " next_base " + std::to_string(g.next_base));
        const std::string sv = g.servant;
        const Made* s = nullptr;
        for (const Made& m : sv == "sv_st6_sp5a" ? easy : hard)
            if (m.x == g.x && m.y == g.y) s = &m;
        ASSERT_NE(s, nullptr);
        const long volley = kAt + 1;
        EXPECT_EQ(t.DestroyedAt(s->id), -1);
        EXPECT_EQ(t.EachNumber(volley, sv + ".alarm[0]", s->id), g.alarm);
        EXPECT_EQ(t.EachNumber(volley, sv + ".next_base", s->id), g.next_base_after);
        EXPECT_NEAR(t.EachNumber(volley, sv + ".ranger", s->id), g.ranger + 50, 1e-6);
        size_t aimed = 0;
        for (const Made& b : MadeIn(t, "tama_km_ao", volley))
            aimed += std::fabs(std::hypot(b.x - s->x, b.y - s->y) - 64) < 1e-2;
        EXPECT_EQ(aimed, g.aimed);
        EXPECT_EQ(SoundsIn(t, volley, "se_shot_m"), 1);
        // The next volley comes after the alarm, when it lies in the run.
        if (volley + g.alarm <= kAt + steps) {
            size_t next = 0;
            for (const Made& b : MadeIn(t, "tama_km_dai", volley + g.alarm))
                next += std::hypot(b.x - s->x, b.y - s->y) < 1e-3;
            EXPECT_EQ(next, 64u);
        }
    }
}

}  // namespace
