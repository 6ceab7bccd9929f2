/*
 * Gives an instance its hit points and carries it from creation to death or removal. Create must
 * run first, because the other functions read the fields it fills. Damage gathers in
 * now_frame_damage and straight_damage; Settle turns it into lost hp, passes a share to the owner
 * and raises user event 10, the death event, when hp runs out. Follow then uses the gap left by
 * Settle to shake and tint the picture, and Die leaves the break effect and the items. State lives
 * in the instance's fields, apart from the list of dying ids kept here.
 */
#include "game/objects/enemies/damage_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/objects/outside_view.h"
#include "runner/object/world.h"

using namespace coderefs;

namespace damage_model {
namespace {

constexpr int kWhite = 16777215;

// How Create fills a field: a fixed default, or one of the four taken from
// the moment of creation.
enum class From { Value, Hp, RoundX, RoundY, Parent, Depth };
struct Field {
    Var name;
    double value;
    From from;
    bool bomb = false;  // the bomb state, enemies only
};

// Filled from top to bottom, so hp must stand before max_hp, which copies it. A later Create that
// changes hp has to set max_hp again itself, as SetChainKind does.
const Field kFields[] = {
    {var::hit_flag, 1, From::Value},
    {var::shot_hit_flag, 1, From::Value},
    {var::damage, 1, From::Value},
    {var::hp, 50, From::Value},
    {var::max_hp, 0, From::Hp},
    {var::break_ef_obj, obj::enemy_break_fairy_s, From::Value},
    {var::item_num, 4, From::Value},
    {var::anim_count, 0, From::Value},
    {var::gap, 0, From::Value},
    {var::draw_x, 0, From::RoundX},
    {var::draw_y, 0, From::RoundY},
    {var::parent, 0, From::Parent},
    {var::depend_flag, 0, From::Value},
    {var::parent_move_flag, 0, From::Value},
    {var::shadow_type, 0, From::Value},
    {var::shadow_sprite, -1, From::Value},
    {var::shadow_size, 32, From::Value},
    {var::depth_gap_y, 0, From::Value},
    {var::depth_base, 0, From::Depth},
    {var::del_flag, 0, From::Value},
    {var::now_frame_damage, 0, From::Value},
    {var::straight_damage, 0, From::Value},
    {var::stock_damage, 0, From::Value},
    {var::frame_max_damage, 2, From::Value},
    {var::buster_parent_rate, 1, From::Value, true},
    {var::item_rate, 4.5, From::Value},
    {var::item_rate_margin, 8, From::Value},
    {var::item_margin_count, 30, From::Value},
    {var::item_make_flag, 1, From::Value},
    {var::buster_exists_flag, 0, From::Value, true},
    {var::buster_inv_flag, 0, From::Value, true},
    {var::buster_inv_hit_save, 0, From::Value, true},
    {var::buster_inv_hit_save_flag, 0, From::Value, true},
    {var::debug_frame_damage, 0, From::Value},
    {var::debug_total_damage, 0, From::Value},
    {var::debug_second_count, 0, From::Value},
    {var::debug_second_damage, 0, From::Value},
    {var::debug_fixed_frame_damage, 0, From::Value},
    {var::debug_fixed_total_damage, 0, From::Value},
    {var::debug_fixed_second_count, 0, From::Value},
    {var::debug_fixed_second_damage, 0, From::Value},
    {var::time_rate, 1, From::Value},
    {var::time_rate_start, 0, From::Value},
    {var::time_rate_add, 0.1, From::Value},
    {var::default_rate, 1, From::Value},
    {var::straight_rate, 1, From::Value},
    {var::parent_rate, 0, From::Value},
    {var::rate, 1, From::Value},
    {var::counter, 0, From::Value},
    {var::outside_width, 0, From::Value},
    {var::outside_height, 0, From::Value},
};

// A flag field that counts only from 1 up, as whole-number tests read it.
bool WholeFlag(const Val& v) { return std::trunc(v.real()) > 0; }

// The instances whose death event is running: owners in a cycle of
// dependence would otherwise kill each other again and again.
std::vector<int32_t>& Dying()
{
    // Used as a stack: a death started inside another is marked last and unmarked first. If A and
    // B depend on each other, A's death kills B, but B finds A listed and leaves it alone.
    static std::vector<int32_t> ids;
    return ids;
}
bool IsDying(int32_t id) { return std::find(Dying().begin(), Dying().end(), id) != Dying().end(); }
struct DyingMark {
    explicit DyingMark(int32_t id) { Dying().push_back(id); }
    ~DyingMark() { Dying().pop_back(); }
    // A copy's destructor would pop an entry that belongs to another death.
    DyingMark(const DyingMark&) = delete;
    DyingMark& operator=(const DyingMark&) = delete;
};

}  // namespace

void Create(Script& s, Kind kind)
{
    for (const Field& f : kFields) {
        if (f.bomb && kind != Kind::Enemy) continue;
        switch (f.from) {
        case From::Value: s.my(f.name) = f.value; break;
        case From::Hp: s.my(f.name) = s.my(var::hp); break;
        case From::RoundX: s.my(f.name) = s.call(fn_round, s.x()); break;
        case From::RoundY: s.my(f.name) = s.call(fn_round, s.y()); break;
        // Read once, at creation: the global must already name the owner, and later changes to it
        // do not reach this instance.
        case From::Parent: s.my(f.name) = s.global(gvar::parent); break;
        case From::Depth: s.my(f.name) = s.depth(); break;
        }
    }
}

// The bank pays out at most frame_max_damage a frame, straight damage all
// at once.
void Settle(Script& s, Kind kind)
{
    const bool bombs = kind == Kind::Enemy;
    if (Val(s.my(var::counter)) % Val(60) == Val(0)) {
        s.my(var::debug_second_damage) = s.my(var::debug_second_count);
        s.my(var::debug_second_count) = 0;
        s.my(var::debug_fixed_second_damage) = s.my(var::debug_fixed_second_count);
        s.my(var::debug_fixed_second_count) = 0;
    }
    s.my(var::debug_frame_damage) = s.my(var::now_frame_damage);
    s.my(var::debug_total_damage) += s.my(var::now_frame_damage);
    s.my(var::debug_second_count) += s.my(var::now_frame_damage);

    if (bombs && s.my(var::buster_exists_flag) > Val(0.5) && !s.call(fn_instance_exists, obj::buster_attack_base))
        s.my(var::buster_exists_flag) = 0;

    // Newcomers can be made to resist damage for a while. The chains start at 0 with a start of 30
    // and a gain of 0.01, so they lose no hp at first and take full damage about 100 frames after
    // the gain begins.
    if (Val(s.my(var::counter)) >= Val(s.my(var::time_rate_start))) s.my(var::time_rate) += s.my(var::time_rate_add);
    if (s.my(var::time_rate) > Val(1)) s.my(var::time_rate) = 1;
    if (s.my(var::time_rate) < Val(0)) s.my(var::time_rate) = 0;
    s.my(var::rate) = s.call(fn_min, s.my(var::time_rate), s.my(var::default_rate));

    s.my(var::stock_damage) += s.my(var::now_frame_damage);
    s.my(var::now_frame_damage) = 0;
    // The bank holds three frames' worth and the excess is lost. With a maximum of 2, a hit of 10
    // is cut to 6 and paid as 2, 2 and 2.
    const Val cap = Val(s.my(var::frame_max_damage)) * 3;
    if (s.my(var::stock_damage) > cap) s.my(var::stock_damage) = cap;
    const Val d = Val(s.my(var::stock_damage)) > Val(s.my(var::frame_max_damage)) ? Val(s.my(var::frame_max_damage))
                                                                                    : Val(s.my(var::stock_damage));
    const Val total = d * s.my(var::rate) +
                      Val(s.my(var::straight_damage)) * s.my(var::straight_rate) * s.my(var::time_rate);
    s.my(var::hp) -= total;
    s.my(var::gap) = s.call(fn_min, 4, total * 2);
    // The full d leaves the bank even when rate is below 1, so resisted damage is lost, not
    // postponed.
    s.my(var::stock_damage) -= d;
    s.my(var::straight_damage) = 0;

    const Val owner = s.my(var::parent);
    if (s.my(var::parent_rate) > Val(0) && s.call(fn_instance_exists, owner)) {
        Val passed = total * s.my(var::parent_rate);
        if (bombs && s.my(var::buster_exists_flag) > Val(0.5)) passed = passed * s.my(var::buster_parent_rate);
        // Passed on as straight damage, so it skips the owner's limit per frame, though the
        // owner's straight_rate and time_rate still scale it.
        s.of(owner.i32(), var::straight_damage) += passed;
    }

    s.my(var::item_margin_count) -= 1;
    // With the defaults the rate holds for 30 frames, then falls from 4.5 to 0 over the next 180,
    // so quick kills drop more.
    if (s.my(var::item_margin_count) < Val(0)) s.my(var::item_rate) -= 0.025;
    if (s.my(var::item_rate) < Val(0)) s.my(var::item_rate) = 0;

    s.my(var::debug_fixed_frame_damage) = d * s.my(var::rate);
    s.my(var::debug_fixed_total_damage) += s.my(var::debug_fixed_frame_damage);
    s.my(var::debug_fixed_second_count) += s.my(var::debug_fixed_frame_damage);

    s.my(var::counter) += 1;
    // Raised after the item rate and the counters are updated, since the death event reads the
    // item rate.
    if (s.my(var::hp) <= Val(0)) s.event_user(10);
    s.my(var::anim_count) += 1;
}

void Follow(Script& s, Kind kind)
{
    const Val owner = s.my(var::parent);
    if (WholeFlag(s.my(var::parent_move_flag)) && Val(s.my(var::del_flag)) == Val(0) &&
        s.call(fn_instance_exists, owner)) {
        if (CInstance* o = Instance_Find(owner.i32())) {
            // Adds only the owner's movement since its previous position, so the instance keeps
            // its own motion as well.
            s.set_x(Val(s.x()) + (Val(o->x) - Val(o->xprevious)));
            s.set_y(Val(s.y()) + (Val(o->y) - Val(o->yprevious)));
        }
    }

    if (s.my(var::gap) > Val(0)) {
        const Val a = s.call(fn_random, 360);
        s.my(var::draw_x) = s.call(fn_round, Val(s.x()) + s.call(fn_lengthdir_x, s.my(var::gap), a));
        s.my(var::draw_y) = s.call(fn_round, Val(s.y()) + s.call(fn_lengthdir_y, s.my(var::gap), a));
        // A gap of 1 gives 191 for green and blue, 2 gives 127, and 3 or more stops at 64, so
        // harder hits look redder. The gap shrinks by 1 a frame, so the effect lasts four frames
        // at most.
        const Val v = s.call(fn_max, 64, Val(255) - Val(s.my(var::gap)) * 64);
        s.set_image_blend(s.call(fn_make_colour_rgb, 255, v, v));
        s.my(var::gap) -= 1;
        if (s.my(var::gap) < Val(0)) s.my(var::gap) = 0;
    } else {
        s.my(var::draw_x) = s.call(fn_round, s.x());
        s.my(var::draw_y) = s.call(fn_round, s.y());
        s.set_image_blend(kWhite);
    }

    if (WholeFlag(s.my(var::depend_flag)) && Val(s.my(var::del_flag)) == Val(0) &&
        !s.call(fn_instance_exists, s.my(var::parent))) {
        // Covers an owner that vanished without its death event, for example through LeaveView.
        // The flag is cleared first so that no items drop.
        s.my(var::item_make_flag) = 0;
        s.event_user(10);
    }

    // A bomb makes an enemy that asks for it immune to shots while it runs.
    if (kind == Kind::Enemy) {
        // Saved at the first Follow and not in Create, so that a value set by a derived Create,
        // such as the chains' 0, is the one restored after the bomb.
        if (!(s.my(var::buster_inv_hit_save_flag) > Val(0.5))) {
            s.my(var::buster_inv_hit_save) = s.my(var::shot_hit_flag);
            s.my(var::buster_inv_hit_save_flag) = 1;
        }
        if (s.my(var::buster_inv_flag) > Val(0.5)) {
            if (s.call(fn_instance_exists, obj::buster_base) || s.call(fn_instance_exists, obj::buster_attack_base))
                s.my(var::shot_hit_flag) = 0;
            else
                s.my(var::shot_hit_flag) = s.my(var::buster_inv_hit_save);
        }
    }

    // Instances lower on the screen get a slightly smaller depth and are drawn in front. A y of
    // 300 with a gap of 96 shifts it by 0.0396, too little to cross into another whole depth.
    s.set_depth(Val(s.my(var::depth_base)) - (Val(s.y()) + s.my(var::depth_gap_y)) / Val(10000));
}

void Die(Script& s, Kind kind)
{
    // Kept in a local because inside the loops below s stands for the other instances.
    const int32_t me = s.id();
    const DyingMark mark(me);
    s.call(fn_instance_create, s.x(), s.y(), s.my(var::break_ef_obj));

    for (CInstance* it : s.with(obj::enemy_base)) {
        // Unlike the check in Follow, this leaves item_make_flag alone, so dependents may still
        // drop their own items.
        if (Val(s.my(var::parent)) == Val(me) && s.my(var::depend_flag) > Val(0.5) && !IsDying(it->id))
            s.event_user(10);
    }
    if (kind == Kind::Enemy) {
        for ([[maybe_unused]] CInstance* it : s.with(obj::tama_base)) {
            if (Val(s.my(var::mf_mode)) == Val(4) && Val(s.my(var::bullet_parent)) == Val(me))
                s.call(fn_instance_destroy);
        }
    }

    if (s.my(var::item_make_flag) > Val(0.5)) {
        const Val dropper = s.call(fn_instance_create, s.x(), s.y(), obj::item_de);
        s.of(dropper.i32(), var::num) = s.my(var::item_num);
        // Score lets the rate climb to 20, but no more than 16 is paid out.
        if (s.my(var::item_rate) < Val(0)) s.my(var::item_rate) = 0;
        if (s.my(var::item_rate) > Val(16)) s.my(var::item_rate) = 16;
        s.of(dropper.i32(), var::plus) = s.call(fn_round, s.my(var::item_rate));
        s.script(tsl_Script_rank_adding, 1);
    }
    s.call(fn_instance_destroy);
}

void Score(Script& s)
{
    s.global(gvar::now_score) += 50;
    // Raises the margin to at least item_rate_margin, so each scoring hit delays the decay in
    // Settle; a longer margin is not shortened.
    if (Val(s.my(var::item_margin_count)) < Val(s.my(var::item_rate_margin)))
        s.my(var::item_margin_count) = s.my(var::item_rate_margin);
    s.my(var::item_rate) += s.my(var::rate_add);
    if (s.my(var::item_rate) > Val(20)) s.my(var::item_rate) = 20;
}

void LeaveView(Script& s)
{
    // Gives an instance created outside the view time to enter it.
    if (s.my(var::anim_count) <= Val(30)) return;
    // Destroyed directly, without event 10, so it leaves no break effect and no items.
    if (Outside_BeyondViewMargins(s)) s.call(fn_instance_destroy);
}

}  // namespace damage_model
