// The bullet parameter set: how the enemy bullets created next behave. Attack
// code fills it with these scripts and fires; every bullet created copies it,
// until bullet_reset puts the defaults back.
#include "game_names.h"

using namespace coderefs;

namespace {

// Asset indices in GameMaker start at 0, so having no sound needs a negative value.
constexpr int kNoSound = -4;
// The value of GameMaker's noone, which matches no instance.
constexpr int kNoOwner = -4;

// One of the two scheduled speed changes.
struct SpeedChange {
    // These name global variables and hold no values themselves, which lets the same helpers write
    // either change.
    Var add, frame, start, dir_flag, dir, sound;
};
// Plain and directed changes share this slot, so whichever script is called last decides what it
// holds.
constexpr SpeedChange kFirstChange{gvar::bl_add_speed,      gvar::bl_speed_frame, gvar::bl_speed_start,
                                   gvar::bl_speed_dir_flag, gvar::bl_speed_dir,   gvar::bl_speed_sound};
constexpr SpeedChange kSecondChange{gvar::bl_add_speed2,      gvar::bl_speed_frame2, gvar::bl_speed_start2,
                                    gvar::bl_speed_dir_flag2, gvar::bl_speed_dir2,   gvar::bl_speed_sound2};

// Clears all six fields, including the direction that SetSpeedChange leaves alone.
void ResetChange(const Script& s, const SpeedChange& c)
{
    s.global(c.add) = 0;
    s.global(c.frame) = 0;
    s.global(c.start) = 0;
    s.global(c.dir_flag) = 0;
    s.global(c.dir) = 0;
    s.global(c.sound) = kNoSound;
}

// (add, frames [, start [, sound]])
void SetSpeedChange(const Script& s, const SpeedChange& c)
{
    // The holy rice bullet passes 1.2, 100, 60 and a sound: 1.2 to add over 100 steps from step
    // 60. The stage-6 aqua laser leaves the sound out, which stores kNoSound and not whatever
    // sound was set before.
    s.global(c.add) = s.argument(0);
    s.global(c.frame) = s.argument(1);
    s.global(c.start) = s.argument_or(2, 0);
    // The direction itself keeps its old value, so it means something only while this flag is 1.
    s.global(c.dir_flag) = 0;
    s.global(c.sound) = s.argument_or(3, kNoSound);
}

// (add, dir, frames [, start [, sound]])
void SetDirSpeedChange(const Script& s, const SpeedChange& c)
{
    s.global(c.add) = s.argument(0);
    // The direction takes the second place, which moves frames, start and sound one argument along
    // from SetSpeedChange. A call switched from one form to the other has to be reordered too.
    s.global(c.dir) = s.argument(1);
    s.global(c.frame) = s.argument(2);
    s.global(c.start) = s.argument_or(3, 0);
    s.global(c.dir_flag) = 1;
    s.global(c.sound) = s.argument_or(4, kNoSound);
}

}  // namespace

// The set is global, so an emitter that changes it should call this after firing, as the stage-6
// aqua laser does, or its settings carry over to the next emitter's bullets. The laser_index,
// laser_count and laser_speed globals are not part of the reset and keep their last values.
void tsl_Script_bullet_reset(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.global(gvar::bl_outside_count) = -1;
    s.global(gvar::bl_outside_width) = 8;
    s.global(gvar::bl_outside_height) = 8;
    // Both changes are cleared, so an emitter that used only one need not know whether the other
    // was in use.
    ResetChange(s, kFirstChange);
    ResetChange(s, kSecondChange);
    s.global(gvar::bl_add_dir) = 0;
    s.global(gvar::bl_dir_frame) = 0;
    s.global(gvar::bl_dir_start) = 0;
    s.global(gvar::bl_min_dir_frame) = 0;
    s.global(gvar::bl_shine_flag) = 0;
    s.global(gvar::bl_delete_frame) = -1;
    s.global(gvar::bl_delete_frame_rand) = 0;
    s.global(gvar::bl_hide_frame) = 0;
    s.global(gvar::bl_unhide_sound) = kNoSound;
    // No owner by default, whereas bullet_set_hiding falls back to the calling instance.
    s.global(gvar::bl_parent) = kNoOwner;
    s.global(gvar::bl_parent_flag) = 0;
    s.global(gvar::bl_laser_length) = 10;
    s.global(gvar::bl_laser_scale) = 1;
    s.ret(0);
}

// Replaces the whole first change, with omitted arguments going back to their defaults, and leaves
// the second change and the turn settings as they were. Calls for different settings can therefore
// be combined before one shot.
void tsl_Script_bullet_set_add_speed(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    SetSpeedChange(s, kFirstChange);
    s.ret(0);
}

// Takes the same arguments as bullet_set_add_speed but fills the second slot, so one bullet can
// carry two changes, say one from step 0 and another from step 60.
void tsl_Script_bullet_set_add_speed2(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    SetSpeedChange(s, kSecondChange);
    s.ret(0);
}

// Writes the same slot as bullet_set_add_speed, so the two can't be combined; pair it with one of
// the scripts ending in 2.
void tsl_Script_bullet_set_add_dir_speed(CInstance* self_, CInstance* other_, Value* result_, int argc_,
                                         Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    SetDirSpeedChange(s, kFirstChange);
    s.ret(0);
}

void tsl_Script_bullet_set_add_dir_speed2(CInstance* self_, CInstance* other_, Value* result_, int argc_,
                                          Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    SetDirSpeedChange(s, kSecondChange);
    s.ret(0);
}

// (turn, frames [, ease_frames [, start]])
void tsl_Script_bullet_set_add_dir(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.global(gvar::bl_add_dir) = s.argument(0);
    s.global(gvar::bl_dir_frame) = s.argument(1);
    s.global(gvar::bl_min_dir_frame) = s.argument_or(2, 0);
    // The start comes after the easing, so a delayed turn must pass both: (90, 30, 0, 60) turns 90
    // over 30 steps from step 60 with no easing.
    s.global(gvar::bl_dir_start) = s.argument_or(3, 0);
    s.ret(0);
}

// (frame [, spread]); a spread of 0 or less is none.
void tsl_Script_bullet_set_delete(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.global(gvar::bl_delete_frame) = s.argument(0);
    const Val spread = s.argument_or(1, 0);
    s.global(gvar::bl_delete_frame_rand) = spread > 0 ? spread : Val(0);
    s.ret(0);
}

void tsl_Script_bullet_set_shine(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.global(gvar::bl_shine_flag) = s.argument(0);
    s.ret(0);
}

void tsl_Script_bullet_set_outside_count(CInstance* self_, CInstance* other_, Value* result_, int argc_,
                                         Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.global(gvar::bl_outside_count) = s.argument(0);
    s.ret(0);
}

// Both sizes are required. Only bullet_reset brings back the 8 by 8 default.
void tsl_Script_bullet_set_outside_area(CInstance* self_, CInstance* other_, Value* result_, int argc_,
                                        Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.global(gvar::bl_outside_width) = s.argument(0);
    s.global(gvar::bl_outside_height) = s.argument(1);
    s.ret(0);
}

// (length [, scale])
void tsl_Script_bullet_set_laser(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.global(gvar::bl_laser_length) = s.argument(0);
    // Leaving the scale out sets it to 1 and does not keep an earlier one.
    s.global(gvar::bl_laser_scale) = s.argument_or(1, 1);
    s.ret(0);
}

// (frames [, sound [, follow [, owner]]]); the owner is the caller unless given.
void tsl_Script_bullet_set_hiding(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    // Cut to whole steps: 12.7 becomes 12, and anything from 0 up to 1 becomes 0, the same as the
    // reset value.
    s.global(gvar::bl_hide_frame) = s.call(fn_floor, s.argument(0));
    s.global(gvar::bl_unhide_sound) = s.argument_or(1, kNoSound);
    s.global(gvar::bl_parent_flag) = s.argument_or(2, 0);
    // Naming another owner means passing the sound and follow arguments as well. The owner is
    // recorded even when follow is 0.
    s.global(gvar::bl_parent) = s.argument_count() > 3 ? Val(s.argument(3)) : Val(s.id());
    s.ret(0);
}

// (index, count, speed)
void tsl_Script_bullet_laser_setting(CInstance* self_, CInstance* other_, Value* result_, int argc_,
                                     Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.global(gvar::laser_index) = s.argument(0);
    s.global(gvar::laser_count) = s.argument(1);
    s.global(gvar::laser_speed) = s.argument(2);
    s.ret(0);
}

// (index, speed, count): speed and count the other way round.
void tsl_Script_laser_setting(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    // The arguments (2, 5, 30) give speed 5 and count 30 here, but count 5 and speed 30 through
    // bullet_laser_setting. Both write the same three globals, so swapping one script for the
    // other needs the last two arguments exchanged.
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.global(gvar::laser_index) = s.argument(0);
    s.global(gvar::laser_speed) = s.argument(1);
    s.global(gvar::laser_count) = s.argument(2);
    s.ret(0);
}
