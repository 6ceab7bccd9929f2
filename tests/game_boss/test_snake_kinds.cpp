// The snake bullets: the fixed looping path by age and turn sign, the flash
// that holds the path back, and what the two tail kinds shed, by rank.
#include <cmath>

#include "tests/game_boss/midboss_fixture.h"

namespace {

class SnakeKinds : public Midboss {
protected:
    // A snake as the emitter sends it: speed, direction, then its sense.
    CInstance* Snake(int32_t kind, double speed, double direction, double dr, double x = 240, double y = 100)
    {
        CInstance* b = Make(kind, x, y);
        Inst(b).set_speed(speed);
        Inst(b).set_direction(direction);
        Set(b, var::dr, dr);
        return b;
    }
    static double Count(CInstance* b) { return Number(b, var::count); }
    // Steps until the flash is over and the path has taken `steps` steps.
    struct Trace {
        std::map<int, double> turned;  // by count: the turn since the path began
    };
    Trace Follow(CInstance* b, int counts)
    {
        Trace t;
        double last = b->direction, total = 0;
        for (int k = 0; k < 200 && Count(b) < counts; ++k) {
            Frames(1);
            total += Turn(last, b->direction);
            last = b->direction;
            t.turned[int(Count(b))] = total;
        }
        return t;
    }
};

TEST_F(SnakeKinds, EachKindTakesItsColourAndLook)
{
    const struct {
        int32_t kind;
        double colour;
        int32_t sprite;
    } kinds[] = {
        {obj::tama_tiger_s_snake_mid, 2, spr::s_tiger_s_green}, {obj::tama_tiger_snake_mid, 2, spr::s_tiger_green},
        {obj::tama_tiger_snake_dai, 1, spr::s_tiger_orange},    {obj::tama_tiger_snake_dai_2, 1, spr::s_tiger_orange},
        {obj::tama_tiger_snake_kuro, 6, spr::s_tiger_black},    {obj::tama_tiger_snake_kuro_2, 6, spr::s_tiger_black},
    };
    for (const auto& k : kinds) {
        CInstance* b = Make(k.kind, 100, 100);
        EXPECT_EQ(Number(b, var::color_id), k.colour) << k.kind;
        EXPECT_EQ(b->sprite_index, k.sprite) << k.kind;
        EXPECT_EQ(Number(b, var::dr), 1) << k.kind;
        EXPECT_EQ(Number(b, var::count), 0) << k.kind;
        EXPECT_EQ(Number(b, var::flag_count), 0) << k.kind;
        EXPECT_EQ(Number(b, var::draw_type), 1) << k.kind;
        EXPECT_FLOAT_EQ(b->image_speed, 0.25f) << k.kind;
        Instance_Destroy(b);
    }
    ExpectNoError();
}

// +36 over the first 12 steps, -54 over 18, a loop of +390 over 30, -120
// over 40, then 1 a step; a sense of -1 mirrors every turn.
TEST_F(SnakeKinds, ThePathTurnsByAgeAndSense)
{
    const struct {
        int count;
        double turned;
    } path[] = {{12, 36}, {30, -18}, {60, 372}, {100, 252}, {101, 253}, {110, 262}};
    for (int32_t kind : {obj::tama_tiger_s_snake_mid, obj::tama_tiger_snake_dai, obj::tama_tiger_snake_kuro})
        for (double dr : {1.0, -1.0}) {
            CInstance* b = Snake(kind, 0.5, 90, dr);
            const Trace t = Follow(b, 110);
            for (const auto& p : path) {
                ASSERT_TRUE(t.turned.count(p.count)) << p.count;
                EXPECT_NEAR(t.turned.at(p.count), dr * p.turned, 1e-3) << kind << " dr " << dr << " at " << p.count;
            }
            EXPECT_EQ(Number(b, var::flag_count), 4);
            EXPECT_FLOAT_EQ(b->speed, 0.5f) << "it never changes its speed";
            Instance_Destroy(b);
        }
    ExpectNoError();
}

TEST_F(SnakeKinds, TheParameterSetsTimedChangesNeverActOnASnake)
{
    Run(tsl_Script_bullet_set_add_speed, keeper_, -3, 30);
    Run(tsl_Script_bullet_set_delete, keeper_, 20);
    CInstance* b = Snake(obj::tama_tiger_snake_kuro, 2, 0, 1);
    Run(tsl_Script_bullet_reset, keeper_);
    const int32_t id = b->id;
    Frames(60);
    ASSERT_TRUE(Alive(id)) << "no self-break at its 20th step";
    EXPECT_FLOAT_EQ(b->speed, 2);
    ExpectNoError();
}

// Two snakes fired 3 steps apart at one point stay 3 steps apart on the
// path: the flash holds the count at 0.
TEST_F(SnakeKinds, TheFlashHoldsThePathBack)
{
    CInstance* first = Snake(obj::tama_tiger_s_snake_mid, 3.2, 270, 1);
    Frames(3);
    EXPECT_EQ(Count(first), 0) << "still in its flash";
    CInstance* second = Snake(obj::tama_tiger_s_snake_mid, 3.2, 270, 1);
    std::vector<std::pair<double, double>> a, b;
    for (int k = 0; k < 80; ++k) {
        Frames(1);
        a.push_back({first->x, first->y});
        b.push_back({second->x, second->y});
        EXPECT_EQ(Count(first) - Count(second), Count(second) > 0 ? 3 : Count(first)) << k;
    }
    for (size_t k = 3; k < b.size(); ++k) {
        EXPECT_NEAR(b[k].first, a[k - 3].first, 1e-3) << k;
        EXPECT_NEAR(b[k].second, a[k - 3].second, 1e-3) << k;
    }
    ExpectNoError();
}

// The orange tail sheds one tusk backwards at every multiple of t below 70.
TEST_F(SnakeKinds, TheOrangeTailShedsByRank)
{
    const struct {
        double rank;
        int t;
    } cases[] = {{1, 9}, {8, 9}, {9, 6}, {11, 5}, {13, 4}, {15, 3}, {16, 3}};
    for (const auto& c : cases) {
        Rank(c.rank);
        CInstance* b = Snake(obj::tama_tiger_snake_dai_2, 0.3, 90, 1);
        NewOf(obj::tama_tusk_s_mura);
        std::vector<int> at, want;
        for (int k = 0; k < 130; ++k) {
            Frames(1);
            for (CInstance* tusk : NewOf(obj::tama_tusk_s_mura)) {
                at.push_back(int(Count(b)));
                const double speed = Number(tusk, var::mf_orig_speed);
                EXPECT_GE(speed, 0.7 - 1e-6);
                EXPECT_LT(speed, 1.3 + 1e-6);
                const double back = Turn(b->direction + 180, tusk->direction);
                EXPECT_GE(back, -50 - 1e-3);
                EXPECT_LT(back, 50 + 1e-3);
            }
        }
        for (int n = c.t; n < 70; n += c.t) want.push_back(n);
        EXPECT_EQ(at, want) << "rank " << c.rank;
        Instance_Destroy(b);
        for (CInstance* tusk : All(obj::tama_tusk_s_mura)) Instance_Destroy(tusk);
    }
    ExpectNoError();
}

// The black tail sheds pairs to both sides: at multiples of t in 31..49,
// and on every step from 101 to 109 whatever the rank.
TEST_F(SnakeKinds, TheBlackTailShedsPairsByRank)
{
    const struct {
        double rank;
        std::vector<int> loop;
    } cases[] = {
        {1, {36, 45}}, {9, {36, 42, 48}}, {11, {35, 40, 45}}, {13, {32, 36, 40, 44, 48}},
        {16, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49}},
    };
    for (const auto& c : cases) {
        Rank(c.rank);
        CInstance* b = Snake(obj::tama_tiger_snake_kuro_2, 0.3, 0, -1);
        NewOf(obj::tama_tusk_s_mura);
        std::vector<int> at;
        for (int k = 0; k < 130; ++k) {
            Frames(1);
            const auto pair = NewOf(obj::tama_tusk_s_mura);
            if (pair.empty()) continue;
            ASSERT_EQ(pair.size(), 2u);
            at.push_back(int(Count(b)));
            EXPECT_NEAR(Turn(b->direction, pair[0]->direction), 90, 1e-3);
            EXPECT_NEAR(Turn(b->direction, pair[1]->direction), -90, 1e-3);
            for (CInstance* tusk : pair) EXPECT_FLOAT_EQ(float(Number(tusk, var::mf_orig_speed)), 1.3f);
        }
        std::vector<int> want = c.loop;
        for (int n = 101; n <= 109; ++n) want.push_back(n);
        EXPECT_EQ(at, want) << "rank " << c.rank;
        Instance_Destroy(b);
        for (CInstance* tusk : All(obj::tama_tusk_s_mura)) Instance_Destroy(tusk);
    }
    ExpectNoError();
}

}  // namespace
