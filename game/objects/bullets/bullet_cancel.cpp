// Cancelling enemy bullets from outside: all at once, or those inside a
// circle. Bending lasers are cancelled through their active hit pieces.
#include "game_names.h"

using namespace coderefs;

namespace {

bool Spared(const Script& s) { return s.my(var::no_delete_flag) > Val(0.5); }
bool Active(const Script& s) { return s.my(var::enable_flag) > Val(0.5); }

bool Inside(const Script& s, const Val& cx, const Val& cy, const Val& r)
{
    return s.call(fn_point_distance, s.x(), s.y(), cx, cy) <= r;
}

}  // namespace

// ([sound [, scope]]): scope 0 spares flagged bullets, 1 spares none.
void tsl_Script_tama_delete(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const Val sound = s.argument_or(0, 1);
    const Val scope = s.argument_or(1, 0);
    if (sound > Val(0.5)) s.script(tsl_Script_play_se, snd::se_break_fairy);
    if (scope == Val(0)) {
        for (CInstance* it : s.with(obj::tama_base)) {
            (void)it;
            if (!Spared(s)) s.event_user(11);
        }
        for (CInstance* it : s.with(obj::laser_hit)) {
            (void)it;
            if (Active(s) && !Spared(s)) s.event_user(11);
        }
    }
    if (scope == Val(1)) {
        for (CInstance* it : s.with(obj::tama_base)) {
            (void)it;
            s.event_user(11);
        }
        for (CInstance* it : s.with(obj::laser_hit)) {
            (void)it;
            if (Active(s)) s.event_user(11);
        }
    }
}

namespace {

// Each instance within r of (cx, cy) that may be cancelled, bullets first,
// then active laser pieces; a bullet exactly r away is inside.
template <typename Bullet, typename Piece>
void ForEachInCircle(Script& s, Bullet bullet, Piece piece)
{
    const Val cx = s.argument(0), cy = s.argument(1), r = s.argument(2);
    for (CInstance* it : s.with(obj::tama_base)) {
        (void)it;
        if (Inside(s, cx, cy, r) && !Spared(s)) bullet();
    }
    for (CInstance* it : s.with(obj::laser_hit)) {
        (void)it;
        if (Inside(s, cx, cy, r) && Active(s) && !Spared(s)) piece();
    }
}

}  // namespace

// (cx, cy, r)
void tsl_Script_tama_delete_circle(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const auto cancel = [&s] { s.event_user(11); };
    ForEachInCircle(s, cancel, cancel);
}

// (cx, cy, r): the same selection, turned into items where items may be made.
void tsl_Script_tama_change_circle(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    ForEachInCircle(s, [&s] { s.script(tsl_Script_tama_change_item); },
                    [&s] { s.script(tsl_Script_laser_change_item); });
}

void tsl_Script_bullet_delete(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.event_user(11);
    s.ret(0);
}
