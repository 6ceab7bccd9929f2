// The bullet parameter set: its reset values and what each setter writes,
// with and without its optional arguments.
#include <functional>
#include <map>

#include "tests/game_savedata/save_fixture.h"

namespace {

// Checks which bullet parameters each setter script writes, and which it must leave alone. The
// parameters are globals, and one table pairs each of them with a name so that the whole set can
// be read into a map and compared at once. Most tests fill the set with marker values, run a
// script, and compare the result with the markers overlaid by the expected writes. An unexpected
// write therefore fails just as a missing one does. The last test covers the separate laser
// globals, which the reset does not clear.
struct Param {
    Var variable;
    const char* name;
};
// The names must match the keys used in kReset and in the cases, since the maps are compared key
// by key. Position counts too: it gives each parameter its marker, from 1000 for bl_add_speed to
// 1027 for bl_laser_scale. A new parameter needs an entry both here and in kReset, or it goes
// unchecked or fails the reset test.
const Param kParams[] = {
    {gvar::bl_add_speed, "bl_add_speed"},
    {gvar::bl_speed_frame, "bl_speed_frame"},
    {gvar::bl_speed_start, "bl_speed_start"},
    {gvar::bl_speed_dir_flag, "bl_speed_dir_flag"},
    {gvar::bl_speed_dir, "bl_speed_dir"},
    {gvar::bl_speed_sound, "bl_speed_sound"},
    {gvar::bl_add_speed2, "bl_add_speed2"},
    {gvar::bl_speed_frame2, "bl_speed_frame2"},
    {gvar::bl_speed_start2, "bl_speed_start2"},
    {gvar::bl_speed_dir_flag2, "bl_speed_dir_flag2"},
    {gvar::bl_speed_dir2, "bl_speed_dir2"},
    {gvar::bl_speed_sound2, "bl_speed_sound2"},
    {gvar::bl_add_dir, "bl_add_dir"},
    {gvar::bl_dir_frame, "bl_dir_frame"},
    {gvar::bl_dir_start, "bl_dir_start"},
    {gvar::bl_min_dir_frame, "bl_min_dir_frame"},
    {gvar::bl_delete_frame, "bl_delete_frame"},
    {gvar::bl_delete_frame_rand, "bl_delete_frame_rand"},
    {gvar::bl_hide_frame, "bl_hide_frame"},
    {gvar::bl_unhide_sound, "bl_unhide_sound"},
    {gvar::bl_parent, "bl_parent"},
    {gvar::bl_parent_flag, "bl_parent_flag"},
    {gvar::bl_outside_count, "bl_outside_count"},
    {gvar::bl_outside_width, "bl_outside_width"},
    {gvar::bl_outside_height, "bl_outside_height"},
    {gvar::bl_shine_flag, "bl_shine_flag"},
    {gvar::bl_laser_length, "bl_laser_length"},
    {gvar::bl_laser_scale, "bl_laser_scale"},
};
using Set = std::map<std::string, double>;

// Not all zeros: the sounds and the parent reset to -4, the delete frame and outside count to -1,
// the outside size to 8 by 8, and the laser to length 10 and scale 1.
const Set kReset = {
    {"bl_add_speed", 0},          {"bl_speed_frame", 0},     {"bl_speed_start", 0},    {"bl_speed_dir_flag", 0},
    {"bl_speed_dir", 0},          {"bl_speed_sound", -4},    {"bl_add_speed2", 0},     {"bl_speed_frame2", 0},
    {"bl_speed_start2", 0},       {"bl_speed_dir_flag2", 0}, {"bl_speed_dir2", 0},     {"bl_speed_sound2", -4},
    {"bl_add_dir", 0},            {"bl_dir_frame", 0},       {"bl_dir_start", 0},      {"bl_min_dir_frame", 0},
    {"bl_delete_frame", -1},      {"bl_delete_frame_rand", 0}, {"bl_hide_frame", 0},   {"bl_unhide_sound", -4},
    {"bl_parent", -4},            {"bl_parent_flag", 0},     {"bl_outside_count", -1}, {"bl_outside_width", 8},
    {"bl_outside_height", 8},     {"bl_shine_flag", 0},      {"bl_laser_length", 10},  {"bl_laser_scale", 1},
};

class BulletParameters : public StartedGame {
protected:
    // The kind is checked before the value is read, so a parameter left as a string or undefined
    // is reported by name. The check must be an EXPECT, because a googletest ASSERT returns
    // without a value and cannot be used in a function that returns a Set.
    static Set Read()
    {
        Set out;
        for (const Param& p : kParams) {
            const Val v = Global(p.variable);
            EXPECT_EQ(v.kind(), uint32_t(KIND_NUMBER)) << p.name;
            out[p.name] = v.real();
        }
        return out;
    }
    // Every parameter to a value no script writes, so a field a script
    // leaves alone shows.
    static void Scramble()
    {
        for (size_t i = 0; i < std::size(kParams); ++i) SetGlobal(kParams[i].variable, 1000 + double(i));
    }
    // The map that Read would give right after Scramble. Both must use the same formula, or every
    // setter case would fail on the fields it does not write.
    static Set Scrambled()
    {
        Set out;
        for (size_t i = 0; i < std::size(kParams); ++i) out[kParams[i].name] = 1000 + double(i);
        return out;
    }
};

// The markers go in first because a started game could already hold some reset values. A field the
// reset skipped would show up as 1000 or more.
TEST_F(BulletParameters, ResetWritesEveryParameter)
{
    Scramble();
    EXPECT_EQ(Run(tsl_Script_bullet_reset, self_).real(), 0);
    EXPECT_EQ(Read(), kReset);
    ExpectNoError();
}

// Each setter, with the fields it writes; every other field keeps its value.
TEST_F(BulletParameters, SettersWriteTheirFieldsAndTheirDefaults)
{
    // The call is a stored function because each case picks its own script and its own number of
    // arguments, and the scripts choose their defaults by that number.
    struct Case {
        const char* what;
        std::function<Val(CInstance*)> call;
        Set written;
    };
    // A case lists every field its script writes, defaults included. The plain speed setters omit
    // the direction, so bl_speed_dir must still hold its marker 1004 after bullet_set_add_speed.
    // The direction setters take the angle second and the frame third, and set the flag to 1. For
    // bullet_set_delete a spread of 0 or below is stored as 0, so -5 gives 0 while 10 stays 10.
    // The hide frame loses its fraction: 30.9 becomes 30.
    const Case cases[] = {
        {"add_speed, two arguments", [](CInstance* i) { return Run(tsl_Script_bullet_set_add_speed, i, 2, 30); },
         {{"bl_add_speed", 2}, {"bl_speed_frame", 30}, {"bl_speed_start", 0}, {"bl_speed_dir_flag", 0},
          {"bl_speed_sound", -4}}},
        {"add_speed, four", [](CInstance* i) { return Run(tsl_Script_bullet_set_add_speed, i, 2, 30, 5, 17); },
         {{"bl_add_speed", 2}, {"bl_speed_frame", 30}, {"bl_speed_start", 5}, {"bl_speed_dir_flag", 0},
          {"bl_speed_sound", 17}}},
        {"add_speed2, three", [](CInstance* i) { return Run(tsl_Script_bullet_set_add_speed2, i, -1, 10, 4); },
         {{"bl_add_speed2", -1}, {"bl_speed_frame2", 10}, {"bl_speed_start2", 4}, {"bl_speed_dir_flag2", 0},
          {"bl_speed_sound2", -4}}},
        {"add_dir_speed, three",
         [](CInstance* i) { return Run(tsl_Script_bullet_set_add_dir_speed, i, 3, 90, 20); },
         {{"bl_add_speed", 3}, {"bl_speed_dir", 90}, {"bl_speed_frame", 20}, {"bl_speed_start", 0},
          {"bl_speed_dir_flag", 1}, {"bl_speed_sound", -4}}},
        {"add_dir_speed, five",
         [](CInstance* i) { return Run(tsl_Script_bullet_set_add_dir_speed, i, 3, 90, 20, 6, 8); },
         {{"bl_add_speed", 3}, {"bl_speed_dir", 90}, {"bl_speed_frame", 20}, {"bl_speed_start", 6},
          {"bl_speed_dir_flag", 1}, {"bl_speed_sound", 8}}},
        {"add_dir_speed2, four",
         [](CInstance* i) { return Run(tsl_Script_bullet_set_add_dir_speed2, i, 1, 270, 15, 2); },
         {{"bl_add_speed2", 1}, {"bl_speed_dir2", 270}, {"bl_speed_frame2", 15}, {"bl_speed_start2", 2},
          {"bl_speed_dir_flag2", 1}, {"bl_speed_sound2", -4}}},
        {"add_dir, two", [](CInstance* i) { return Run(tsl_Script_bullet_set_add_dir, i, 3, 20); },
         {{"bl_add_dir", 3}, {"bl_dir_frame", 20}, {"bl_min_dir_frame", 0}, {"bl_dir_start", 0}}},
        {"add_dir, four", [](CInstance* i) { return Run(tsl_Script_bullet_set_add_dir, i, 3, 20, 10, 5); },
         {{"bl_add_dir", 3}, {"bl_dir_frame", 20}, {"bl_min_dir_frame", 10}, {"bl_dir_start", 5}}},
        {"delete, one", [](CInstance* i) { return Run(tsl_Script_bullet_set_delete, i, 120); },
         {{"bl_delete_frame", 120}, {"bl_delete_frame_rand", 0}}},
        {"delete, spread 0", [](CInstance* i) { return Run(tsl_Script_bullet_set_delete, i, 120, 0); },
         {{"bl_delete_frame", 120}, {"bl_delete_frame_rand", 0}}},
        {"delete, negative spread", [](CInstance* i) { return Run(tsl_Script_bullet_set_delete, i, 120, -5); },
         {{"bl_delete_frame", 120}, {"bl_delete_frame_rand", 0}}},
        {"delete, spread", [](CInstance* i) { return Run(tsl_Script_bullet_set_delete, i, 0, 10); },
         {{"bl_delete_frame", 0}, {"bl_delete_frame_rand", 10}}},
        {"shine", [](CInstance* i) { return Run(tsl_Script_bullet_set_shine, i, 1); }, {{"bl_shine_flag", 1}}},
        {"outside count", [](CInstance* i) { return Run(tsl_Script_bullet_set_outside_count, i, 40); },
         {{"bl_outside_count", 40}}},
        {"outside area", [](CInstance* i) { return Run(tsl_Script_bullet_set_outside_area, i, 32, 48); },
         {{"bl_outside_width", 32}, {"bl_outside_height", 48}}},
        {"laser, one", [](CInstance* i) { return Run(tsl_Script_bullet_set_laser, i, 40); },
         {{"bl_laser_length", 40}, {"bl_laser_scale", 1}}},
        {"laser, two", [](CInstance* i) { return Run(tsl_Script_bullet_set_laser, i, 40, 2.5); },
         {{"bl_laser_length", 40}, {"bl_laser_scale", 2.5}}},
        {"hiding, four", [](CInstance* i) { return Run(tsl_Script_bullet_set_hiding, i, 30.9, 12, 1, 100123); },
         {{"bl_hide_frame", 30}, {"bl_unhide_sound", 12}, {"bl_parent_flag", 1}, {"bl_parent", 100123}}},
    };
    for (const Case& c : cases) {
        // Scrambled again for each case, so that no result depends on the case before it.
        Scramble();
        EXPECT_EQ(c.call(self_).real(), 0) << c.what;
        Set expected = Scrambled();
        // Overlays the expected writes on the markers. For the shine case, bl_shine_flag becomes 1
        // and the other 27 entries keep their markers.
        for (const auto& [name, value] : c.written) expected[name] = value;
        EXPECT_EQ(Read(), expected) << c.what;
    }
    ExpectNoError();
}

// With the frame as the only argument, the sound falls back to -4, the parent flag to 0, and the
// parent to the id of the instance that ran the script. The four-argument case in the table above
// shows the same fields taken from the caller.
TEST_F(BulletParameters, HidingRoundsDownAndTheCallerOwnsTheBullet)
{
    Scramble();
    Run(tsl_Script_bullet_set_hiding, self_, 12.7);
    const Set v = Read();
    EXPECT_EQ(v.at("bl_hide_frame"), 12);
    EXPECT_EQ(v.at("bl_unhide_sound"), -4);
    EXPECT_EQ(v.at("bl_parent_flag"), 0);
    EXPECT_EQ(v.at("bl_parent"), self_->id);
    ExpectNoError();
}

// The second setter clears the direction flag but never writes the direction, so 135 from the
// first call stays in bl_speed_dir. Code that reads the direction has to look at the flag first,
// as the value alone may be left over from an earlier call.
TEST_F(BulletParameters, APlainSpeedChangeKeepsTheOldDirection)
{
    Run(tsl_Script_bullet_reset, self_);
    Run(tsl_Script_bullet_set_add_dir_speed, self_, 3, 135, 20);
    Run(tsl_Script_bullet_set_add_speed, self_, 2, 30);
    const Set v = Read();
    EXPECT_EQ(v.at("bl_speed_dir_flag"), 0);
    EXPECT_EQ(v.at("bl_speed_dir"), 135);
    EXPECT_EQ(v.at("bl_add_speed"), 2);
}

// laser_setting takes speed 4 then count 90, and bullet_laser_setting takes count 90 then speed 4.
// Both must leave the same three globals, so swapping one script for the other in a call means
// swapping the last two arguments as well.
TEST_F(BulletParameters, TheTwoLaserScriptsTakeSpeedAndCountInOppositeOrders)
{
    const int32_t piece = obj::savedata;
    EXPECT_EQ(Run(tsl_Script_laser_setting, self_, piece, 4, 90).real(), 0);
    const double byLaser[] = {Global(gvar::laser_index).real(), Global(gvar::laser_speed).real(),
                              Global(gvar::laser_count).real()};
    // Cleared so that values left by the first script cannot pass for writes of the second.
    SetGlobal(gvar::laser_index, 0);
    SetGlobal(gvar::laser_speed, 0);
    SetGlobal(gvar::laser_count, 0);
    EXPECT_EQ(Run(tsl_Script_bullet_laser_setting, self_, piece, 90, 4).real(), 0);
    EXPECT_EQ(Global(gvar::laser_index).real(), byLaser[0]);
    EXPECT_EQ(Global(gvar::laser_speed).real(), byLaser[1]);
    EXPECT_EQ(Global(gvar::laser_count).real(), byLaser[2]);
    // Equality between the scripts is not enough: if both stored 90 as the speed and 4 as the
    // count, the comparisons above would still hold.
    EXPECT_EQ(byLaser[1], 4);
    EXPECT_EQ(byLaser[2], 90);
    // The reset leaves the hand-over alone.
    Run(tsl_Script_bullet_reset, self_);
    EXPECT_EQ(Global(gvar::laser_count).real(), 90);
    ExpectNoError();
}

}  // namespace
