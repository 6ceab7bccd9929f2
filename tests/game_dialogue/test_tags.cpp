// The tags of a line: portraits shown and made to speak, the balloon's
// place, the name plate, the music, and the companions' own animation.
#include "tests/game_dialogue/dialogue_fixture.h"

namespace {

// Tests that write small scripts of their own, start them through Talk and then look at the
// portraits, plates, players and boards which the tags leave behind.
class Tags : public DialogueRoom {
protected:
    // Finds a portrait by its stand_id: slot 0 is the one the tests call p, slot 1 is e. Null when
    // that slot has no portrait, so callers check before reading it.
    static CInstance* Board(int slot)
    {
        for (CInstance* b : All(obj::stand_board))
            if (Number(b, var::stand_id) == slot) return b;
        return nullptr;
    }
    // Gives the conversation the base and face sprites for both sides. It is run from the callback
    // handed to Talk, so that the show tags find them set.
    CInstance* Sprites(CInstance* t)
    {
        Set(t, var::sprite_p, spr::s_base_p0);
        Set(t, var::face_p, spr::s_face_p0);
        Set(t, var::sprite_e, spr::s_base_e0);
        Set(t, var::face_e, spr::s_face_e0);
        return t;
    }
};

TEST_F(Tags, ShowAndTalkerSetDepthsAndPlace)
{
    // The second case has the speaker named before it is shown and must end like the first. In the
    // fourth, align_l moves the balloon from place 1 to 0 without changing who speaks; in the
    // fifth neither portrait is the speaker.
    const struct {
        const char* tags;
        double depth_p, depth_e, active_p, active_e, place;
    } cases[] = {
        {"<show_p><show_e><talker_p>", -2501, -2500, 1, 0, 0},
        {"<talker_p><show_e><show_p>", -2501, -2500, 1, 0, 0},
        {"<show_p><show_e><talker_e>", -2500, -2501, 0, 1, 1},
        {"<show_p><show_e><talker_e><align_l>", -2500, -2501, 0, 1, 0},
        {"<show_p><show_e><talker_r>", -2500, -2500, 0, 0, 5},
    };
    int k = 0;
    for (const auto& c : cases) {
        // Each case gets a script name of its own, t_show0 to t_show4.
        const std::string name = "t_show" + std::to_string(k++);
        WriteScript(name, std::string("[chara0_0]\ntag=") + c.tags + "\nmessage=hello\n[chara0_1]\ntag=<end>\n");
        CInstance* talk = Talk(name, [this](CInstance* t) { Sprites(t); });
        ASSERT_EQ(All(obj::stand_board).size(), 2u) << c.tags;
        CInstance* p = Board(0);
        CInstance* e = Board(1);
        ASSERT_TRUE(p && e);
        EXPECT_EQ(p->depth, c.depth_p) << c.tags;
        EXPECT_EQ(e->depth, c.depth_e) << c.tags;
        EXPECT_EQ(Number(p, var::active), c.active_p) << c.tags;
        EXPECT_EQ(Number(e, var::active), c.active_e) << c.tags;
        EXPECT_EQ(p->sprite_index, spr::s_base_p0);
        EXPECT_EQ(Number(e, var::face_sprite_index), spr::s_face_e0);
        EXPECT_EQ(Number(talk, var::text_id), c.place) << c.tags;
        EXPECT_EQ(p->x, 250);
        EXPECT_EQ(e->x, 710);
        EXPECT_EQ(e->y, 540);
        // Ends this conversation so that the next case again counts two portraits and not four.
        Set(talk, var::end_flag, 1);
        Frames(1);
    }
    ExpectNoError();
}

// Shown and made the speaker at once: black at its resting place, then at
// full brightness at its speaking place about 40 steps on; a listener
// settles at half brightness.
TEST_F(Tags, PortraitsComeForwardAndBrighten)
{
    WriteScript("t_bright", "[chara0_0]\ntag=<show_p><show_e><talker_p>\nmessage=hi\n[chara0_1]\ntag=<end>\n");
    Talk("t_bright", [this](CInstance* t) { Sprites(t); });
    CInstance* p = Board(0);
    CInstance* e = Board(1);
    EXPECT_EQ(Number(p, var::col), 0);
    Frames(20);
    // The listener has reached its half brightness after 20 steps, while the speaker, with further
    // to go, needs about 40.
    EXPECT_NEAR(Number(e, var::col), 0.5, 1e-9);
    EXPECT_LT(Number(p, var::col), 0.99);
    Frames(20);
    EXPECT_NEAR(Number(p, var::col), 1, 1e-9);
    // The speaker comes from 250 and is still slightly short of 300 here, which is why the face is
    // drawn at 299 further down.
    EXPECT_NEAR(p->x, 300, 0.5);
    EXPECT_NEAR(p->y, 520, 0.5);
    EXPECT_NEAR(e->x, 710, 1e-3);
    EXPECT_EQ(p->image_alpha, 1);
    GameCalls().clear();
    Draw(p);
    const auto draws = CallsNamed("draw_sprite_ext");
    // The body is drawn first and the face second, so the face lies on top.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].args[0], spr::s_base_p0);
    EXPECT_EQ(draws[1].args[0], spr::s_face_p0);
    EXPECT_EQ(draws[1].args[2], 299);  // floored
    ExpectNoError();
}

TEST_F(Tags, TheEndDarkensEveryPortraitAway)
{
    WriteScript("t_dark", "[chara0_0]\ntag=<show_p><talker_p>\nmessage=hi\n[chara0_1]\ntag=<end>\n");
    CInstance* talk = Talk("t_dark", [this](CInstance* t) { Sprites(t); });
    Frames(40);
    // Puts the count one short of the step at which the line gives way, so a single step brings on
    // the end line.
    Set(talk, var::count, 399);
    Frames(1);
    EXPECT_FALSE(Alive(talk));
    CInstance* p = Board(0);
    // The portrait outlives the conversation that made it and finishes leaving by itself.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Number(p, var::active), 0);
    // Opacity does not fade along with the darkening: it is still full after these 38 steps and
    // zero two steps later.
    Frames(38);
    EXPECT_EQ(p->image_alpha, 1);
    Frames(2);
    EXPECT_EQ(p->image_alpha, 0);
    EXPECT_NEAR(p->x, 250, 1);
    ExpectNoError();
}

TEST_F(Tags, ANameTagReplacesThePlateWhichLeavesAfterItsTime)
{
    // The third line asks for name_3, which has no section in this script; that is the case tested
    // last.
    WriteScript("t_name", "[chara0_0]\ntag=<name_0>\nmessage=a\n[chara0_1]\ntag=<name_2>\nmessage=b\n"
                          "[chara0_2]\ntag=<name_3>\nmessage=c\n[chara0_3]\ntag=<end>\n"
                          "[name_0]\ntitle=Keeper\nname=First\ncolor=1\n"
                          "[name_2]\ntitle=Ferry\nname=Second\nspell=of the reeds\ncolor=7\n");
    CInstance* talk = Talk("t_name");
    ASSERT_EQ(All(obj::talk_name).size(), 1u);
    EXPECT_EQ(Text(All(obj::talk_name)[0], var::boss_name), "First");
    Frames(20);
    PressFrame();
    // One plate, not two: the old one must be gone in the same step in which the new one appears.
    const auto plates = All(obj::talk_name);
    ASSERT_EQ(plates.size(), 1u);
    CInstance* plate = plates[0];
    // The tag made this plate, so its id is entered by hand for the Alive checks below.
    Made()[plate] = plate->id;
    EXPECT_EQ(plate->x, 710);
    EXPECT_EQ(plate->y, 420);
    EXPECT_EQ(Text(plate, var::boss_title), "Ferry");
    EXPECT_EQ(Text(plate, var::boss_name), "Second");
    EXPECT_EQ(Text(plate, var::boss_spell), "of the reeds");
    EXPECT_EQ(plate->image_index, 7);
    // Without button and with a very long interval the conversation stays on this line, so the
    // plate can leave through nothing but its own timer.
    Set(talk, var::button_flag, 0);
    Set(talk, var::auto_frame, 100000);
    Frames(299);
    EXPECT_EQ(Number(plate, var::mode), 0);
    EXPECT_NEAR(plate->image_xscale, 8, 1e-6);
    EXPECT_EQ(plate->image_alpha, 1);
    // The 300th step rings the alarm and already counts as the first step of leaving.
    Frames(1);
    EXPECT_EQ(Number(plate, var::mode), 1);
    Frames(49);  // leaving began in the step the alarm rang; it goes in its 51st
    ASSERT_TRUE(Alive(plate));
    EXPECT_GT(plate->image_alpha, 0);
    Frames(1);
    EXPECT_FALSE(Alive(plate));
    // A record the file lacks shows no plate.
    Set(talk, var::auto_frame, 1);
    Frames(1);
    EXPECT_EQ(Line(talk), 3);
    EXPECT_TRUE(All(obj::talk_name).empty());
    ExpectNoError();
}

// The plate's drawing: its slanted bar, then title, name and subtitle
// centred on their places, a shadow round the small lines, an outline
// round the name; a name too wide is squeezed to 320 pixels; leaving, the
// bar is last drawn 5 units wide. (Its strips are read in a played run.)
TEST_F(Tags, TheNamePlateDrawsItsBarAndThreeCentredLines)
{
    const std::string long_name = "Mirelle the Lamplighter of the Seventh Lock on the Long Reed Road";
    CInstance* plate = Make(obj::talk_name, 710.5, 420.5);
    Set(plate, var::boss_title, "Keeper of the Ford");
    Set(plate, var::boss_name, "Tansy");
    Set(plate, var::boss_spell, "of the reeds");
    plate->image_index = 7;
    Frames(10);  // unfolded to 0.6, opaque to 0.3
    GameCalls().clear();
    Draw(plate);

    const auto bars = CallsNamed("draw_sprite_ext");
    ASSERT_EQ(bars.size(), 1u);
    const std::vector<double> bar(bars[0].args.begin(), bars[0].args.end());
    EXPECT_EQ(bar[0], spr::s_defback);
    EXPECT_EQ(bar[1], 0);
    EXPECT_EQ(bar[2], 710.5);
    // The bar hangs 12 below the plate's own y and keeps the half pixel, whereas the texts below
    // stand at whole coordinates.
    EXPECT_EQ(bar[3], 432.5);
    EXPECT_NEAR(bar[4], 0.6, 1e-6);
    EXPECT_EQ(bar[5], 18);
    EXPECT_EQ(bar[6], -5);
    EXPECT_EQ(bar[7], 16777215);
    EXPECT_NEAR(bar[8], 0.15, 1e-6);

    // Each line's own copy is the one in white; the eight before it are its rim.
    const struct {
        double x, y;
        const char* text;
        double scale, rim_x, rim_y, rim;
    } lines[] = {{646, 400, "Keeper of the Ford", 0.75, 647, 401, 1},
                 {710, 420, "Tansy", 1, 710, 420, 2},
                 {774, 446, "of the reeds", 0.75, 775, 447, 1}};
    const auto texts = CallsNamed("draw_text_ext_transformed_colour");
    // Three lines of nine copies each: line l takes the entries from 9 * l, with its white copy at
    // 9 * l + 8.
    ASSERT_EQ(texts.size(), 27u);
    for (size_t l = 0; l < 3; ++l) {
        const auto& want = lines[l];
        SCOPED_TRACE(want.text);
        const CallLine& own = texts[9 * l + 8];
        EXPECT_EQ(own.texts, std::vector<std::string>{want.text});
        EXPECT_EQ(own.args[0], want.x);
        EXPECT_EQ(own.args[1], want.y);
        EXPECT_EQ(own.args[5], want.scale);
        EXPECT_EQ(own.args[6], want.scale);
        EXPECT_EQ(own.args[8], 16777215);
        EXPECT_NEAR(own.args[12], 0.3, 1e-6);
        // The rim's eight black copies stand round its centre, 45 degrees apart.
        double sum_x = 0, sum_y = 0;
        for (int k = 0; k < 8; ++k) {
            const CallLine& rim = texts[9 * l + size_t(k)];
            const double dx = rim.args[0] - want.rim_x, dy = rim.args[1] - want.rim_y;
            EXPECT_NEAR(std::hypot(dx, dy), want.rim, 1e-6) << k;
            // Screen y grows downward, hence the minus. Divided by 45 degrees, the angle of a copy
            // must come out as a whole number.
            const double turns = std::atan2(-dy, dx) / (M_PI / 4);
            EXPECT_NEAR(turns, std::round(turns), 1e-6) << k;
            sum_x += dx, sum_y += dy;
            EXPECT_EQ(rim.args[8], 0) << k;
            EXPECT_NEAR(rim.args[12], 0.3, 1e-6) << k;
        }
        // Offsets that cancel out rule out copies bunched on one side, which the checks of
        // distance and angle alone would let pass.
        EXPECT_NEAR(sum_x, 0, 1e-6);
        EXPECT_NEAR(sum_y, 0, 1e-6);
    }
    std::vector<double> aligned;  // centred for each line, left again after it
    for (const CallLine& c : CallsNamed("draw_set_halign")) aligned.push_back(c.args[0]);
    EXPECT_EQ(aligned, (std::vector<double>{1, 0, 1, 0, 1, 0}));

    // A name wider than the plate is squeezed to 320 pixels.
    Set(plate, var::boss_name, long_name.c_str());
    // The width depends on the current font, so the font is chosen before the name is measured.
    Call("draw_set_font", 0.0);
    const double wide = Call("string_width", long_name.c_str()).real();
    ASSERT_GT(wide, 320);
    GameCalls().clear();
    Draw(plate);
    const auto squeezed = CallsNamed("draw_text_ext_transformed_colour");
    ASSERT_EQ(squeezed.size(), 27u);
    // Entry 17 is 9 * 1 + 8, the name's white copy. Its horizontal scale times the measured width
    // gives 320, while the height keeps scale 1.
    EXPECT_NEAR(squeezed[17].args[5] * wide, 320, 1e-6);
    EXPECT_EQ(squeezed[17].args[6], 1);

    // Leaving from step 300, its 50th leaving step is its last.
    Frames(339);
    ASSERT_TRUE(Alive(plate));
    GameCalls().clear();
    Draw(plate);
    const auto last = CallsNamed("draw_sprite_ext");
    ASSERT_EQ(last.size(), 1u);
    EXPECT_NEAR(last[0].args[4], 5, 1e-4) << "the bar shrinks more slowly than the plate fades";
    EXPECT_GT(last[0].args[8], 0);
    EXPECT_LT(last[0].args[8], 1e-6);
    Frames(1);
    EXPECT_FALSE(Alive(plate));
    ExpectNoError();
}

TEST_F(Tags, StopThenStartOneStepLaterThroughTwoPlayers)
{
    WriteScript("t_music", "[chara0_0]\ntag=<stop><start>\nmessage=a\n[chara0_1]\ntag=<end>\n");
    GameCalls().clear();
    Talk("t_music", [](CInstance* t) { Set(t, var::change_bgm, snd::bgm_st_01); });
    EXPECT_FALSE(CallsNamed("audio_group_stop_all").empty());
    auto players = All(obj::talk_bgm_player);
    ASSERT_EQ(players.size(), 2u);
    // Gathered into a multiset so that the check does not depend on the order in which the two
    // players are found.
    std::multiset<int> alarms;
    for (CInstance* p : players) {
        alarms.insert(p->alarm[0]);
        EXPECT_EQ(Number(p, var::change_bgm), snd::bgm_st_01);
    }
    EXPECT_EQ(alarms, (std::multiset<int>{1, 30}));
    // The tags themselves play nothing; the sound starts when the first alarm rings one step
    // later.
    EXPECT_EQ(Sounds(snd::bgm_st_01), 0);
    Frames(1);
    EXPECT_EQ(Sounds(snd::bgm_st_01), 1);
    EXPECT_EQ(All(obj::talk_bgm_player).size(), 1u);
    // Counts how often this track was asked after since the log was cleared at the start of the
    // test, so the number grows from check to check.
    auto asks = [] {
        int n = 0;
        for (const CallLine& c : CallsNamed("audio_is_playing")) n += c.args[0] == snd::bgm_st_01;
        return n;
    };
    EXPECT_EQ(asks(), 1);
    // One step has passed already; 28 more make 29, one short of the second player's alarm at 30.
    Frames(28);
    EXPECT_EQ(asks(), 1);
    Frames(1);  // the second asks play_bgm again, which leaves playing music alone
    EXPECT_EQ(asks(), 2);
    EXPECT_TRUE(All(obj::talk_bgm_player).empty());
    ExpectNoError();
}

TEST_F(Tags, AStillFadesInOverThirtyFourSteps)
{
    WriteScript("t_still", "[chara0_0]\ntag=<still_2>\nmessage=a\n[chara0_1]\ntag=<still_2>\nmessage=b\n"
                           "[chara0_2]\ntag=<end>\n");
    CInstance* board = Make(obj::still_board, 480, 192);
    Frames(5);
    GameCalls().clear();
    Draw(board);
    EXPECT_TRUE(CallsNamed("draw_sprite_ext").empty());  // no picture yet
    // The test makes the board itself and hands the conversation its id, through which the still
    // tag reaches it.
    CInstance* talk = Talk("t_still", [board](CInstance* t) { Set(t, var::still_instance, double(board->id)); });
    EXPECT_EQ(Number(board, var::still_index), 2);
    // 33 steps must leave the fade unfinished and the 34th must complete it, so both sides of the
    // limit are checked.
    Frames(33);
    EXPECT_LT(board->image_alpha, 1);
    Frames(1);
    EXPECT_EQ(board->image_alpha, 1);
    // One short of the change of line, so the next step moves to the second line, which names the
    // same picture.
    Set(talk, var::count, 399);
    Frames(1);  // the same picture again does not restart the fade
    EXPECT_EQ(Line(talk), 2);
    EXPECT_EQ(board->image_alpha, 1);
    GameCalls().clear();
    Draw(board);
    const auto draws = CallsNamed("draw_sprite_ext");
    // The copy shifted 4 to the right is drawn first, and the picture at the board's own x of 480
    // then goes over it.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].args[1], 2);
    EXPECT_EQ(draws[0].args[2], 484);
    EXPECT_EQ(draws[1].args[2], 480);
    ExpectNoError();
}

}  // namespace
