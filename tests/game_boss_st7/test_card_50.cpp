// The extra stage's boss's spell cards 50 to 52, a row per card: the spell's
// values, its background and glide to (240, 200), no harm before step 240,
// and its defeat handing over through the long interlude to the phase after.
// Then card 50 itself: the two stars of options flanking the player after
// each charge, the seeds they lay a step, the seeds kept by `frame` that
// launch 180 steps on along the way they were given, the edge waves, and the
// volleys coming faster until their gap holds.
#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

struct Card {
    const char* object;
    double special_id, hp, time;
    const char* next_boss;
    double next_boss_index;
    const char* servant;  // dying with the boss, each with its own items
};

const Card kCards[] = {
    {"boss_st7_sp6a", 50, 1436, 60, "boss_st7_n5", 15, ""},
    {"boss_st7_sp7a", 51, 1404, 60, "boss_st7_n6", 16, "sv_st7_sp7a"},
    {"boss_st7_sp8a", 52, 1332, 80, "boss_st7_sp9a", 538, "sv_st7_sp8a"},
};

constexpr double kWaitIndex = 9;
constexpr long kBeatenAt = 150;

class St7Cards50To52 : public testing::TestWithParam<Card> {};

TEST_P(St7Cards50To52, ValuesGlideAndHandOver)
{
    const Card& c = GetParam();
    const std::string card = c.object;
    const HarnessTrace t = PlaySt7Made(
        card, 240, 160, kBeatenAt + 122,
        std::vector<std::string>{"gauge=1", Rank(8), "hurt=" + card + ":50", "end=" + card + ":" + std::to_string(kBeatenAt)} +
            WatchEach("boss_base", {"special_id", "hp", "max_hp", "time", "max_time", "timer_flag", "next_boss",
                                    "next_instance", "item_num", "shot_hit_flag"}) +
            WatchEach("item_de", {"num"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf(card).at(0);
    const long at = boss.frame;
    const auto value = [&](long f, const char* field) { return t.EachNumber(f, std::string("boss_base.") + field, boss.id); };
    EXPECT_EQ(value(at, "special_id"), c.special_id);
    EXPECT_EQ(value(at, "max_hp"), c.hp);
    EXPECT_EQ(value(at, "max_time"), c.time);
    EXPECT_EQ(value(at, "timer_flag"), 0);
    EXPECT_EQ(value(at, "next_boss"), c.next_boss_index);
    EXPECT_EQ(value(at, "next_instance"), kWaitIndex);
    EXPECT_EQ(value(at, "item_num"), 24);
    EXPECT_EQ(value(at, "shot_hit_flag"), 1);
    EXPECT_NEAR(value(at + 60, "time"), c.time - 1, 1e-5);
    // Hurt every step, it loses nothing before its step 240.
    for (long f = at; f < at + kBeatenAt; ++f) ASSERT_EQ(value(f, "hp"), c.hp) << f - at;

    const std::vector<Made> back = MadeIn(t, "bossback_beat", at);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0].x, 240, 1e-9);
    EXPECT_NEAR(back[0].y, 160, 1e-9);
    double x, y;
    ASSERT_TRUE(StoodAt(t, at + 90, boss.id, &x, &y));
    EXPECT_NEAR(x, 240, 0.01);
    EXPECT_NEAR(y, 200, 0.01);

    // Shot down: its 24 items, and each of its servants its own 4; the long
    // interlude where it fell, the next phase 119 steps on.
    const long beaten = at + kBeatenAt + 1;
    ASSERT_EQ(t.DestroyedAt(boss.id), beaten);
    const int servants = *c.servant ? t.Count(beaten - 1, c.servant) : 0;
    if (std::string(c.object) == "boss_st7_sp8a") EXPECT_EQ(servants, 10);
    const std::vector<Made> drops = MadeIn(t, "item_de", beaten);
    ASSERT_EQ(int(drops.size()), servants);
    for (const Made& m : drops) EXPECT_EQ(t.EachNumber(beaten, "item_de.num", m.id), 4);
    EXPECT_EQ(int(MadeIn(t, "item_green", beaten).size()), 24 + 4 * servants);
    EXPECT_EQ(MadeIn(t, "gold_getter", beaten).size(), 1u) << "the spell bonus";
    const std::vector<Made> pause = MadeIn(t, "boss_st7_wait", beaten);
    ASSERT_EQ(pause.size(), 1u);
    ASSERT_TRUE(StoodAt(t, beaten - 1, boss.id, &x, &y));
    EXPECT_NEAR(pause[0].x, x, 1e-3);
    EXPECT_NEAR(pause[0].y, y, 1e-3);
    const std::vector<Made> next = t.MadeOf(c.next_boss);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].frame, beaten + 119);
    EXPECT_EQ(t.DestroyedAt(pause[0].id), beaten + 119);
}

// Timed out: no items, neither the boss's nor its servants', no bonus; the
// long interlude and the next phase 120 steps on.
TEST_P(St7Cards50To52, ATimeOutGivesNoItems)
{
    const Card& c = GetParam();
    const std::string card = c.object;
    const HarnessTrace t = PlaySt7Made(card, 240, 160, 285,
                                       {"gauge=1", Rank(8), "set=" + std::to_string(kAt + 160) + ":" + card + ":time=0.01"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made boss = t.MadeOf(card).at(0);
    const long over = t.DestroyedAt(boss.id);
    ASSERT_EQ(over, boss.frame + 161);
    if (*c.servant) {
        EXPECT_GT(t.Count(over - 1, c.servant), 0);
        EXPECT_EQ(t.Count(over, c.servant), 0);
    }
    EXPECT_TRUE(t.MadeOf("item_de").empty());
    EXPECT_TRUE(t.MadeOf("item_green").empty());
    EXPECT_TRUE(t.MadeOf("gold_getter").empty());
    const std::vector<Made> pause = MadeIn(t, "boss_st7_wait", over);
    ASSERT_EQ(pause.size(), 1u);
    EXPECT_EQ(FramesMaking(t, c.next_boss), (std::vector<long>{over + 120}));
}

INSTANTIATE_TEST_SUITE_P(Cards, St7Cards50To52, testing::ValuesIn(kCards),
                         [](const auto& info) { return std::string(info.param.object).substr(9); });

// ---- card 50 ----

struct Row50 {
    int rank;
    int n;            // options a star
    int keep_every;   // seeds kept: `frame` a multiple of it
    long capped_at;   // the step `minus` is set to its cap of 12; 0: never
    std::vector<long> charges, volleys;
    long steps;
};

const Row50 kRows50[] = {
    // Volley 0 at 150, the next 299 steps on.
    {1, 3, 4, 0, {90, 389}, {150, 449}, 460},
    // Capped before the first volley: 240 - 12 x 12 = 96, the gap 155.
    {16, 5, 3, 100, {90, 245}, {150, 305}, 345},
};

constexpr double kPlayerX = 300, kPlayerY = 420;
constexpr double kViewW = 480, kViewH = 512;

bool Corner(double x, double y) { return !(0 < x && x < kViewW) && !(0 < y && y < kViewH); }

class St7Card50 : public testing::TestWithParam<Row50> {};

TEST_P(St7Card50, StarsSeedsLaunchesAndEdgeWaves)
{
    const Row50& r = GetParam();
    std::vector<std::string> tokens{Rank(r.rank), "stand=" + std::to_string(kPlayerX) + ":" + std::to_string(kPlayerY),
                                    "hurt=boss_st7_sp6a:1"};
    if (r.capped_at > 0) tokens.push_back("set=" + std::to_string(kAt + r.capped_at) + ":boss_st7_sp6a:minus=12");
    const HarnessTrace t = PlaySt7Made("boss_st7_sp6a", 240, 160, r.steps,
                                       tokens + WatchEach("op_boss_st7_sp6a", {"direction", "speed", "flag", "dir"}) +
                                           WatchEach("tama_kome_holy_st7", {"dir"}) +
                                           WatchEach("tama_km_holy", {"direction", "speed"}) +
                                           WatchEach("boss_base", {"minus", "hp"}) + WatchEach("ef_pow_charge", {"image_blend"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf("boss_st7_sp6a").at(0);
    const long at = boss.frame;
    ASSERT_EQ(t.DestroyedAt(boss.id), -1);
    // Hurt every step, it loses life only from its step 241.
    for (long f = at; f <= at + 240; ++f) ASSERT_EQ(t.EachNumber(f, "boss_base.hp", boss.id), 1436) << f - at;
    EXPECT_LT(t.EachNumber(at + 245, "boss_base.hp", boss.id), 1436);

    std::vector<long> charges, volleys;
    for (long c : r.charges) charges.push_back(at + c);
    for (long v : r.volleys) volleys.push_back(at + v);
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), charges);
    for (long c : charges) EXPECT_EQ(t.EachNumber(c, "ef_pow_charge.image_blend", MadeIn(t, "ef_pow_charge", c).at(0).id), kAuraColour);
    ASSERT_EQ(FramesMaking(t, "op_boss_st7_sp6a"), volleys);
    EXPECT_EQ(t.EachNumber(volleys.back(), "boss_base.minus", boss.id), std::min<double>(12, r.capped_at ? 12 : 2));

    // Two stars of n from the boss's centre at speed 5, 180 / n apart, the
    // nearest flanking the player's heading by 90 / n on either side; the
    // first turns its seeds counter-clockwise, the second clockwise.
    for (long v : volleys) {
        const std::vector<Made> options = MadeIn(t, "op_boss_st7_sp6a", v);
        ASSERT_EQ(int(options.size()), 2 * r.n) << v;
        const double aim = HeadingOf(240, 200, kPlayerX, kPlayerY);
        std::vector<double> offsets;
        for (size_t k = 0; k < options.size(); ++k) {
            const Made& o = options[k];
            EXPECT_NEAR(o.x, 240, 1e-6);
            EXPECT_NEAR(o.y, 200, 1e-6);
            EXPECT_NEAR(t.EachNumber(v, "op_boss_st7_sp6a.speed", o.id), 5, 1e-6);
            EXPECT_EQ(t.EachNumber(v, "op_boss_st7_sp6a.flag", o.id), int(k) < r.n ? 1 : -1);
            offsets.push_back(Wrap360(t.EachNumber(v, "op_boss_st7_sp6a.direction", o.id) - aim + 180.0 / r.n / 2));
        }
        std::sort(offsets.begin(), offsets.end());
        for (size_t k = 0; k < offsets.size(); ++k) EXPECT_NEAR(offsets[k], k * 180.0 / r.n, 1e-3) << v;
    }

    // Every option lays one seed a step beside its path, at most 32 px off
    // and square to its flight, to launch back along its flight turned by
    // its drift, which turns 3 degrees a seed in the option's sense.
    const auto option_alive = [&](long f) {
        std::vector<int> ids;
        for (const auto& [id, value] : t.EachOf(f, "op_boss_st7_sp6a.direction")) ids.push_back(id);
        return ids;
    };
    std::map<int, long> first_seed;  // option -> the frame of its first seed
    std::map<int, int> seed_of;      // seed -> the number of its option's seed
    for (long f = volleys[0] + 1; f <= at + r.steps; ++f) {
        const std::vector<int> layers = option_alive(f - 1);
        const std::vector<Made> seeds = MadeIn(t, "tama_kome_holy_st7", f);
        ASSERT_EQ(seeds.size(), layers.size()) << f - at;
        for (const Made& seed : seeds) {
            int found = 0;
            for (int o : layers) {
                double ox, oy;
                ASSERT_TRUE(StoodAt(t, f - 1, o, &ox, &oy));
                const double d = t.EachNumber(f - 1, "op_boss_st7_sp6a.direction", o) * M_PI / 180;
                const double along = (seed.x - ox) * std::cos(d) - (seed.y - oy) * std::sin(d);
                const double across = std::hypot(seed.x - ox, seed.y - oy);
                const double launch = t.EachNumber(f - 1, "op_boss_st7_sp6a.direction", o) + 180 +
                                      t.EachNumber(f - 1, "op_boss_st7_sp6a.dir", o);
                if (std::fabs(along) < 0.01 && across <= 32 + 0.01 &&
                    std::fabs(t.EachNumber(f, "tama_kome_holy_st7.dir", seed.id) - launch) < 1e-3) {
                    ++found;
                    first_seed.emplace(o, f);
                    seed_of[seed.id] = int(f - first_seed[o]);
                    if (f > first_seed[o] && !std::isnan(t.EachNumber(f, "op_boss_st7_sp6a.dir", o)))
                        EXPECT_NEAR(t.EachNumber(f, "op_boss_st7_sp6a.dir", o) - t.EachNumber(f - 1, "op_boss_st7_sp6a.dir", o),
                                    3 * t.EachNumber(f, "op_boss_st7_sp6a.flag", o), 1e-5);
                }
            }
            EXPECT_GE(found, 1) << "seed " << seed.id << " at " << f - at;
        }
    }
    for (const auto& [o, f] : first_seed) EXPECT_TRUE(std::count(volleys.begin(), volleys.end(), f - 1)) << o;

    // The seeds kept launch 180 steps after they were laid: a still holy
    // bullet on the spot along the seed's launch; the others are gone before.
    int launched = 0;
    for (const Made& seed : t.MadeOf("tama_kome_holy_st7")) {
        const long gone = t.DestroyedAt(seed.id);
        const bool kept = seed_of.at(seed.id) % r.keep_every == 0;
        if (seed.frame + 180 > at + r.steps) continue;
        const std::vector<Made> km = MadeIn(t, "tama_km_holy", seed.frame + 180);
        const Made* on = nullptr;
        for (const Made& k : km)
            if (std::hypot(k.x - seed.x, k.y - seed.y) < 0.01) on = &k;
        if (kept) {
            ++launched;
            EXPECT_EQ(gone, seed.frame + 180);
            ASSERT_NE(on, nullptr) << seed.id;
            EXPECT_NEAR(Apart(t.EachNumber(seed.frame + 180, "tama_km_holy.direction", on->id),
                              t.EachNumber(seed.frame, "tama_kome_holy_st7.dir", seed.id)),
                        0, 1e-3);
            EXPECT_EQ(t.EachNumber(seed.frame + 180, "tama_km_holy.speed", on->id), 0);
        } else {
            EXPECT_EQ(on, nullptr) << seed.id;
            EXPECT_GT(gone, seed.frame + 160) << seed.id;
            EXPECT_LT(gone, seed.frame + 180) << seed.id;
        }
    }
    EXPECT_GE(launched, 2 * r.n * 5);

    // An option that leaves by an edge throws 40 pairs of fire along it,
    // centred on where it went out; through a corner none.
    std::map<long, std::vector<std::pair<double, double>>> exits;
    for (const Made& o : t.MadeOf("op_boss_st7_sp6a")) {
        const long gone = t.DestroyedAt(o.id);
        if (gone < 0) continue;
        double ox, oy;
        ASSERT_TRUE(StoodAt(t, gone - 1, o.id, &ox, &oy));
        const double d = t.EachNumber(gone - 1, "op_boss_st7_sp6a.direction", o.id) * M_PI / 180;
        exits[gone].push_back({ox + 5 * std::cos(d), oy - 5 * std::sin(d)});
    }
    ASSERT_FALSE(exits.empty());
    for (const auto& [f, points] : exits) {
        size_t waves = 0;
        for (const auto& [x, y] : points) waves += !Corner(x, y);
        const std::vector<Made> fire = MadeIn(t, "tama_fire_dai", f);
        EXPECT_EQ(fire.size(), 80 * waves) << f - at;
        if (points.size() != 1 || waves != 1) continue;
        double mx = 0, my = 0;
        for (const Made& b : fire) mx += b.x / fire.size(), my += b.y / fire.size();
        EXPECT_NEAR(mx, points[0].first, 0.01);
        EXPECT_NEAR(my, points[0].second, 0.01);
        const bool along_x = 0 < points[0].first && points[0].first < kViewW;
        for (const Made& b : fire) {
            const double off = along_x ? std::fabs(b.x - mx) : std::fabs(b.y - my);
            const double aside = along_x ? std::fabs(b.y - my) : std::fabs(b.x - mx);
            EXPECT_LE(aside, (along_x ? 6 : 16) + 0.01);
            EXPECT_GE(off, 12 - (along_x ? 6 : 16) - 0.01);
            EXPECT_LE(off, 12 + 24 * 19 + 16 + 0.01);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ranks, St7Card50, testing::ValuesIn(kRows50),
                         [](const auto& info) { return "rank" + std::to_string(info.param.rank); });

}  // namespace
