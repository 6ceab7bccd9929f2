// The parts every boss of the first stages is built from: its body's
// values, the opening of an attack phase, the entrance and the escape.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"
#include "game/objects/stage/sky_height.h"

using namespace coderefs;

namespace {
// Fills the left-hand move slots and the attacked slot below, for which a BossBody carries no
// sprite.
constexpr int kNone = -1;
constexpr double kPace = 0.125;
constexpr double kShadowKind = 1, kShadowSize = 32;
constexpr int kEntranceSteps = 120;
constexpr double kEscapeX = -16, kEscapeY = -32;
// Ten steps longer than the flight, so the 120-step move has run its course before alarm 0 removes
// the boss.
constexpr int kEscapeFlight = 120, kEscapeSteps = 130;

// These are the same two rates that BossPhase_Start sets from its phase values, so calling that
// afterwards on the same instance would undo this.
void Unhurtable(Script& s)
{
    s.my(var::default_rate) = 0;
    s.my(var::straight_rate) = 0;
}
}  // namespace

void BossBody_Create(Script& s, const BossBody& body)
{
    s.my(var::sprite_wait) = body.wait;
    s.my(var::wait_speed) = kPace;
    s.my(var::sprite_move_r) = body.move_r;
    s.my(var::sprite_move_l) = kNone;
    s.my(var::sprite_moving_r) = body.moving_r;
    s.my(var::sprite_moving_l) = kNone;
    s.my(var::sprite_moved_r) = body.moved_r;
    s.my(var::sprite_moved_l) = kNone;
    s.my(var::move_speed) = body.move_pace;
    s.my(var::moving_speed) = body.moving_pace;
    s.my(var::moved_speed) = body.moved_pace;
    s.my(var::sprite_attack) = body.attack;
    s.my(var::sprite_attacking) = body.attacking;
    s.my(var::sprite_attacked) = kNone;
    for (Var pace : {var::attack_speed, var::attacking_speed, var::attacked_speed}) s.my(pace) = kPace;
    s.my(var::aura_color) = s.call(fn_make_colour_rgb, body.red, body.green, body.blue);
    s.my(var::wait_flip_flag) = 0;
    s.my(var::attack_reset_flag) = 1;
    s.my(var::no_attacking_flag) = body.no_attacking;
    // The idle sprite is held back only when the body asks to keep its running picture and
    // anim_mode is non-zero; in the other cases it replaces the current sprite at once.
    if (!body.keeps_running_picture || Val(s.my(var::anim_mode)) == Val(0))
        s.set_sprite_index(s.my(var::sprite_wait));
    s.my(var::shadow_type) = kShadowKind;
    s.my(var::shadow_size) = kShadowSize;
    s.my(var::depth_gap_y) = Stage_SkyHeight(s);
}

// Copies the phase values onto the instance, with max_hp and max_time taken from the starting hp
// and time. A null move leaves the boss where it is.
void BossPhase_Start(Script& s, const PhaseValues& v, const StartMove* move)
{
    s.my(var::special_id) = v.special_id;
    s.my(var::timer_flag) = v.timer_flag;
    s.my(var::hp) = v.hp;
    s.my(var::max_hp) = s.my(var::hp);
    s.my(var::time) = v.time;
    s.my(var::max_time) = s.my(var::time);
    s.my(var::next_instance) = v.next_instance;
    s.my(var::next_boss) = v.next_boss;
    s.my(var::item_num) = v.item_num;
    s.my(var::item_rate) = v.item_rate;
    s.my(var::item_margin_count) = v.item_margin_count;
    s.my(var::time_rate) = v.time_rate;
    s.my(var::time_rate_start) = v.time_rate_start;
    s.my(var::time_rate_add) = v.time_rate_add;
    s.my(var::default_rate) = v.default_rate;
    s.my(var::straight_rate) = v.straight_rate;
    if (move) s.script(tsl_Script_move_set_pos_frame, move->x, move->y, move->frames);
    // Comes last because the user event runs inside this call and must find the values above in
    // place. A special_id of 0 or below, such as -1, gives event 13; a positive one gives 14.
    s.event_user(Val(s.my(var::special_id)) > Val(0) ? 14 : 13);
}

void SpellCard_Open(Script& s, int32_t back, double portrait)
{
    // Relative mode makes the 0, 0 below mean the caller's own position. The setting is global, so
    // it also holds during the inherited event and has to be switched off again afterwards.
    s.call(fn_action_set_relative, 1);
    s.event_inherited();
    s.call(fn_action_create_object, back, 0, 0);
    s.call(fn_action_set_relative, 0);
    if (portrait != kNoCutin) SpellCard_Cutin(s, portrait);
}

void SpellCard_Cutin(Script& s, double portrait)
{
    const int32_t cutin = s.call(fn_instance_create, 0, 0, obj::cutin).i32();
    // The loop makes the new cut-in the current instance, so the image index lands on it and not
    // on the caller.
    for ([[maybe_unused]] CInstance* it : s.with(cutin)) s.set_image_index(portrait);
}

void Servant_Create(Script& s, const ServantValues& v)
{
    s.my(var::hp) = v.hp;
    s.my(var::max_hp) = s.my(var::hp);
    s.my(var::item_num) = v.item_num;
    s.my(var::item_rate) = 0;
    s.my(var::item_margin_count) = v.item_margin_count;
    s.my(var::time_rate) = v.time_rate;
    s.my(var::time_rate_start) = 0;
    s.my(var::time_rate_add) = 0.01;
    s.my(var::parent_rate) = v.parent_rate;
    s.my(var::depend_flag) = 1;
    s.my(var::parent_move_flag) = 0;
    s.my(var::shadow_type) = 0;
    s.my(var::shadow_size) = kShadowSize;
    s.my(var::depth_gap_y) = Stage_SkyHeight(s);
}

// Arms alarm 0 without handling it; the object that calls this needs its own Alarm_0 to end the
// entrance.
void BossEntrance_Create(Script& s)
{
    Unhurtable(s);
    s.set_alarm(0, kEntranceSteps);
}

void BossEscape_Create(Script& s)
{
    Unhurtable(s);
    s.script(tsl_Script_move_set_pos_frame, kEscapeX, kEscapeY, kEscapeFlight);
    s.set_alarm(0, kEscapeSteps);
}

// Meant for the Alarm_0 of an object whose Create called BossEscape_Create.
void BossEscape_End(Script& s) { s.call(fn_instance_destroy); }
