// Kept here until the replay list's text scripts land beside it: a value's
// text with spaces in front up to a width, counted in characters.
#include "game/script.h"
#include "game_names.h"

using namespace coderefs;

void tsl_Script_string_space_format(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    Val text = s.call(fn_string, s.argument(0));
    while (s.call(fn_string_length, text) < s.argument(1)) text = Val(" ") + text;
    s.ret(text);
}
