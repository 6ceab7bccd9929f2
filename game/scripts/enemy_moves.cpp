// How enemies and bosses move, aim, pose and create things: the move
// scripts ride the game's 100-unit paths, scaled to the distance and turned
// toward the target so that they end on it.
#include <cmath>

#include "game_names.h"
#include "runner/object/instance_create.h"

using namespace coderefs;

namespace {

// Turns a target, an offset or a random step into a path start on the calling instance. The
// frame-based moves all end in PathToward, which derives speed, direction and scale from the
// distance, while move_set_pos takes the speed as given. Aiming and position scripts read the
// player and fall back to fixed values when there is none. The remaining scripts set pose, attack
// flag and portrait positions on the caller, or create objects.
constexpr int kGrey = 8421504;

// Callers ask this before ThePlayer, because they read through that pointer at once.
bool PlayerExists(const Script& s) { return bool(s.call(fn_instance_exists, obj::player)); }
// The character in play.
CInstance* ThePlayer(const Script& s) { return Instance_FindNth(s.self, s.other, obj::player, 0); }

// The distance of the move scripts, in double precision (the builtin
// rounds to single precision).
Val Distance(const Script& s, const Val& tx, const Val& ty)
{
    const double dx = tx.real() - s.x();
    const double dy = ty.real() - s.y();
    return std::sqrt(dx * dx + dy * dy);
}

// Starts a path from the current position so that it ends on the target
// after the given number of frames; a target on the spot starts nothing.
void PathToward(const Script& s, const Val& path, const Val& tx, const Val& ty, const Val& frames)
{
    // A path of 100 units scaled by d / 100 covers the distance exactly, and the speed grows with
    // d so that the frame count holds at any distance. For d = 200 and 60 frames the scale is 2
    // and the speed 200 / 60 / 0.52 * 2, about 12.8.
    const Val d = Distance(s, tx, ty);
    const Val speed = d / frames / 0.52 * 2;
    if (!(d > Val(0))) return;
    s.call(fn_path_start, path, speed, 0, 0);
    // Orientation and scale must follow path_start, which sets both back to their defaults;
    // written earlier they would be lost.
    s.builtin(var_path_orientation) = s.call(fn_point_direction, s.x(), s.y(), tx, ty);
    s.builtin(var_path_scale) = d / 100;
}

// Gives minus the magnitude, so a step that is already negative stays negative instead of
// flipping.
Val Negative(const Val& v) { return -Val(std::fabs(v.real())); }
// A random number up to 2, cut to a whole number, is 0 or 1 with even chance; 0 means back.
bool CoinSaysBack(const Script& s) { return Val(s.call(fn_floor, s.call(fn_random, 2))) % Val(2) == Val(0); }

// The sign of one axis of a random step: back toward the area from outside
// it, else toward the player or by a coin toss.
Val StepSign(const Script& s, Val step, const Val& at, const Val& centre, const Val& extent, bool toward_player,
             double player_at)
{
    // The extent is the full width, so half lies on each side of the centre, and the edge itself
    // counts as inside. With centre 480 and extent 200 the area is 380 to 580: at 600 a step of 50
    // becomes -50, at 350 it stays 50. This test comes first, so returning to the area outranks
    // chasing the player.
    if (at > centre + extent / 2 || at < centre - extent / 2) {
        if (at > centre) step = Negative(step);
        return step;
    }
    if (toward_player) {
        // Without a player the step keeps its positive sign, and the 0 passed as player_at is
        // never compared.
        if (!PlayerExists(s)) return step;
        if (at > Val(player_at)) step = Negative(step);
        else if (at == Val(player_at) && CoinSaysBack(s)) step = Negative(step);
        return step;
    }
    if (CoinSaysBack(s)) step = Negative(step);
    return step;
}

// Arguments 0 and 1 are the position; arguments 2, 3 and 4 replace the default lifetime, colour
// and scale one by one, so a later one can't be given without those before it.
void MakeCharge(const Script& s, int32_t object, const Val& life, const Val& colour, const Val& scale)
{
    const int argc = s.argument_count();
    const Val lifetime = argc > 2 ? Val(s.argument(2)) : life;
    const Val tint = argc > 3 ? Val(s.argument(3)) : colour;
    const Val size = argc > 4 ? Val(s.argument(4)) : scale;
    const Val effect = s.call(fn_instance_create, s.argument(0), s.argument(1), object);
    CInstance* i = Instance_Find(effect.i32());
    if (!i) return;
    Inst e(i);
    e.set_alarm(0, s.call(fn_floor, lifetime));
    // Reads the alarm back rather than the lifetime, so it builds on the whole number: a lifetime
    // of 45.7 gives alarm 45 and max_alarm 55.
    e.my(var::max_alarm) = Val(e.alarm(0)) + 10;
    e.set_image_blend(tint);
    e.my(var::scale) = size;
}

}  // namespace

void tsl_Script_player_x(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(PlayerExists(s) ? Val(ThePlayer(s)->x) : Val(240));
}

void tsl_Script_player_y(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(PlayerExists(s) ? Val(ThePlayer(s)->y) : Val(512));
}

void tsl_Script_sprite_setting(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    s.set_sprite_index(s.argument(0));
    if (s.argument_count() > 1) s.set_image_index(s.argument(1));
    if (s.argument_count() > 2) s.set_image_speed(s.argument(2));
    if (s.argument_count() > 3) {
        // The magnitude is taken first so that repeated calls with the same facing don't flip the
        // sprite back and its size is kept. Without a fourth argument the present facing stays.
        const double size = std::fabs(s.image_xscale());
        s.set_image_xscale(Val(s.argument(3)) > Val(0.5) ? -size : size);
    }
}

void tsl_Script_attack_set(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    s.my(var::attack_flag) = 1;
    // Alarm 11 is started only for a time above 1; otherwise the flag is set and the alarm is left
    // as it was.
    if (s.argument_count() > 0 && Val(s.argument(0)) > Val(1)) s.set_alarm(11, s.argument(0));
}

void tsl_Script_attack_reset(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    s.my(var::attack_flag) = 0;
}

namespace {
// Portrait slots: where each is placed when reset (column 0) and where it
// moves to (column 1); and the balloon anchors.
struct PortraitSlot {
    int x0, y0, x1, y1;
};
// Rows 2 and 3 end where rows 0 and 1 do but start further out, at x 160 and 800 instead of 250
// and 710.
constexpr PortraitSlot kPortraits[] = {{250, 540, 300, 520}, {710, 540, 660, 520}, {160, 540, 300, 520},
                                       {800, 540, 660, 520}};
constexpr int kBalloons[][2] = {{400, 320}, {560, 320}, {400, 320}, {560, 320}, {290, 240}, {670, 240}};
}  // namespace

void tsl_Script_stand_position_setting(CInstance* self_, CInstance* other_, Value* result_, int argc_,
                                       Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    // The bounds 4 here and 6 below repeat the table sizes, so a row added to a table needs its
    // loop changed too.
    for (int row = 0; row < 4; ++row) {
        const PortraitSlot& p = kPortraits[row];
        s.my(var::tx).at(row, 1) = p.x1;
        s.my(var::ty).at(row, 1) = p.y1;
        s.my(var::tx).at(row, 0) = p.x0;
        s.my(var::ty).at(row, 0) = p.y0;
    }
    for (int k = 0; k < 6; ++k) {
        s.my(var::bx)[k] = kBalloons[k][0];
        s.my(var::by)[k] = kBalloons[k][1];
    }
}

void tsl_Script_move_set_pos(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const Val tx = s.argument(1);
    const Val ty = s.argument(2);
    // The speed comes straight from the caller, so the duration depends on the distance, unlike in
    // PathToward.
    s.call(fn_path_start, s.argument(0), s.argument(3), 0, 0);
    s.builtin(var_path_orientation) = s.call(fn_point_direction, s.x(), s.y(), tx, ty);
    s.builtin(var_path_scale) = Distance(s, tx, ty) / Val(100);
}

void tsl_Script_move_set_pos_frame(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    PathToward(s, path::path_linear, s.argument(0), s.argument(1), s.argument(2));
}

void tsl_Script_move_set_pos_frame_type(CInstance* self_, CInstance* other_, Value* result_, int argc_,
                                        Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    PathToward(s, s.argument(0), s.argument(1), s.argument(2), s.argument(3));
}

void tsl_Script_move_set_len_dir(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    // Room y grows downward and lengthdir_y allows for that: length 100 at direction 90 gives a
    // target 100 above the caller.
    const Val tx = Val(s.x()) + s.call(fn_lengthdir_x, s.argument(0), s.argument(1));
    const Val ty = Val(s.y()) + s.call(fn_lengthdir_y, s.argument(0), s.argument(1));
    s.script(tsl_Script_move_set_pos_frame, tx, ty, s.argument(2));
}

// A random step that keeps the caller near an area; the result is the sign
// of its horizontal part.
void tsl_Script_move_set_rand(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    // Arguments 0 to 3 are the area's centre and size, 4 and 5 the largest step per axis, 6 and 7
    // the smallest, 8 the choice to follow the player and 9 the frames. Signs of sizes and steps
    // are dropped, since StepSign alone decides direction.
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val ax = s.argument(0);
    const Val ay = s.argument(1);
    const Val w = std::fabs(Val(s.argument(2)).real());
    const Val h = std::fabs(Val(s.argument(3)).real());
    const Val max_x = std::fabs(Val(s.argument(4)).real());
    const Val max_y = std::fabs(Val(s.argument(5)).real());
    const Val min_x = std::fabs(Val(s.argument(6)).real());
    const Val min_y = std::fabs(Val(s.argument(7)).real());
    const bool toward_player = Val(s.argument(8)) > Val(0.5);

    // A minimum at or above the maximum gives a fixed step of the minimum. Otherwise 20 and 60
    // give a range of 40 and a step from 20 to 60.
    const Val range_x = min_x >= max_x ? Val(0) : max_x - min_x;
    const Val range_y = min_y >= max_y ? Val(0) : max_y - min_y;
    Val dx = min_x;
    if (range_x > Val(0)) dx += s.call(fn_random, range_x);
    Val dy = min_y;
    // The result is dropped, but a draw moves the shared random sequence on, so taking it out
    // would shift the later numbers for a given seed.
    s.call(fn_random, range_y);
    if (range_y > Val(0)) dy += s.call(fn_random, range_y);

    CInstance* player = PlayerExists(s) ? ThePlayer(s) : nullptr;
    dx = StepSign(s, dx, s.x(), ax, w, toward_player, player ? player->x : 0);
    dy = StepSign(s, dy, s.y(), ay, h, toward_player, player ? player->y : 0);
    s.script(tsl_Script_move_set_pos_frame, Val(s.x()) + dx, Val(s.y()) + dy, s.argument(9));
    s.ret(dx == Val(0) ? 0 : dx > Val(0) ? 1 : -1);
}

void tsl_Script_target_player(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    // 270 is straight down, the answer when no player exists. Two arguments replace the caller's
    // own position as the point to aim from.
    Val direction = 270;
    if (PlayerExists(s)) {
        CInstance* p = ThePlayer(s);
        if (s.argument_count() >= 2)
            direction = s.call(fn_point_direction, s.argument(0), s.argument(1), p->x, p->y);
        else
            direction = s.call(fn_point_direction, s.x(), s.y(), p->x, p->y);
    }
    s.ret(direction);
}

void tsl_Script_parent_set(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    s.global(gvar::parent) = s.argument_count() > 0 ? Val(s.argument(0)) : Val(s.id());
}

void tsl_Script_charge_make(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    MakeCharge(s, obj::ef_pow_charge, 60, kGrey, 1);
}

void tsl_Script_powa_charge_make(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    MakeCharge(s, obj::ef_powa_charge, 30, kGrey, 0.6);
}

void tsl_Script_create(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    // The object number is cut toward zero, so 12.9 creates object 12; the caller gets the new
    // instance's id.
    s.ret(s.call(fn_instance_create, s.argument(0), s.argument(1), std::trunc(Val(s.argument(2)).real())));
}
