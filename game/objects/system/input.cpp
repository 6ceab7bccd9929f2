// The eleven logical inputs every other object reads, made once a frame from
// the keyboard and the player's pad, with their pressed and released flags
// and the menus' auto-repeat pulses. In a stage room every frame's inputs are
// kept as one character of the record, and a replay reads them back from it.
#include <iterator>

#include "game/objects/system/input_record.h"
#include "game/script.h"
#include "game_names.h"
#include "runner/core/console.h"

using namespace coderefs;

namespace {
constexpr int kOsAndroid = 4;
constexpr int kMouseLeft = 1;
constexpr int kRepeatDelay = 30;
constexpr int kRepeatInterval = 8;
constexpr double kAxisDeadZone = 0.5;

constexpr int vk_shift = 16, vk_escape = 27, vk_left = 37, vk_up = 38, vk_right = 39, vk_down = 40;
constexpr int vk_x = 88, vk_z = 90;
constexpr int kFullSpeed = 60, kFastForward = 400;
constexpr int kSlowFps = 55;
constexpr int kLeaveFadeTime = 30;
constexpr int gp_padu = 32781, gp_padd = 32782, gp_padl = 32783, gp_padr = 32784;

// Every logical input with its previous, pushed and released values, in the
// order they are derived.
struct Input {
    Var now, pre, push, release;
};
constexpr Input kInputs[] = {
    {var::up, var::pre_up, var::push_up, var::release_up},
    {var::down, var::pre_down, var::push_down, var::release_down},
    {var::left, var::pre_left, var::push_left, var::release_left},
    {var::right, var::pre_right, var::push_right, var::release_right},
    {var::accept, var::pre_accept, var::push_accept, var::release_accept},
    {var::cancel, var::pre_cancel, var::push_cancel, var::release_cancel},
    {var::menu, var::pre_menu, var::push_menu, var::release_menu},
    {var::shot, var::pre_shot, var::push_shot, var::release_shot},
    {var::bomb, var::pre_bomb, var::push_bomb, var::release_bomb},
    {var::slow, var::pre_slow, var::push_slow, var::release_slow},
    {var::sub, var::pre_sub, var::push_sub, var::release_sub},
};

// The directions, for the menus' auto-repeat.
struct Direction {
    Var now, push, count, repeat;
};
constexpr Direction kDirections[] = {
    {var::up, var::push_up, var::count_up, var::repeat_up},
    {var::down, var::push_down, var::count_down, var::repeat_down},
    {var::left, var::push_left, var::count_left, var::repeat_left},
    {var::right, var::push_right, var::count_right, var::repeat_right},
};

// A button input: its key, and the savedata variable naming its pad button.
struct Button {
    Var input;
    int key;
    Var binding;
};
// Z feeds both accept and shot, and X both cancel and bomb, so one key press raises two inputs; on
// a pad each input has a binding of its own.
constexpr Button kButtons[] = {
    {var::accept, vk_z, var::key_accept}, {var::cancel, vk_x, var::key_cancel},
    {var::shot, vk_z, var::key_shot},     {var::bomb, vk_x, var::key_bomb},
    {var::slow, vk_shift, var::key_slow}, {var::menu, vk_escape, var::key_menu},
};

// The inputs a frame of the record holds, in the order of their bits.
constexpr Var kRecorded[] = {var::up, var::right, var::down, var::left, var::shot,
                             var::bomb, var::slow, var::accept, var::cancel, var::menu};

Val Flag(bool held) { return held ? 1 : 0; }

// Puts one face on both kinds of pad: type 1 goes to the gamepad calls, type 2 to the joystick
// calls, and with another type each test answers false, which leaves the keyboard in charge. It
// keeps a reference to the Script, so it must not outlive the event that made it.
class PadReader {
public:
    PadReader(Script& s, const Val& type, const Val& id) : s_(s), type_(type), id_(id) {}

    bool Gamepad() const { return type_ == Val(1); }
    bool Joystick() const { return type_ == Val(2); }

    // A direction of the d-pad, or the joystick's axis beyond the dead zone.
    bool Direction(int padButton, bool yAxis, int sign) const
    {
        if (Gamepad()) return bool(s_.call(fn_gamepad_button_check, id_, padButton));
        if (Joystick()) {
            const double axis = s_.call(yAxis ? fn_joystick_ypos : fn_joystick_xpos, id_).real();
            // The comparison is strict: -0.5 is still at rest, while -0.6 counts for sign -1,
            // which is up on the y axis and left on the x axis.
            return sign < 0 ? axis < -kAxisDeadZone : axis > kAxisDeadZone;
        }
        return false;
    }
    bool Button(const Val& button) const
    {
        if (Gamepad()) return bool(s_.call(fn_gamepad_button_check, id_, button));
        if (Joystick()) return bool(s_.call(fn_joystick_check_button, id_, button));
        return false;
    }

private:
    Script& s_;
    Val type_, id_;
};
}  // namespace

void tsl_Object_input_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::android_flag) = 0;
    s.my(var::replay_mode) = 0;
    s.my(var::rep_string) = "";
    // The record is played back in a stage; elsewhere the devices are read even while the replay
    // global is set.
    if (s.global(gvar::replay) >= 1 && s.call(fn_instance_exists, obj::stage_base)) {
        s.my(var::replay_mode) = 1;
        if (s.call(fn_instance_exists, obj::replay_manager)) {
            // Each stage has its own record, found by number: stage 2 is read from the key input2.
            const Val key = Val("input") + s.call(fn_string, s.global(gvar::stage));
            s.my(var::rep_string) = s.script(tsl_Script_get_rep_save, key, "");
        }
        // A damaged file must not play as arbitrary held inputs.
        if (!InputRecord_IsValid(s.my(var::rep_string).cell())) {
            if (g_MainConsole) g_MainConsole->Output("the recorded input of stage %d is damaged; it plays as empty\n",
                                                     s.global(gvar::stage).i32());
            s.my(var::rep_string) = "";
        }
    } else {
        // A replay's slow-down notice must not outlive it.
        s.global(gvar::slow_flag) = 0;
    }
    // Counts finished steps. Step_1 asks for frame count + 1, so playback starts at frame 1.
    s.my(var::reply_count) = 0;
    if (s.builtin(var_os_type) == Val(kOsAndroid)) s.my(var::android_flag) = 1;
    // One snapshot surface serves every room change; room_move resizes it.
    if (!s.call(fn_variable_global_exists, "surface") || !s.call(fn_surface_exists, s.global(gvar::surface)))
        s.global(gvar::surface) = s.call(fn_surface_create, 1, 1);
    for (const Input& in : kInputs) {
        s.my(in.now) = 0;
        s.my(in.pre) = 0;
        s.my(in.push) = 0;
        s.my(in.release) = 0;
    }
    for (const Direction& d : kDirections) {
        s.my(d.count) = 0;
        s.my(d.repeat) = 0;
    }
    // A quick double tap would otherwise be taken as a right click, while Step_1 looks at the left
    // button for accept.
    if (s.my(var::android_flag) == Val(1)) s.call(fn_device_mouse_dbclick_enable, false);
}

// Runs in Begin Step, ahead of the ordinary Step events, so objects reading the inputs there see
// this frame's values. `now` is filled from the record or from the devices, and the pushed,
// released and repeat flags are then derived from it in the same way for both.
void tsl_Object_input_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Saved before the clearing below, or a held input would look freshly pushed in each step. The
    // replay branch in turn needs the zeros, as it adds 1 to the inputs it finds set and leaves
    // the rest untouched.
    for (const Input& in : kInputs) s.my(in.pre) = s.my(in.now);
    for (const Input& in : kInputs) s.my(in.now) = 0;
    for (const Direction& d : kDirections) s.my(d.repeat) = 0;
    const Val padType = s.of(obj::savedata, var::pad_type);
    const Val padId = s.of(obj::savedata, var::pad_id);

    const PadReader pad(s, padType, padId);
    if (s.my(var::replay_mode) == Val(1)) {
        const int code = InputRecord_Frame(s.my(var::rep_string).cell(), s.my(var::reply_count).i32() + 1);
        // Bit k stands for kRecorded[k]: up and shot held together are bits 0 and 4, 1 + 16.
        // Reordering that table would change what existing records mean.
        for (int k = 0; k < int(std::size(kRecorded)); ++k)
            if (code & (1 << k)) s.my(kRecorded[k]) += 1;
        s.global(gvar::slow_flag) = Flag(code & kFrameSlow);
        // The viewer's keys steer the showing, never the recorded play.
        if (IO_KeyboardCheck(vk_escape) || pad.Button(s.of(obj::savedata, var::key_menu))) {
            s.script(tsl_Script_stop_bgm);
            s.script(tsl_Script_room_move, s.global(gvar::back_room), kLeaveFadeTime);
        }
        // A speed of 400 can pass draw_manager's limit of 120, which then leaves out surplus
        // frames. Letting go restores 60 in the next step.
        const bool fast = IO_KeyboardCheck(vk_z) || pad.Button(s.of(obj::savedata, var::key_accept));
        s.builtin(var_room_speed) = fast && s.call(fn_instance_exists, obj::stage_base) ? kFastForward : kFullSpeed;
    } else {
        const bool up = IO_KeyboardCheck(vk_up) || pad.Direction(gp_padu, true, -1);
        const bool down = IO_KeyboardCheck(vk_down) || pad.Direction(gp_padd, true, +1);
        const bool left = IO_KeyboardCheck(vk_left) || pad.Direction(gp_padl, false, -1);
        const bool right = IO_KeyboardCheck(vk_right) || pad.Direction(gp_padr, false, +1);
        // Opposite directions cancel: left and right held together give neither.
        s.my(var::up) = Flag(up && !down);
        s.my(var::down) = Flag(down && !up);
        s.my(var::left) = Flag(left && !right);
        s.my(var::right) = Flag(right && !left);
        for (const Button& b : kButtons) {
            bool held = IO_KeyboardCheck(b.key) || pad.Button(s.of(obj::savedata, b.binding));
            // A touch counts for accept alone; shot shares the Z key but not this fallback.
            // Comparing slots tells which variable the row names.
            if (!held && b.input.slot == var::accept.slot && s.my(var::android_flag) == Val(1))
                held = bool(s.call(fn_device_mouse_check_button, 0, kMouseLeft));
            s.my(b.input) = Flag(held);
        }
        if (s.call(fn_instance_exists, obj::stage_base)) {
            // Built by addition, so kFrameAlways and kFrameSlow must share no bit with each other
            // or with the ten recorded inputs. One frame is appended for each step in a stage, and
            // playback relies on that pace: step n reads frame n.
            int code = kFrameAlways;
            for (int k = 0; k < int(std::size(kRecorded)); ++k)
                if (s.my(kRecorded[k]) > 0.5) code += 1 << k;
            if (Val(s.builtin(var_fps)) <= kSlowFps) code += kFrameSlow;
            InputRecord_Append(s.my(var::rep_string).cell(), code);
        }
    }
    s.my(var::reply_count) += 1;

    for (const Input& in : kInputs) {
        s.my(in.push) = 0;
        s.my(in.release) = 0;
    }
    // Each flag lasts one step: 0 then 1 gives a push, 1 then 0 a release, and once both values
    // agree neither is set.
    for (const Input& in : kInputs)
        if (Val(s.my(in.pre)) > Val(s.my(in.now))) s.my(in.release) = 1;
    for (const Input& in : kInputs)
        if (Val(s.my(in.pre)) < Val(s.my(in.now))) s.my(in.push) = 1;

    for (const Direction& d : kDirections) {
        if (Val(s.my(d.now)) > Val(0)) s.my(d.count) += 1;
        else s.my(d.count) = 0;
    }
    // A push pulses at once, when count is 1; holding on pulses again at 30, 38, 46 and so on.
    // Letting go has set count to 0, so the next press waits out the full delay again.
    for (const Direction& d : kDirections) {
        const Val count = s.my(d.count);
        if (s.my(d.push) == Val(1) ||
            (count >= Val(kRepeatDelay) && (count - kRepeatDelay) % Val(kRepeatInterval) == Val(0)))
            s.my(d.repeat) = 1;
    }
    // Turns drawing back on before draw_manager's Step_0 decides about skipping, so a skipped
    // frame can't leave it off in a step where that decision isn't made.
    s.call(fn_draw_enable_drawevent, true);
}
