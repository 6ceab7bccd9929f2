// The extra stage's boss's survival card 53, a row per rank: its values, the
// glide far above the field, the crosses of grains from the four edges at
// points walking round the border, the first stage change (a volley in that
// very step fired and cancelled with the rest, silently), the edge options
// level with the player rushing at it and the petal trails that burst
// together, the second change, the converging options with their clamped
// charges, thinned trails and rings, and the time-out counted as captured,
// the boss back at (240, 120) for its items and the long interlude.
// `count` is moved on between the stages to keep the run short.
#include <set>

#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

struct Row53 {
    int rank;
    long every;          // steps between edge volleys
    double cross_speed;  // of the edge crosses
    int ring;            // bullets of a converging ring
    double ring_speed;
    int kept_every;      // thinned trails keep each pair whose drop number is a multiple
};

const Row53 kRows53[] = {
    {1, 10, 2.65, 16, 2.2, 3},
    {16, 6, 2.75, 32, 2.5, 2},
};

constexpr double kPlayerX = 300, kPlayerY = 420, kGrey = 8421504;
constexpr double kW = 480, kH = 512;
constexpr double kWaitIndex = 9, kCard54 = 610;

// Steps of the card: where `count` is set (to reach a value a number of
// steps later) and what follows.
constexpr long kFirstStageEnd = 330;  // count 900, an edge volley there at either rank
struct Jump {
    long at;
    double count;
};
const Jump kJumps[] = {
    {300, 870},    // count 900 at step 330
    {380, 1140},   // the right edge option at 390
    {400, 1340},   // the bottom one at 410
    {420, 1520},   // the left one at 430
    {520, 2590},   // count 2600 at 530; the first converging option at 630
    {720, 2895},   // the second at 725
};
constexpr long kTopOption = 360, kSecondStageEnd = 530, kConverging = 630, kSecondConverging = 725;
constexpr long kTimeOut = 731;  // time set out at 730

struct EdgeCase {
    long step;
    double x, y, heading;
};
const EdgeCase kEdgeOptions[] = {
    {kTopOption, kPlayerX, 1, 270},
    {390, 479, kPlayerY, 180},
    {410, kPlayerX, 511, 90},
    {430, 1, kPlayerY, 0},
};

// The petals an edge option dropped in frame f from where it stood the frame
// before; false when none can show (off the field) or another option is too
// near to tell them apart.
bool PetalsOf(const HarnessTrace& t, long f, int id, std::vector<Made>* out)
{
    double ox, oy;
    if (!StoodAt(t, f - 1, id, &ox, &oy)) return false;
    if (ox < 4 || ox > kW - 4 || oy < 4 || oy > kH - 4) return false;
    for (const Made& o : t.MadeOf("op_boss_st7_sp9a")) {
        double x, y;
        if (o.id != id && StoodAt(t, f - 1, o.id, &x, &y) && std::hypot(x - ox, y - oy) < 12) return false;
    }
    out->clear();
    for (const Made& p : MadeIn(t, "tama_petal_holy", f))
        if (std::hypot(p.x - ox, p.y - oy) <= 4 * std::sqrt(2.0) + 1e-6) out->push_back(p);
    return true;
}

class St7Card53 : public testing::TestWithParam<Row53> {};

TEST_P(St7Card53, ThreeStagesAndATimeOutCountedAsCaptured)
{
    const Row53& r = GetParam();
    const std::string card = "boss_st7_sp9a";
    std::vector<std::string> tokens{"gauge=1", Rank(r.rank), "stand=" + std::to_string(kPlayerX) + ":" + std::to_string(kPlayerY),
                                    "hurt=" + card + ":50", "-watch", "global.flag", "-watch", "cutin.image_index"};
    for (const Jump& j : kJumps)
        tokens.push_back("set=" + std::to_string(kAt + j.at) + ":" + card + ":count=" + std::to_string(j.count));
    tokens.push_back("set=" + std::to_string(kAt + kTimeOut - 1) + ":" + card + ":time=0.01");
    const HarnessTrace t = PlaySt7Made(
        card, 240, 160, kTimeOut + 121,
        tokens +
            WatchEach("boss_base", {"special_id", "hp", "max_hp", "time", "max_time", "timer_flag", "next_boss",
                                    "next_instance", "item_num", "shot_hit_flag", "flag"}) +
            WatchEach("op_boss_st7_sp9a", {"direction", "speed", "flag"}) +
            WatchEach("tama_kome_holy", {"mf_orig_speed"}) +
            WatchEach("tama_petal_holy", {"direction", "mf_orig_speed", "bullet_delete_frame"}) +
            WatchEach("tama_dd_holy", {"direction", "mf_orig_speed"}) + WatchEach("ef_pow_charge", {"image_blend"}) +
            WatchEach("ef_powa_charge", {"image_blend"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf(card).at(0);
    const long at = boss.frame;
    ASSERT_EQ(at, kAt);
    const auto value = [&](long f, const char* field) { return t.EachNumber(f, std::string("boss_base.") + field, boss.id); };

    // Values, background, portrait cut-in; no harm before step 241.
    EXPECT_EQ(value(at, "special_id"), 53);
    EXPECT_EQ(value(at, "max_hp"), 1094616);
    EXPECT_EQ(value(at, "max_time"), 68);
    EXPECT_EQ(value(at, "timer_flag"), 1);
    EXPECT_EQ(value(at, "next_boss"), 538 + 72);
    EXPECT_EQ(value(at, "next_instance"), kWaitIndex);
    EXPECT_EQ(value(at, "item_num"), 24);
    EXPECT_EQ(value(at, "shot_hit_flag"), 1);
    EXPECT_EQ(t.Watched(at, "cutin.image_index"), "6");
    ASSERT_EQ(MadeIn(t, "bossback_beat", at).size(), 1u);
    for (long f = at; f <= at + 240; ++f) ASSERT_EQ(value(f, "hp"), 1094616) << f - at;
    EXPECT_LT(value(at + 250, "hp"), 1094616);
    // Off the top in 240 steps, out of reach for the rest.
    double x, y;
    ASSERT_TRUE(StoodAt(t, at + 120, boss.id, &x, &y));
    EXPECT_LT(y, 0);
    ASSERT_TRUE(StoodAt(t, at + 240, boss.id, &x, &y));
    EXPECT_NEAR(x, 240, 0.01);
    EXPECT_NEAR(y, -620, 0.01);

    // Edge volleys from step 180 to the step that ends the first stage,
    // which still fires one: a cross at each edge in the slot that walks
    // round the border.
    std::vector<long> volleys;
    for (long f = at + 180; f <= at + kFirstStageEnd; f += r.every) volleys.push_back(f);
    ASSERT_EQ(volleys.back(), at + kFirstStageEnd);
    // The last one is cancelled in the step it is fired: only its sound is
    // left in the trace.
    EXPECT_EQ(SoundsIn(t, at + kFirstStageEnd, "se_shot_m"), 1);
    volleys.pop_back();
    EXPECT_EQ(FramesMaking(t, "tama_kome_holy"), volleys);
    for (size_t j = 0; j < volleys.size(); ++j) {
        const std::vector<Made> cross = MadeIn(t, "tama_kome_holy", volleys[j]);
        ASSERT_EQ(cross.size(), 16u) << j;
        const double k = double(j % 16);
        // Top, bottom, left, right, four bullets each, a quarter turn apart.
        const struct { double x0, x1, y0, y1; } cells[] = {
            {30 * k, 30 * k + 30, 0, 0},
            {kW - 30 * (k + 1), kW - 30 * k, kH, kH},
            {0, 0, kH - 32 * (k + 1), kH - 32 * k},
            {kW, kW, 32 * k, 32 * k + 32},
        };
        for (int e = 0; e < 4; ++e) {
            std::vector<double> headings;
            for (int b = 0; b < 4; ++b) {
                const Made& m = cross[4 * e + b];
                EXPECT_NEAR(m.x, cross[4 * e].x, 1e-6);
                EXPECT_NEAR(m.y, cross[4 * e].y, 1e-6);
                EXPECT_GE(m.x, cells[e].x0 - 1e-6) << j << " " << e;
                EXPECT_LT(m.x, cells[e].x1 + (cells[e].x0 == cells[e].x1 ? 1e-6 : 0)) << j << " " << e;
                EXPECT_GE(m.y, cells[e].y0 - 1e-6) << j << " " << e;
                EXPECT_LT(m.y, cells[e].y1 + (cells[e].y0 == cells[e].y1 ? 1e-6 : 0)) << j << " " << e;
                EXPECT_NEAR(t.EachNumber(volleys[j], "tama_kome_holy.mf_orig_speed", m.id), r.cross_speed, 1e-6);
            }
        }
    }
    // The change cancels them all in that step, without a sound.
    EXPECT_GT(t.Count(at + kFirstStageEnd - 1, "tama_kome_holy"), 0);
    EXPECT_EQ(t.Count(at + kFirstStageEnd, "tama_kome_holy"), 0);
    EXPECT_TRUE(FramesSounding(t, "se_break_fairy").empty());
    EXPECT_EQ(value(at + kFirstStageEnd - 1, "flag"), 0);
    EXPECT_EQ(value(at + kFirstStageEnd, "flag"), 1);
    EXPECT_EQ(t.Watched(at + kFirstStageEnd, "global.flag"), "0");

    // Edge options 1 pixel inside the border level with the player, aimed
    // at it, still through their grey charge, then 8 pixels a step; a pair
    // of petals a step across the course, 66 in all, and gone.
    for (const EdgeCase& e : kEdgeOptions) {
        const std::vector<Made> op = MadeIn(t, "op_boss_st7_sp9a", at + e.step);
        ASSERT_EQ(op.size(), 1u) << e.step;
        EXPECT_NEAR(op[0].x, e.x, 1e-6);
        EXPECT_NEAR(op[0].y, e.y, 1e-6);
        const int id = op[0].id;
        const long c = at + e.step;
        EXPECT_NEAR(Apart(t.EachNumber(c, "op_boss_st7_sp9a.direction", id), e.heading), 0, 1e-3);
        EXPECT_EQ(t.EachNumber(c, "op_boss_st7_sp9a.flag", id), 0);
        const std::vector<Made> charge = MadeIn(t, "ef_pow_charge", c);
        ASSERT_EQ(charge.size(), 1u);
        EXPECT_NEAR(charge[0].x, e.x, 1e-6);
        EXPECT_NEAR(charge[0].y, e.y, 1e-6);
        EXPECT_EQ(t.EachNumber(c, "ef_pow_charge.image_blend", charge[0].id), kGrey);
        EXPECT_EQ(FirstMove(t, id, c + 1, c + 40), c + 30);
        EXPECT_EQ(t.EachNumber(c + 30, "op_boss_st7_sp9a.speed", id), 8);
        EXPECT_EQ(t.DestroyedAt(id), c + 30 + 65);
        int checked = 0;
        for (long f = c + 30; f <= c + 95; ++f) {
            std::vector<Made> petals;
            if (!PetalsOf(t, f, id, &petals)) continue;
            ++checked;
            EXPECT_EQ(petals.size(), 2u) << f - c;
            for (const Made& p : petals) {
                EXPECT_EQ(t.EachNumber(f, "tama_petal_holy.mf_orig_speed", p.id), 1);
                const double d = t.EachNumber(f, "tama_petal_holy.direction", p.id);
                EXPECT_LE(std::min(Apart(d, e.heading + 90), Apart(d, e.heading - 90)), 5 + 1e-3) << "across the course";
                EXPECT_EQ(t.EachNumber(f, "tama_petal_holy.bullet_delete_frame", p.id), -1);
            }
        }
        EXPECT_GT(checked, 40);
    }
    // One trail's petals all start again together.
    std::set<long> bursts;
    int trail = 0;
    // Up to where the bottom option's trail comes near.
    for (long f = at + kTopOption + 30; f < at + kEdgeOptions[2].step + 30; ++f)
        for (const Made& p : MadeIn(t, "tama_petal_holy", f))
            if (std::fabs(p.y - (1 + 8 * (f - at - kTopOption - 30))) < 4 && StoodAt(t, at + kTopOption + 160, p.id, &x, &y)) {
                ++trail;
                bursts.insert(FirstMove(t, p.id, at + kTopOption + 130, at + kTopOption + 160));
            }
    EXPECT_GT(trail, 80);
    EXPECT_EQ(bursts, (std::set<long>{at + kTopOption + 144}));

    // The second change, silent again; the options made from then on thin
    // their trails.
    EXPECT_GT(t.Count(at + kSecondStageEnd - 1, "tama_petal_holy"), 0);
    EXPECT_EQ(t.Count(at + kSecondStageEnd, "tama_petal_holy"), 0);
    EXPECT_EQ(value(at + kSecondStageEnd, "flag"), 2);
    EXPECT_EQ(t.Watched(at + kSecondStageEnd - 1, "global.flag"), "0");
    EXPECT_EQ(t.Watched(at + kSecondStageEnd, "global.flag"), "1");

    // A converging option on the player: four edge options 512 pixels out
    // right, above, left and below, their charges on the border; its own
    // large charge at 30 and its ring at 94.
    const long g = at + kConverging;
    const std::vector<Made> meet = MadeIn(t, "op_boss_st7_sp9a_b", g);
    ASSERT_EQ(meet.size(), 1u);
    EXPECT_NEAR(meet[0].x, kPlayerX, 1e-6);
    EXPECT_NEAR(meet[0].y, kPlayerY, 1e-6);
    const std::vector<Made> four = MadeIn(t, "op_boss_st7_sp9a", g);
    ASSERT_EQ(four.size(), 4u);
    const double starts[4][2] = {{kPlayerX + 512, kPlayerY}, {kPlayerX, kPlayerY - 512}, {kPlayerX - 512, kPlayerY},
                                 {kPlayerX, kPlayerY + 512}};
    const double charges[4][2] = {{kW, kPlayerY}, {kPlayerX, 0}, {0, kPlayerY}, {kPlayerX, kH}};
    const std::vector<Made> edge_charges = MadeIn(t, "ef_pow_charge", g);
    ASSERT_EQ(edge_charges.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(four[i].x, starts[i][0], 1e-3) << i;
        EXPECT_NEAR(four[i].y, starts[i][1], 1e-3) << i;
        EXPECT_NEAR(edge_charges[i].x, charges[i][0], 1e-3) << i;
        EXPECT_NEAR(edge_charges[i].y, charges[i][1], 1e-3) << i;
        EXPECT_NEAR(Apart(t.EachNumber(g, "op_boss_st7_sp9a.direction", four[i].id), 180 + 90 * i), 0, 1e-3);
        EXPECT_EQ(t.EachNumber(g, "op_boss_st7_sp9a.flag", four[i].id), 1);
    }
    const std::vector<Made> big = MadeIn(t, "ef_powa_charge", g + 30);
    ASSERT_EQ(big.size(), 1u);
    EXPECT_NEAR(big[0].x, kPlayerX, 1e-6);
    EXPECT_EQ(t.EachNumber(g + 30, "ef_powa_charge.image_blend", big[0].id), kGrey);
    // Thinned: pairs off the kept drops get an age to go by.
    int thinned = 0;
    for (int i = 0; i < 4; ++i)
        for (long d = 0; d < 66; ++d) {
            std::vector<Made> pair;
            if (!PetalsOf(t, g + 30 + d, four[i].id, &pair)) continue;
            EXPECT_EQ(pair.size(), 2u) << i << " " << d;
            for (const Made& p : pair) {
                const double age = t.EachNumber(g + 30 + d, "tama_petal_holy.bullet_delete_frame", p.id);
                if (d % r.kept_every == 0) EXPECT_EQ(age, -1) << d;
                else {
                    ++thinned;
                    EXPECT_GE(age, 0) << d;
                    EXPECT_LT(age, 60 + 101 - d) << d;
                }
            }
        }
    EXPECT_GT(thinned, 40);
    const std::vector<Made> ring = MadeIn(t, "tama_dd_holy", g + 94);
    ASSERT_EQ(int(ring.size()), r.ring);
    EXPECT_EQ(FramesMaking(t, "tama_dd_holy"), (std::vector<long>{g + 94}));
    double nearest_up = 360;
    for (const Made& b : ring) {
        EXPECT_NEAR(b.x, kPlayerX, 1e-6);
        EXPECT_NEAR(b.y, kPlayerY, 1e-6);
        EXPECT_NEAR(t.EachNumber(g + 94, "tama_dd_holy.mf_orig_speed", b.id), r.ring_speed, 1e-6);
        nearest_up = std::min(nearest_up, Apart(t.EachNumber(g + 94, "tama_dd_holy.direction", b.id), 90));
    }
    EXPECT_NEAR(nearest_up, 180.0 / r.ring, 1e-3) << "none straight up";
    EXPECT_EQ(t.DestroyedAt(meet[0].id), g + 94);

    // Timed out with a converging option's edge options in flight: counted
    // as captured at (240, 120), with the bonus and 24 items; every option
    // gone; the long interlude there, then card 54.
    const long over = at + kTimeOut;
    ASSERT_EQ(t.DestroyedAt(boss.id), over);
    ASSERT_EQ(MadeIn(t, "op_boss_st7_sp9a", at + kSecondConverging).size(), 4u);
    EXPECT_EQ(t.Count(over - 1, "op_boss_st7_sp9a"), 4);
    EXPECT_EQ(t.Count(over, "op_boss_st7_sp9a"), 0);
    EXPECT_EQ(t.Count(over, "op_boss_st7_sp9a_b"), 0);
    EXPECT_EQ(MadeIn(t, "gold_getter", over).size(), 1u) << "the spell bonus";
    // The items come out a step after the hand-over.
    const std::vector<Made> items = MadeIn(t, "item_green", over + 1);
    ASSERT_EQ(items.size(), 24u);
    for (const Made& m : items) EXPECT_LT(std::hypot(m.x - 240, m.y - 120), 160);
    const std::vector<Made> pause = MadeIn(t, "boss_st7_wait", over);
    ASSERT_EQ(pause.size(), 1u);
    EXPECT_NEAR(pause[0].x, 240, 1e-6);
    EXPECT_NEAR(pause[0].y, 120, 1e-6);
    // As after any time-out, the interlude's alarm is armed a step later
    // than after a shot-down card.
    EXPECT_EQ(FramesMaking(t, "boss_st7_sp10a"), (std::vector<long>{over + 120}));
    EXPECT_EQ(t.Watched(over + 120, "global.flag"), "1");
}

INSTANTIATE_TEST_SUITE_P(Ranks, St7Card53, testing::ValuesIn(kRows53),
                         [](const auto& info) { return "rank" + std::to_string(info.param.rank); });

}  // namespace
