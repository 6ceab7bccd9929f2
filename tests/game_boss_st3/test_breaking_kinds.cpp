// The bullets that break at the edge of the view: laser segments sent up by
// an emitter as the bosses send them, bursting into green fire away from the
// beam (one to three by rank) or into one curling fire bullet; and missiles
// launched down as the stage-6 boss launches them, exploding into a ring of
// short-lived fire with a bang and a shake once their centre is out.
#include "tests/game_boss_st3/boss_st3_play.h"

namespace {

// The view of the boss room: the play field, 480 by 512.
constexpr double kViewBottom = 512;

// Where a bullet last near (x, y) broke in a frame: its break effect, made
// where it stood after that step's move.
bool BrokeAt(const HarnessTrace& t, long frame, double x, double y, double reach, double* bx, double* by)
{
    for (const Made& e : MadeIn(t, "ef_bullet_break2", frame))
        if (std::hypot(e.x - x, e.y - y) <= reach) {
            *bx = e.x;
            *by = e.y;
            return true;
        }
    return false;
}

// Each kind's look and flags as its Create leaves them.
TEST(BreakingKinds, EachKindTakesItsLook)
{
    const struct {
        const char* kind;
        const char* color_id;
        const char* draw_type;
        const char* shine_flag;  // "" where the kind leaves its parent's
        const char* count;
    } cases[] = {
        {"laser_mid_st4_break", "2", "3", "0", ""},
        {"laser_mid_st4_break_2", "2", "3", "0", ""},
        {"tama_msll_st6_break", "0", "1", "", "0"},
        {"tama_msll_st6_break_b", "8", "1", "", "0"},
    };
    for (const auto& c : cases) {
        const std::string kind = c.kind;
        std::vector<std::string> tokens = {"make=0:" + kind + ":240:200"};
        for (const char* f : {"color_id", "draw_type", "shine_flag", "no_delete_flag", "laser_flag", "image_speed",
                              "count"})
            tokens.insert(tokens.end(), {"-watch", kind + "." + f});
        const HarnessTrace t = PlaySt3(1, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(t.Watched(0, kind + ".color_id"), c.color_id) << kind;
        EXPECT_EQ(t.Watched(0, kind + ".draw_type"), c.draw_type) << kind;
        if (*c.shine_flag) EXPECT_EQ(t.Watched(0, kind + ".shine_flag"), c.shine_flag) << kind;
        if (*c.count) EXPECT_EQ(t.Watched(0, kind + ".count"), c.count) << kind;
        EXPECT_EQ(t.Watched(0, kind + ".no_delete_flag"), "0") << kind;
        EXPECT_EQ(t.Watched(0, kind + ".laser_flag"), "1") << kind;
        EXPECT_EQ(t.Watched(0, kind + ".image_speed"), "0.25") << kind;
    }
}

// Segments flying straight up break in the step after their box first
// crosses the top edge: the first kind into 1, 2 or 3 fire bullets by rank
// band, each at least 60 degrees off the beam, the second into one that
// curls.
TEST(BreakingKinds, LaserSegmentsBurstAtTheEdgeByRank)
{
    const struct {
        int rank;
        size_t fires;
    } cases[] = {{1, 1}, {5, 1}, {6, 2}, {9, 2}, {10, 2}, {15, 2}, {16, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("rank " + std::to_string(c.rank));
        const HarnessTrace t = PlaySt3(
            90, {"rank=" + std::to_string(c.rank), "laser=0:laser_mid_st4_break:240:300:90:6:5",
                 "laser=0:laser_mid_st4_break_2:100:300:90:6:5", "-watch-each", "tama_fire_mid.direction",
                 "-watch-each", "tama_fire_mid.mf_orig_speed", "-watch-each", "tama_fire_mid.bullet_add_speed",
                 "-watch-each", "tama_fire_mid.bullet_speed_frame", "-watch-each", "tama_fire_mid.bullet_add_dir",
                 "-watch-each", "tama_fire_mid.shine_flag"});
        ASSERT_EQ(t.status, 0) << t.errors;
        for (const auto& [kind, fires, curl] :
             {std::tuple{"laser_mid_st4_break", c.fires, 0.0}, std::tuple{"laser_mid_st4_break_2", size_t(1), 2.0}}) {
            const std::vector<Made> segments = t.MadeOf(kind);
            ASSERT_FALSE(segments.empty()) << kind;
            for (const Made& seg : segments) {
                const long gone = t.DestroyedAt(seg.id);
                ASSERT_GT(gone, 0) << kind;
                // Turned along its way, its box reaches 10 px up: inside the
                // step before; it breaks where its move took it over the edge,
                // its centre still inside.
                double x, y;
                ASSERT_TRUE(StoodAt(t, gone - 1, seg.id, &x, &y));
                EXPECT_GE(y - 10, 0) << kind;
                ASSERT_TRUE(BrokeAt(t, gone, x, y, 6.5, &x, &y)) << kind;
                EXPECT_LT(y - 10, 0) << kind;
                EXPECT_GT(y, 0) << kind;
                std::vector<Made> fire;
                for (const Made& f : MadeIn(t, "tama_fire_mid", gone))
                    if (std::hypot(f.x - x, f.y - y) < 4 + 1e-2) fire.push_back(f);
                ASSERT_EQ(fire.size(), fires) << kind << " at " << gone;
                EXPECT_GE(SoundsIn(t, gone, "se_shot_fire") + SoundsIn(t, gone - 1, "se_shot_fire") +
                              SoundsIn(t, gone - 2, "se_shot_fire"),
                          1);
                for (const Made& f : fire) {
                    EXPECT_NEAR(std::hypot(f.x - x, f.y - y), 4, 1e-2);
                    const double a = t.EachNumber(gone, "tama_fire_mid.direction", f.id);
                    if (curl == 0) EXPECT_GE(std::fabs(TurnOf(90, a)), 60 - 1e-6) << a;
                    const double speed = t.EachNumber(gone, "tama_fire_mid.mf_orig_speed", f.id);
                    EXPECT_GE(speed, 3.25 - 1e-6);
                    EXPECT_LT(speed, 4.25);
                    EXPECT_EQ(t.EachNumber(gone, "tama_fire_mid.bullet_add_speed", f.id), -3);
                    EXPECT_EQ(t.EachNumber(gone, "tama_fire_mid.bullet_speed_frame", f.id), 40);
                    EXPECT_EQ(t.EachNumber(gone, "tama_fire_mid.bullet_add_dir", f.id), curl);
                    EXPECT_EQ(t.EachNumber(gone, "tama_fire_mid.shine_flag", f.id), 1);
                }
            }
        }
    }
}

// Missiles flying down stay whole while only their box is over the bottom
// edge, and explode in the step after their centre has gone out: a ring of
// 10 fire bullets (11 above rank 9) 14 px out, at 0.8 to 1.2 of the rank's
// speed, braking by 0.8 of it, with the bang and a shake of 1.
TEST(BreakingKinds, AMissileExplodesOnceItsCentreIsOut)
{
    const struct {
        int rank;
        double sp;
        size_t ring;
    } cases[] = {{1, 2, 10}, {5, 2, 10}, {9, 2.2, 10}, {10, 2.4, 11}, {15, 2.4, 11}, {16, 2.5, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE("rank " + std::to_string(c.rank));
        std::vector<std::string> tokens = {"rank=" + std::to_string(c.rank), "shake=1",
                                           "missile=0:tama_msll_st6_break:100:400:270",
                                           "missile=30:tama_msll_st6_break_b:380:400:270"};
        for (const char* fire : {"tama_fire_ao", "tama_fire_dai"})
            for (const char* f : {"mf_orig_speed", "bullet_add_speed", "bullet_speed_frame", "shine_flag"})
                tokens.insert(tokens.end(), {"-watch-each", std::string(fire) + "." + f});
        const HarnessTrace t = PlaySt3(160, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        for (const auto& [kind, fire] : {std::pair{"tama_msll_st6_break", "tama_fire_ao"},
                                         std::pair{"tama_msll_st6_break_b", "tama_fire_dai"}}) {
            SCOPED_TRACE(kind);
            const std::vector<Made> missiles = t.MadeOf(kind);
            ASSERT_EQ(missiles.size(), 1u);
            const Made& m = missiles[0];
            const long gone = t.DestroyedAt(m.id);
            ASSERT_GT(gone, m.frame);
            // Its box, 80 long along its way, crossed the edge some steps
            // before its centre did.
            long touching = 0;
            for (long f = m.frame; f < gone; ++f) {
                double x, y;
                ASSERT_TRUE(StoodAt(t, f, m.id, &x, &y));
                EXPECT_LE(y, kViewBottom) << f;
                if (y + 40 > kViewBottom && y <= kViewBottom) ++touching;
            }
            EXPECT_GE(touching, 3) << "whole while only its box is out";
            double cx, cy;
            ASSERT_TRUE(StoodAt(t, gone - 1, m.id, &cx, &cy));
            ASSERT_TRUE(BrokeAt(t, gone, cx, cy, 6, &cx, &cy));
            ASSERT_GT(cy, kViewBottom) << "exploding in the step its centre goes out";
            const std::vector<Made> ring = MadeIn(t, fire, gone);
            ASSERT_EQ(ring.size(), c.ring);
            for (const Made& b : ring) {
                EXPECT_NEAR(std::hypot(b.x - cx, b.y - cy), 14, 1e-2);
                const double speed = t.EachNumber(gone, std::string(fire) + ".mf_orig_speed", b.id);
                EXPECT_GE(speed, 0.8 * c.sp - 1e-6);
                EXPECT_LT(speed, 1.2 * c.sp + 1e-6);
                EXPECT_NEAR(t.EachNumber(gone, std::string(fire) + ".bullet_add_speed", b.id), -0.8 * c.sp, 1e-6);
                EXPECT_EQ(t.EachNumber(gone, std::string(fire) + ".bullet_speed_frame", b.id), 100);
                EXPECT_EQ(t.EachNumber(gone, std::string(fire) + ".shine_flag", b.id), 1);
                // None outlives 47 steps of flight after its 10-step flash
                // (those that fly off the field may go sooner).
                const long end = t.DestroyedAt(b.id);
                ASSERT_GT(end, gone);
                EXPECT_LE(end - gone, 10 + 47 + 1);
            }
            EXPECT_EQ(SoundsIn(t, gone, "se_break_burn"), 1);
            ASSERT_EQ(t.notes.count(gone), 1u);
            EXPECT_EQ(t.notes.at(gone).front().rfind("shake 1 ", 0), 0u) << t.notes.at(gone).front();
        }
    }
}

}  // namespace
