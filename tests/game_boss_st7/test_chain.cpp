// The extra stage's boss's chain: the talk before the fight brings the
// waiting boss in and turns it into the first attack; a normal attack hands
// over through the short interlude and a spell card through the long one,
// each standing where the phase ended with its picture; an interlude cannot
// be hurt, not even by a bomb; without a next phase it stays.
#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

// The first tap brings the boss in; the rest, once its glide is over, read
// the talk to its end.
std::string TalkTaps()
{
    std::string taps = "90:90:2";
    for (long f = 200; f <= 330; f += 16) taps += "," + std::to_string(f) + ":90:2";
    return taps;
}

TEST(BossSt7Chain, TheTalkBringsTheBossWhichFightsAndHandsOverToTheFirstSpell)
{
    const long fought = 100;
    const HarnessTrace t =
        PlaySt7(560, std::vector<std::string>{"make=70:talk_st7_b:0:0", Rank(1),
                                              "end=boss_st7_n1:" + std::to_string(fought), "--press", TalkTaps()} +
                         WatchEach("boss_base", {"hp", "time", "special_id"}) + WatchEach("item_de", {"num"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const std::vector<Made> wait = t.MadeOf("boss_st7_wait");
    ASSERT_EQ(wait.size(), 1u);
    EXPECT_NEAR(wait[0].x, 380, 1e-6);
    EXPECT_NEAR(wait[0].y, -16, 1e-6);
    const int id = wait[0].id;
    double x, y;
    // In 90 steps from the top right to its place, where it waits.
    ASSERT_TRUE(StoodAt(t, wait[0].frame + 90, id, &x, &y));
    EXPECT_NEAR(x, 240, 0.01);
    EXPECT_NEAR(y, 160, 0.01);

    const long ended = t.DestroyedAt(t.MadeOf("talk_st7_b").at(0).id);
    ASSERT_GT(ended, wait[0].frame + 120) << "the talk should outlast the wait's own alarm";
    EXPECT_EQ(t.Count(ended - 1, "boss_st7_wait"), 1) << "its alarm makes nothing";
    EXPECT_EQ(t.Count(ended, "boss_st7_wait"), 0);
    EXPECT_EQ(t.Count(ended, "boss_st7_n1"), 1);
    EXPECT_TRUE(t.MadeOf("boss_st7_n1").empty()) << "changed, not made";
    EXPECT_EQ(t.EachNumber(ended, "boss_base.hp", id), 1009);
    EXPECT_EQ(t.EachNumber(ended, "boss_base.special_id", id), -1);
    // Its time counts from the step it was changed in.
    EXPECT_NEAR(t.EachNumber(ended, "boss_base.time", id), 40 - 1.0 / 60, 1e-5);
    EXPECT_EQ(MadeIn(t, "boss_gauge", ended).size(), 1u);
    // No glide: it stands where the talk left it until its first hop.
    EXPECT_EQ(FirstMove(t, id, ended, ended + fought), -1);
    ASSERT_TRUE(StoodAt(t, ended + fought, id, &x, &y));
    EXPECT_NEAR(x, 240, 1e-9);
    EXPECT_NEAR(y, 160, 1e-9);
    EXPECT_NEAR(t.EachNumber(ended + 59, "boss_base.time", id), 39, 1e-5);

    // Shot down: 24 items, the bullets cancelled without items, the short
    // interlude where it stood; the first spell 29 steps on.
    const long beaten = ended + fought + 1;
    EXPECT_EQ(t.DestroyedAt(id), beaten);
    const std::vector<Made> items = MadeIn(t, "item_de", beaten);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(t.EachNumber(beaten, "item_de.num", items[0].id), 24);
    EXPECT_EQ(MadeIn(t, "tamakeshi_break", beaten).size(), 1u);
    const std::vector<Made> pause = t.MadeOf("boss_st7_wait_s");
    ASSERT_EQ(pause.size(), 1u);
    EXPECT_EQ(pause[0].frame, beaten);
    EXPECT_NEAR(pause[0].x, 240, 1e-9);
    EXPECT_NEAR(pause[0].y, 160, 1e-9);
    const std::vector<Made> spell = t.MadeOf("boss_st7_sp1a");
    ASSERT_EQ(spell.size(), 1u);
    EXPECT_EQ(spell[0].frame, beaten + 29);
    EXPECT_EQ(t.DestroyedAt(pause[0].id), beaten + 29);
    // The attack's one charge; the spell card's own at its first step and
    // its first servant's as it lands, 121 steps on. The spell fires
    // nothing before its servants' columns begin at its step 151.
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"),
              (std::vector<long>{ended + 1, spell[0].frame + 1, spell[0].frame + 121}));
    EXPECT_EQ(t.Count(560, "boss_st7_sp1a"), 1);
    for (const Made& m : t.made)
        EXPECT_FALSE(m.frame > spell[0].frame + 1 && m.frame < spell[0].frame + 151 &&
                     m.object.rfind("tama_", 0) == 0)
            << m.object << " " << m.frame;
}

// Timed out the phase ends without items or a break, one step later than
// a defeat would hand over.
TEST(BossSt7Chain, ATimeOutGivesNoItemsAndPausesThirtySteps)
{
    const HarnessTrace t = PlaySt7Made("boss_st7_n1", 240, 160, 140,
                                       {Rank(1), "set=" + std::to_string(kAt + 60) + ":boss_st7_n1:time=0.01"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const int id = t.MadeOf("boss_st7_n1").at(0).id;
    const long over = t.DestroyedAt(id);
    ASSERT_EQ(over, kAt + 61);
    EXPECT_TRUE(t.MadeOf("item_de").empty());
    EXPECT_TRUE(t.MadeOf("enemy_break_boss").empty());
    EXPECT_EQ(MadeIn(t, "tamakeshi_break", over).size(), 1u);
    const std::vector<Made> pause = t.MadeOf("boss_st7_wait_s");
    ASSERT_EQ(pause.size(), 1u);
    EXPECT_EQ(pause[0].frame, over);
    EXPECT_EQ(FramesMaking(t, "boss_st7_sp1a"), (std::vector<long>{over + 30}));
}

struct Pause {
    const char* object;
    long steps;
};
const Pause kPauses[] = {{"boss_st7_wait", 120}, {"boss_st7_wait_s", 30}};

// The next phase goes on from the interlude's frame and bob; without the
// hand-over it would start at frame 0 with its counts begun anew.
TEST(BossSt7Chain, AnInterludePausesThenHandsOverThePicture)
{
    for (const Pause& p : kPauses) {
        const HarnessTrace t =
            PlaySt7(int(kAt + p.steps + 2),
                    std::vector<std::string>{"make=" + std::to_string(kAt) + ":" + p.object + ":200:150:next_boss=boss_st7_n2",
                                             "gauge=1", Rank(1), "hurt=" + std::string(p.object) + ":5"} +
                        WatchEach("boss_base", {"sprite_index", "image_index", "anim_mode", "y_count", "hp"}));
        ASSERT_EQ(t.status, 0) << t.errors;
        const std::vector<Made> pause = t.MadeOf(p.object);
        ASSERT_EQ(pause.size(), 1u);
        const long handed = kAt + p.steps;
        EXPECT_EQ(t.DestroyedAt(pause[0].id), handed) << p.object;
        const std::vector<Made> next = t.MadeOf("boss_st7_n2");
        ASSERT_EQ(next.size(), 1u) << p.object;
        EXPECT_EQ(next[0].frame, handed) << p.object;
        EXPECT_NEAR(next[0].x, 200, 1e-9);
        EXPECT_NEAR(next[0].y, 150, 1e-9);
        for (long f = kAt; f < handed; ++f) ASSERT_EQ(t.EachNumber(f, "boss_base.hp", pause[0].id), 65536) << f;
        const int a = pause[0].id, b = next[0].id;
        EXPECT_EQ(t.EachNumber(handed, "boss_base.y_count", b), t.EachNumber(handed - 1, "boss_base.y_count", a) + 1);
        EXPECT_EQ(t.EachNumber(handed, "boss_base.sprite_index", b), kWaitSprite);
        const double frame = std::fmod(t.EachNumber(handed - 1, "boss_base.image_index", a) + 0.125, 4);
        EXPECT_NEAR(t.EachNumber(handed, "boss_base.image_index", b), frame, 1e-6) << p.object;
        EXPECT_EQ(t.EachNumber(handed, "boss_base.hp", b), 1009);
    }
}

TEST(BossSt7Chain, WithoutANextPhaseAnInterludeStays)
{
    for (const Pause& p : kPauses) {
        const HarnessTrace t = PlaySt7Made(p.object, 240, 160, 200, {"gauge=1"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const int id = t.MadeOf(p.object).at(0).id;
        EXPECT_EQ(t.DestroyedAt(id), -1) << p.object;
        for (const Made& m : t.made)
            EXPECT_TRUE(m.frame <= kAt || m.object == "boss_aura") << p.object << ": " << m.object;
    }
}

// Shot at and bombed from below, the short interlude's life stays whole
// while the shots and the bomb reach it.
TEST(BossSt7Chain, AnInterludeTakesNoDamageEvenFromABomb)
{
    const long a = kAt + 5;
    const HarnessTrace t = PlaySt7Made(
        "boss_st7_wait_s", 240, 160, 200,
        std::vector<std::string>{"gauge=1", Rank(1), "level=2", "stand=240:320", "--press",
                                 std::to_string(a) + ":90:190," + std::to_string(a + 20) + ":88:4"} +
            WatchEach("boss_base", {"hp", "now_frame_damage", "stock_damage"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const int id = t.MadeOf("boss_st7_wait_s").at(0).id;
    int hit = 0;
    for (long f = kAt; f <= kAt + 200; ++f) {
        ASSERT_EQ(t.EachNumber(f, "boss_base.hp", id), 65536) << f;
        hit += t.EachNumber(f, "boss_base.now_frame_damage", id) > 0;
    }
    EXPECT_GT(hit, 30) << "the shots never reached it";
    bool bombed = false;
    for (const Made& m : t.made) bombed |= m.object.rfind("buster_", 0) == 0;
    EXPECT_TRUE(bombed) << "no bomb went off";
}

}  // namespace
