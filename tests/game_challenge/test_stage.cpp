// The challenge stage started as the menu starts it (or played back from a
// replay file): the try it counts, the gauge named after the card's caster,
// the music half a second in and kept on a retry, the card a second in at
// the entry point, the rings that spiral into it and the reddened field.
#include <unistd.h>

#include <cmath>

#include "tests/game_challenge/challenge_play.h"

namespace {
using namespace challenge_test;

std::vector<std::string> Start(int challenge, std::vector<std::string> more)
{
    return Plus({"challenge=" + std::to_string(challenge)}, more);
}

// The step of the stage room in which a frame runs: its first frame is step 0.
long StageStep(const HarnessTrace& t, long frame) { return frame - RoomStart(t, "rm_stage_challenge"); }

// A replay of a challenge: its header and the stage's seed.
std::vector<std::string> Replay(int challenge)
{
    return {"rep=mode:3", "rep=def:3", "rep=chara:0", "rep=challenge_id:" + std::to_string(challenge), "rep=seed0:5"};
}

TEST(ChallengeStage, CountsTheTryOfAPlayedChallengeAndNotOfAReplay)
{
    const std::vector<std::string> watched{"save=challenge_try13:2", "keys=1:challenge_try13", "-watch",
                                           "global.stage", "-watch", "global.challenge_clear"};
    const HarnessTrace played = PlayChallenge(70, Plus(Start(13, watched), {}));
    ASSERT_EQ(played.status, 0) << played.errors;
    const long first = RoomStart(played, "rm_stage_challenge");
    ASSERT_GT(first, 0);
    // The probe's first step in the room is the stage's step 1.
    EXPECT_EQ(NotedNumber(played, first + 1, "save", "challenge_try13"), 3);
    EXPECT_EQ(Number(played, first, "global.stage"), 0);
    EXPECT_EQ(Number(played, first + 5, "global.stage"), 0);
    EXPECT_EQ(Number(played, first, "global.challenge_clear"), 0);
    EXPECT_EQ(played.Count(first, "bullet_capturer"), 1);

    const HarnessTrace replayed = PlayChallenge(70, Plus(Replay(13), watched));
    ASSERT_EQ(replayed.status, 0) << replayed.errors;
    const long start = RoomStart(replayed, "rm_stage_challenge");
    ASSERT_GT(start, 0);
    EXPECT_EQ(NotedNumber(replayed, start + 1, "save", "challenge_try13"), 2);
    EXPECT_EQ(Number(replayed, start, "global.stage"), 0);
    EXPECT_EQ(replayed.Count(start, "bullet_capturer"), 0) << "a replay never scores";
}

TEST(ChallengeStage, TheGaugeHasOneSegmentNamedAfterTheCardsCaster)
{
    struct Case {
        int challenge;
        double type;
        const char* name;
    };
    const Case cases[] = {
        {1, 2, "Tansy of the Reed Bank"},  {18, 3, "Quill Ashbourne"},  {29, 2, "Saffra Nightvale"},
        {36, 3, "Saffra Nightvale"},       {37, 3, "Saffra Nightvale"}, {42, 2, "Oriel Thistledown"},
        {53, 3, "Vesper Crowmantle"},
    };
    const std::vector<std::string> watched{"-watch", "boss_gauge.gauge_type[0]",        "-watch",
                                           "boss_gauge.gauge_num[0]",                   "-watch",
                                           "boss_gauge.gauge_length_rate[0]",           "-watch-each",
                                           "boss_gauge.boss_name"};
    for (const Case& c : cases) {
        const HarnessTrace t = PlayChallenge(62, Start(c.challenge, watched));
        ASSERT_EQ(t.status, 0) << c.challenge << t.errors;
        const long first = RoomStart(t, "rm_stage_challenge");
        EXPECT_EQ(Number(t, first, "boss_gauge.gauge_type[0]"), c.type) << c.challenge;
        EXPECT_EQ(Number(t, first, "boss_gauge.gauge_num[0]"), 1) << c.challenge;
        EXPECT_EQ(Number(t, first, "boss_gauge.gauge_length_rate[0]"), 1) << c.challenge;
        const std::map<int, std::string> names = t.EachOf(first, "boss_gauge.boss_name");
        ASSERT_EQ(names.size(), 1u) << c.challenge;
        EXPECT_EQ(names.begin()->second, c.name) << c.challenge;
    }
    // A card whose section has no caster is named after character 0.
    const HarnessTrace t = PlayChallenge(62, Start(29, watched),
                                         {{"sp_list", "[No.29]\nname_eng=\"Nameless\"\nname=\"Nameless\"\n"}});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::map<int, std::string> names = t.EachOf(RoomStart(t, "rm_stage_challenge"), "boss_gauge.boss_name");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.begin()->second, "Tansy of the Reed Bank");
}

// The tables are written by name: challenge 29 is the stage-6 boss's second
// card, not yet built, and comes all the same, inert.
TEST(ChallengeStage, TheCardComesAtTheEntryPointOneSecondIn)
{
    struct Case {
        int challenge;
        const char* object;
    };
    for (const Case& c : {Case{29, "boss_st6_sp1b"}, Case{1, "boss_st1_sp1a"}}) {
        const HarnessTrace t = PlayChallenge(130, Start(c.challenge, {}));
        ASSERT_EQ(t.status, 0) << c.object << t.errors;
        const std::vector<Made> made = t.MadeOf(c.object);
        ASSERT_EQ(made.size(), 1u) << c.object;
        EXPECT_EQ(StageStep(t, made[0].frame), 60) << c.object;
        EXPECT_EQ(made[0].x, 240) << c.object;
        EXPECT_EQ(made[0].y, 180) << c.object;
        const std::vector<Made> charge = t.MadeOf("ef_pow_charge");
        ASSERT_FALSE(charge.empty()) << c.object;
        EXPECT_EQ(StageStep(t, charge[0].frame), 0) << c.object;
        EXPECT_EQ(charge[0].x, 240) << c.object;
        EXPECT_EQ(charge[0].y, 180) << c.object;
    }
}

// A replay's number comes from its file; one that names no card leaves the
// field empty and says so once.
TEST(ChallengeStage, AReplayedNumberWithoutACardCreatesNothing)
{
    for (int challenge : {0, 60}) {
        char name[] = "/tmp/challenge_consoleXXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        const HarnessTrace t = PlayChallenge(130, Plus(Replay(challenge), {"-output", name}));
        std::stringstream console;
        console << std::ifstream(name).rdbuf();
        std::remove(name);
        ASSERT_EQ(t.status, 0) << challenge << t.errors;
        const long first = RoomStart(t, "rm_stage_challenge");
        ASSERT_GT(first, 0) << challenge;
        EXPECT_EQ(t.Count(first + 60, "boss_base"), 0) << challenge;
        EXPECT_EQ(t.Count(first + 61, "replay_manager"), 1) << challenge << ": object 0 is not the card";
        const std::string text = console.str();
        const std::string line = "challenge " + std::to_string(challenge) + " has no spell card";
        EXPECT_NE(text.find(line), std::string::npos) << challenge << text;
        EXPECT_EQ(text.find(line), text.rfind(line)) << challenge << ": once";
    }
}

// With the music group loaded and sound on, as in the game.
TEST(ChallengeStage, TheCardsMusicStartsAtStep30AndARetryKeepsItPlaying)
{
    const HarnessTrace t = PlayChallenge(320, Start(29, {"bgm=1", "quit=150", "--audio", "-calls", "audio_"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const long first = RoomStart(t, "rm_stage_challenge");
    ASSERT_GT(first, 0);
    std::vector<long> music, stops;
    for (const auto& [frame, list] : t.sounds)
        for (const std::string& s : list)
            if (s.rfind("bgm_", 0) == 0 && frame >= first) music.push_back(frame);
    for (const auto& [frame, calls] : t.calls)
        if (frame >= first && !CallsOf(t, frame, "audio_group_stop_all").empty()) stops.push_back(frame);
    // The title's music stops as the stage starts; the card's starts 30 steps in.
    EXPECT_EQ(stops, (std::vector<long>{first, first + 30}));
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0], first + 30);
    EXPECT_EQ(SoundCount(t, first + 30, "bgm_st_06b"), 1);
    // The retry starts the room again (its new charge marks the new stage's
    // step 0); the music neither stops nor starts again.
    const std::vector<Made> charges = t.MadeOf("ef_pow_charge");
    ASSERT_EQ(charges.size(), 2u);
    const long again = charges[1].frame;
    EXPECT_GT(again, first + 100);
    const std::vector<Made> cards = t.MadeOf("boss_st6_sp1b");
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[1].frame, again + 60);
}

struct Ring {
    double x, y, scale, angle, alpha;
};
// The rings drawn in a frame: the room draws in both its views, the play
// field's and the window's, five in each.
std::vector<Ring> Rings(const HarnessTrace& t, long frame)
{
    std::vector<Ring> out;
    for (const Call& c : CallsOf(t, frame, "draw_sprite_ext"))
        if (c.num(0) == spr::s_magicring) out.push_back({c.num(2), c.num(3), c.num(4), c.num(6), c.num(8)});
    return out;
}

TEST(ChallengeStage, FiveRingsSpiralIntoTheEntryPointBeforeTheCardComes)
{
    const HarnessTrace t = PlayChallenge(125, Start(29, {"-calls", "draw_sprite_ext,draw_set_blend"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const long first = RoomStart(t, "rm_stage_challenge");
    struct Case {
        long step;
        double radius, scale, alpha;
    };
    // The first step's alarms take alarm 11 from 60 to 59 before anything is
    // drawn; it reads 1 in the last step before the card.
    for (const Case& c : {Case{1, 472, 6.15, 1.0 / 60}, Case{30, 240, 3.25, 0.5}, Case{59, 8, 0.35, 59.0 / 60}}) {
        const std::vector<Ring> rings = Rings(t, first + c.step);
        ASSERT_EQ(rings.size(), 10u) << c.step;
        double previous = NAN;
        for (const Ring& r : rings) {
            EXPECT_NEAR(std::hypot(r.x - 240, r.y - 180), c.radius, 1e-3) << c.step;
            EXPECT_NEAR(r.scale, c.scale, 1e-9) << c.step;
            EXPECT_NEAR(r.alpha, c.alpha, 1e-9) << c.step;
            const double around = std::atan2(-(r.y - 180), r.x - 240) * 180 / M_PI;
            if (!std::isnan(previous)) EXPECT_NEAR(std::remainder(around - previous, 360), 72, 1e-3) << c.step;
            previous = around;
        }
    }
    EXPECT_TRUE(Rings(t, first).empty()) << "no drawing in the step the room starts";
    EXPECT_TRUE(Rings(t, first + 60).empty()) << "the card has come";
    EXPECT_TRUE(Rings(t, first + 100).empty());
}

// The field as the window shows it, at (240, 14): the top keeps its colours,
// the middle has lost its green and blue, the bottom edge is black; so from
// the first drawn frame, through the rings, to long after the card came.
TEST(ChallengeStage, TheFieldReddensFromTheFirstFrameToTheLast)
{
    constexpr long kStageStart = 60;  // the run's fade out of the start room
    for (long step : {1L, 40L, 400L}) {
        const long shot = kStageStart + step;
        Picture frame;
        const HarnessTrace t = PlayChallenge(int(shot), Start(29, {"--shot", std::to_string(shot)}), {}, {},
                                             [&](const std::string& folder) {
                                                 frame = ReadPicture(folder + "/frame" + std::to_string(shot) + ".png");
                                             });
        ASSERT_EQ(t.status, 0) << step << t.errors;
        ASSERT_EQ(RoomStart(t, "rm_stage_challenge"), kStageStart);
        ASSERT_EQ(frame.width, 960) << step;
        auto mean = [&frame](int channel, int x0, int y0, int x1, int y1) {
            double sum = 0;
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x, ++n)
                    sum += channel == 0 ? frame.Red(x, y) : channel == 1 ? frame.Green(x, y) : frame.Blue(x, y);
            return sum / n;
        };
        // Left of the field's middle, clear of the player, the gauge and the power cells.
        EXPECT_GT(mean(1, 250, 40, 330, 80), 40) << step << ": green kept at the top";
        EXPECT_GT(mean(2, 250, 40, 330, 80), 40) << step << ": blue kept at the top";
        EXPECT_GT(mean(0, 250, 280, 330, 320), 40) << step << ": red kept in the middle";
        EXPECT_LT(mean(1, 250, 280, 330, 320), 5) << step << ": green gone in the middle";
        EXPECT_LT(mean(2, 250, 280, 330, 320), 5) << step << ": blue gone in the middle";
        EXPECT_LT(frame.Level(560, 505, 700, 522), 10) << step << ": black at the bottom";
    }
}

}  // namespace
