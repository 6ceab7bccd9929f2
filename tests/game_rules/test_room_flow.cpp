// Replays started from their files, room changes through the transition and
// the fade, the tutorial's texts and servants that end themselves.
#include "runner/core/console.h"
#include "tests/game_rules/rules_fixture.h"

namespace {

// Starts replays from files written by the tests and checks what is left ready for the next room:
// globals, a manager holding the file's map, and a fade that knows its target. Starting another
// replay replaces the manager and frees the old map, while a refused file must leave the running
// state untouched. Fades stay until they are destroyed, so the tests clear them before looking for
// a new one. The last test covers small scripts that make a text, make a fade or mark their
// caller.
class RoomFlow : public RulesGame {
protected:
    CInstance* Manager() const
    {
        const auto all = OfObject(obj::replay_manager);
        // Null also when there are several, so a manager that was added instead of replaced fails
        // the caller's check.
        return all.size() == 1 ? all[0] : nullptr;
    }
    bool MapExists(const Val& map) const { return bool(Call("ds_exists", map, 1)); }
    // Left-out arguments are not passed at all, so the script sees the shorter argument count. A
    // demo value may be given only together with a stage, because the arguments go by position.
    Val Play(const char* file, std::optional<double> stage = std::nullopt, std::optional<double> demo = std::nullopt)
    {
        if (demo) return Script_(tsl_Script_replay_play, file, *stage, *demo);
        if (stage) return Script_(tsl_Script_replay_play, file, *stage);
        return Script_(tsl_Script_replay_play, file);
    }
    void ClearFades() const
    {
        for (CInstance* f : OfObject(obj::fade_out)) Call("instance_destroy", f->id);
    }
};

TEST_F(RoomFlow, AReplayStartsFromItsFile)
{
    WriteReplay(self_, "main.rpy", {{"mode", 0}, {"def", 2}, {"chara", 1}, {"stage", 3}, {"challenge_id", 9}});
    SetGlobal(gvar::challenge_id, -1);
    EXPECT_EQ(Play("main.rpy").real(), 0);
    CInstance* manager = Manager();
    ASSERT_NE(manager, nullptr);
    // The manager has to outlive the room change that the fade leads to, as the stage reads its
    // starting values from the map.
    EXPECT_TRUE(manager->persistent);
    EXPECT_EQ(Call("ds_map_find_value", VarOf(manager, var::map), "stage").real(), 3);
    EXPECT_EQ(G(gvar::mode), 0);
    EXPECT_EQ(G(gvar::def), 2);
    EXPECT_EQ(G(gvar::chara), 1);
    EXPECT_EQ(G(gvar::demo), 0);
    EXPECT_EQ(G(gvar::back_room), 0);
    EXPECT_EQ(G(gvar::replay), 1);
    // The file holds 9, but its mode is 0, so the global keeps the -1 set before.
    EXPECT_EQ(G(gvar::challenge_id), -1);
    const auto fades = OfObject(obj::fade_out);
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(VarOf(fades[0], var::frame).real(), 60);
    EXPECT_EQ(VarOf(fades[0], var::next_room).real(), rm::rm_stage_3);

    // A second replay frees the first one's map; a stage argument is used as given.
    const Val first_map = VarOf(manager, var::map);
    ClearFades();
    EXPECT_EQ(Play("main.rpy", 0, 1).real(), 0);
    EXPECT_FALSE(MapExists(first_map));
    ASSERT_NE(Manager(), nullptr);
    EXPECT_EQ(G(gvar::demo), 1);
    // The argument counts from 0, so 0 leads to rm_stage_1, whereas the file's 3 led to
    // rm_stage_3.
    EXPECT_EQ(VarOf(OfObject(obj::fade_out)[0], var::next_room).real(), rm::rm_stage_1);
    ExpectNoError();
}

TEST_F(RoomFlow, ChallengeReplays)
{
    WriteReplay(self_, "chall.rpy", {{"mode", 3}, {"def", 1}, {"chara", 2}, {"stage", 5}, {"challenge_id", 9}});
    EXPECT_EQ(Play("chall.rpy").real(), 0);
    EXPECT_EQ(G(gvar::challenge_id), 9);
    // Mode 3 goes to the challenge room whatever the file's stage says, here 5.
    EXPECT_EQ(VarOf(OfObject(obj::fade_out)[0], var::next_room).real(), rm::rm_stage_challenge);
    // With a stage argument the file's challenge is not read.
    ClearFades();
    EXPECT_EQ(Play("chall.rpy", 0).real(), 0);
    EXPECT_EQ(G(gvar::challenge_id), 0);
    ExpectNoError();
}

TEST_F(RoomFlow, AFileThatCannotBePlayedChangesNothing)
{
    // This file has no stage entry and still starts.
    WriteReplay(self_, "good.rpy", {{"mode", 1}, {"def", 4}, {"chara", 0}});
    ASSERT_EQ(Play("good.rpy").real(), 0);
    CInstance* manager = Manager();
    ASSERT_NE(manager, nullptr);
    const Val map = VarOf(manager, var::map);
    ClearFades();
    SetGlobal(gvar::mode, 1);
    // A successful start sets this to 1, so with 0 here a refused file that got that far would
    // show.
    SetGlobal(gvar::replay, 0);

    WriteSaved("damaged.rpy", "no map in here");
    WriteReplay(self_, "mode7.rpy", {{"mode", 7}, {"def", 0}, {"chara", 0}});
    // Mode 1.5 lies between two valid modes, so a check of the range alone would let it through.
    WriteReplay(self_, "half.rpy", {{"mode", 1.5}, {"def", 0}, {"chara", 0}});
    for (const char* file : {"missing.rpy", "damaged.rpy", "mode7.rpy", "half.rpy"}) {
        TErrStreamConsole capture;
        tagIConsole* const kept = g_MainConsole;
        g_MainConsole = &capture;
        const Val result = Play(file);
        // Restored before the checks, because capture ends with this pass of the loop and the
        // global must not keep pointing to it.
        g_MainConsole = kept;
        const std::string console(capture.Text(), capture.Length());
        EXPECT_EQ(result.real(), -1) << file;
        EXPECT_NE(console.find(file), std::string::npos) << file << ": " << console;
        // One newline means one message, and the check before it makes sure that the message names
        // the file.
        EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << file;
        EXPECT_EQ(Manager(), manager) << file;
        EXPECT_TRUE(MapExists(map)) << file;
        EXPECT_EQ(G(gvar::mode), 1) << file;
        EXPECT_EQ(G(gvar::replay), 0) << file;
        EXPECT_TRUE(OfObject(obj::fade_out).empty()) << file;
    }
    ExpectNoError();
}

TEST_F(RoomFlow, SmallScripts)
{
    EXPECT_EQ(Script_(tsl_Script_time_text_create, 100, 200, 200, "Hold still").real(), 0);
    const auto texts = OfObject(obj::tutorial_text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->x, 100);
    EXPECT_EQ(texts[0]->y, 200);
    EXPECT_EQ(VarOf(texts[0], var::wait).real(), 200);
    EXPECT_STREQ(VarOf(texts[0], var::text).text(), "Hold still");

    EXPECT_EQ(Script_(tsl_Script_room_fadeouter, rm::rm_title).real(), 0);
    const auto fades = OfObject(obj::fade_out);
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(VarOf(fades[0], var::next_room).real(), rm::rm_title);

    EXPECT_EQ(Script_(tsl_Script_servant_delete).real(), 0);
    // The script only marks its caller; the instance still exists afterwards and can be read.
    EXPECT_EQ(VarOf(self_, var::del_flag).real(), 1);
    ExpectNoError();
}

}  // namespace
