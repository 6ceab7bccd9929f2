// The challenge tables: the boss attack, the timed flag and the music of
// every challenge id, read from the scripts as the fixture notes them.
#include <sstream>

#include "game_names.h"
#include "tests/game_endings/endings_play.h"

using namespace endings_test;

namespace {

// One answer line once parsed. The id stays text because fractional ids are looked up by their
// exact spelling, such as "0.50".
struct Row {
    std::string id;  // as the `string` builtin writes it
    int boss, timed, music;
};

// What the scripts answered: "table ID BOSS TIMED MUSIC" and, without an
// argument, "current CHALLENGE_ID MUSIC".
const Played& Tables()
{
    // Played on the first call and shared by every test here, so the checks all read the same run.
    static const Played r = Play(1, {"go=tables"});
    return r;
}

// Keys the answers of one kind by id text. The space added to the kind ends the word, and the cut
// of size plus 1 skips both: "table 18 ..." is read from "18".
std::map<std::string, Row> Answers(const std::string& kind)
{
    std::map<std::string, Row> out;
    for (const std::string& n : Tables().Notes(kind + " ")) {
        std::istringstream words(n.substr(kind.size() + 1));
        // Starts at zero, so a "current" row, which carries only music, keeps boss and timed at 0.
        Row row{};
        words >> row.id;
        if (kind == "table") words >> row.boss >> row.timed >> row.music;
        else words >> row.music;
        // A repeated id overwrites the earlier row, so the map's size counts distinct ids.
        out[row.id] = row;
    }
    return out;
}

TEST(ChallengeTables, EveryIdHasItsBossTimedFlagAndMusic)
{
    ASSERT_EQ(Tables().trace.status, 0) << Tables().trace.errors;
    using namespace coderefs;
    // Indexed by id, so order matters: 1 to 54 run through the stages, 55 to 59 repeat the first
    // boss, and 60 has 0. A dropped entry would still compile, shifting the later ids and leaving
    // a zero at the end.
    const int bosses[61] = {
        -4,
        obj::boss_st1_sp1a, obj::boss_st1_sp2a, obj::boss_st1_sp2b, obj::boss_st1_sp2c,
        obj::boss_st2_sp1a, obj::boss_st2_sp1b, obj::boss_st2_sp2a, obj::boss_st2_sp3a,
        obj::boss_st3_sp1a, obj::boss_st3_sp2a, obj::boss_st3_sp2b, obj::boss_st3_sp3a, obj::boss_st3_sp3b,
        obj::boss_st4_sp1a, obj::boss_st4_sp1b, obj::boss_st4_sp2a, obj::boss_st4_sp3a, obj::boss_st4_sp4a,
        obj::boss_st5_sp1a, obj::boss_st5_sp1b, obj::boss_st5_sp2a, obj::boss_st5_sp2b,
        obj::boss_st5_sp3a, obj::boss_st5_sp3b, obj::boss_st5_sp4a, obj::boss_st5_sp4b,
        obj::boss_st6m_sp1a,
        obj::boss_st6_sp1a, obj::boss_st6_sp1b, obj::boss_st6_sp2a, obj::boss_st6_sp2b, obj::boss_st6_sp3a,
        obj::boss_st6_sp3b, obj::boss_st6_sp4a, obj::boss_st6_sp4b, obj::boss_st6_sp5a, obj::boss_st6_sp5b,
        obj::boss_st6_sp6a,
        obj::boss_st7m_sp1a, obj::boss_st7m_sp2a, obj::boss_st7m_sp1b, obj::boss_st7m_sp2b,
        obj::boss_st7m_sp1c, obj::boss_st7m_sp2c,
        obj::boss_st7_sp1a, obj::boss_st7_sp2a, obj::boss_st7_sp3a, obj::boss_st7_sp4a, obj::boss_st7_sp5a,
        obj::boss_st7_sp6a, obj::boss_st7_sp7a, obj::boss_st7_sp8a, obj::boss_st7_sp9a, obj::boss_st7_sp10a,
        obj::boss_st1_sp1a, obj::boss_st1_sp1a, obj::boss_st1_sp1a, obj::boss_st1_sp1a, obj::boss_st1_sp1a,
        0,
    };
    // The first bound that holds wins, so the tests must stay in rising order. Id 30 passes over
    // 26 and 27 and stops at 31, giving bgm_st_06b.
    auto music = [](int id) {
        if (id <= 4) return int(snd::bgm_st_01b);
        if (id <= 8) return int(snd::bgm_st_02b);
        if (id <= 13) return int(snd::bgm_st_03b);
        if (id <= 18) return int(snd::bgm_st_04b);
        if (id <= 26) return int(snd::bgm_st_05b);
        if (id == 27) return int(snd::bgm_st_06);
        if (id <= 31) return int(snd::bgm_st_06b);
        if (id <= 38) return int(snd::bgm_st_06b2);
        if (id <= 44) return int(snd::bgm_st_07);
        if (id <= 54) return int(snd::bgm_st_07b);
        return int(snd::bgm_challenge);
    };
    const std::map<std::string, Row> got = Answers("table");
    for (int id = 0; id <= 60; ++id) {
        // A missing id makes at() throw, which fails the test instead of passing unseen.
        const Row& row = got.at(std::to_string(id));
        EXPECT_EQ(row.boss, bosses[id]) << "id " << id;
        const bool timed = id == 18 || id == 36 || id == 37 || id == 53;
        EXPECT_EQ(row.timed, timed ? 1 : 0) << "id " << id;
        EXPECT_EQ(row.music, music(id)) << "id " << id;
    }
    // Below the table the boss is 0, not the -4 of id 0, while the music still falls under the
    // first bound.
    const Row& below = got.at("-1");
    EXPECT_EQ(below.boss, 0);
    EXPECT_EQ(below.timed, 0);
    EXPECT_EQ(below.music, snd::bgm_st_01b);
}

// The named cases, and fractional ids: cut toward zero for the boss and the
// timed flag, compared as numbers against the music's bounds.
TEST(ChallengeTables, EdgeCasesAndFractionalIds)
{
    using namespace coderefs;
    const std::map<std::string, Row> got = Answers("table");
    // Stops with the run's errors before at() can throw on an empty map.
    ASSERT_FALSE(got.empty()) << Tables().trace.errors;
    EXPECT_EQ(got.at("18").boss, obj::boss_st4_sp4a);
    EXPECT_EQ(got.at("18").timed, 1);
    EXPECT_EQ(got.at("17").timed, 0);
    EXPECT_EQ(got.at("57").boss, obj::boss_st1_sp1a);
    EXPECT_EQ(got.at("60").boss, 0);
    EXPECT_EQ(got.at("27").music, snd::bgm_st_06);
    EXPECT_EQ(got.at("28").music, snd::bgm_st_06b);
    EXPECT_EQ(got.at("55").music, snd::bgm_challenge);
    EXPECT_EQ(got.at("0").music, snd::bgm_st_01b);

    EXPECT_EQ(got.at("0.50").boss, -4) << "0.5 is cut to 0";
    // Rounding down would give -1, whose boss is 0, so -4 tells the two apart.
    EXPECT_EQ(got.at("-0.50").boss, -4) << "-0.5 is cut toward zero, to 0";
    // Rounding to nearest would give 19, another boss with no timed flag.
    EXPECT_EQ(got.at("18.70").boss, obj::boss_st4_sp4a);
    EXPECT_EQ(got.at("18.70").timed, 1);
    EXPECT_EQ(got.at("59.90").boss, obj::boss_st1_sp1a) << "59.9 is cut to 59";
    // Cut to 4 it would keep bgm_st_01b; as a number 4.5 is above 4 and takes the next track.
    EXPECT_EQ(got.at("4.50").music, snd::bgm_st_02b);
    EXPECT_EQ(got.at("26.50").music, snd::bgm_st_06) << "above 26, not above 27";
    EXPECT_EQ(got.at("54.50").music, snd::bgm_challenge);
}

TEST(ChallengeTables, TheMusicWithoutAnArgumentIsTheCurrentChallenges)
{
    using namespace coderefs;
    const std::map<std::string, Row> got = Answers("current");
    // Five distinct ids are expected, so a lost or extra answer shows here before the lookups.
    ASSERT_EQ(got.size(), 5u) << Tables().trace.errors;
    EXPECT_EQ(got.at("0").music, snd::bgm_st_01b);
    EXPECT_EQ(got.at("27").music, snd::bgm_st_06);
    EXPECT_EQ(got.at("28").music, snd::bgm_st_06b);
    EXPECT_EQ(got.at("55").music, snd::bgm_challenge);
    // 31.5 is above 31 and so takes the track of 32 to 38; cut to 31 it would give bgm_st_06b.
    EXPECT_EQ(got.at("31.50").music, snd::bgm_st_06b2);
}

}  // namespace
