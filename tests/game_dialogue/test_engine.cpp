// Playing a conversation: when the accept key advances a line, lines timed
// out, the balloon opening and where it stands, and the timed pause.
#include <algorithm>

#include "tests/game_dialogue/dialogue_fixture.h"

namespace {

const char* kTwoLines =
    "[chara0_0]\ntag=<talker_p>\nmessage=The lanterns along the canal went out one by one, and nobody lit them again\n"
    "[chara0_1]\ntag=<talker_e>\nmessage=second\n[chara0_2]\ntag=<end>\n";

class Engine : public DialogueRoom {};

// The step of the press is counted from the line's start: for 15, fourteen quiet frames pass and Z
// is down in the fifteenth, which moves talk_count from 1 to 2. A press in step 14 is dropped and
// leaves it at 1.
TEST_F(Engine, AcceptAdvancesFromTheFifteenthStep)
{
    WriteScript("t_two", kTwoLines);
    const struct {
        int press_in;  // the step after the line began in which Z goes down
        double line;   // talk_count after it
    } cases[] = {{1, 1}, {14, 1}, {15, 2}, {20, 2}};
    for (const auto& c : cases) {
        CInstance* talk = Talk("t_two");
        Frames(c.press_in - 1);
        PressFrame();
        EXPECT_EQ(Line(talk), c.line) << c.press_in;
        // Ends this case's conversation before the next one is made, so that two never take the
        // same key press.
        Set(talk, var::end_flag, 1);
        Frames(2);
    }
    ExpectNoError();
}

TEST_F(Engine, WithoutTheButtonLinesAdvanceByTime)
{
    WriteScript("t_two", kTwoLines);
    CInstance* talk = Talk("t_two", [](CInstance* t) {
        Set(t, var::button_flag, 0);
        Set(t, var::auto_frame, 200);
    });
    // Z goes down and up in each of these frames, so an accept that still worked would have
    // advanced the line long before step 200.
    for (int k = 0; k < 199; ++k) PressFrame();
    EXPECT_EQ(Line(talk), 1);
    GameCalls().clear();
    Frames(1);
    EXPECT_EQ(Line(talk), 2);
    EXPECT_EQ(Sounds(snd::se_player_shot), 1);
    // The second line gets its own full 200 steps; its last step reaches the end line, which
    // destroys the conversation.
    Frames(199);
    EXPECT_TRUE(Alive(talk));
    Frames(1);
    EXPECT_FALSE(Alive(talk));
    ExpectNoError();
}

TEST_F(Engine, TheBalloonOpensByFortyEightAStepUpToItsWidest)
{
    WriteScript("t_two", kTwoLines);
    CInstance* talk = Talk("t_two");
    // Entry k is the width after k steps, the first being read before any step. Six steps give 6 x
    // 48 = 288; the seventh would give 336 but stops at 320, and the repeated entry shows that it
    // stays there.
    const double widths[] = {0, 48, 96, 144, 192, 240, 288, 320, 320};
    for (double w : widths) {
        EXPECT_EQ(Number(talk, var::talk_width), w);
        Frames(1);
    }
    ExpectNoError();
}

// The inner area of the balloon: a place on the left grows right from its
// anchor, one on the right grows left to it.
TEST_F(Engine, TheBalloonStandsAtItsPlace)
{
    WriteScript("t_two", kTwoLines);
    // All cases use a width of 200. Place 1 keeps its left edge at 360 and ends at 560, while
    // place 5 keeps its right edge at 670 and starts at 670 - 200 = 470.
    const struct {
        int place;
        double left, right, top;
    } cases[] = {{1, 360, 560, 320}, {0, 400, 600, 320}, {4, 290, 490, 240}, {5, 470, 670, 240}};
    CInstance* talk = Talk("t_two");
    for (const auto& c : cases) {
        Set(talk, var::text_id, c.place);
        // No frame runs between this and the draw, so the opening animation cannot change the
        // width.
        Set(talk, var::talk_width, 200);
        GameCalls().clear();
        Draw(talk);
        int inner = 0;
        for (const CallLine& d : CallsNamed("draw_sprite_stretched")) {
            // Only frame 4 of the balloon sprite is the inner area. The arguments after the frame
            // are x, y, width and height, so the right edge is args[2] + args[4].
            if (d.args[0] != spr::s_baloon || d.args[1] != 4) continue;
            ++inner;
            EXPECT_EQ(d.args[2], c.left) << c.place;
            EXPECT_EQ(d.args[2] + d.args[4], c.right) << c.place;
            EXPECT_EQ(d.args[3], c.top) << c.place;
        }
        // Without this count the checks in the loop would pass even if no inner area were drawn.
        EXPECT_EQ(inner, 1) << c.place;
    }
    ExpectNoError();
}

TEST_F(Engine, AnEmptyMessageDrawsNothing)
{
    WriteScript("t_empty", "[chara0_0]\nmessage=\n[chara0_1]\ntag=<end>\n");
    CInstance* talk = Talk("t_empty");
    Frames(5);
    GameCalls().clear();
    Draw(talk);
    EXPECT_TRUE(CallsNamed("draw_sprite_stretched").empty());
    EXPECT_TRUE(CallsNamed("draw_sprite").empty());
    ExpectNoError();
}

TEST_F(Engine, ATimedPauseClosesTheWindowThenTheNextLineBegins)
{
    WriteScript("t_wait", "[chara0_0]\ntag=<wait200>\nmessage=\n[chara0_1]\nmessage=after\n[chara0_2]\ntag=<end>\n");
    CInstance* talk = Talk("t_wait");
    GameCalls().clear();
    // The pause ignores the accept key: 199 presses neither advance the line nor play the sound,
    // and step 200 does both.
    for (int k = 0; k < 199; ++k) PressFrame();
    EXPECT_EQ(Line(talk), 1);
    EXPECT_EQ(Sounds(snd::se_player_shot), 0);
    // The paused line has an empty message, which draws nothing anyway. Giving it text shows that
    // the pause itself keeps the window closed.
    Set(talk, var::text, "shown?");
    GameCalls().clear();
    Draw(talk);
    EXPECT_TRUE(CallsNamed("draw_sprite_stretched").empty());
    Frames(1);
    EXPECT_EQ(Line(talk), 2);
    EXPECT_EQ(Text(talk, var::text), "after");
    EXPECT_EQ(Sounds(snd::se_player_shot), 1);
    ExpectNoError();
}

TEST_F(Engine, AFirstLineWithTheEndEndsInTheFirstStep)
{
    WriteScript("t_end", "[chara0_0]\ntag=<end><name_0>\nmessage=never\n[name_0]\nname=Someone\n");
    CInstance* talk = Talk("t_end");
    EXPECT_TRUE(Alive(talk));
    Frames(1);
    EXPECT_FALSE(Alive(talk));
    EXPECT_TRUE(All(obj::talk_name).empty());
    ExpectNoError();
}

TEST_F(Engine, TheBreakerOnAnEmptyFieldOnlyGoes)
{
    const size_t before = Instances().size();
    CInstance* breaker = Make(obj::bullet_breaker, 0, 0);
    // The breaker is already gone when Make returns, so its work is done during creation and needs
    // no frame.
    EXPECT_FALSE(Alive(breaker));
    Frames(1);
    EXPECT_EQ(Instances().size(), before);
    ExpectNoError();
}

// Emitters, spawners and untouchable servants vanish without their death;
// every other enemy dies with its items switched off.
TEST_F(Engine, TheBreakerClearsTheField)
{
    CInstance* emitter = Make(obj::tamade_base, 100, 100);
    CInstance* spawner = Make(obj::enemy_de_base, 100, 100);
    CInstance* servant = Make(obj::servant_nohit_base, 100, 100);
    CInstance* enemy = Make(obj::enemy_base, 200, 200);
    // Asks for items, so that the count of zero below says something about the breaker.
    Set(enemy, var::item_make_flag, 1);
    GameCalls().clear();
    Make(obj::bullet_breaker, 0, 0);
    EXPECT_FALSE(Alive(emitter));
    EXPECT_FALSE(Alive(spawner));
    EXPECT_FALSE(Alive(servant));
    EXPECT_FALSE(Alive(enemy));
    int dropped = 0;
    // The third argument of instance_create is the object; the size is tested first so that a
    // shorter call is not read past its end.
    for (const CallLine& c : CallsNamed("instance_create")) dropped += c.args.size() > 2 && c.args[2] == obj::item_de;
    EXPECT_EQ(dropped, 0);
    ExpectNoError();
}

// Every bullet is cancelled, a kind of its own and one that spares itself
// from other cancels too: each bursts where it flew, a hidden one goes
// without a burst.
TEST_F(Engine, TheBreakerCancelsEveryBullet)
{
    // Each bullet has its own x, so a burst's x tells which bullet it came from.
    const struct {
        int32_t object;
        double x, no_delete, mf_mode;
        bool bursts;
    } bullets[] = {{obj::tama_base, 100, 0, 0, true},
                   {obj::tama_tiger_snake_mid, 150, 0, 0, true},
                   {obj::tama_base, 200, 1, 0, true},
                   {obj::tama_base, 250, 0, 4, false}};
    std::vector<CInstance*> made;
    for (const auto& b : bullets) {
        CInstance* bullet = Make(b.object, b.x, 300);
        ASSERT_NE(bullet, nullptr);
        Set(bullet, var::no_delete_flag, b.no_delete);
        Set(bullet, var::mf_mode, b.mf_mode);
        Set(bullet, var::color_id, 0);  // as the shot that fires it sets it
        made.push_back(bullet);
    }
    // Makes sure all four bullets exist beforehand, since one that had already vanished would look
    // cancelled.
    ASSERT_EQ(All(obj::tama_base).size() + All(obj::tama_tiger_snake_mid).size(), 4u);
    GameCalls().clear();
    Make(obj::bullet_breaker, 0, 0);
    for (size_t k = 0; k < made.size(); ++k) EXPECT_FALSE(Alive(made[k])) << k;
    std::vector<double> bursts;
    for (const CallLine& c : CallsNamed("instance_create")) {
        if (c.args.size() < 3 || c.args[2] != obj::ef_bullet_break2) continue;
        EXPECT_EQ(c.args[1], 300);
        bursts.push_back(c.args[0]);
    }
    // The order in which bullets are cancelled does not matter here, only the places; 250, the
    // hidden bullet, must be absent.
    std::sort(bursts.begin(), bursts.end());
    EXPECT_EQ(bursts, (std::vector<double>{100, 150, 200}));
    ExpectNoError();
}

}  // namespace
