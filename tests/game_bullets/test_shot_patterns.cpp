// Volleys read back from the instances they create, in creation order, and
// the pickers and shake request attack code uses.
#include <algorithm>
#include <cmath>

#include "tests/game_bullets/bullet_fixture.h"

namespace {

struct Shot {
    double direction, speed, x, y;
};

class ShotPatterns : public BulletRoom {
protected:
    // The instances of an object made since the mark, oldest first.
    std::vector<CInstance*> Made(int32_t object) const
    {
        std::vector<CInstance*> out;
        for (CInstance* i : Instances())
            if (i->object_index == object && i->id > mark_) out.push_back(i);
        // Ids rise with each new instance, so sorting by them gives creation order whatever order
        // Instances() has.
        std::sort(out.begin(), out.end(), [](CInstance* a, CInstance* b) { return a->id < b->id; });
        return out;
    }
    std::vector<double> Directions(int32_t object) const
    {
        std::vector<double> out;
        for (CInstance* i : Made(object)) out.push_back(std::fmod(i->direction + 720.0, 360.0));
        return out;
    }
    // The mark is the highest id so far, and Made returns only ids above it, so one test can fire
    // several volleys of the same object and read each separately.
    void Mark()
    {
        mark_ = 0;
        for (CInstance* i : Instances()) mark_ = std::max(mark_, i->id);
    }
    int32_t mark_ = 0;
};

// Angles are matched position by position, so the order of creation is part of the check. want is
// brought into the range that Directions uses, so cases may write -22.5 for 337.5.
void ExpectAngles(const std::vector<double>& got, std::vector<double> want, const std::string& label)
{
    ASSERT_EQ(got.size(), want.size()) << label;
    for (size_t k = 0; k < want.size(); ++k)
        EXPECT_NEAR(got[k], std::fmod(want[k] + 720.0, 360.0), 1e-3) << label << " #" << k;
}

TEST_F(ShotPatterns, RingsAndFans)
{
    const int32_t m = obj::tama_m_ao;
    struct Case {
        const char* label;
        ScriptBody* script;
        std::vector<double> args;
        std::vector<double> angles;
    };
    // An aimed ring has one bullet on its direction, while an unaimed one straddles it by half a
    // step: 45 for 4 bullets about 90, giving 45 and 135, and 180 for a single bullet, so 30
    // becomes 210. A fan is made in pairs from the outside in with any middle one last: 40 over 5
    // bullets gives 250 and 290, then 260 and 280, then 270. Counts lose their fraction, so 2.7
    // makes 2 and 0.9 none.
    const Case cases[] = {
        {"ring of 4 aimed", tsl_Script_shot_zen, {double(m), 240, 256, 4, 0, 90, 2}, {270, 0, 90, 180}},
        {"ring of 4 unaimed", tsl_Script_shot_zen, {double(m), 240, 256, 4, 0, 90, 2, 0}, {315, 45, 135, 225}},
        {"ring of 3 aimed", tsl_Script_shot_zen, {double(m), 240, 256, 3, 0, 0, 2, 1}, {240, 0, 120}},
        {"ring of 3 unaimed", tsl_Script_shot_zen, {double(m), 240, 256, 3, 0, 0, 2, 0}, {180, 300, 60}},
        {"single aimed", tsl_Script_shot_zen, {double(m), 240, 256, 1, 0, 30, 2}, {30}},
        {"single unaimed", tsl_Script_shot_zen, {double(m), 240, 256, 1, 0, 30, 2, 0}, {210}},
        {"fan of 5", tsl_Script_shot_n_way, {double(m), 240, 256, 5, 40, 0, 270, 2}, {250, 290, 260, 280, 270}},
        {"fan of 4", tsl_Script_shot_n_way, {double(m), 240, 256, 4, 30, 0, 0, 2}, {-15, 15, -5, 5}},
        {"fan spread floored", tsl_Script_shot_n_way, {double(m), 240, 256, 2, 45.9, 0, 0, 2}, {-22.5, 22.5}},
        {"count 2.7", tsl_Script_shot_zen, {double(m), 240, 256, 2.7, 0, 0, 2}, {180, 0}},
        {"count 0.9", tsl_Script_shot_zen, {double(m), 240, 256, 0.9, 0, 0, 2}, {}},
        {"count -3", tsl_Script_shot_n_way, {double(m), 240, 256, -3, 10, 0, 0, 2}, {}},
    };
    for (const Case& c : cases) {
        Mark();
        Val values[12];
        Value* pointers[12];
        for (size_t k = 0; k < c.args.size(); ++k) {
            values[k] = Val(c.args[k]);
            pointers[k] = values[k].get();
        }
        Val result;
        c.script(keeper_, keeper_, result.get(), int(c.args.size()), pointers);
        EXPECT_EQ(result.real(), 0) << c.label;
        ExpectAngles(Directions(m), c.angles, c.label);
        for (CInstance* b : Made(m)) {
            EXPECT_FLOAT_EQ(b->speed, 1) << c.label << ": half speed while it flashes";
            EXPECT_FLOAT_EQ(Number(b, var::mf_orig_speed), 2) << c.label;
            Call("instance_destroy", b->id);
        }
        // No case passes a flash length or speed factor, so the caller is left holding the
        // defaults.
        EXPECT_EQ(Number(keeper_, var::mff), 8) << c.label;
        EXPECT_EQ(Number(keeper_, var::mfs), 0.5) << c.label;
    }
    ExpectNoError();
}

TEST_F(ShotPatterns, NegativeRadiusPlacesBehindTheCentre)
{
    Mark();
    // At 270 a radius of 8 would put the bullet below the centre at y = 308; -8 gives 292, while
    // the motion still points down.
    Run(tsl_Script_shot_n_way, keeper_, obj::tama_m_ao, 200, 300, 1, 0, -8, 270, 3);
    const auto made = Made(obj::tama_m_ao);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NEAR(made[0]->x, 200, 1e-4);
    EXPECT_NEAR(made[0]->y, 292, 1e-4);
    EXPECT_NEAR(made[0]->direction, 270, 1e-4);
}

TEST_F(ShotPatterns, AppearanceSettingsReachTheBulletsAndStayInTheCaller)
{
    Mark();
    Run(tsl_Script_shot_zen, keeper_, obj::tama_m_ao, 240, 256, 2, 10, 0, 4, 1, 5, 0.25);
    for (CInstance* b : Made(obj::tama_m_ao)) {
        EXPECT_EQ(b->alarm[11], 5);
        EXPECT_FLOAT_EQ(b->speed, 1);
        EXPECT_NEAR(std::hypot(b->x - 240, b->y - 256), 10, 1e-3);
    }
    EXPECT_EQ(Number(keeper_, var::mff), 5);
    EXPECT_EQ(Number(keeper_, var::mfs), 0.25);
    Mark();
    // The random ring has a longer default flash than shot_zen, 10 frames instead of 8.
    Run(tsl_Script_shot_rand_zen, keeper_, obj::tama_m_ao, 240, 256, 1, 0, 0, 0, 2, 2);
    EXPECT_EQ(Number(keeper_, var::mff), 10);
    EXPECT_EQ(Made(obj::tama_m_ao)[0]->alarm[11], 10);
}

TEST_F(ShotPatterns, PondeMovesAllOneWayAndItemsGetOnlyMotion)
{
    Mark();
    // The items are placed on a ring but all move along 90. The first of the four stands opposite
    // ring direction 0, at x = 224. With no flash to wait for, they have full speed at once.
    Run(tsl_Script_shot_ponde, keeper_, obj::item_green, 240, 256, 4, 16, 0, 90, 3);
    const auto made = Made(obj::item_green);
    ASSERT_EQ(made.size(), 4u);
    for (CInstance* i : made) {
        EXPECT_NEAR(i->direction, 90, 1e-4);
        EXPECT_FLOAT_EQ(i->speed, 3);
        EXPECT_FALSE(VarOf(i, var::mf_change_frame).is_number()) << "no appearance set-up";
    }
    EXPECT_NEAR(made[0]->x, 240 - 16, 1e-3) << "the ring is placed about the ring direction 0";
}

TEST_F(ShotPatterns, RandomFormsDrawTurnThenSpeedPerBullet)
{
    Math_SetSeed(1234);
    Mark();
    // The jitter of -30 acts by its size: each turn is random(30) - 15. The speed range 1 to 3
    // adds random(2) to 1.
    Run(tsl_Script_shot_rand_zen, keeper_, obj::tama_m_ao, 240, 256, 3, 0, 0, -30, 1, 3);
    const auto made = Made(obj::tama_m_ao);
    ASSERT_EQ(made.size(), 3u);
    Math_SetSeed(1234);
    const double ring[] = {240, 360, 480};
    for (int k = 0; k < 3; ++k) {
        // The replay must take turn and speed in this order for each bullet, or both values would
        // come from the wrong draws.
        const double turn = Call("random", 30).real() - 15;
        const double extra = Call("random", 2).real();
        EXPECT_NEAR(made[k]->direction, std::fmod(ring[k] + turn + 720, 360), 1e-3) << k;
        EXPECT_NEAR(Number(made[k], var::mf_orig_speed), 1 + extra, 1e-5) << k;
    }
    // Jitter 0: one draw per bullet, for its speed.
    Math_SetSeed(99);
    Mark();
    Run(tsl_Script_shot_rand_n_way, keeper_, obj::tama_m_ao, 240, 256, 2, 20, 0, 0, 0, 2, 2);
    // The speed range 2 to 2 still costs a draw per bullet, so after two bullets this is the third
    // value of the sequence.
    const double after = Call("random", 1).real();
    Math_SetSeed(99);
    Call("random", 1);
    Call("random", 1);
    EXPECT_EQ(after, Call("random", 1).real());
    const auto fan = Made(obj::tama_m_ao);
    ASSERT_EQ(fan.size(), 2u);
    EXPECT_NEAR(std::fmod(fan[0]->direction + 360, 360), 350, 1e-4);
    EXPECT_NEAR(fan[1]->direction, 10, 1e-4);
}

TEST_F(ShotPatterns, LayersStepSpeedAndShift)
{
    Mark();
    Run(tsl_Script_shot_zen_multi, keeper_, obj::tama_m_ao, 240, 256, 2, 3, 0, 90, 2, 4, 1);
    auto made = Made(obj::tama_m_ao);
    ASSERT_EQ(made.size(), 6u);
    // Speeds run evenly from 2 to 4 over three layers, a step of (4 - 2) / 2 = 1, and the two
    // bullets of a layer are made together.
    const double speeds[] = {2, 2, 3, 3, 4, 4};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(Number(made[k], var::mf_orig_speed), speeds[k], 1e-5) << k;
    EXPECT_EQ(Number(keeper_, var::mff), 10);
    EXPECT_EQ(Number(keeper_, var::mfs), 0.5);

    for (double shift : {12.0, -12.0}) {
        Mark();
        Run(tsl_Script_shot_zen_shift, keeper_, obj::tama_m_ao, 240, 256, 1, 5, shift, 0, 90, 1, 1, 1);
        std::vector<double> want;
        // The last layer lands on 90 and the first lies a whole shift before it: 12 gives 78, 81,
        // 84, 87, 90, and -12 comes down from 102.
        for (int k = 0; k < 5; ++k) want.push_back(90 - shift + shift / 4 * k);
        ExpectAngles(Directions(obj::tama_m_ao), want, "zen shift");
    }
    Mark();
    // 2.9 layers count as 2, so the whole shift of 5 is crossed in one step.
    Run(tsl_Script_shot_n_way_shift, keeper_, obj::tama_m_ao, 240, 256, 1, 2.9, 0, 5, 0, 270, 1, 2);
    made = Made(obj::tama_m_ao);
    ExpectAngles(Directions(obj::tama_m_ao), {265, 270}, "n-way shift");
    EXPECT_NEAR(Number(made[1], var::mf_orig_speed), 2, 1e-5);
    Mark();
    // Zero layers make nothing, so the same mark still serves the next volley, whose speeds fall
    // from 4.8 to 4.2.
    Run(tsl_Script_shot_n_way_multi, keeper_, obj::tama_m_ao, 240, 256, 1, 0, 0, 0, 270, 4.8, 4.2);
    EXPECT_TRUE(Made(obj::tama_m_ao).empty());
    Run(tsl_Script_shot_n_way_multi, keeper_, obj::tama_m_ao, 240, 256, 1, 2, 0, 0, 270, 4.8, 4.2);
    made = Made(obj::tama_m_ao);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NEAR(Number(made[0], var::mf_orig_speed), 4.8, 1e-5);
    EXPECT_NEAR(Number(made[1], var::mf_orig_speed), 4.2, 1e-5);
}

TEST_F(ShotPatterns, DirEvenly)
{
    // The first two results equal s + s / (a * b) for arguments a and b with s = 360 / a: 72 + 72
    // / 20 = 75.6 and 90 + 90 / 4 = 112.5.
    EXPECT_NEAR(Run(tsl_Script_dir_evenly, keeper_, 5, 4, 0).real(), 75.6, 1e-9);
    EXPECT_NEAR(Run(tsl_Script_dir_evenly, keeper_, 4, 1, 0).real(), 112.5, 1e-9);
    EXPECT_NEAR(Run(tsl_Script_dir_evenly, keeper_, 2, 2, 8).real(), 227, 1e-9);
}

using Pickers = BulletRoom;

TEST_F(Pickers, RankSpreadsCandidatesAndDifficultyClamps)
{
    // Both tables equal (rank - 1) * (n - 1) / 15 rounded to the nearest, for n candidates. With
    // four, rank 3 gives 0.4 and picks 0, while rank 4 gives 0.6 and picks 1.
    const int eight[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7};
    const int four[] = {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3};
    for (int rank = 1; rank <= 16; ++rank) {
        SetGlobal(gvar::rank, rank);
        EXPECT_EQ(Run(tsl_Script_get_g_rank, keeper_, 10, 11, 12, 13, 14, 15, 16, 17).real(), 10 + eight[rank - 1])
            << rank;
        EXPECT_EQ(Run(tsl_Script_get_g_rank, keeper_, 10, 11, 12, 13).real(), 10 + four[rank - 1]) << rank;
        EXPECT_EQ(Run(tsl_Script_get_g_rank, keeper_, 10, 11).real(), rank <= 8 ? 10 : 11) << rank;
        EXPECT_EQ(Run(tsl_Script_get_g_rank, keeper_, 42).real(), 42) << rank;
        // get_d_rank uses uneven bands instead: 1 to 5, 6 to 9, 10 to 15, and 16 alone for the
        // last candidate.
        const int band = rank <= 5 ? 0 : rank <= 9 ? 1 : rank <= 15 ? 2 : 3;
        EXPECT_EQ(Run(tsl_Script_get_d_rank, keeper_, 20, 21, 22, 23).real(), 20 + band) << rank;
    }
    SetGlobal(gvar::rank, 20);
    EXPECT_EQ(Run(tsl_Script_get_g_rank, keeper_, 1, 2, 3).real(), 3) << "clamped to the last";
    SetGlobal(gvar::rank, -5);
    EXPECT_EQ(Run(tsl_Script_get_g_rank, keeper_, 1, 2, 3).real(), 1) << "clamped to the first";
    for (int def = 0; def <= 4; ++def) {
        SetGlobal(gvar::def, def);
        EXPECT_EQ(Run(tsl_Script_get_def, keeper_, 30, 31, 32, 33).real(), 30 + std::min(def, 3)) << def;
        EXPECT_EQ(Run(tsl_Script_script51, keeper_, 30, 31, 32, 33).real(), 30 + std::min(def, 3)) << def;
    }
    // def is still 4 from the loop, so the last candidate is chosen.
    EXPECT_STREQ(Run(tsl_Script_get_def, keeper_, "a", "b", "c", "d").text(), "d") << "candidates pass unchanged";
    ExpectNoError();
}

TEST_F(Pickers, ShakeKeepsTheLarger)
{
    EXPECT_EQ(Run(tsl_Script_shake_set, keeper_, 3).real(), 0) << "no manager: nothing happens";
    CInstance* manager = Instance_Create(obj::stage_draw_manager, 0, 0);
    ASSERT_NE(manager, nullptr);
    // A weaker request must not cut a running shake: 3 leaves 5 alone but raises 2.5 to 3.
    Inst(manager).my(var::gap) = 5;
    Run(tsl_Script_shake_set, keeper_, 3);
    EXPECT_EQ(Number(manager, var::gap), 5);
    Inst(manager).my(var::gap) = 2.5;
    Run(tsl_Script_shake_set, keeper_, 3);
    EXPECT_EQ(Number(manager, var::gap), 3);
    ExpectNoError();
}

}  // namespace
