// The stage start: a live run records its starting values and seed, a
// playback restores them, the drawers and the player are made in order.
#include <cstdio>
#include <string>

#include "tests/game_stage/stage_fixture.h"

namespace {

// Base names without a stage number. The tests append one, so the same entry is looked up as
// "seed1" after stage 1 and "seed2" after stage 2. A key missing from this list is not checked by
// the loops over it.
const char* const kStageKeys[] = {"seed", "score", "pow_gauge", "pow_level", "item_num_normal", "item_num_bonus",
                                  "item_num_ext", "extend_num", "graze", "rank", "rank_count", "item_score",
                                  "rest", "potato"};

class StageStart : public StageRun {
protected:
    // Reads the saver's own map, not the replay map behind Rep. The counts there outlast a run, so
    // the tests compare with a value read beforehand instead of a fixed number.
    double CharaCount(const char* key) const { return Call("ds_map_find_value", VarOf(Saver(), var::map), key).real(); }
    // The process id keeps test processes that run side by side from writing to the same replay
    // file.
    std::string File(const char* name) const { return name + std::to_string(getpid()); }
};

TEST_F(StageStart, ALiveRunRecordsItsFirstStage)
{
    StartRun(0, 1, 0);
    // Read before the room is entered, because entering the first stage is what raises the count.
    const double runs = CharaCount("chara_count01");
    SetGlobal(gvar::now_score, 1234);  // stage_move_setting's snapshot holds the run's start
    Enter(rm::rm_stage_1);
    ASSERT_EQ(Run_CurrentRoomIndex, rm::rm_stage_1);
    CInstance* stage = Controller();
    ASSERT_NE(stage, nullptr);

    EXPECT_EQ(Rep("mode").real(), 0);
    EXPECT_EQ(Rep("def").real(), 1);
    EXPECT_EQ(Rep("chara").real(), 0);
    for (const char* key : kStageKeys) EXPECT_TRUE(RepHas(std::string(key) + "1")) << key;
    EXPECT_EQ(Rep("score1").real(), 0) << "recorded after the snapshot came back";
    EXPECT_EQ(Rep("stage_end").real(), 1);
    EXPECT_FALSE(RepHas("challenge_id"));
    // The recorded seed, the controller's variable and the generator itself have to agree. A
    // playback seeds the generator from the recorded number, so a difference here would give it
    // other random numbers than the live run had.
    EXPECT_EQ(Rep("seed1").real(), Number(stage, var::seed));
    EXPECT_EQ(Call("random_get_seed").real(), Number(stage, var::seed));
    EXPECT_EQ(CharaCount("chara_count01"), runs + 1);

    EXPECT_EQ(G(gvar::firststage_flag), 0);
    EXPECT_EQ(G(gvar::first_stage), rm::rm_stage_1);
    EXPECT_EQ(G(gvar::back_stage), rm::rm_stage_1);
    EXPECT_EQ(Number(stage, var::sky_height), 96);
    EXPECT_EQ(Number(stage, var::mid_end_flag), 0);
    ExpectNoError();
}

TEST_F(StageStart, TheDrawersAndThePlayerFollowTheControllerInOrder)
{
    const struct {
        int chara;
        int32_t player;
    } cases[] = {{0, obj::player_eldy}, {1, obj::player_diana}, {2, obj::player_ange}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chara);
        StartRun(0, 2, c.chara);
        Enter(rm::rm_stage_1);
        CInstance* stage = Controller();
        ASSERT_NE(stage, nullptr);
        const int32_t order[] = {obj::shadow_drawer, obj::item_ef_drawer_s, obj::item_ef_drawer_l, c.player};
        // Instance ids rise in order of creation, so a larger id means a later instance. Starting
        // from the controller's id and moving on after each match turns the four comparisons into
        // one chain: controller, shadows, the two effect drawers, player.
        int32_t last = stage->id;
        for (int32_t object : order) {
            CInstance* made = nullptr;
            // Instances already marked for removal do not count. If several match, the last in the
            // list is taken.
            for (CInstance* i : Instances())
                if (i->object_index == object && !i->marked) made = i;
            ASSERT_NE(made, nullptr) << object;
            EXPECT_GT(made->id, last) << object;
            last = made->id;
        }
        CInstance* player = First(c.player);
        EXPECT_EQ(player->xstart, 240);
        EXPECT_EQ(player->ystart, 432);
        // Going back to the title ends this stage, so the next case finds its own controller and
        // player and not these.
        Enter(rm::rm_title);
    }
}

TEST_F(StageStart, LaterStagesAddTheirKeysBesideTheEarlierOnes)
{
    StartRun(0, 1, 0);
    const double runs = CharaCount("chara_count01");
    Enter(rm::rm_stage_1);
    const Val map = RepMap();
    // Changed between the two rooms, so stage 2's keys cannot pass by repeating what stage 1
    // recorded.
    SetGlobal(gvar::now_score, 777000);
    SetGlobal(gvar::rest, 5);
    Enter(rm::rm_stage_2);
    ASSERT_EQ(Run_CurrentRoomIndex, rm::rm_stage_2);
    EXPECT_EQ(RepMap(), map) << "the same map for the whole run";
    for (const char* key : kStageKeys) {
        EXPECT_TRUE(RepHas(std::string(key) + "1")) << key;
        EXPECT_TRUE(RepHas(std::string(key) + "2")) << key;
    }
    EXPECT_EQ(Rep("score2").real(), 777000);
    EXPECT_EQ(Rep("rest2").real(), 5);
    // The numbered keys pile up, but stage_end is one key that is overwritten: 1 after the first
    // stage, 2 now.
    EXPECT_EQ(Rep("stage_end").real(), 2);
    EXPECT_EQ(CharaCount("chara_count01"), runs + 1) << "counted once per run";
    EXPECT_EQ(G(gvar::back_stage), rm::rm_stage_2);
    EXPECT_EQ(G(gvar::first_stage), rm::rm_stage_1);
    ExpectNoError();
}

TEST_F(StageStart, PracticeAndChallengeRunsAreNotCounted)
{
    const struct {
        int mode;
        int stage;
        int32_t room;
        bool challenge;
    } cases[] = {{2, 0, rm::rm_stage_1, false}, {3, 0, rm::rm_stage_1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        StartRun(c.mode, 1, 0, c.stage);
        // Set in both cases, so the key's absence in mode 2 follows from the mode and not from an
        // unset id.
        SetGlobal(gvar::challenge_id, 4);
        const double runs = CharaCount("chara_count01");
        Enter(c.room);
        EXPECT_EQ(CharaCount("chara_count01"), runs);
        EXPECT_EQ(Rep("mode").real(), c.mode);
        EXPECT_EQ(RepHas("challenge_id"), c.challenge);
        if (c.challenge) EXPECT_EQ(Rep("challenge_id").real(), 4);
        Enter(rm::rm_title);
    }
}

TEST_F(StageStart, ARestartStartsANewRecord)
{
    StartRun(1, 4, 0);
    const double runs = CharaCount("chara_count04");
    Enter(rm::rm_stage_7);
    // A marker in the old map. It would survive if the restart emptied nothing and kept writing to
    // the same map.
    Call("ds_map_set", RepMap(), "left_from_before", 1);
    SetGlobal(gvar::now_score, 99);
    // The restart leads back to the same room, so the room index alone cannot show that it
    // happened. The cleared flag, the lost marker and the score back at 0 do.
    SetGlobal(gvar::quit_flag, 2);
    Frames(2);
    ASSERT_EQ(Run_CurrentRoomIndex, rm::rm_stage_7);
    EXPECT_EQ(G(gvar::quit_flag), 0);
    EXPECT_EQ(G(gvar::firststage_flag), 0) << "the new start took it";
    EXPECT_FALSE(RepHas("left_from_before")) << "a new map";
    EXPECT_EQ(Rep("score7").real(), 0) << "the run state from its snapshot";
    EXPECT_EQ(G(gvar::now_score), 0);
    // The baseline was read before the first entry, so the first start and the restart add one
    // each.
    EXPECT_EQ(CharaCount("chara_count04"), runs + 2);
    EXPECT_EQ(int(OfObject(obj::replay_manager).size()), 1);
    ExpectNoError();
}

TEST_F(StageStart, PlaybackRestoresTheRecordedStage)
{
    const std::string file = File("stage_replay");
    // Holds keys for stage 3 and leaves out graze3, which the check on a missing key relies on.
    WriteReplay(Saver(), file.c_str(),
                {{"mode", Val(0)}, {"def", Val(1)}, {"chara", Val(1)}, {"seed3", Val(12345)},
                 {"score3", Val(1000000)}, {"rest3", Val(4)}, {"potato3", Val(7)}, {"hiscore", Val(5000000)}});
    // Stale values that differ from the recorded 1000000 and 4, so a playback that restored
    // nothing would be noticed.
    SetGlobal(gvar::now_score, 42);
    SetGlobal(gvar::rest, 1);
    // The stage is counted from 0 here: 2 goes with rm_stage_3 and the keys ending in 3. A result
    // of 0 means the playback was accepted, -1 that it was refused.
    ASSERT_EQ(Run(tsl_Script_replay_play, Saver(), file.c_str(), 2).real(), 0);
    Call("instance_destroy", obj::fade_out);
    Enter(rm::rm_stage_3);
    ASSERT_EQ(Run_CurrentRoomIndex, rm::rm_stage_3);
    CInstance* stage = Controller();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(Number(stage, var::seed), 12345);
    EXPECT_EQ(Call("random_get_seed").real(), 12345);
    EXPECT_EQ(G(gvar::now_score), 1000000);
    EXPECT_EQ(G(gvar::rest), 4);
    EXPECT_EQ(G(gvar::potato), 7);
    EXPECT_EQ(G(gvar::graze), 0) << "a missing key reads as 0";
    EXPECT_EQ(G(gvar::hi_score), 5000000);
    EXPECT_EQ(Number(stage, var::rep_count), 0);
    EXPECT_EQ(Number(stage, var::mid_end_flag), 0);
    // Holds if the key is absent or still 12345, and fails if it was rewritten with another seed.
    EXPECT_FALSE(RepHas("seed3") && Rep("seed3").real() != 12345) << "playback writes nothing";
    EXPECT_FALSE(RepHas("stage_end"));
    EXPECT_NE(First(obj::player_diana), nullptr);
    ExpectNoError();
}

// A file holding it is refused before anything changes; a value that is
// not a number all the same (one the map came to hold after the check)
// restores as 0 at the stage start.
TEST_F(StageStart, ARecordedValueThatIsNotANumberRestoresAsZero)
{
    const std::string file = File("stage_damaged");
    WriteReplay(Saver(), file.c_str(),
                {{"mode", Val(0)}, {"def", Val(1)}, {"chara", Val(0)}, {"score3", Val("lots")}, {"rest3", Val(3)}});
    // Emptied so that the search below sees this call's messages alone.
    stdoutText().clear();
    EXPECT_EQ(Run(tsl_Script_replay_play, Saver(), file.c_str(), 2).real(), -1);
    EXPECT_NE(stdoutText().find("(score3 holds a value no run has)"), std::string::npos) << stdoutText();
    EXPECT_TRUE(OfObject(obj::replay_manager).empty());

    WriteReplay(Saver(), file.c_str(), {{"mode", Val(0)}, {"def", Val(1)}, {"chara", Val(0)}, {"rest3", Val(3)}});
    ASSERT_EQ(Run(tsl_Script_replay_play, Saver(), file.c_str(), 2).real(), 0);
    // The file just loaded has no score3, so it passes the check. The text goes into the loaded
    // map afterwards and reaches the stage start unchecked.
    Call("ds_map_set", RepMap(), "score3", "lots");
    Call("instance_destroy", obj::fade_out);
    stdoutText().clear();
    Enter(rm::rm_stage_3);
    ASSERT_EQ(Run_CurrentRoomIndex, rm::rm_stage_3);
    EXPECT_TRUE(Global(gvar::now_score).is_number());
    EXPECT_EQ(G(gvar::now_score), 0);
    EXPECT_EQ(G(gvar::rest), 3);
    const std::string log = stdoutText();
    // The log has to name the damaged key and leave out the good one, so rest3 shows that a valid
    // value is restored without a message.
    EXPECT_NE(log.find("score3"), std::string::npos) << log;
    EXPECT_EQ(log.find("rest3"), std::string::npos) << log;
    ExpectNoError();
}

}  // namespace
