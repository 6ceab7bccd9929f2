// The common ancestor of every boss phase: the phase timer in seconds with
// the countdown of the last ten, the start of a normal attack or a spell
// card, and the two endings, defeat and time-out, that clear the field and
// hand over to the next object of the boss's chain.
#include "game/objects/boss_framework/boss_framework.h"

using namespace coderefs;

namespace {

constexpr double kLife = 65536;
constexpr double kTime = 9999;
constexpr double kSecondPerStep = 0.0166667;  // sixty steps take 1.000002 seconds
constexpr double kCountdownFrom = 10;
constexpr double kHighTickBelow = 3;
constexpr int kNoObject = kTargetNoone;
constexpr double kChallengeMode = 3;
constexpr double kPlayerGrace = 120;
constexpr int kSubtitleDelay = 20;
constexpr int kLaserAlarms = 12;

// The spell name banners: in front of the field moving left, behind it
// moving right.
struct Banner {
    double x, y, speed, depth;
    bool full_name;
};
constexpr Banner kFrontBanner = {44, 384, -0.5, -100, true};
constexpr Banner kBackBanner = {-76, 64, 0.5, 2999, false};
constexpr double kBannerDirection = 10;

bool GaugeExists(const Script& s) { return bool(s.call(fn_instance_exists, obj::boss_gauge)); }

void NameToGauge(Script& s)
{
    if (!GaugeExists(s)) return;
    const Val me = s.id();
    for ([[maybe_unused]] CInstance* gauge : s.with(obj::boss_gauge)) s.my(var::boss_obj) = me;
}

void GaugeNextSegment(Script& s)
{
    if (!GaugeExists(s)) return;
    for ([[maybe_unused]] CInstance* gauge : s.with(obj::boss_gauge)) s.event_user(10);
}

void PlayerGrace(Script& s)
{
    if (!s.call(fn_instance_exists, obj::player)) return;
    if (Val(s.of(obj::player, var::muteki)) < Val(kPlayerGrace)) s.of(obj::player, var::muteki) = kPlayerGrace;
}

// The phase's bullets vanish; a captured spell card turns them into items
// and sends the player a collector.
void BulletCancel(Script& s, bool with_items)
{
    const Val area = s.call(fn_instance_create, s.x(), s.y(), obj::tamakeshi_break);
    s.of(area.i32(), var::item_make_flag) = with_items ? 1 : 0;
    if (!with_items || !s.call(fn_instance_exists, obj::player)) return;
    double px = 0, py = 0;
    for (CInstance* player : s.with(obj::player)) {
        px = player->x;
        py = player->y;
        break;
    }
    s.call(fn_instance_create, px, py, obj::gold_getter);
}

void LaserStop(Script& s)
{
    for ([[maybe_unused]] CInstance* laser : s.with(obj::laser_base))
        for (int a = 0; a < kLaserAlarms; ++a) s.set_alarm(a, -1);
}

// Every other enemy dies without items; bosses are left alone.
void EnemyClear(Script& s)
{
    for (CInstance* enemy : s.with(obj::enemy_base)) {
        if (s.call(fn_object_is_ancestor, enemy->object_index, obj::boss_base)) continue;
        s.my(var::item_make_flag) = 0;
        s.event_user(10);
    }
    for ([[maybe_unused]] CInstance* chain : s.with(obj::sp_obj_base)) {
        s.my(var::item_make_flag) = 0;
        s.event_user(10);
    }
}

void EmitterClear(Script& s) { s.call(fn_instance_create, 0, 0, obj::tamade_deleater); }

void BossDecor(Script& s)
{
    for ([[maybe_unused]] CInstance* back : s.with(obj::bossback_base)) s.call(fn_instance_destroy);
    for ([[maybe_unused]] CInstance* ring : s.with(obj::boss_ring)) s.call(fn_instance_destroy);
}

// The next object of the chain at the phase's place.
void HandOver(Script& s)
{
    const Val next = s.my(var::next_instance);
    if (next == Val(kNoObject)) return;
    const Val made = s.call(fn_instance_create, s.x(), s.y(), next);
    if (!s.call(fn_instance_exists, made)) return;
    s.of(made.i32(), var::next_boss) = s.my(var::next_boss);
    if (s.call(fn_object_is_ancestor, next, obj::boss_base)) Boss_PassAnimation(s, made);
}

// The challenge ends with this spell: a break, then the challenge's end.
void EndChallenge(Script& s, int32_t break_object, double cleared)
{
    s.my(var::next_boss) = obj::challenge_end;
    s.my(var::next_instance) = break_object;
    s.global(gvar::challenge_clear) = cleared;
}

void MakeBanner(Script& s, const Banner& b)
{
    const Val banner = s.call(fn_instance_create, b.x, b.y, obj::sp_name_effect);
    const Val name = s.my(b.full_name ? var::sp_name_full : var::sp_name);
    for ([[maybe_unused]] CInstance* it : s.with(banner.i32())) {
        s.set_direction(kBannerDirection);
        s.set_speed(b.speed);
        s.my(var::sp_name) = name;
        s.set_depth(b.depth);
    }
}

}  // namespace

void Boss_PassAnimation(Script& s, const Val& to)
{
    const Var kept[] = {var::y_count, var::anim_count};
    Val values[2];
    for (int k = 0; k < 2; ++k) {
        values[k] = s.my(kept[k]);
        if (!values[k].is_number()) values[k] = 0;
    }
    Val mode = s.my(var::anim_mode);
    if (!mode.is_number()) mode = 0;
    const int32_t sprite = s.sprite_index();
    const double frame = s.image_index();
    const double pace = s.image_speed();
    for ([[maybe_unused]] CInstance* it : s.with(to.i32())) {
        s.my(var::y_count) = values[0];
        s.my(var::anim_count) = values[1];
        s.set_sprite_index(sprite);
        s.set_image_index(frame);
        s.set_image_speed(pace);
        s.my(var::anim_mode) = mode;
    }
}

void tsl_Object_boss_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::hp) = kLife;
    s.my(var::max_hp) = s.my(var::hp);
    s.my(var::time) = kTime;
    s.my(var::max_time) = s.my(var::time);
    s.my(var::pre_sec) = s.my(var::time);
    s.my(var::next_instance) = kNoObject;
    s.my(var::next_boss) = kNoObject;
    s.my(var::special_id) = -1;
    s.my(var::timer_flag) = 0;
    s.my(var::break_ef_obj) = obj::enemy_break_boss;
}

// The phase timer: a time-out ends the phase, the last ten seconds tick.
void tsl_Object_boss_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::time) -= kSecondPerStep;
    const Val time = s.my(var::time);
    if (time < Val(0)) {
        if (Val(s.my(var::timer_flag)) == Val(0)) {
            s.event_user(12);
        } else {
            s.my(var::hp) = 0;
            s.event_user(10);
        }
        return;
    }
    if (time < Val(kCountdownFrom)) {
        const Val second = s.call(fn_floor, time);
        if (second < Val(s.my(var::pre_sec))) {
            s.script(tsl_Script_play_se, time >= Val(kHighTickBelow) ? snd::se_alarm : snd::se_alarm_hi);
            s.my(var::pre_sec) = second;
        }
    }
}

// Defeat: the enemy's death with its items, the field cleared, the reward
// of a captured spell card, and the next object.
void tsl_Object_boss_base_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.global(gvar::mode)) == Val(kChallengeMode)) EndChallenge(s, obj::boss_break, 1);
    s.event_inherited();  // destroys the phase; the rest still reads it
    PlayerGrace(s);
    BulletCancel(s, Val(s.my(var::special_id)) >= Val(0));
    LaserStop(s);
    EnemyClear(s);
    EmitterClear(s);
    BossDecor(s);
    GaugeNextSegment(s);
    HandOver(s);
}

// Time-out of an ordinary phase: the same clearing without any reward.
void tsl_Object_boss_base_Other_22(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    GaugeNextSegment(s);
    if (s.script(tsl_Script_now_challenge)) EndChallenge(s, obj::boss_break_s, 0);
    HandOver(s);
    EmitterClear(s);
    BossDecor(s);
    s.call(fn_instance_destroy);
    PlayerGrace(s);
    BulletCancel(s, false);
    LaserStop(s);
    EnemyClear(s);
}

// A normal attack starts.
void tsl_Object_boss_base_Other_23(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    NameToGauge(s);
}

// A spell card starts: the ring, the names from the spell list, the banners
// and the unlock of the spell for challenges.
void tsl_Object_boss_base_Other_24(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    NameToGauge(s);
    const Val ring = s.call(fn_instance_create, s.x(), s.y(), obj::boss_ring);
    s.of(ring.i32(), var::parent) = s.id();

    const Val number = s.call(fn_string, s.my(var::special_id));
    const Val section = Val("No.") + number;
    s.call(fn_ini_open, Val(s.global(gvar::lang_folder)) + "sp_list");
    s.my(var::sp_name) = s.script(tsl_Script_ini_read_string_return, section, "name_eng");
    s.my(var::sp_name_full) = s.script(tsl_Script_ini_read_string_return, section, "name");
    s.call(fn_ini_close);

    if (!s.script(tsl_Script_now_replay)) s.script(tsl_Script_set_save, Val("challenge_open") + number, 1);
    MakeBanner(s, kFrontBanner);
    MakeBanner(s, kBackBanner);
    s.set_alarm(10, kSubtitleDelay);
}

// The spell's name under the gauge.
void tsl_Object_boss_base_Alarm_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!GaugeExists(s)) return;
    const Val name = s.my(var::sp_name);
    for ([[maybe_unused]] CInstance* gauge : s.with(obj::boss_gauge)) s.my(var::boss_subname) = name;
}

// A boss is never removed for leaving the view or the room.
void tsl_Object_boss_base_Other_40(CInstance*, CInstance*) {}
void tsl_Object_boss_base_Other_0(CInstance*, CInstance*) {}
