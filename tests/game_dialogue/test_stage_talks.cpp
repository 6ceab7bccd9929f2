// The stages' conversations with the scripts the game ships: the boss's
// entrance, its gauge and first phase at the end; the tally after a boss;
// the extra stage's rush by character and its changing scenery.
#include <fstream>

#include "runner/object/game_object.h"

#include "tests/game_dialogue/dialogue_fixture.h"

namespace {

// A fixture whose tests start with five shipped scripts copied under their own names and gvar::def
// at 1. A test may still overwrite a script or that global before it makes its conversation.
class StageTalk : public DialogueRoom {
protected:
    void SetUp() override
    {
        DialogueRoom::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // asked about here before scripts are written into a room that isn't ready.
        if (HasFatalFailure()) return;
        for (const char* name : {"talk_01a", "talk_01b", "talk_04a", "talk_07a", "talk_07b"}) {
            std::ifstream file(std::string(SHMUP_SOURCE_DIR) + "/game/assets/language/jpn/" + name, std::ios::binary);
            std::ostringstream text;
            text << file.rdbuf();
            // A file that could not be opened also gives empty text, so a missing script stops the
            // test here under its name rather than later as a conversation without lines.
            ASSERT_FALSE(text.str().empty()) << name;
            WriteScript(name, text.str());
        }
        SetGlobal(gvar::def, 1);
    }
    // Made with the inherited create and its own, the lines then quickened.
    CInstance* Member(int32_t object, double every)
    {
        // The call log is emptied before the creation, so Created afterwards counts what the new
        // conversation itself makes from its create event on.
        GameCalls().clear();
        CInstance* talk = Make(object, 0, 0);
        // The interval is set after Make so that it replaces the value left by the create event. A
        // conversation that is null or already gone is handed back untouched, for the caller to
        // check.
        if (talk && Alive(talk)) Set(talk, var::auto_frame, every);
        return talk;
    }
    // Steps until the conversation is gone; -1 when it stays.
    static int PlayOut(CInstance* talk, int limit = 5000)
    {
        // The check follows the step, so the result counts the step in which the conversation
        // went: gone during the first step gives 1.
        for (int n = 1; n <= limit; ++n) {
            Frames(1);
            if (!Alive(talk)) return n;
        }
        return -1;
    }
    // Flattens the gauge to one row per pattern, each bar giving its type and then its length
    // rate. A pattern with two bars, type 2 at rate 1 and type 1 at rate 4, reads {2, 1, 1, 4}.
    static std::vector<std::vector<double>> Rows(CInstance* gauge)
    {
        std::vector<std::vector<double>> rows;
        const int patterns = int(Number(gauge, var::pattern_num));
        for (int p = 0; p < patterns; ++p) {
            std::vector<double> row;
            for (int i = 0; i < int(At(gauge, var::gauge_num, p)); ++i) {
                row.push_back(Cell(gauge, var::gauge_type, p, i));
                row.push_back(Cell(gauge, var::gauge_length_rate, p, i));
            }
            rows.push_back(row);
        }
        return rows;
    }
    // Counts the logged creations of one object since the log was last cleared. The third argument
    // is the object; shorter calls are passed over before it is read.
    static int Created(int32_t object)
    {
        int n = 0;
        for (const CallLine& c : CallsNamed("instance_create")) n += c.args.size() > 2 && c.args[2] == object;
        return n;
    }
};

TEST_F(StageTalk, BeforeTheFirstBossItsEntranceGlidesInAndBecomesItsFirstPhase)
{
    CInstance* talk = Member(obj::takl_st1_a, 100);
    ASSERT_TRUE(Alive(talk));
    EXPECT_EQ(Created(obj::bullet_breaker), 1);
    EXPECT_EQ(Number(talk, var::change_bgm), snd::bgm_st_01b);
    std::vector<CInstance*> entrances;
    for (int n = 0; n < 200 && entrances.empty(); ++n) {
        // Cleared before every step, so when the loop ends the log holds the calls of just the
        // step that made the entrance, and its starting place can be read from them.
        GameCalls().clear();
        Frames(1);
        entrances = All(obj::boss_st1_appear);
    }
    ASSERT_EQ(entrances.size(), 1u);  // the opponent's line: "<appear>"
    const auto made = CallsNamed("instance_create");
    bool at_start = false;
    // One match is enough, since the same step may create other instances as well.
    for (const CallLine& c : made) at_start = at_start || (c.args[2] == obj::boss_st1_appear && c.args[0] == 380 && c.args[1] == -16);
    EXPECT_TRUE(at_start);
    CInstance* entrance = entrances[0];
    // The id is kept because the entrance is expected to turn into the first phase in place: the
    // same id must later be found with another object_index.
    const int32_t id = entrance->id;
    Frames(89);  // moved in its creation frame too
    EXPECT_NEAR(entrance->x, 240, 1e-3);
    EXPECT_NEAR(entrance->y, 160, 1e-3);
    entrance->x = 250;  // the end puts it exactly in place
    EXPECT_GT(PlayOut(talk), 0);
    CInstance* phase = Instance_Find(id);
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(phase->object_index, obj::boss_st1_n1);
    EXPECT_EQ(phase->x, 240);
    EXPECT_EQ(phase->y, 160);
    const auto gauges = All(obj::boss_gauge);
    ASSERT_EQ(gauges.size(), 1u);
    EXPECT_EQ(Rows(gauges[0]), (std::vector<std::vector<double>>{{2, 1, 1, 4}, {2, 1, 1, 4}}));
    EXPECT_EQ(Text(gauges[0], var::boss_name), "Tansy of the Reed Bank");
    EXPECT_TRUE(All(obj::talk_name).empty());
    ExpectNoError();
}

TEST_F(StageTalk, AfterABossOneTallyBegins)
{
    SetGlobal(gvar::stage, 0);  // the tally reads the stage it closes
    CInstance* talk = Member(obj::takl_st1_b, 20);
    EXPECT_EQ(Created(obj::bullet_breaker), 0);
    // Drops the creations already logged, so the single tally counted below must come from playing
    // the conversation out.
    GameCalls().clear();
    const int steps = PlayOut(talk, 500);
    ExpectNoError();
    EXPECT_GT(steps, 0);
    EXPECT_EQ(Created(obj::stage_clear), 1);
    EXPECT_TRUE(All(obj::boss_gauge).empty());
    ExpectNoError();
}

TEST_F(StageTalk, TheFourthBossHasFourBarsOnlyOnTheHardest)
{
    // The rows expected for each value of gvar::def. At 3 there is one more pattern in front, a
    // lone bar of type 3; the other three are the same as at 2.
    const struct {
        double def;
        std::vector<std::vector<double>> rows;
    } cases[] = {
        {3, {{3, 10}, {2, 10, 1, 10}, {2, 10, 1, 20}, {2, 10, 1, 20}}},
        {2, {{2, 10, 1, 10}, {2, 10, 1, 20}, {2, 10, 1, 20}}},
    };
    for (const auto& c : cases) {
        SetGlobal(gvar::def, c.def);
        CInstance* talk = Member(obj::talk_st4_a, 20);
        ASSERT_GT(PlayOut(talk), 0);
        // The last gauge is the one read, as the gauge of the case before may still be standing.
        const auto gauges = All(obj::boss_gauge);
        ASSERT_FALSE(gauges.empty());
        EXPECT_EQ(Rows(gauges.back()), c.rows) << c.def;
        EXPECT_EQ(Text(gauges.back(), var::boss_name), "Quill Ashbourne");
        EXPECT_EQ(All(obj::boss_st4_n1).size(), 1u);
        // The phase outlives its conversation, so it is destroyed and a step run; otherwise the
        // second case would find two of them where it expects one.
        for (CInstance* i : All(obj::boss_st4_n1)) Call("instance_destroy", double(i->id));
        Frames(1);
    }
    ExpectNoError();
}

TEST_F(StageTalk, TheRushMeetsTheSecondCharactersOldBossByTime)
{
    SetGlobal(gvar::chara, 1);
    GameCalls().clear();
    // Made directly and not through Member, which would overwrite auto_frame: here the
    // conversation's own timing is under test.
    CInstance* talk = Make(obj::talk_st7_a, 0, 0);
    EXPECT_EQ(Number(talk, var::button_flag), 0);
    EXPECT_EQ(Number(talk, var::sprite_e), spr::s_base_e4);
    EXPECT_EQ(Number(talk, var::sprite_p), spr::s_base_p1);
    // The line changes on the 200th step. Pressing through the first 199 shows that the button
    // does not bring it forward, which agrees with button_flag being 0.
    for (int k = 0; k < 199; ++k) PressFrame();
    EXPECT_EQ(Line(talk), 1);  // accept is ignored
    Frames(1);
    EXPECT_EQ(Line(talk), 2);
    EXPECT_EQ(All(obj::boss_st5_appear).size(), 1u);
    EXPECT_GT(PlayOut(talk), 0);
    EXPECT_EQ(All(obj::boss_st7m_sp1b).size(), 1u);
    const auto gauges = All(obj::boss_gauge);
    ASSERT_FALSE(gauges.empty());
    EXPECT_EQ(Text(gauges.back(), var::boss_name), "Oriel Thistledown");
    EXPECT_TRUE(CallsNamed("audio_play_sound").empty() || Sounds(snd::bgm_st_07b) == 0);
    ExpectNoError();
}

TEST_F(StageTalk, BeforeTheLastBossTheSceneryStartsToChange)
{
    CInstance* talk = Member(obj::talk_st7_b, 20);
    ASSERT_GT(PlayOut(talk), 0);
    auto changers = All(obj::st7_bg_changer);
    ASSERT_EQ(changers.size(), 1u);
    CInstance* changer = changers[0];
    // The conversation made this instance, not the test's own Make, so its id is entered by hand
    // before Alive is asked about it.
    Made()[changer] = changer->id;
    EXPECT_EQ(All(obj::boss_st7_n1).size(), 1u);
    Frames(199);  // made in the end's step, it steps from the next frame on
    EXPECT_TRUE(Alive(changer));
    // With the 199 steps before it, this is the changer's 200th and last step.
    Frames(1);
    EXPECT_FALSE(Alive(changer));
    ExpectNoError();
}

TEST_F(StageTalk, AScriptWithoutTheEntranceStillStartsTheBoss)
{
    // Replaces the shipped script written in SetUp, and must come before the conversation is made.
    // No line carries the entrance tag, so there is no entrance to turn into the phase, yet the
    // boss must stand at the same 240, 160.
    WriteScript("talk_01a", "[chara0_0]\ntag=<show_p>\nmessage=hm\n[chara0_1]\ntag=<end>\n");
    CInstance* talk = Member(obj::takl_st1_a, 20);
    ASSERT_GT(PlayOut(talk), 0);
    const auto phases = All(obj::boss_st1_n1);
    ASSERT_EQ(phases.size(), 1u);
    EXPECT_EQ(phases[0]->x, 240);
    EXPECT_EQ(phases[0]->y, 160);
    ExpectNoError();
}

// The rows the dialogue objects stand on: the conversations draw at -2510,
// in front of the name plate (-2505) and the portraits (-2500, -2501 while
// speaking), and none has a sprite but the still board.
TEST_F(StageTalk, TheDialogueObjectsRowsGiveTheirDepthsAndNoSprite)
{
    const struct {
        int32_t object;
        int32_t parent, sprite, depth;
    } rows[] = {
        {obj::talk_base, -1, -1, -2510},        {obj::takl_st1_a, obj::talk_base, -1, -2510},
        {obj::takl_st1_b, obj::talk_base, -1, -2510}, {obj::talk_st2_a, obj::talk_base, -1, -2510},
        {obj::talk_st2_b, obj::talk_base, -1, -2510}, {obj::talk_st3_a, obj::talk_base, -1, -2510},
        {obj::talk_st3_b, obj::talk_base, -1, -2510}, {obj::talk_st4_a, obj::talk_base, -1, -2510},
        {obj::talk_st4_b, obj::talk_base, -1, -2510}, {obj::talk_st5_a, obj::talk_base, -1, -2510},
        {obj::talk_st5_b, obj::talk_base, -1, -2510}, {obj::talk_st6_a, obj::talk_base, -1, -2510},
        {obj::talk_st7_a, obj::talk_base, -1, -2510}, {obj::talk_st7_b, obj::talk_base, -1, -2510},
        {obj::talk_st7_c, obj::talk_base, -1, -2510}, {obj::stand_board, -1, -1, -2500},
        {obj::talk_name, -1, -1, -2505},        {obj::still_board, -1, spr::s_ed_still, -2500},
        {obj::talk_bgm_player, -1, -1, 0},      {obj::bullet_breaker, -1, -1, 0},
        {obj::st7_bg_changer, -1, -1, 0},
    };
    for (const auto& r : rows) {
        const CGameObject* o = Object_Find(r.object);
        ASSERT_NE(o, nullptr) << r.object;
        // Names the object in the failures of this pass; the fallback covers a row whose name is
        // null.
        SCOPED_TRACE(o->name ? o->name : "?");
        EXPECT_EQ(o->parent_index, r.parent);
        EXPECT_EQ(o->sprite_index, r.sprite);
        EXPECT_EQ(o->depth, r.depth);
        EXPECT_TRUE(o->flags & kObjectVisible);
        EXPECT_FALSE(o->flags & kObjectSolid);
        EXPECT_FALSE(o->flags & kObjectPersistent);
    }
    // A member made in the field stands at its row's depth.
    CInstance* talk = Member(obj::takl_st1_b, 400);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->depth, -2510);
    EXPECT_EQ(talk->sprite_index, -1);
    ExpectNoError();
}

}  // namespace
