// Bullets and laser pieces that a bomb cancels may turn into items that
// rise and then fall; every one of them is cancelled either way.
#include <cmath>

#include "game_names.h"

using namespace coderefs;

namespace {
void MakeRisingItem(Script& s)
{
    if (!(s.script(tsl_Script_check_item_make_flag) > Val(0.5))) return;
    const Val item = s.call(fn_instance_create, s.x(), s.y(), obj::item_white);
    for ([[maybe_unused]] CInstance* it : s.with(item.i32())) {
        s.my(var::mode) = 1;
        s.set_vspeed(-3);
    }
}
}  // namespace

void tsl_Script_tama_change_item(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    MakeRisingItem(s);
    s.event_user(11);
    s.ret(0);
}

void tsl_Script_laser_change_item(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val laser = s.my(var::parent);
    // A piece whose laser is already gone gives nothing.
    if (s.call(fn_instance_exists, laser)) {
        const Val length = s.of(laser.i32(), var::length);
        const Val k = length - Val(std::floor(double(s.alarm(0))));
        if (k % Val(3) == Val(1) || k == Val(s.of(laser.i32(), var::length))) MakeRisingItem(s);
    }
    s.event_user(11);
    s.ret(0);
}
