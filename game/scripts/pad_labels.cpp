// The label of a pad button for the settings screen.
#include <iterator>

#include "game_names.h"

using namespace coderefs;

namespace {
// gp_face1 .. gp_stickr, one contiguous range.
constexpr const char* kXInputLabels[] = {"A",    "B",     "X",    "Y",    "LB",   "RB",
                                         "LT",   "RT",    "Back", "Start", "StkL", "StkR"};
// The code of the first label; a button's place in kXInputLabels is its code minus this.
constexpr int64_t kFirstXInputButton = 32769;
}  // namespace

void tsl_Script_get_button_name(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    // Set ahead of the tests as the answer for a type that is not a number or is none of 0, 1 and
    // 2.
    s.ret(0);
    const Val type = s.argument(0);
    if (!type.is_number()) return;  // a switch matches numbers only
    if (type == 0) s.ret("-");
    else if (type == 1) s.ret(s.script(tsl_Script_get_button_name_xi, Val(s.argument(1))));
    else if (type == 2) s.ret(s.script(tsl_Script_get_button_name_di, Val(s.argument(1))));
}

void tsl_Script_get_button_name_xi(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const double button = std::trunc(Val(s.argument(0)).real());
    const double k = button - double(kFirstXInputButton);
    // Compared as doubles before the cast, so a code below the range, beyond it or NaN ends at the
    // question marks. Code 32774 gives 5, "RB".
    if (k >= 0 && k < double(std::size(kXInputLabels))) s.ret(kXInputLabels[size_t(k)]);
    else s.ret("?????");
}

void tsl_Script_get_button_name_di(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val button = s.argument(0);
    // These buttons have no names, so the label is the number itself, rounded down.
    Val label = s.call(fn_string, s.call(fn_floor, button));
    // The limit is the button count of the pad chosen in the settings; a number equal to the count
    // still shows.
    if (button > s.call(fn_joystick_buttons, Val(s.of(obj::savedata, var::pad_id)))) label = "?????";
    s.ret(label);
}
