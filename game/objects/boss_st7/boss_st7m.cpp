// What the extra stage's midboss's six spell cards share.
#include "game/objects/boss_st7/boss_st7m.h"

using namespace coderefs;

namespace {
struct CardOpening {
    int32_t back;
    double special_id, hp;
    // In the table below a first card names the second card of the same look as `next_boss`; a
    // second card holds -4, GameMaker's `noone`, as nothing follows it.
    int32_t next_instance, next_boss;
    StartMove glide;
    double cutin;
};

constexpr double kTime = 28, kItems = 20, kItemMargin = 30;
constexpr double kRampStart = 240, kRampAdd = 0.01;
constexpr double kExtra = 4;

// By MidbossCard.
constexpr CardOpening kCards[] = {
    {obj::bossback_diraz, 39, 1100, obj::boss_st3_wait, obj::boss_st7m_sp2a, {240, 160, 90}, kNoCutin},
    {obj::bossback_diraz, 40, 1000, obj::enemy_break_boss, -4, {240, 180, 90}, 2},
    {obj::bossback_raveda, 41, 950, obj::boss_st5_wait, obj::boss_st7m_sp2b, {240, 160, 90}, kNoCutin},
    {obj::bossback_raveda, 42, 1100, obj::enemy_break_boss, -4, {240, 160, 90}, 4},
    {obj::bossback_voror, 43, 850, obj::boss_st4_wait, obj::boss_st7m_sp2c, {340, 180, 60}, kNoCutin},
    {obj::bossback_voror, 44, 850, obj::enemy_break_boss, -4, {240, 256, 60}, 3},
};
}  // namespace

void BossSt7m_Open(Script& s, MidbossCard card)
{
    // The enum value is the row index, unchecked, so kCards must keep the order of MidbossCard:
    // Sp2b is 3 and picks the row of card 42.
    const CardOpening& c = kCards[int(card)];
    SpellCard_Open(s, c.back);
    // A time-out is no defeat.
    const PhaseValues values = {.special_id = c.special_id, .timer_flag = 0, .hp = c.hp, .time = kTime,
                                .next_instance = c.next_instance, .next_boss = c.next_boss, .item_num = kItems,
                                .item_rate = 0, .item_margin_count = kItemMargin, .time_rate = 0,
                                .time_rate_start = kRampStart, .time_rate_add = kRampAdd, .default_rate = 1,
                                .straight_rate = 1};
    BossPhase_Start(s, values, &c.glide);
    // Only the second cards' rows hold a portrait number; the first cards' kNoCutin skips the
    // call.
    if (c.cutin != kNoCutin) SpellCard_Cutin(s, c.cutin);
}

void BossSt7m_SecondDefeat(Script& s)
{
    // The inherited defeat runs first, so the item flag and the position are read as it leaves
    // them, and the extra life appears at that place.
    s.event_inherited();
    if (Val(s.my(var::item_make_flag)) > Val(0.5) && Val(s.global(gvar::def)) == Val(kExtra))
        s.call(fn_instance_create, s.x(), s.y(), obj::item_extend);
}
