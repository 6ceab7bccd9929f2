// The indices that the game's descriptions fix, as game code sees them in
// the names header. Other code hard-codes these numbers (collision events are
// named after an object's index, sounds are picked by number), so a table
// that moves one breaks the game. (The rooms are checked in the game's own
// data file: this program's tables carry a fixture's rooms.)
#include <cstdint>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "fixture_names.h"
#include "runner/code/codetable.h"
#include "tools/datafile/reader.h"

namespace {

// Compares the indices in the names header with the numbers written here, and the collision events
// in the game's data with the code names bound to them. Single indices stand in two tables of
// Fixed rows, which the first two tests walk in full. Ranges are listed in order and checked by
// counting up from their first number. The last test decodes the data file inside the code table,
// collects an object's collision events through CollisionNames, and looks for item indices among
// them.
struct Fixed {
    const char* name;
    int32_t index;   // from the names header
    int32_t wanted;  // as the descriptions give it
};

// Builds a row from one spelling of the name, so text and value can't drift apart: FIXED(obj,
// input, 4) becomes Fixed{"obj::input", obj::input, 4}. A name that isn't in the header stops the
// compilation instead of failing a test.
#define FIXED(space, name, wanted) Fixed{#space "::" #name, space::name, wanted}

// Rows needn't be in index order, since each one carries its own number. A new fixed index can be
// added anywhere in the list.
const Fixed kObjects[] = {
    FIXED(obj, init_obj, 1),         FIXED(obj, draw_manager, 2),      FIXED(obj, sound_manager, 3),
    FIXED(obj, input, 4),            FIXED(obj, savedata, 5),          FIXED(obj, cursor_memory, 6),
    FIXED(obj, fade_out, 7),         FIXED(obj, title_ef, 18),         FIXED(obj, play_data, 32),
    FIXED(obj, replay_save_list, 35), FIXED(obj, def_flash, 40),       FIXED(obj, chara_flash, 41),
    FIXED(obj, menu_serv_maker, 42), FIXED(obj, name_entry_fire, 43),  FIXED(obj, map_lotus_leaf, 60),
    FIXED(obj, tama_base, 64),       FIXED(obj, tama_kome_boss3_fre, 78), FIXED(obj, tama_m_ao, 106),
    FIXED(obj, tama_m_dai, 107),     FIXED(obj, tama_km_dai, 108),     FIXED(obj, tama_km_ao, 109),
    FIXED(obj, tama_kome_ao, 145),   FIXED(obj, tama_u_ao, 175),       FIXED(obj, laser_base, 244),
    FIXED(obj, laser_hit, 245),      FIXED(obj, laser_henyo_ao, 246),  FIXED(obj, laser_henyo_blood, 249),
    FIXED(obj, tamade_base, 250),    FIXED(obj, enemy_option_base, 252), FIXED(obj, stage_debug, 254),
    FIXED(obj, stage_1, 255),        FIXED(obj, stage_6, 260),         FIXED(obj, stage_7, 261),
    FIXED(obj, stage_tutorial, 262), FIXED(obj, stage_challenge, 263), FIXED(obj, stage_title, 264),
    FIXED(obj, stage_clear, 265),    FIXED(obj, item_extend, 321),     FIXED(obj, ef_death_sand, 332),
    FIXED(obj, ef_overfire_base, 338), FIXED(obj, enemy_break_fairy, 367), FIXED(obj, enemy_break_bug, 374),
    FIXED(obj, break_ring, 377),     FIXED(obj, sandbag, 378),         FIXED(obj, enemy_base, 380),
    FIXED(obj, sv_base, 382),        FIXED(obj, enemy_de_base, 384),   FIXED(obj, fairy_base, 385),
    FIXED(obj, kabo_base, 386),      FIXED(obj, sizer_base, 390),      FIXED(obj, bei_base, 392),
    FIXED(obj, ground_enemy, 396),   FIXED(obj, bug_base, 397),        FIXED(obj, lotus_base, 398),
    FIXED(obj, maid_st4_a, 448),     FIXED(obj, maid_st4_d, 454),      FIXED(obj, boss_base, 519),
    FIXED(obj, de_laser_nokori, 656), FIXED(obj, object651, 689),      FIXED(obj, sizer_t_a, 730),
    FIXED(obj, enemy_maker_voon, 732), FIXED(obj, takl_st1_a, 740),    FIXED(obj, takl_st1_b, 741),
    FIXED(obj, talk_st2_a, 742),     FIXED(obj, stage_draw_manager, 762), FIXED(obj, rep_pause, 765),
    FIXED(obj, ring_poly_test, 766), FIXED(obj, pauser, 768),          FIXED(obj, laser_test, 769),
    FIXED(obj, test_enemy, 770),     FIXED(obj, object567, 771),       FIXED(obj, tamakeshibaria, 772),
    FIXED(obj, tsl_cost_check, 773),  FIXED(obj, laser_henyo_st6, 98),  FIXED(obj, gold_getter, 276),
    FIXED(obj, tamakeshi_break, 275), FIXED(obj, item_de, 323),         FIXED(obj, chain_drawer, 400),
    FIXED(obj, sp_obj_base, 399),     FIXED(obj, boss_gauge, 512),      FIXED(obj, cutin, 513),
    FIXED(obj, boss_ring, 514),       FIXED(obj, boss_break, 516),      FIXED(obj, boss_draw_base, 520),
    FIXED(obj, boss_wait, 524),       FIXED(obj, boss_st6_ql, 688),     FIXED(obj, talk_base, 733),
    FIXED(obj, bullet_breaker, 739),  FIXED(obj, item_white, 316),      FIXED(obj, item_red, 317),
    FIXED(obj, item_gold, 318),       FIXED(obj, item_green, 319),      FIXED(obj, item_korokke, 322),
    FIXED(obj, boss_st6_sp1b, 655),
};

// Each namespace counts from 0 by itself, so the same number can appear under several of them:
// tl_debug, path_soft, se_dummy and font_main are all 0.
const Fixed kOthers[] = {
    FIXED(tl, tl_debug, 0),           FIXED(tl, tl_stage_1, 1),         FIXED(tl, tl_stage_7, 7),
    FIXED(tl, tl_stage_tutorial, 8),  FIXED(path, path_soft, 0),        FIXED(path, path_linear, 2),
    FIXED(path, path_const, 5),       FIXED(spr, s_yubi, 7),            FIXED(spr, s_pause_title, 13),
    FIXED(spr, s_sys_win, 22),        FIXED(spr, s_thumb_clip, 45),     FIXED(spr, s_grad_white, 179),
    FIXED(spr, s_ef_dark, 240),       FIXED(spr, s_servant_red, 115),   FIXED(spr, s_c128_dummy, 168),
    FIXED(spr, s_hantei_4, 244),      FIXED(spr, s_hantei_8, 246),      FIXED(spr, s_hantei_28, 250),
    FIXED(spr, s_hantei_msll, 255),   FIXED(spr, s_qlorb, 455),       FIXED(spr, s_boss6_wait, 451),    FIXED(spr, s_boss_dummy, 469),
    FIXED(snd, se_dummy, 0),          FIXED(snd, se_cursor, 1),         FIXED(snd, se_cancel, 2),
    FIXED(snd, se_ng, 4),             FIXED(snd, se_alarm, 12),         FIXED(snd, se_shot_m, 16),
    FIXED(snd, se_laser, 24),         FIXED(snd, se_appear, 48),        FIXED(snd, se_throw, 53),
    FIXED(snd, se_chainring, 55),     FIXED(snd, bgm_title, 56),        FIXED(snd, bgm_tutorial, 58),
    FIXED(snd, bgm_st_01, 59),        FIXED(snd, bgm_st_05, 67),        FIXED(snd, bgm_st_07, 72),
    FIXED(snd, bgm_staff, 77),        FIXED(agrp, audiogroup_default, 0), FIXED(agrp, bgm, 1),
    FIXED(agrp, se, 2),               FIXED(fnt, font_main, 0),         FIXED(fnt, font_s, 2),
    FIXED(fnt, font_m, 3),            FIXED(fnt, font_l, 4),            FIXED(fnt, font_title, 7),
    FIXED(sh, sh_gmap, 0),            FIXED(sh, sh_gmap_pos_pre_dither, 4), FIXED(sh, sh_blur_512, 5),
    FIXED(sh, sh_unused_6, 6),        FIXED(sh, sh_binary_alpha, 8),
};

TEST(FixedIndices, ObjectsStandWhereTheDescriptionsPutThem)
{
    // EXPECT lets the loop go on after a mismatch, so one run lists each index that has moved, by
    // its full name.
    for (const Fixed& f : kObjects) EXPECT_EQ(f.index, f.wanted) << f.name;
}

TEST(FixedIndices, OtherResourcesStandWhereTheDescriptionsPutThem)
{
    for (const Fixed& f : kOthers) EXPECT_EQ(f.index, f.wanted) << f.name;
}

// Ranges given as a whole: the stage controllers 255 to 261 in stage order,
// the dialogue objects 740 to 753 in their order, the music 56 to 77 in the
// order of the music numbers.
TEST(FixedIndices, RangesRunInTheirGivenOrder)
{
    // The order of this list is what is tested: position k must hold index 255 + k, so stage_1 is
    // 255 and stage_7 is 261.
    const int32_t stages[] = {obj::stage_1, obj::stage_2, obj::stage_3, obj::stage_4,
                              obj::stage_5, obj::stage_6, obj::stage_7};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(stages[k], 255 + k) << "stage_" << k + 1;
    const int32_t talks[] = {obj::takl_st1_a, obj::takl_st1_b, obj::talk_st2_a, obj::talk_st2_b,
                             obj::talk_st3_a, obj::talk_st3_b, obj::talk_st4_a, obj::talk_st4_b,
                             obj::talk_st5_a, obj::talk_st5_b, obj::talk_st6_a};
    // The eleven entries run from 740 for takl_st1_a up to 750 for talk_st6_a.
    for (int k = 0; k < 11; ++k) EXPECT_EQ(talks[k], 740 + k) << k;
    const int32_t music[] = {snd::bgm_title,   snd::bgm_select,  snd::bgm_tutorial, snd::bgm_st_01,
                             snd::bgm_st_01b,  snd::bgm_st_02,   snd::bgm_st_02b,   snd::bgm_st_03,
                             snd::bgm_st_03b,  snd::bgm_st_04,   snd::bgm_st_04b,   snd::bgm_st_05,
                             snd::bgm_st_05b,  snd::bgm_st_06,   snd::bgm_st_06b,   snd::bgm_st_06b2,
                             snd::bgm_st_07,   snd::bgm_st_07b,  snd::bgm_challenge, snd::bgm_over,
                             snd::bgm_ed,      snd::bgm_staff};
    // Music numbers start at 1 while k starts at 0, so number 1 is bgm_title at 56 and number 22
    // is bgm_staff at 56 + 21 = 77. A piece inserted in the middle would shift all the later ones.
    for (int k = 0; k < 22; ++k) EXPECT_EQ(music[k], 56 + k) << "music number " << k + 1;
}

// Collision events are named after the other object's index: the names
// the code table binds must be those of the items where they stand.
std::map<int32_t, std::string> CollisionNames(const char* object)
{
    // The table starts zeroed, and CodeTable_Describe fills it in. It gives both the data file's
    // bytes and the code entries, so the event indices read below belong to the same build as the
    // names.
    CodeTable table{};
    CodeTable_Describe(&table);
    datafile::DecodedFile file;
    EXPECT_TRUE(datafile::ReadDataFile(table.dataFile, table.dataFileSize, &file));
    std::map<int32_t, std::string> names;
    for (const auto& o : file.content.objects) {
        // Empty slots have no name to compare, so they are skipped before the name is read.
        if (!o || o->name != object) continue;
        for (const datafile::ObjectEvent& e : o->events) {
            // Type 4 is the collision events. Their number is the index of the other object, which
            // is why it can serve as the key of the result.
            if (e.type != 4) continue;
            EXPECT_GE(e.codeIndex, 0);
            EXPECT_LT(e.codeIndex, table.codeEntryCount);
            // The two expectations above report a bad index but don't stop the function, so the
            // range is tested again before the array is read. A bad event is left out of the
            // result.
            if (e.codeIndex >= 0 && e.codeIndex < table.codeEntryCount)
                names[e.number] = table.codeEntries[e.codeIndex].name;
        }
    }
    // An object that doesn't exist, or has no collision events, gives an empty map, and the
    // callers' count checks then fail.
    return names;
}

TEST(FixedIndices, ItemPickupsAreBoundUnderTheItemsIndices)
{
    const std::map<int32_t, std::string> player = CollisionNames("player");
    // The list isn't a full range: 320 is not among the items checked.
    for (int32_t item : {316, 317, 318, 319, 321, 322}) {
        // at() throws when the key is missing, so presence is asserted first and the failure names
        // the item.
        ASSERT_TRUE(player.count(item)) << item;
        // The expected name ends in the item's index: 316 must be bound to
        // "tsl_Object_player_Collision_316". If an item moved without its event being renamed, the
        // two would no longer meet.
        EXPECT_EQ(player.at(item), "tsl_Object_player_Collision_" + std::to_string(item));
    }
    const std::map<int32_t, std::string> collector = CollisionNames("gold_getter");
    ASSERT_TRUE(collector.count(obj::item_gold));
    // The number is written out here while the key comes from the header, so this fails if
    // item_gold leaves 318.
    EXPECT_EQ(collector.at(obj::item_gold), "tsl_Object_gold_getter_Collision_318");
    // For the green item only the presence of an event is checked, not the name bound to it.
    EXPECT_EQ(collector.count(obj::item_green), 1u);
}

}  // namespace
