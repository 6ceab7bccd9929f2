// The generated names header as game code sees it: included under the name
// the target chose, its constants typed as the helper header's accessors
// take them, its declarations the very records and bodies of the code table.
#include <cstring>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "names_game/names.h"

// The bodies, defined against the header's declarations.
void tsl_Script_scr_fire(CInstance*, CInstance*, Value*, int, Value**) {}
void tsl_Object_player_Step_0(CInstance*, CInstance*) {}
void tsl_Object_final_Collision_0(CInstance*, CInstance*) {}
void Timeline_tl_wave_0(CInstance*, CInstance*) {}
void Timeline_tl_wave_1(CInstance*, CInstance*) {}
void tsl_Room_rm_first_Create(CInstance*, CInstance*) {}

namespace {

// decltype of a name gives its declared type, const included, so this fails if the constant is a
// plain int or an enumerator. The game also has an object called int32_t (2 in the next
// assertion), so std:: matters inside obj, where the bare name can mean that constant.
static_assert(std::is_same_v<decltype(obj::player), const std::int32_t>);
// final is special in C++ only in certain positions, so it serves as an ordinary name and gets no
// trailing underscore.
static_assert(obj::player == 0 && obj::int32_t == 2 && obj::final == 3);
static_assert(rm::rm_first == 0 && rm::rm_stage_1 == 1);
static_assert(scr::scr_fire == 0 && tl::tl_wave == 1 && path::pth_loop == 0);

static_assert(std::is_same_v<decltype(var::hp), const Var>);
static_assert(std::is_same_v<decltype(gvar::score), const Var>);
// Tests in an unevaluated context that the constants' types fit the accessors' parameters, so no
// Script has to be built.
static_assert(std::is_invocable_v<decltype(&Script::my), const Script&, decltype(var::hp)>);
static_assert(std::is_invocable_v<decltype(&Script::global), const Script&, decltype(gvar::score)>);
static_assert(std::is_invocable_v<decltype(&Script::of), const Script&, decltype(obj::player), decltype(var::hp)>);
// One variable is itself called Var, like the record type, so within namespace var the constant
// hides the type.
static_assert(var::score.slot == 0 && var::hp.slot == 1 && var::Var.slot == 4);
// C++ keywords get a trailing underscore; the code table keeps the name.
static_assert(var::char_.slot == 5 && obj::class_ == 4);
static_assert(spr::s_hit == 0 && spr::s_ship == 7 && bg::bg_sky == 1 && snd::bgm_title == 56);
static_assert(agrp::default_ == 2 && fnt::font_m == 3 && sh::sh_unused_6 == 6);
// A name both global and instance variable: each list's own slot.
static_assert(var::back_room.slot == 3 && gvar::back_room.slot == 2);

static_assert(std::is_same_v<decltype(coderefs::var_room), VariableRef>);
static_assert(std::is_same_v<decltype(coderefs::fn_instance_create), FunctionRef>);
// ScriptBody and EventBody are function types, not pointers, which is why the event list further
// down is an array of EventBody*.
static_assert(std::is_same_v<decltype(tsl_Script_scr_fire), ScriptBody>);
static_assert(std::is_same_v<decltype(tsl_Object_final_Collision_0), EventBody>);

// The table is filled with 0xAB first, so a field that CodeTable_Describe leaves unset holds junk
// instead of a zero that might pass by luck.
CodeTable Describe()
{
    CodeTable table;
    std::memset(&table, 0xAB, sizeof table);
    CodeTable_Describe(&table);
    return table;
}

TEST(NamesHeader, KeywordVariableKeepsItsNameInTheTable)
{
    CodeTable t = Describe();
    EXPECT_STREQ(t.variableRefs[var::char_.slot]->name, "char");
}

TEST(NamesHeader, BuiltinRecordsAreTheTablesOwn)
{
    CodeTable t = Describe();
    // Addresses are compared, so a second record with an equal name would fail. The named
    // variables take slots 0 to 5, which puts the first built-in at index 6.
    EXPECT_EQ(t.variableRefs[6], &coderefs::var_room) << "after the six slots";
    EXPECT_STREQ(coderefs::var_room.name, "room");
    EXPECT_EQ(t.functionRefs[0], &coderefs::fn_instance_create);
    EXPECT_STREQ(coderefs::fn_instance_create.name, "instance_create");
}

TEST(NamesHeader, BodiesAreTheTablesEntriesInOrder)
{
    CodeTable t = Describe();
    // One script and five events make six. A wrong count stops the test here, before the entries
    // are indexed.
    ASSERT_EQ(t.codeEntryCount, 6);
    EXPECT_EQ(CodeEntry_Script(&t.codeEntries[0]), &tsl_Script_scr_fire);
    EventBody* const events[] = {&tsl_Object_player_Step_0, &tsl_Object_final_Collision_0, &Timeline_tl_wave_0,
                                 &Timeline_tl_wave_1, &tsl_Room_rm_first_Create};
    // Entry 0 is the script, so events[i] is matched with entry i + 1: the player step with entry
    // 1, the room's creation body with entry 5.
    for (size_t i = 0; i < std::size(events); ++i)
        EXPECT_EQ(t.codeEntries[i + 1].function, events[i]) << t.codeEntries[i + 1].name;
}

TEST(NamesHeader, SlotsNameTheTablesVariableRecords)
{
    CodeTable t = Describe();
    EXPECT_STREQ(t.variableRefs[var::hp.slot]->name, "hp");
    EXPECT_STREQ(t.variableRefs[var::Var.slot]->name, "Var");
    // Slots 3 and 2 lead to two records that carry the same name.
    EXPECT_STREQ(t.variableRefs[var::back_room.slot]->name, "back_room");
    EXPECT_STREQ(t.variableRefs[gvar::back_room.slot]->name, "back_room");
}

}  // namespace
