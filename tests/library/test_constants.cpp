/*
 * Checks the table of named constants that scripts can use: which built-in names it holds, what
 * they are worth, how names are looked up and how a game adds its own. The game's major version
 * and the Steam flag decide which entries Code_Constant_Register puts in, so a test sets them
 * first and registers afterwards. Constant_Define and the options constants then append to the
 * same table, and lookups prefer the later entry. The fixture shares this global state with the
 * tests, and therefore saves and restores it and compares memory figures around each test.
 */
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "runner/core/memory.h"
#include "runner/core/runstate.h"
#include "runner/library/constants.h"
#include "runner/app/game_data.h"
#include "runner/core/game_options.h"
#include "runner/app/run.h"
#include "tests/code/error_fixture.h"
#include "tests/code/value_fixture.h"

namespace {

class ConstantTable : public ErrorFixture {
protected:
    void SetUp() override
    {
        ErrorFixture::SetUp();
        savedVersion_ = Game_MajorVersion;
        savedSteam_ = Run_SteamMode;
        // Registration reads both settings, so tests start from the same pair, version 1 without
        // Steam, and change it where they need another.
        Game_MajorVersion = 1;
        Run_SteamMode = 0;
        Code_Constant_Clear();
        // Measured while the table is empty. A table left over from an earlier test would
        // otherwise be counted in the baseline and shift the comparison in TearDown.
        bytes_ = MemoryManager_LargeBytes();
        blocks_ = MemoryManager_LargeBlockCount();
    }
    void TearDown() override
    {
        // Has to come before the two comparisons, since the table's own arrays count as large
        // blocks while it is filled.
        Code_Constant_Clear();
        EXPECT_EQ(MemoryManager_LargeBlockCount(), blocks_) << "the table's arrays were freed";
        EXPECT_EQ(MemoryManager_LargeBytes(), bytes_);
        g_GameOptions.constants.clear();
        Game_MajorVersion = savedVersion_;
        Run_SteamMode = savedSteam_;
        // Undoes what the options test switches on, also when that test stops early on a failed
        // assertion.
        Run_Headless = false;
        Console_SetOutputFile(nullptr);
        ErrorFixture::TearDown();
    }

    static double Number(const char* name)
    {
        const Value* v = Constant_Find(name);
        // A missing name gives a number that none of the expected values uses, so the comparison
        // in the caller fails and shows it instead of crashing on a null pointer.
        if (!v) return -99999;
        EXPECT_EQ(Value_Kind(v), uint32_t(KIND_NUMBER)) << name;
        return v->real;
    }
    static int Occurrences(const char* name)
    {
        int n = 0;
        // Goes through the table by index because a lookup by name returns a single entry and
        // cannot show duplicates. The comparison here is exact in case, unlike Constant_Find.
        for (int32_t i = 0; i < Constant_Count(); ++i) n += std::string(Constant_GetName(i)) == name;
        return n;
    }

    int savedVersion_ = 1;
    uint8_t savedSteam_ = 0;
    int64_t bytes_ = 0;
    int64_t blocks_ = 0;
};

// Every name of the list with the value it must carry; the marked families
// are checked by the flag tests below.
TEST_F(ConstantTable, BuiltInNamesCarryTheirValues)
{
    Code_Constant_Register();
    // Colours keep red in the lowest byte: c_red is 255, and c_orange is 255 + 160 * 256 + 64 *
    // 65536 = 4235519. Both spellings of colour occur among the blend names.
    const struct {
        const char* name;
        double value;
    } cases[] = {
        {"self", -1}, {"other", -2}, {"all", -3}, {"noone", -4}, {"global", -5}, {"local", -7}, {"true", 1},
        {"false", 0}, {"pr_pointlist", 1}, {"pr_trianglefan", 6}, {"c_aqua", 16776960}, {"c_silver", 12632256},
        {"c_orange", 4235519}, {"c_red", 255}, {"bm_subtract", 3}, {"bm_zero", 1}, {"bm_src_colour", 3},
        {"bm_inv_src_color", 4}, {"bm_dest_colour", 9}, {"bm_inv_dest_colour", 10}, {"bm_src_alpha_sat", 11},
        {"audio_falloff_exponent_distance_clamped", 6}, {"audio_new_system", 1}, {"audio_3d", 2},
        {"fa_right", 2}, {"fa_bottom", 2}, {"mb_any", -1}, {"mb_middle", 3}, {"vk_return", 13}, {"vk_alt", 18},
        {"vk_tab", 9}, {"vk_printscreen", 44}, {"vk_pagedown", 34}, {"vk_f1", 112}, {"vk_f12", 123},
        {"vk_numpad9", 105}, {"vk_decimal", 110}, {"vk_ralt", 165}, {"vk_rshift", 161}, {"gp_face1", 32769},
        {"gp_axisrv", 32788}, {"ev_clean_up", 12}, {"ev_keyboard", 5}, {"ev_mouse", 6}, {"ev_trigger", 11},
        {"ev_global_release", 13}, {"ev_joystick1_down", 19}, {"ev_joystick1_button8", 28},
        {"ev_joystick2_left", 31}, {"ev_joystick2_button1", 36}, {"ev_global_middle_release", 58},
        {"ev_mouse_wheel_down", 61}, {"ev_no_more_health", 9}, {"ev_user0", 10}, {"ev_user15", 25},
        {"ev_close_button", 30}, {"ev_step_end", 2}, {"ev_gui", 64}, {"ev_cloud", 67}, {"ev_system_event", 75},
        {"ty_string", 1}, {"dll_stdcall", 1}, {"fa_archive", 32}, {"cr_beam", -4}, {"cr_size_nesw", -6},
        {"cr_size_all", -22}, {"pt_shape_snow", 13}, {"ps_distr_invgaussian", 2}, {"ps_shape_line", 3},
        {"ps_force_quadratic", 2}, {"ps_deflect_horizontal", 1}, {"ps_change_motion", 2}, {"ef_snow", 11},
        {"display_portrait_flipped", 3}, {"os_unknown", -1}, {"os_windows", 0}, {"os_macosx", 1},
        {"os_ios", 3}, {"os_uwp", 18}, {"os_tvos", 20}, {"phy_joint_reaction_torque", 6},
        {"phy_joint_motor_speed", 7}, {"phy_joint_angle", 8}, {"phy_joint_motor_torque", 9},
        {"phy_joint_frequency", 18}, {"phy_debug_render_collision_pairs", 64}, {"matrix_world", 2},
        {"ov_achievements", 5}, {"lb_disp_time_ms", 3}, {"ugc_result_success", 1},
        {"ugc_visibility_private", 2}, {"ugc_query_RankedByTextSearch", 11},
        {"ugc_sortorder_ForModeration", 6}, {"ugc_list_Followed", 8}, {"ugc_match_ControllerBindings", 11},
        {"timezone_utc", 1}, {"buffer_network", 5}, {"buffer_u8", 1}, {"buffer_text", 13},
        {"buffer_seek_end", 2}, {"buffer_surface_copy", 0}, {"os_amazon", 19}, {"os_llvm_win32", 65536},
        {"os_llvm_winphone", 65543}, {"device_ios_unknown", -1}, {"device_ios_iphone5", 4},
        {"device_emulator", 256}, {"device_tablet", 2}, {"browser_not_a_browser", -1}, {"browser_ie_mobile", 10},
        {"of_challenge_tie", 2}, {"leaderboard_type_time_mins_secs", 1}, {"achievement_our_info", 1002},
        {"achievement_challenge_launched", 1011}, {"achievement_stat_event", 1015},
        {"achievement_filter_friends_alt", 3}, {"achievement_type_achievement_score", 1}, {"asset_unknown", -1},
        {"asset_timeline", 8}, {"ds_type_map", 1}, {"ds_type_priority", 6}, {"fb_login_forcing_safari", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(Number(c.name), c.value) << c.name;
    // Every built-in entry is a plain number.
    for (int32_t i = 0; i < Constant_Count(); ++i) {
        // Walking by index reaches both entries of a doubled name, where a lookup would test one
        // of them twice.
        EXPECT_EQ(Constant_GetValue(i)->kind, uint32_t(KIND_NUMBER)) << Constant_GetName(i);
        EXPECT_EQ(Constant_GetValue(i)->flags, 0u) << Constant_GetName(i);
        EXPECT_TRUE(Constant_IsValidName(Constant_GetName(i))) << Constant_GetName(i);
    }
    // The audio and operating-system families are registered twice over.
    EXPECT_EQ(Occurrences("audio_stereo"), 2);
    EXPECT_EQ(Occurrences("os_linux"), 2);
    EXPECT_EQ(Occurrences("os_tvos"), 1);
    EXPECT_EQ(Occurrences("c_red"), 1);
}

TEST_F(ConstantTable, PiIsTheSinglePrecisionValue)
{
    Code_Constant_Register();
    // The value is pi rounded to single precision and widened again, so it differs from the double
    // constant from the seventh decimal on. Scripts that compare against it depend on these
    // digits.
    EXPECT_EQ(Number("pi"), 3.1415927410125732);
    EXPECT_NE(Number("pi"), 3.141592653589793);
}

// The list holds 514 entries in the first group and 117 in the second; the
// format and Steam flags leave out their marked entries.
TEST_F(ConstantTable, EntriesPerFlagSetting)
{
    // The sums are 631 listed, 58 for the new format, 2 for the old one and 2 left out under
    // Steam. That makes 573 entries for version 1 and 629 for version 2, or 571 and 627 with
    // Steam. Adding a constant to the list means changing the matching figure here.
    constexpr int kListed = 514 + 117;
    constexpr int kNewOnly = 6 + 3 + 26 + 23;  // filters, event types, gestures, keyboard
    constexpr int kOldOnly = 2;                // os_psp in both groups
    constexpr int kOutsideSteam = 2;           // the calling conventions
    const struct {
        int version;
        uint8_t steam;
        int count;
    } settings[] = {
        {1, 0, kListed - kNewOnly},
        {2, 0, kListed - kOldOnly},
        {1, 1, kListed - kNewOnly - kOutsideSteam},
        {2, 1, kListed - kOldOnly - kOutsideSteam},
    };
    for (const auto& s : settings) {
        Game_MajorVersion = s.version;
        Run_SteamMode = s.steam;
        // Registers again without clearing in between. The exact count also proves that a new
        // registration replaces the earlier table and does not add to it.
        Code_Constant_Register();
        EXPECT_EQ(Constant_Count(), s.count) << "version " << s.version << " steam " << int(s.steam);
        const bool newFormat = s.version >= 2;
        for (const char* name : {"tf_linear", "mip_markedonly", "ev_pre_create", "ev_gesture_tap",
                                 "ev_global_gesture_rotate_end", "kbv_type_url", "kbv_returnkey_emergency"})
            EXPECT_EQ(Constant_Find(name) != nullptr, newFormat) << name;
        // The name is listed in both groups, so the old format has it twice and the new one has to
        // drop both entries.
        EXPECT_EQ(Occurrences("os_psp"), newFormat ? 0 : 2);
        EXPECT_EQ(Constant_Find("dll_cdecl") != nullptr, !s.steam);
        // The argument types stay available under Steam although the calling conventions used
        // along with them are left out.
        EXPECT_EQ(Constant_Find("ty_real") != nullptr, true);
    }
    // The values of the new names are read apart from the loop, because half of its settings do
    // not have them.
    Game_MajorVersion = 2;
    Code_Constant_Register();
    EXPECT_EQ(Number("ev_pre_create"), 14);
    EXPECT_EQ(Number("ev_global_gesture_tap"), 64);
    EXPECT_EQ(Number("ev_global_gesture_rotate_end"), 76);
    EXPECT_EQ(Number("tf_anisotropic"), 2);
    EXPECT_EQ(Number("kbv_autocapitalize_characters"), 3);
    EXPECT_EQ(Number("kbv_returnkey_emergency"), 11);
}

TEST_F(ConstantTable, LookupFoldsCaseExactLookupDoesNot)
{
    Code_Constant_Register();
    EXPECT_EQ(Number("VK_LEFT"), 37);
    EXPECT_EQ(Number("Vk_Left"), 37);
    // Starts from -1 so that a failed search which still wrote to its output would be noticed.
    Value out = Num(-1);
    EXPECT_FALSE(Constant_FindExact("VK_LEFT", &out));
    EXPECT_EQ(out.real, -1) << "untouched when absent";
    EXPECT_TRUE(Constant_FindExact("vk_left", &out));
    EXPECT_EQ(out.real, 37);
    EXPECT_EQ(Constant_Find("no_such_name"), nullptr);
    EXPECT_EQ(Constant_Find(nullptr), nullptr);
}

TEST_F(ConstantTable, LaterEntriesHideEarlierOnes)
{
    Code_Constant_Register();
    const int32_t before = Constant_Count();
    // The text "7" is read as a number, and both kinds of lookup have to return it although the
    // built-in entry of 255 is still in the table.
    EXPECT_TRUE(Constant_Define("c_red", "7"));
    EXPECT_EQ(Constant_Count(), before + 1) << "appended, not replaced";
    EXPECT_EQ(Number("C_RED"), 7);
    Value out = Num(0);
    EXPECT_TRUE(Constant_FindExact("c_red", &out));
    EXPECT_EQ(out.real, 7);
    EXPECT_EQ(Occurrences("c_red"), 2);
}

TEST_F(ConstantTable, DefinedNamesAreTrimmedAndValuesRead)
{
    // A value counts as a number when the whole text, apart from blanks around it, is a plain
    // decimal number. So " 0.5 " becomes 0.5, while "0x10", "12abc" and the empty text are kept as
    // strings. Names lose blanks at both ends, including the UTF-8 no-break space of the last row.
    const struct {
        const char* name;
        const char* value;
        const char* lookup;
        bool number;
        double real;
        const char* text;
    } cases[] = {
        {"  padded \t", "12", "padded", true, 12, nullptr},
        {"half", " 0.5 ", "half", true, 0.5, nullptr},
        {"greeting", "hello", "greeting", false, 0, "hello"},
        {"hexy", "0x10", "hexy", false, 0, "0x10"},
        {"partly", "12abc", "partly", false, 0, "12abc"},
        {"empty", "", "empty", false, 0, ""},
        {"\xc2\xa0nbsp\xc2\xa0", "1", "nbsp", true, 1, nullptr},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Constant_Define(c.name, c.value)) << c.name;
        const Value* v = Constant_Find(c.lookup);
        ASSERT_NE(v, nullptr) << c.lookup;
        if (c.number) {
            EXPECT_EQ(Value_Kind(v), uint32_t(KIND_NUMBER)) << c.lookup;
            EXPECT_EQ(v->real, c.real) << c.lookup;
        } else {
            ASSERT_EQ(Value_Kind(v), uint32_t(KIND_STRING)) << c.lookup;
            EXPECT_STREQ(TextOf(*v), c.text) << c.lookup;
        }
    }
    // Defining valid names prints nothing, even where the value did not read as a number.
    EXPECT_EQ(stdoutText(), "");
}

TEST_F(ConstantTable, NameRules)
{
    for (const char* good : {"a", "_", "_x9", "Abc_Def", "z0"}) EXPECT_TRUE(Constant_IsValidName(good)) << good;
    // A name needs a letter or underscore first and then letters, digits or underscores. The last
    // entry shows that letters beyond ASCII do not count, and null is refused like the empty name.
    for (const char* bad : {"", "9lives", "a-b", "a b", "a.b", "\xc3\xa9t\xc3\xa9"})
        EXPECT_FALSE(Constant_IsValidName(bad)) << bad;
    EXPECT_FALSE(Constant_IsValidName(nullptr));
}

std::string ReadAll(const std::string& path)
{
    // A file that cannot be opened gives an empty text, which then fails the caller's comparison.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An invalid options constant stops the start: its own message, then the
// preparation's.
TEST_F(ConstantTable, ABadOptionsConstantFailsTheStartWithBothMessages)
{
    // The process number in the name keeps test processes that run side by side from writing to
    // one file.
    const std::string log = ::testing::TempDir() + "constants_" + std::to_string(getpid()) + ".txt";
    std::remove(log.c_str());
    Run_Headless = true;  // no message box; the lines go to the output file
    Console_SetOutputFile(log.c_str());
    for (const char* bad : {"9lives", "  a-b  "}) {
        // A fresh table for each bad name, so that first_ok is found because this round defined it
        // and not the one before.
        Code_Constant_Register();
        // The bad entry stands in the middle to show both sides: what precedes it stays defined
        // after the failure, and what follows is not tried.
        g_GameOptions.constants = {{"first_ok", "1"}, {bad, "2"}, {"never_reached", "3"}};
        EXPECT_FALSE(PrepareGame()) << bad;
        EXPECT_EQ(Number("first_ok"), 1);
        EXPECT_EQ(Constant_Find("never_reached"), nullptr) << "defining stops at the first bad name";
    }
    const std::string text = ReadAll(log);
    // Both rounds append to one log. The name is printed after trimming, as "  a-b  " appears
    // without its leading blanks, and the two spaces before "is" belong to the message, since
    // "9lives" has them too.
    EXPECT_EQ(text,
              "Constant name 9lives  is not valid.\nFailed to define the constants.\n"
              "Constant name a-b  is not valid.\nFailed to define the constants.\n");
    std::remove(log.c_str());

    Code_Constant_Register();
    // Options constants follow the same trimming and text rules as Constant_Define: " second_ok "
    // is found without its blanks and "two" stays a string.
    g_GameOptions.constants = {{"first_ok", "1"}, {" second_ok ", "two"}};
    EXPECT_TRUE(Code_Constant_Prepare());
    ASSERT_NE(Constant_Find("second_ok"), nullptr);
    EXPECT_STREQ(TextOf(*Constant_Find("second_ok")), "two");
}

// A restart builds the table anew: the same entries, and the game's own
// constants of the last run gone.
TEST_F(ConstantTable, RebuiltAtEachStart)
{
    Code_Constant_Register();
    const int32_t count = Constant_Count();
    Constant_Define("from_last_game", "a text value");
    Code_Constant_Register();
    EXPECT_EQ(Constant_Count(), count);
    EXPECT_EQ(Constant_Find("from_last_game"), nullptr);
    // After a clear even the built-in names are gone, until the next registration brings back the
    // same number of entries.
    Code_Constant_Clear();
    EXPECT_EQ(Constant_Count(), 0);
    EXPECT_EQ(Constant_Find("c_red"), nullptr);
    Code_Constant_Register();
    EXPECT_EQ(Constant_Count(), count);
}

}  // namespace
