// The staff roll's lines: one is started at a place with a group number,
// and the letters of one group, or of all, are sent away.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kEveryGroup = -1;
constexpr int kLeaving = 2;
}  // namespace

void tsl_Script_ed_text_add(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const Val text = s.argument(2), group = s.argument_or(3, 0);
    const Val line = s.call(fn_instance_create, Val(s.argument(0)), Val(s.argument(1)), obj::ed_text_create);
    for ([[maybe_unused]] CInstance* it : s.with(line.i32())) {
        s.my(var::text) = text;
        s.my(var::flag) = group;
    }
}

void tsl_Script_ed_text_delete(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const Val group = s.argument_or(0, kEveryGroup);
    s.my(var::ed_text_delete_flag) = group;
    const bool every = group == Val(kEveryGroup);
    for ([[maybe_unused]] CInstance* letter : s.with(obj::staff_char))
        if (every || Val(s.my(var::flag)) == group) s.my(var::draw_mode) = kLeaving;
}
