// The tutorial's timeline as the probe jumps it to a moment ("from=STEP",
// once the stage has started it): the turn toward the player, the fire the
// alarm moments set off only in the sizers alive, and the silent clearing.
#include <cmath>

#include "tests/game_tutorial/tutorial_play.h"
#include "tests/support/trace_reading.h"

namespace {
using namespace tutorial_test;

// The stage starts its timeline in its step 30, two steps after the room is
// entered; the probe's jump lands it `lead` steps before the moment.
struct Jump {
    long moment;  // timeline step
    long lead;
};
std::vector<std::string> JumpedTo(const Jump& j, std::vector<std::string> extra)
{
    std::vector<std::string> args = {"room=rm_stage_tutorial", "muteki=1",
                                     "from=" + std::to_string(j.moment - j.lead)};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Two sizers made by the probe before moment 7 (timeline step 1320): each
// turns toward the player from where it stands and slows to 1.5; with the
// player gone they head straight down.
TEST(TutorialTimeline, Moment7TurnsEachSizerTowardThePlayerOr270WithoutOne)
{
    for (const bool player : {true, false}) {
        std::vector<std::string> extra = {"make=100:sizer_t_a:100:100", "make=100:sizer_t_a:400:200", "-watch-each",
                                          "sizer_t_a.direction", "-watch-each", "sizer_t_a.speed", "-watch",
                                          "player.x", "-watch", "player.y"};
        if (!player) extra.push_back("destroy=100:player");
        const HarnessTrace t = PlayTutorial(150, JumpedTo({1320, 40}, extra));
        ASSERT_EQ(t.status, 0) << t.errors;
        const std::vector<Made> sizers = t.MadeOf("sizer_t_a");
        ASSERT_EQ(sizers.size(), 2u);
        // The frame the turn happened: speeds become 1.5 together.
        long turned = -1;
        for (long f = sizers[0].frame; f < 150 && turned < 0; ++f)
            if (std::fabs(t.EachNumber(f, "sizer_t_a.speed", sizers[0].id) - 1.5) < 1e-6) turned = f;
        ASSERT_GT(turned, 0) << (player ? "with" : "without") << " a player";
        for (const Made& s : sizers) {
            EXPECT_NEAR(t.EachNumber(turned, "sizer_t_a.speed", s.id), 1.5, 1e-6);
            double expected = 270;
            if (player) {
                double sx = 0, sy = 0;
                ASSERT_TRUE(t.StoodAt(turned - 1, s.id, &sx, &sy));
                expected = HeadingOf(sx, sy, Number(t, turned - 1, "player.x"), Number(t, turned - 1, "player.y"));
            }
            EXPECT_NEAR(Apart(t.EachNumber(turned, "sizer_t_a.direction", s.id), expected), 0, 0.5)
                << (player ? "with" : "without") << " a player";
        }
    }
}

// Moment 3 (timeline step 770) arms the first pattern of every sizer alive:
// two sizers fire; shot down before it, none does, and nothing else happens.
TEST(TutorialTimeline, TheAlarmMomentsSetOffOnlyTheSizersStillAlive)
{
    for (const bool alive : {true, false}) {
        std::vector<std::string> extra = {"make=100:sizer_t_a:120:100", "make=100:sizer_t_a:360:100"};
        if (!alive) extra.push_back("destroy=110:sizer_t_a");
        const HarnessTrace t = PlayTutorial(170, JumpedTo({770, 40}, extra));
        ASSERT_EQ(t.status, 0) << t.errors;
        if (alive) {
            const std::vector<long> volleys = t.FramesMaking("tama_m_ao");
            ASSERT_FALSE(volleys.empty());
            EXPECT_EQ(t.MadeIn("tama_m_ao", volleys[0]).size(), 6u) << "three from each";
        } else {
            EXPECT_TRUE(t.MadeOf("tama_m_ao").empty());
        }
    }
}

// Bullets the probe lays before moment 17 (timeline step 3300) are all
// cancelled by it, and without the fairy-break sound a clearing makes.
TEST(TutorialTimeline, Moment17CancelsEveryEnemyBulletSilently)
{
    const HarnessTrace t = PlayTutorial(
        150, JumpedTo({3300, 40}, {"make=100:tama_m_ao:100:100", "make=100:tama_m_ao:200:150",
                                   "make=100:tama_kome_ao:300:120", "-watch", "stage_tutorial.timeline_position"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> bullets = t.MadeOf("tama_m_ao");
    ASSERT_EQ(bullets.size(), 2u);
    long cleared = -1;
    for (const Made& b : bullets) {
        const long gone = t.DestroyedAt(b.id);
        ASSERT_GT(gone, 0);
        if (cleared < 0) cleared = gone;
        EXPECT_LE(std::labs(gone - cleared), 30) << "cancelled together, each after its own fade";
    }
    long moment = -1;
    for (long f = 1; f <= 150 && moment < 0; ++f)
        if (Number(t, f, "stage_tutorial.timeline_position") > 3300) moment = f;
    ASSERT_GT(moment, 0);
    EXPECT_GE(cleared, moment) << "they lay untouched until the moment";
    EXPECT_TRUE(t.FramesSounding("se_break_fairy").empty());
    EXPECT_GT(t.DestroyedAt(t.MadeOf("tama_kome_ao")[0].id), 0);
}

}  // namespace
