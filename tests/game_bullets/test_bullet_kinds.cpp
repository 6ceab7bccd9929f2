// The bullet colours, the appearance set-up, and the plain kinds read back
// from the objects their names describe.
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "runner/object/object_table.h"
#include "tests/game_bullets/bullet_fixture.h"

namespace {

using BulletLook = BulletRoom;

// Red sits in the low byte, green in the next and blue in the third, so Rgb(255, 0, 0) is 255 and
// Rgb(0, 1, 0) is 256. The result is a double so that it compares directly with script values.
double Rgb(int r, int g, int b) { return r + g * 256.0 + b * 65536.0; }

TEST_F(BulletLook, SettingWithoutFlashIsActiveAtOnce)
{
    CInstance* b = Instance_Create(obj::tama_m_ao, 100, 100);
    Inst(b).set_speed(3);
    // A newly created bullet already carries flash mode 1 and alarm 11 at 8, so a flash length of
    // 0 has to undo both.
    Run(tsl_Script_bullet_setting, b, 0);
    EXPECT_EQ(Number(b, var::mf_mode), 0);
    EXPECT_EQ(b->alarm[11], -1);
    EXPECT_EQ(Number(b, var::alpha_add), 0);
    EXPECT_EQ(Number(b, var::mf_min), 0);
    EXPECT_FLOAT_EQ(b->speed, 3);
    EXPECT_FLOAT_EQ(Number(b, var::mf_orig_speed), 3);
}

TEST_F(BulletLook, ColourIndexKeepsItsFractionAndPicksByWholePart)
{
    CInstance* b = Instance_Create(obj::tama_m_ao, 100, 100);
    EXPECT_EQ(Number(b, var::color), Rgb(18, 121, 254));
    Run(tsl_Script_bullet_color_set, b, 7.9);
    EXPECT_DOUBLE_EQ(Number(b, var::color_id), 7.9);
    EXPECT_EQ(Number(b, var::color), Rgb(0, 183, 234));
    // color_id and color can disagree after this: the id takes -1 while the colour stays at the
    // last valid entry. The 11 below tries the other end, as the table's last index is 10.
    Run(tsl_Script_bullet_color_set, b, -1);
    EXPECT_EQ(Number(b, var::color_id), -1);
    EXPECT_EQ(Number(b, var::color), Rgb(0, 183, 234)) << "an index outside the table keeps the colour";
    Run(tsl_Script_bullet_color_set, b, 11);
    EXPECT_EQ(Number(b, var::color), Rgb(0, 183, 234));
}

TEST_F(BulletLook, FireAndColourLookups)
{
    struct Case {
        double index;
        int fire;
        double colour;
    };
    const Case cases[] = {
        {0, spr::s_fire_blue, Rgb(18, 121, 254)},   {1, spr::s_fire_orange, Rgb(255, 119, 0)},
        {2, spr::s_fire_green, Rgb(41, 211, 9)},    {3, spr::s_fire_purple, Rgb(249, 69, 255)},
        {4, spr::s_fire_yellow, Rgb(221, 169, 20)}, {5, spr::s_fire_holy, Rgb(141, 172, 239)},
        {6, spr::s_fire_gray, Rgb(177, 165, 165)},  {7, spr::s_fire_aqua, Rgb(0, 183, 234)},
        {8, spr::s_fire_red, Rgb(255, 68, 78)},     {9, spr::s_fire_mint, Rgb(0, 211, 104)},
        {10, spr::s_fire_violet, Rgb(117, 59, 255)}, {6.7, spr::s_fire_gray, Rgb(177, 165, 165)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(tsl_Script_bullet_get_fire, keeper_, c.index).real(), c.fire) << c.index;
        EXPECT_EQ(Run(tsl_Script_bullet_get_color, keeper_, c.index).real(), c.colour) << c.index;
    }
    EXPECT_NE(spr::s_fire_aqua, spr::s_fire_pink);
    // The lookups return undefined outside the table, where bullet_color_set keeps the old colour
    // instead; one is tried past the top, the other below 0.
    EXPECT_TRUE(Run(tsl_Script_bullet_get_fire, keeper_, 11).is_undefined());
    EXPECT_TRUE(Run(tsl_Script_bullet_get_color, keeper_, -1).is_undefined());
}

TEST_F(BulletLook, DepthFollowsSpriteAndMaskSize)
{
    CInstance* small = Instance_Create(obj::tama_m_ao, 100, 100);
    CInstance* big = Instance_Create(obj::tama_big_ao, 100, 100);
    // The expected depth is cast because -99.944 has no exact float form, and the plain double
    // would differ from the stored value. A larger depth draws earlier, so the big bullet lies
    // behind the small one.
    EXPECT_EQ(small->depth, float(-99.944));
    EXPECT_EQ(big->depth, float(-99.822));
    EXPECT_EQ(Number(small, var::mask_width), 8);
    EXPECT_EQ(Number(big, var::mask_width), 28);
}

TEST_F(BulletLook, ChangeFlashIsModeTwoAndDeepensTheBullet)
{
    // The last argument of 0 skips the flash, so the bullet starts active at full speed; the mode,
    // alarm and half speed seen below then come from bullet_change alone.
    CInstance* b = Fire(obj::tama_m_ao, 100, 100, 0, 4, 0);
    const float before = b->depth;
    Run(tsl_Script_bullet_change, b);
    EXPECT_EQ(Number(b, var::mf_mode), 2);
    EXPECT_EQ(b->alarm[11], 8);
    EXPECT_FLOAT_EQ(b->speed, 2);
    // The rise of 0.056 equals the bullet's starting distance from -100, so the depth goes from
    // -99.944 to about -99.888.
    EXPECT_NEAR(b->depth, before + 0.056, 1e-4);
}

TEST_F(BulletLook, ShineDrawsAdditively)
{
    Run(tsl_Script_bullet_set_shine, keeper_, 1);
    CInstance* b = Fire(obj::tama_m_ao, 100, 100, 0, 0, 0);
    EXPECT_EQ(Number(b, var::shine_flag), 1);
    std::vector<std::string> calls;
    // The hook is a lambda without captures, which can still use a static local; the pointer leads
    // it to this run's vector.
    static std::vector<std::string>* sink;
    sink = &calls;
    Game_CallHook = [](const char* name, int32_t argc, Value** args) {
        std::string line = name;
        // Arguments are added for the blend mode alone, since its order is what matters: 1
        // (additive) before the sprite and 0 (normal) after it, so that later draws are not
        // additive too.
        for (int k = 0; k < argc && std::string(name) == "draw_set_blend_mode"; ++k)
            line += " " + std::to_string(int(args[k]->real));
        if (line.rfind("draw_", 0) == 0) sink->push_back(line);
    };
    Frames(1);
    Draw(b);
    // The hook must go before calls leaves scope, or the next builtin call would write through a
    // dangling pointer.
    Game_CallHook = nullptr;
    const std::vector<std::string> expected{"draw_set_blend_mode 1", "draw_sprite_ext", "draw_set_blend_mode 0"};
    EXPECT_EQ(calls, expected);
}

TEST_F(BulletLook, FlashDrawsItsColourFrameOfTheFlashSprite)
{
    CInstance* b = Fire(obj::tama_l_yellow, 100, 100, 30, 2);
    static std::vector<std::pair<int, int>>* sink;
    std::vector<std::pair<int, int>> drawn;
    sink = &drawn;
    Game_CallHook = [](const char* name, int32_t argc, Value** args) {
        if (std::string(name) == "draw_sprite_ext" && argc == 9)
            sink->push_back({int(args[0]->real), int(args[1]->real)});
    };
    Frames(1);
    Draw(b);
    ASSERT_EQ(drawn.size(), 1u);
    // Frame 4 of the flash sprite matches the yellow bullet's colour index in kColourWords.
    EXPECT_EQ(drawn[0], std::make_pair(int(spr::s_mf), 4));
    drawn.clear();
    // One frame has already run, so eight more carry the bullet past its eight-frame flash and the
    // last sprite drawn is its own.
    Frames(8);
    Draw(b);
    Game_CallHook = nullptr;
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().first, spr::s_bl_l_yellow);
    EXPECT_EQ(Number(b, var::mf_mode), 0);
}

// What a kind's name says: shape word and colour word.
struct Expected {
    int colour;
    double image_speed;
    int draw_type;
    bool laser;
};

const std::map<std::string, int> kColourWords = {
    {"ao", 0},   {"dai", 1},  {"mid", 2},   {"dmid", 2},  {"mura", 3}, {"dmura", 3}, {"lp", 3},
    {"ki", 4},   {"yellow", 4}, {"holy", 5}, {"gray", 6},  {"aq", 7},   {"yoru", 7},  {"aka", 8},
    {"red", 8},  {"blood", 8}, {"bg", 9},   {"dbg", 9},   {"bp", 10},
};
const char* const kRoundShapes[] = {"m", "km", "ml", "tika", "l", "kl", "three", "star_s", "cell"};

// The last underscore splits shape from colour, so tama_star_s_ao gives star_s and ao, and with
// them colour 0, image speed 0.5 and draw type 0. A name shorter than five characters would make
// substr throw.
Expected FromName(const std::string& name)
{
    const std::string rest = name.substr(5);  // after "tama_"
    const size_t cut = rest.rfind('_');
    const std::string shape = rest.substr(0, cut);
    const std::string word = rest.substr(cut + 1);
    Expected e{};
    e.colour = kColourWords.count(word) ? kColourWords.at(word) : -100;
    e.image_speed = shape == "three" || shape == "star_s" ? 0.5 : 0.25;
    e.draw_type = 1;
    for (const char* round : kRoundShapes)
        if (shape == round) e.draw_type = 0;
    if (shape == "big") e.draw_type = 2;
    e.laser = shape == "msll";
    return e;
}

TEST_F(BulletLook, EveryPlainKindMatchesItsName)
{
    // "sizimi_b" ends in a shape word, not a colour: its colour is mid.
    int checked = 0;
    for (int object = 106; object <= 237; ++object) {
        const std::string name = Object_GetName(object);
        // This check comes before FromName, which drops the first five characters without looking
        // at them.
        ASSERT_EQ(name.rfind("tama_", 0), 0u) << object;
        CInstance* b = Instance_Create(object, 100, 100);
        ASSERT_NE(b, nullptr) << name;
        const Expected e = FromName(name);
        EXPECT_EQ(Number(b, var::color_id), e.colour) << name;
        EXPECT_FLOAT_EQ(b->image_speed, float(e.image_speed)) << name;
        EXPECT_EQ(Number(b, var::draw_type), e.draw_type) << name;
        EXPECT_EQ(Number(b, var::laser_flag), e.laser ? 1 : 0) << name;
        EXPECT_EQ(Number(b, var::no_delete_flag), 0) << name;
        EXPECT_EQ(Number(b, var::mf_mode), 1) << name << ": the parent's Create ran first";
        EXPECT_EQ(b->alarm[11], 8) << name;
        Call("instance_destroy", b->id);
        ++checked;
    }
    // Both ends of the range count: 237 - 106 + 1 = 132.
    EXPECT_EQ(checked, 132);
}

TEST_F(BulletLook, CountIsSetOnlyByTheKindsThatSetIt)
{
    const std::set<std::string> setters{"u", "tusk_s", "d", "dd", "msls", "msll", "pyun", "seed"};
    for (int object = 106; object <= 237; ++object) {
        const std::string name = Object_GetName(object);
        const std::string rest = name.substr(5);
        const std::string shape = rest.substr(0, rest.rfind('_'));
        // needle and sizimi are missing from the set of shapes because only one colour of each
        // sets count; their other colours are expected to leave it alone.
        const bool sets = setters.count(shape) || name == "tama_needle_ao" || name == "tama_sizimi_bp";
        CInstance* b = Instance_Create(object, 100, 100);
        const Val count = VarOf(b, var::count);
        if (sets) EXPECT_EQ(count.real(), 0) << name;
        else EXPECT_FALSE(count.is_number()) << name << " leaves count alone";
        Call("instance_destroy", b->id);
    }
}

}  // namespace
