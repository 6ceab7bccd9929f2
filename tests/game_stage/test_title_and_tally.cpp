// The stage title card's opening, hold and fade; and the stage clear tally's
// bonus, replay keys and hand-over.
#include <string>
#include <vector>

#include "runner/object/events.h"
#include "tests/game_stage/stage_fixture.h"

namespace {

// One intercepted call with its arguments as numbers, in the order they were passed.
struct Drawn {
    std::string name;
    std::vector<double> args;
};

std::vector<Drawn>& DrawCalls()
{
    // The hook lambda captures nothing, so it cannot reach the fixture. It and Draw share this
    // list instead, which is created on first use.
    static std::vector<Drawn> calls;
    return calls;
}

class TitleAndTally : public StageRun {
protected:
    void SetUp() override
    {
        StageRun::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so this one has to
        // stop by itself before it installs the hook.
        if (HasFatalFailure()) return;
        Game_CallHook = [](const char* name, int32_t argc, Value** args) {
            Drawn d{name, {}};
            for (int k = 0; k < argc; ++k) d.args.push_back(Value_ToReal(args[k]));
            DrawCalls().push_back(d);
        };
    }
    void TearDown() override
    {
        // Removed before the base class cleans up, so calls made during the teardown are no longer
        // recorded.
        Game_CallHook = nullptr;
        StageRun::TearDown();
    }
    // Enters a stage room of a live run without its player.
    void InStage(int mode, int def, int32_t room)
    {
        StartRun(mode, def, 0);
        Enter(room);
        Call("instance_destroy", obj::player);
    }
    CInstance* Make(int32_t object) const
    {
        // The call returns an id, so the instance is looked up in the list. The result is null if
        // no instance has that id, and callers assert on it before use.
        const int32_t id = Call("instance_create", 0, 0, object).i32();
        for (CInstance* i : Instances())
            if (i->id == id) return i;
        return nullptr;
    }
    // Takes an id and not a pointer, because the instance may be gone by the time of the question.
    // One marked for removal counts as gone even while it is still listed.
    bool Alive(int32_t id) const
    {
        for (CInstance* i : Instances())
            if (i->id == id && !i->marked) return true;
        return false;
    }
    // The arguments of the named draws of one Draw event.
    static std::vector<std::vector<double>> Draw(CInstance* i, const std::string& name)
    {
        // Emptied first, so the result holds this event's calls alone. The event is performed
        // directly, without running a frame, and the calls keep their order: element 0 is the
        // first one drawn.
        DrawCalls().clear();
        PerformInstanceEvent(i, i, kEventDraw, 0);
        std::vector<std::vector<double>> out;
        for (const Drawn& d : DrawCalls())
            if (d.name == name) out.push_back(d.args);
        return out;
    }
    std::vector<CInstance*> MenuPausers() const
    {
        std::vector<CInstance*> out;
        for (CInstance* i : OfObject(obj::pauser))
            if (VarOf(i, var::menu_flag).real() == 1) out.push_back(i);
        return out;
    }
};

TEST_F(TitleAndTally, OpensHoldsAndFadesApart)
{
    InStage(1, 4, rm::rm_stage_7);
    CInstance* card = Make(obj::stage_title);
    ASSERT_NE(card, nullptr);
    const int32_t id = card->id;
    EXPECT_EQ(card->image_index, 6) << "stage 7's frame";
    Frames(14);
    EXPECT_EQ(Number(card, var::size), 0);
    Frame();
    EXPECT_NEAR(Number(card, var::size), 0.05, 1e-9) << "the name strip opens from step 15";
    Frames(5);
    EXPECT_NEAR(Number(card, var::size_num), 1, 1e-9) << "full height at step 20";
    // Step 34. From step 15 on the strip gains 0.05 a step, so the twentieth gain, 20 * 0.05 = 1,
    // falls here. The 30 frames after it show that neither size grows past 1.
    Frames(14);
    EXPECT_NEAR(Number(card, var::size), 1, 1e-9);
    Frames(30);
    EXPECT_EQ(Number(card, var::size_num), 1);
    EXPECT_EQ(Number(card, var::size), 1);

    auto strips = Draw(card, "draw_sprite_ext");
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0][0], spr::s_stage_title_num);
    EXPECT_EQ(strips[0][1], 6);
    EXPECT_EQ(strips[0][2], 64);
    EXPECT_EQ(strips[0][3], 180);
    EXPECT_EQ(strips[1][0], spr::s_stage_title);
    EXPECT_EQ(strips[1][2], 416);
    EXPECT_EQ(strips[1][3], 206);
    auto band = Draw(card, "draw_rectangle");
    ASSERT_EQ(band.size(), 1u);
    // Arguments 1 and 3 are the upper and lower edge: the band is 64 pixels high around y 196,
    // from 164 to 228.
    EXPECT_EQ(band[0][1], 196 - 32);
    EXPECT_EQ(band[0][3], 196 + 32);

    // 14 + 1 + 5 + 14 + 30 = 64 steps have run, so this stops at step 199, the last one at full
    // opacity.
    Frames(199 - 64);
    EXPECT_EQ(card->image_alpha, 1) << "held until alarm 0";
    Frame();
    EXPECT_NEAR(card->image_alpha, 0.975, 1e-6) << "fading from step 200";
    // Step 238, with 39 fading steps done and 39 * 0.025 = 0.975 of the opacity gone. The fortieth
    // takes the rest, so this is the last step on which the card can be drawn.
    Frames(38);
    ASSERT_TRUE(Alive(id));
    strips = Draw(card, "draw_sprite_ext");
    ASSERT_EQ(strips.size(), 2u);
    // The way is 60 pixels in 40 steps, or 1.5 a step. After 39 steps that gives 64 + 58.5 = 122.5
    // and 416 - 58.5 = 357.5, of which the whole pixels are expected.
    EXPECT_EQ(strips[0][2], 122) << "sliding right towards 124";
    EXPECT_EQ(strips[1][2], 357) << "sliding left towards 356";
    Frame();
    EXPECT_FALSE(Alive(id)) << "gone at the 40th fading step";
    ExpectNoError();
}

TEST_F(TitleAndTally, TheTallyAddsItsBonusOnceAndMovesOn)
{
    const struct {
        int stage;
        int32_t room, next;
        int def;
        bool with_input;
    } cases[] = {{1, rm::rm_stage_1, rm::rm_stage_2, 0, true}, {3, rm::rm_stage_3, rm::rm_stage_4, 2, false},
                 {5, rm::rm_stage_5, rm::rm_stage_6, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        InStage(0, c.def, c.room);
        SetGlobal(gvar::now_score, 5000);
        if (c.with_input) {
            CInstance* input = Make(obj::input);
            ASSERT_NE(input, nullptr);
            Inst(input).my(var::rep_string) = "udlr";
        }
        ASSERT_NE(Make(obj::stage_clear), nullptr);
        EXPECT_TRUE(Call("ds_map_exists", VarOf(Saver(), var::map), ("prac_open0" + std::to_string(c.def)).c_str())
                        .real());
        // The frames add up to the whole tally: 88 + 1 reach step 89, where the bonus falls due,
        // and 190 + 1 more reach step 280, where the room changes.
        Frames(88);
        EXPECT_EQ(G(gvar::now_score), 5000);
        Frame();
        // For the first case (0 + 1) * (1 + 1) gives 2000000, for the second 3 * 4 gives 12000000,
        // for the third 4 * 6 gives 24000000.
        const double bonus = (c.def + 1) * (c.stage + 1) * 1000000.0;
        EXPECT_EQ(G(gvar::now_score), 5000 + bonus) << "count 60";
        Frames(190);
        EXPECT_EQ(Run_CurrentRoomIndex, c.room);
        EXPECT_EQ(G(gvar::now_score), 5000 + bonus) << "once";
        Frame();
        EXPECT_EQ(Run_CurrentRoomIndex, c.next) << "280 steps after creation";
        EXPECT_EQ(Rep("hiscore" + std::to_string(c.stage)).real(), 5000 + bonus);
        if (c.with_input) {
            // The record as the input held it: what it started with, then a
            // three-byte character for every frame it recorded since.
            const std::string record = Rep("input" + std::to_string(c.stage)).text();
            ASSERT_EQ(record.substr(0, 4), "udlr");
            const std::string frames = record.substr(4);
            EXPECT_FALSE(frames.empty());
            EXPECT_EQ(frames.size() % 3, 0u);
            // 0xE0 is the lead byte of a three-byte UTF-8 character. The cast is needed because a
            // plain char may be signed and would then compare as a negative number.
            for (size_t k = 0; k < frames.size(); k += 3) EXPECT_EQ(uint8_t(frames[k]), 0xE0) << k;
        }
        else EXPECT_FALSE(RepHas("input" + std::to_string(c.stage)));
        Enter(rm::rm_title);
    }
    ExpectNoError();
}

TEST_F(TitleAndTally, TheTallyShowsItsBonusCentredAndNeverLeavesGrey)
{
    InStage(0, 1, rm::rm_stage_2);
    CInstance* tally = Make(obj::stage_clear);
    ASSERT_NE(tally, nullptr);
    EXPECT_TRUE(Draw(tally, "draw_text").empty());
    Frames(89);
    auto lines = Draw(tally, "draw_text");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0][1], 140);
    EXPECT_EQ(lines[1][1], 200);
    EXPECT_EQ(Number(tally, var::colbase), 3);
    // 89 + 180 = 269 steps, which ends before the hand-over at step 280, so the tally's variables
    // can still be read.
    for (int k = 0; k < 180; ++k) {
        Frame();
        const double grey = Number(tally, var::colbase);
        ASSERT_GE(grey, 0);
        ASSERT_LE(grey, 255);
        // The same grey in all three colour bytes: 3 gives 3 + 768 + 196608 = 197379.
        ASSERT_EQ(Number(tally, var::col), grey + grey * 256 + grey * 65536);
    }
    ExpectNoError();
}

TEST_F(TitleAndTally, TheTallyEndsTheRunByModeAndReplay)
{
    const struct {
        const char* what;
        int mode, stage, replay;
        int32_t room;
        int menu;  // the pause_type of the menu opened, 0 none
        int steps;
    } cases[] = {
        {"main, last stage", 0, 6, 0, rm::rm_stage_6, 0, 400},
        {"main, last stage, replay", 0, 6, 1, rm::rm_stage_6, 3, 400},
        {"extra", 1, 7, 0, rm::rm_stage_7, 0, 600},
        {"extra, replay", 1, 7, 1, rm::rm_stage_7, 3, 280},
        {"practice", 2, 3, 0, rm::rm_stage_3, 4, 280},
        {"practice, replay", 2, 2, 1, rm::rm_stage_2, 3, 280},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InStage(c.mode, 1, c.room);
        // Set after InStage, so the room is entered as a live run and the flag counts for the
        // tally alone.
        SetGlobal(gvar::replay, c.replay);
        const std::string practice = "prac_open0" + std::to_string(int(G(gvar::def)));
        // An earlier case may have left the key in the saver's map. With it deleted, finding it
        // again proves that this tally wrote it, which a live run does and a replay does not.
        Call("ds_map_delete", VarOf(Saver(), var::map), practice.c_str());
        SetGlobal(gvar::pause_type, 0);
        ASSERT_NE(Make(obj::stage_clear), nullptr);
        EXPECT_EQ(bool(Call("ds_map_exists", VarOf(Saver(), var::map), practice.c_str()).real()), c.replay == 0);
        // Stopping one frame short pins the menu to its exact step: none yet at step 279, open at
        // step 280 for the shorter cases.
        Frames(c.steps - 1);
        EXPECT_TRUE(MenuPausers().empty());
        Frame();
        EXPECT_EQ(MenuPausers().size(), c.menu ? 1u : 0u);
        if (c.menu) EXPECT_EQ(G(gvar::pause_type), c.menu);
        if (c.mode == 0 && c.replay == 0)
            EXPECT_TRUE(Run_CurrentRoomIndex == rm::rm_ed || Run_CurrentRoomIndex == rm::rm_ed_bad)
                << Run_CurrentRoomIndex;
        else
            EXPECT_EQ(Run_CurrentRoomIndex, c.room);
        Enter(rm::rm_title);
        // Put back by hand, or the next case would start its run with the replay flag still set.
        SetGlobal(gvar::replay, 0);
    }
    ExpectNoError();
}

}  // namespace
