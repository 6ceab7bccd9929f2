// The extra stage's midboss: the talk before it brings in the boss of the
// player's character and turns it into that boss's first spell card; each
// card hands over through the boss's own 120-step interlude to the second,
// which ends in a break with no further phase; a second card shot down on
// Extra with items on leaves an extra life.
#include "tests/game_boss_st7/boss_st7_play.h"
#include "tests/support/saved_frame.h"

namespace {

struct Card {
    const char* object;
    double special_id, hp, x, y;
};

struct Midboss {
    int chara;
    const char* appear;
    const char* others[2];  // the looks the character never meets
    Card first, second;
    const char* interlude;
    const char* back;
    double cutin;
    double glide_steps;
    const char* name;
};

const Midboss kMidbosses[] = {
    {0, "boss_st3_appear", {"boss_st5_appear", "boss_st4_appear"}, {"boss_st7m_sp1a", 39, 1100, 240, 160},
     {"boss_st7m_sp2a", 40, 1000, 240, 180}, "boss_st3_wait", "bossback_diraz", 2, 90, "Mirelle the Lamplighter"},
    {1, "boss_st5_appear", {"boss_st3_appear", "boss_st4_appear"}, {"boss_st7m_sp1b", 41, 950, 240, 160},
     {"boss_st7m_sp2b", 42, 1100, 240, 160}, "boss_st5_wait", "bossback_raveda", 4, 90, "Oriel Thistledown"},
    {2, "boss_st4_appear", {"boss_st3_appear", "boss_st5_appear"}, {"boss_st7m_sp1c", 43, 850, 340, 180},
     {"boss_st7m_sp2c", 44, 850, 240, 256}, "boss_st4_wait", "bossback_voror", 3, 60, "Quill Ashbourne"},
};

constexpr long kFought = 300;

// Shots held from the talk on, from beside the boss's line.
constexpr const char* kAside = "stand=40:440";

std::string Taps()
{
    std::string taps;
    for (long f = 300; f <= 900; f += 20) taps += (taps.empty() ? "" : ",") + std::to_string(f) + ":90:2";
    return taps;
}

std::vector<std::string> TalkTokens(int chara, std::vector<std::string> more)
{
    std::vector<std::string> tokens{"def=4", "make=" + std::to_string(kAt) + ":talk_st7_a:0:0", Rank(1),
                                    "chara=" + std::to_string(chara), kAside, "--press", Taps()};
    return tokens + more;
}

class MidbossChain : public ::testing::TestWithParam<Midboss> {};

// Both cards shot down at 300 steps of age.
TEST_P(MidbossChain, TheCharactersBossFightsBothCardsAndBreaks)
{
    const Midboss& m = GetParam();
    const std::string first = m.first.object, second = m.second.object;
    const HarnessTrace t = PlaySt7(
        2000,
        TalkTokens(m.chara, {"end=" + first + ":" + std::to_string(kFought),
                             "end=" + second + ":" + std::to_string(kFought)}) +
            WatchEach("boss_base", {"special_id", "hp", "max_hp", "time", "anim_count", "y_count"}) +
            WatchEach("boss_gauge", {"boss_name"}) + WatchEach("cutin", {"image_index"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;

    const std::vector<Made> appear = t.MadeOf(m.appear);
    ASSERT_EQ(appear.size(), 1u);
    EXPECT_NEAR(appear[0].x, 380, 1e-9);
    EXPECT_NEAR(appear[0].y, -16, 1e-9);
    for (const char* other : m.others) EXPECT_TRUE(t.MadeOf(other).empty()) << other;
    const int id = appear[0].id;

    // The talk's end changes the entrance into the first card.
    const long ended = t.DestroyedAt(t.MadeOf("talk_st7_a").at(0).id);
    ASSERT_GT(ended, 0);
    EXPECT_TRUE(t.MadeOf(first).empty()) << "changed, not made";
    EXPECT_EQ(t.Count(ended, first), 1);
    EXPECT_EQ(t.Count(ended, m.appear), 0);
    EXPECT_EQ(t.EachNumber(ended, "boss_base.special_id", id), m.first.special_id);
    EXPECT_EQ(t.EachNumber(ended, "boss_base.hp", id), m.first.hp);
    EXPECT_EQ(t.EachNumber(ended, "boss_base.max_hp", id), m.first.hp);
    EXPECT_NEAR(t.EachNumber(ended, "boss_base.time", id), 28 - 1.0 / 60, 1e-5);
    const std::vector<Made> back = MadeIn(t, m.back, ended);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0].x, 240, 1e-9);
    EXPECT_NEAR(back[0].y, 160, 1e-9);
    EXPECT_TRUE(MadeIn(t, "cutin", ended).empty()) << "a first card shows no cut-in";
    const std::map<int, std::string> gauge = t.EachOf(ended, "boss_gauge.boss_name");
    ASSERT_EQ(gauge.size(), 1u);
    EXPECT_EQ(gauge.begin()->second, m.name);
    double x, y;
    ASSERT_TRUE(StoodAt(t, ended + long(m.glide_steps), id, &x, &y));
    EXPECT_NEAR(x, m.first.x, 0.01);
    EXPECT_NEAR(y, m.first.y, 0.01);

    // Shot down: its 20 items, the interlude where it fell, the second card
    // 119 steps on with the animation running on.
    const long beaten = ended + kFought + 1;
    EXPECT_EQ(t.DestroyedAt(id), beaten);
    EXPECT_EQ(MadeIn(t, "item_green", beaten).size(), 20u);
    EXPECT_EQ(MadeIn(t, "enemy_break_boss", beaten).size(), 1u);
    const std::vector<Made> pause = MadeIn(t, m.interlude, beaten);
    ASSERT_EQ(pause.size(), 1u);
    const std::vector<Made> card2 = t.MadeOf(second);
    ASSERT_EQ(card2.size(), 1u);
    EXPECT_EQ(card2[0].frame, beaten + 119);
    EXPECT_EQ(t.DestroyedAt(pause[0].id), card2[0].frame);
    EXPECT_NEAR(card2[0].x, pause[0].x, 1e-9);
    EXPECT_NEAR(card2[0].y, pause[0].y, 1e-9);
    const long made2 = card2[0].frame;
    for (const char* field : {"boss_base.anim_count", "boss_base.y_count"})
        EXPECT_NEAR(t.EachNumber(made2, field, card2[0].id), t.EachNumber(made2 - 1, field, pause[0].id) + 1, 1.5)
            << field;
    EXPECT_EQ(t.EachNumber(made2, "boss_base.special_id", card2[0].id), m.second.special_id);
    EXPECT_EQ(t.EachNumber(made2, "boss_base.hp", card2[0].id), m.second.hp);
    EXPECT_NEAR(t.EachNumber(made2, "boss_base.time", card2[0].id), 28 - 1.0 / 60, 1e-5);
    EXPECT_EQ(MadeIn(t, m.back, made2).size(), 1u);
    const std::vector<Made> cutin = MadeIn(t, "cutin", made2);
    ASSERT_EQ(cutin.size(), 1u);
    EXPECT_EQ(t.EachNumber(made2, "cutin.image_index", cutin[0].id), m.cutin);
    ASSERT_TRUE(StoodAt(t, made2 + long(m.glide_steps), card2[0].id, &x, &y));
    EXPECT_NEAR(x, m.second.x, 0.01);
    EXPECT_NEAR(y, m.second.y, 0.01);

    // Shot down on Extra: the break, an extra life, and nothing after.
    const long broken = made2 + kFought + 1;
    EXPECT_EQ(t.DestroyedAt(card2[0].id), broken);
    const std::vector<Made> extend = MadeIn(t, "item_extend", broken);
    ASSERT_EQ(extend.size(), 1u);
    EXPECT_NEAR(extend[0].x, x, 1);
    EXPECT_NEAR(extend[0].y, y, 1);
    EXPECT_EQ(t.MadeOf("item_extend").size(), 1u);
    EXPECT_FALSE(MadeIn(t, "enemy_break_boss", broken).empty());
    EXPECT_EQ(t.Count(2000, "boss_base"), 0);
}

// The stage-3 look's cards hold still where they fell and where their glide
// ends; the other looks' cards move on before (spell 41 circles from its step
// 60, spell 43 dashes at the player and drops its items partly outside the
// view), so their chains are played by MidbossInTheStage and their cards'
// own suites.
INSTANTIATE_TEST_SUITE_P(ByCharacter, MidbossChain, ::testing::Values(kMidbosses[0]),
                         [](const ::testing::TestParamInfo<Midboss>& p) {
                             return "Chara" + std::to_string(p.param.chara);
                         });

// Neither card shot down, their clocks run short: the first card's
// time-out still leads through the interlude to the second, 120 steps on,
// and the second's breaks the midboss without an extra life. The player
// keeps to the side, out of the boss's line.
TEST(MidbossChain, CardsThatTimeOutStillChainAndLeaveNoExtraLife)
{
    const HarnessTrace t = PlaySt7Made("boss_st7m_sp1a", 240, 160, 500,
                                       {"def=4", Rank(1), "stand=40:440", "set=100:boss_st7m_sp1a:time=0.5",
                                        "set=300:boss_st7m_sp2a:time=0.5"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const int id = t.MadeOf("boss_st7m_sp1a").at(0).id;
    const long out1 = t.DestroyedAt(id);
    EXPECT_NEAR(out1, 100 + 30, 2);
    EXPECT_TRUE(MadeIn(t, "item_green", out1).empty());
    EXPECT_TRUE(MadeIn(t, "enemy_break_boss", out1).empty());
    ASSERT_EQ(MadeIn(t, "boss_st3_wait", out1).size(), 1u);
    const std::vector<Made> card2 = t.MadeOf("boss_st7m_sp2a");
    ASSERT_EQ(card2.size(), 1u);
    EXPECT_EQ(card2[0].frame, out1 + 120);
    const long out2 = t.DestroyedAt(card2[0].id);
    EXPECT_NEAR(out2, 300 + 30, 2);
    EXPECT_EQ(MadeIn(t, "enemy_break_boss", out2).size(), 1u);
    EXPECT_TRUE(MadeIn(t, "item_green", out2).empty());
    EXPECT_TRUE(t.MadeOf("item_extend").empty());
    EXPECT_EQ(t.Count(kAt + 500, "boss_base"), 0);
}

// The second card alone, shot down at 150 steps (before stage 6's own
// midboss comes in a main run): the extra life needs items on and Extra.
struct ExtraLifeCase {
    const char* name;
    bool extra_run;  // else a main run in stage 6, on the difficulty asked for
    std::vector<std::string> tokens;
    size_t lives;
};

class MidbossExtraLife : public ::testing::TestWithParam<ExtraLifeCase> {};

TEST_P(MidbossExtraLife, OnlyForACardShotDownOnExtraWithItemsOn)
{
    const ExtraLifeCase& c = GetParam();
    const std::vector<std::string> tokens = std::vector<std::string>{Rank(1), "end=boss_st7m_sp2a:150"} + c.tokens;
    const HarnessTrace t = c.extra_run ? PlaySt7Made("boss_st7m_sp2a", 240, 160, 200, tokens)
                                       : PlayMade("boss_st7m_sp2a", 240, 160, 200, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> card = t.MadeOf("boss_st7m_sp2a");
    ASSERT_EQ(card.size(), 1u);
    EXPECT_EQ(t.DestroyedAt(card[0].id), kAt + 151);
    EXPECT_EQ(t.MadeOf("item_extend").size(), c.lives);
    EXPECT_FALSE(MadeIn(t, "enemy_break_boss", kAt + 151).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MidbossExtraLife,
    ::testing::Values(ExtraLifeCase{"Extra", true, {"def=4"}, 1}, ExtraLifeCase{"Lunatic", false, {"def=3"}, 0},
                      ExtraLifeCase{"ItemsOff", true, {"def=4", "set=71:boss_st7m_sp2a:item_make_flag=0"}, 0}),
    [](const ::testing::TestParamInfo<ExtraLifeCase>& p) { return std::string(p.param.name); });

// Straight damage of 10 a step from the first step: nothing for 240 steps,
// then a tenth more a step for each ten steps, in full from step 340.
TEST(MidbossDamage, NoneForTheFirst240StepsThenRampingToFullOver100)
{
    const HarnessTrace t = PlaySt7Made("boss_st7m_sp1a", 240, 160, 400,
                                       std::vector<std::string>{"def=4", Rank(1), "hurt=boss_st7m_sp1a:10"} + WatchEach("boss_base", {"hp"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const int id = t.MadeOf("boss_st7m_sp1a").at(0).id;
    auto hp = [&](long step) { return t.EachNumber(kAt + step, "boss_base.hp", id); };
    EXPECT_EQ(hp(240), 1100);
    const double half = hp(289) - hp(290);
    EXPECT_GT(half, 4) << "about half of 10 a step at step 290";
    EXPECT_LT(half, 6);
    EXPECT_NEAR(hp(349) - hp(350), 10, 1e-9);
    EXPECT_NEAR(hp(369) - hp(370), 10, 1e-9);
}

}  // namespace

// Straight damage of 10 a step on every servant: theirs ramps up from their
// first step, and a tenth of it reaches the boss, scaled by the boss's own
// ramp: nothing from the first throw (step 150, all down before step 240),
// a tenth of four lives of 120 from the second (step 529).
TEST(MidbossDamage, ServantsPassATenthOnThroughTheBossesRamp)
{
    const HarnessTrace t =
        PlaySt7Made("boss_st7m_sp1a", 240, 160, 640,
                    std::vector<std::string>{"def=4", Rank(1), "stand=40:440", "hurt=sv_st7m_sp1a:10"} +
                        WatchEach("boss_base", {"hp"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const int id = t.MadeOf("boss_st7m_sp1a").at(0).id;
    auto hp = [&](long step) { return t.EachNumber(kAt + step, "boss_base.hp", id); };
    ASSERT_EQ(MadeIn(t, "sv_st7m_sp1a", kAt + 150).size(), 4u);
    ASSERT_EQ(MadeIn(t, "sv_st7m_sp1a", kAt + 529).size(), 4u);
    EXPECT_EQ(hp(530), 1100);
    // Four servants at 0.01 and then 0.02 of 10, a tenth of it passed on.
    EXPECT_NEAR(hp(530) - hp(531), 4 * 10 * 0.01 * 0.1, 1e-9);
    EXPECT_NEAR(hp(531) - hp(532), 4 * 10 * 0.02 * 0.1, 1e-9);
    EXPECT_EQ(t.Count(kAt + 640, "sv_st7m_sp1a"), 0);
    const double lost = hp(530) - hp(640);
    EXPECT_LE(lost, 4 * 120 * 0.1 + 1e-9);
    EXPECT_GT(lost, 4 * 120 * 0.1 - 2) << "all but the last blows' overshoot";
}

namespace {

// ---- from the stage's own timeline ----

// The timeline jumps to step 3500 as it starts, 100 steps before its talk;
// the taps read the talk on. Both cards fall 200 steps in; the stage's next
// moment, at step 6300, still comes.
constexpr long kJumpTo = 3500, kTalkAt = 3600, kNextMoment = 6300;
// The frame the timeline starts in, so jumps; the talk, 100 steps on, ends
// 800 steps later for each character.
constexpr long kStartsAt = 91;
// The saved frame by character: the stage-3 look's servants have laid
// their first rice; the other looks are caught just as they reach their
// start point, before they leave it (circling, dashing).
constexpr long kShotAt[] = {1150, 1049, 1051};
const char* const kFirstBullets[] = {"tama_kome_dmid", nullptr, nullptr};

class MidbossInTheStage : public ::testing::TestWithParam<Midboss> {};

TEST_P(MidbossInTheStage, TheTimelineBringsTheLookAndGoesOnAfterTheBreak)
{
    const Midboss& m = GetParam();
    std::string taps;
    for (long f = 100; f <= 1400; f += 20) taps += (taps.empty() ? "" : ",") + std::to_string(f) + ":90:2";
    const long shot = kShotAt[m.chara];
    SavedFrame p;
    const HarnessTrace t = PlaySt7(
        int(kStartsAt + kNextMoment - kJumpTo + 10),
        {"def=4", "chara=" + std::to_string(m.chara), Rank(1), "from=" + std::to_string(kJumpTo), kAside,
         "end=" + std::string(m.first.object) + ":200", "end=" + std::string(m.second.object) + ":200", "--press",
         taps, "--shot", std::to_string(shot)},
        [&](const std::string& folder) { p = SavedFrame::Read(folder, shot, SavedFrame::kStageScreen); });
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.room.at(shot), "rm_stage_7");
    const std::vector<Made> talk = t.MadeOf("talk_st7_a");
    ASSERT_EQ(talk.size(), 1u);
    EXPECT_EQ(talk[0].frame, kStartsAt + kTalkAt - kJumpTo);
    ASSERT_EQ(t.MadeOf(m.appear).size(), 1u);
    for (const char* other : m.others) EXPECT_TRUE(t.MadeOf(other).empty()) << other;
    const int id = t.MadeOf(m.appear)[0].id;
    const long ended = t.DestroyedAt(talk[0].id);
    // The saved frame: the first card at its start point over its
    // background, its bullets out.
    EXPECT_GT(shot, ended + 58);
    EXPECT_LT(shot, ended + 200);
    EXPECT_EQ(t.Count(shot, m.first.object), 1);
    EXPECT_EQ(t.Count(shot, m.back), 1);
    double x, y;
    ASSERT_TRUE(StoodAt(t, shot, id, &x, &y));
    EXPECT_NEAR(x, m.first.x, 0.5);
    EXPECT_NEAR(y, m.first.y, 0.5);
    if (const char* kind = kFirstBullets[m.chara]) {
        EXPECT_GT(t.Count(shot, kind), 0) << kind;
    }
    ASSERT_EQ(p.width, 960);
    const auto lit = [](uint32_t c, double, double) {
        return SavedFrame::Red(c) + SavedFrame::Green(c) + SavedFrame::Blue(c) > 200;
    };
    EXPECT_GT(p.Count(x - 16, y - 24, x + 16, y + 24, lit), 100) << "the boss's figure";

    // The break, then the timeline's next moment.
    const std::vector<Made> second = t.MadeOf(m.second.object);
    ASSERT_EQ(second.size(), 1u);
    const long broken = t.DestroyedAt(second[0].id);
    ASSERT_GT(broken, 0);
    EXPECT_FALSE(MadeIn(t, "enemy_break_boss", broken).empty());
    const std::vector<long> next = FramesMaking(t, "de_st7_kabo_b");
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.front(), kStartsAt + kNextMoment - kJumpTo);
    EXPECT_GT(next.front(), broken);
}

INSTANTIATE_TEST_SUITE_P(ByCharacter, MidbossInTheStage, ::testing::ValuesIn(kMidbosses),
                         [](const ::testing::TestParamInfo<Midboss>& p) {
                             return "Chara" + std::to_string(p.param.chara);
                         });

}  // namespace
