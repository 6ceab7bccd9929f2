// Challenge mode's tables: the boss attack each challenge fights, whether
// it is a timed spell card, and its music.
#include <cmath>

#include "game_names.h"

using namespace coderefs;

namespace {

// Stands only at entry 0 of the boss table. An id outside the table does not give this value but
// 0, so a caller has to tell the two results apart.
constexpr int kNoObject = kTargetNoone;
// Both the size of the boss table and the bound of its lookup. With fewer entries than this the
// rest would silently become 0; with more the table does not compile.
constexpr int kChallenges = 60;

// By challenge id: 0 has no attack; 55 to 59 are fillers.
constexpr int32_t kBossOf[kChallenges] = {
    kNoObject,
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
    obj::boss_st7m_sp1a, obj::boss_st7m_sp2a, obj::boss_st7m_sp1b, obj::boss_st7m_sp2b, obj::boss_st7m_sp1c,
    obj::boss_st7m_sp2c,
    obj::boss_st7_sp1a, obj::boss_st7_sp2a, obj::boss_st7_sp3a, obj::boss_st7_sp4a, obj::boss_st7_sp5a,
    obj::boss_st7_sp6a, obj::boss_st7_sp7a, obj::boss_st7_sp8a, obj::boss_st7_sp9a, obj::boss_st7_sp10a,
    obj::boss_st1_sp1a, obj::boss_st1_sp1a, obj::boss_st1_sp1a, obj::boss_st1_sp1a, obj::boss_st1_sp1a,
};

// Challenge ids, thus positions in kBossOf: 18 is boss_st4_sp4a, 36 and 37 are boss_st6_sp5a and
// boss_st6_sp5b, 53 is boss_st7_sp9a. Reordering that table means changing these and the music
// bounds too.
constexpr int kTimed[] = {18, 36, 37, 53};

// The music of every id up to each bound, the bounds in rising order.
struct Band {
    // The highest id of the band, itself included.
    double last;
    int32_t music;
};
constexpr Band kMusic[] = {
    {4, snd::bgm_st_01b},  {8, snd::bgm_st_02b},  {13, snd::bgm_st_03b}, {18, snd::bgm_st_04b},
    {26, snd::bgm_st_05b}, {27, snd::bgm_st_06},  {31, snd::bgm_st_06b}, {38, snd::bgm_st_06b2},
    {44, snd::bgm_st_07},  {54, snd::bgm_st_07b},
};

// Drops the fraction toward zero, so 18.7 counts as 18 and -0.5 still reaches entry 0.
double WholeId(const Val& id) { return std::trunc(id.real()); }

}  // namespace

void tsl_Script_get_challenge_boss(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const double id = WholeId(s.argument(0));
    // The range is tested on the double, before the cast, so the index is within 0 to 59 whatever
    // number was passed.
    s.ret(id >= 0 && id < kChallenges ? kBossOf[int(id)] : 0);
}

void tsl_Script_get_boss_is_timer(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const double id = WholeId(s.argument(0));
    int timed = 0;
    for (int t : kTimed)
        if (id == t) timed = 1;
    s.ret(timed);
}

void tsl_Script_get_boss_bgm(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    // Without an argument the current challenge_id is used. The id is not cut to a whole number
    // here: 4.5 lies past the first bound and gets the music of the band ending at 8.
    const Val id = s.argument_count() >= 1 ? Val(s.argument(0)) : Val(s.global(gvar::challenge_id));
    for (const Band& band : kMusic)
        if (id <= Val(band.last)) {
            // The first band that fits must win, as a low id also satisfies each later bound. Id
            // 32 fails at 31 and stops at 38, giving bgm_st_06b2.
            s.ret(band.music);
            return;
        }
    // Reached by ids above 54, the fillers among them, and by an undefined id, which compares as
    // neither less nor equal.
    s.ret(snd::bgm_challenge);
}
