/*
 * Implements the action_ builtins for motion, instances, sound, rooms, drawing, score and
 * particles, and registers them by name. Handlers unpack their arguments from the Value array and
 * hand them to the object, graphics, audio or particle services; most conditions answer by writing
 * 1 or 0 to result. One shared relative flag, set by its own action, makes many later actions add
 * to the present value or measure from the instance's position, until it is set again. Particle
 * actions share one system and two slot tables filled on first use, so Function_Action_Register
 * must run first to mark those slots empty.
 */
#include "runner/library/actions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/random.h"
#include "runner/core/thread.h"
#include "runner/ds/value_compare.h"
#include "runner/graphics/draw_shapes.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/saturate.h"
#include "runner/graphics/window.h"
#include "runner/core/io.h"
#include "runner/io/loadsave.h"
#include "runner/code/builtin_result.h"
#include "runner/library/string_functions.h"
#include "runner/input/dialogs.h"
#include "runner/object/action_services.h"
#include "runner/particle/particle.h"
#include "runner/text/text.h"
#include "runner/object/builtin_variables.h"
#include "runner/object/collision_queries.h"
#include "runner/object/commands.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/instance_create.h"
#include "runner/object/motion.h"
#include "runner/object/motion_planning.h"
#include "runner/object/path.h"
#include "runner/object/world.h"
#include "runner/core/game_options.h"
#include "runner/library/game_variables.h"
#include "runner/run/highscore.h"
#include "runner/object/object_table.h"
#include "runner/app/saved_game.h"
#include "runner/io/os_layer.h"
#include "runner/run/rooms.h"
#include "runner/code/scripts.h"
#include "runner/core/game_file.h"
#include "runner/sound/audio.h"

// Id of the one particle system shared by the particle actions; negative means there is none yet,
// and EnsureSystem then creates it.
int32_t Action_ParticleSystem = -1;
// Both slot tables start out as zeros, and zero would pass for a live id. ResetSlots has to write
// -1 into them before any particle action runs.
int32_t Action_ParticleTypes[kActionParticleSlots];
int32_t Action_ParticleEmitters[kActionParticleSlots];

void Action_SetRelative(uint8_t flag) { Action_Relative = flag != 0; }

// In relative mode the steps are added only to a count of zero or more. With the flag set and 30
// steps, an alarm at 10 becomes 40, while one at -1 becomes 30 and not 29.
void Action_SetAlarm(CInstance* instance, int32_t steps, int32_t index)
{
    if (!instance) return;
    const int32_t current = CInstance_GetAlarm(instance, index);
    CInstance_SetAlarm(instance, index, Action_Relative && current >= 0 ? current + steps : steps);
}

namespace {

// RelX and RelY offset a coordinate by the instance's position when the flag is set. The sum is
// made in double and narrowed once at the end; with a null self the coordinate is used as given.
float RelX(const CInstance* self, double x) { return Action_Relative && self ? float(double(self->x) + x) : float(x); }
float RelY(const CInstance* self, double y) { return Action_Relative && self ? float(double(self->y) + y) : float(y); }
// The same choice for plain quantities such as speed or health: with the flag set, a current 4 and
// a value of 3 give 7, otherwise 3.
double Rel(double current, double value) { return Action_Relative ? current + value : value; }

// Applies the relative offset and creates the instance, but runs no events, so that a caller can
// still set it up before RunCreateEvents. Gives null when no room is running.
CInstance* CreateAt(CInstance* instance, int32_t object, float x, float y)
{
    if (!Run_CurrentRoom) return nullptr;
    return Room_CreateInstance(Run_CurrentRoom, RelX(instance, x), RelY(instance, y), object);
}

// Pre-create has to come before create. The created instance is passed as both self and other, and
// it is marked as made at run time only after both events have run.
void RunCreateEvents(CInstance* created)
{
    PerformInstanceEvent(created, created, kEventPreCreate, 0);
    PerformInstanceEvent(created, created, kEventCreate, 0);
    created->created_at_run_time = 1;
}

// True means the object is missing and the error has already been reported, so callers simply
// return.
bool ObjectMissing(int32_t object)
{
    if (Object_Exists(object)) return false;
    char message[256];
    std::snprintf(message, sizeof message, "Creating instance for non-existing object: %d", object);
    Error_Report(message, false);
    return true;
}

}  // namespace

void Action_CreateInstance(CInstance* instance, int32_t object, float x, float y)
{
    if (ObjectMissing(object)) return;
    if (CInstance* created = CreateAt(instance, object, x, y)) RunCreateEvents(created);
}

void Action_CreateInstanceMoving(CInstance* instance, int32_t object, float x, float y, float speed,
                                 float direction)
{
    if (ObjectMissing(object)) return;
    CInstance* created = CreateAt(instance, object, x, y);
    if (!created) return;
    // Speed and direction go in before the events run, so the create event can read them and has
    // the last word if it changes them.
    CInstance_SetSpeed(created, speed);
    CInstance_SetDirection(created, direction);
    RunCreateEvents(created);
}

void Action_DestroySelf(CInstance* instance) { Instance_Destroy(instance); }

void Action_NextRoom() { Command_RoomGotoNext(); }

void Action_PlaySound(int32_t sound, uint8_t loop)
{
    // With audio off a sound asset of the game plays as silence, as every
    // sound builtin does; only a sound that is not there is an error.
    if (g_AudioNoAudio && Audio_GetSound(sound)) return;
    // With the engine in use the id goes straight to it and the function ends here; the existence
    // check and error below serve only the legacy sounds.
    if (Audio_EngineInUse()) {
        Audio_PlaySimpleSound(sound, 1, loop != 0 ? 1 : 0);
        return;
    }
    if (!Sound_Exists(sound)) {
        Error_Report("Trying to play non-existing sound.", false);
        return;
    }
    LegacySound_Play(sound, loop != 0);
}

namespace {

// ---- argument helpers ----

using Args = Value*;
// Gives every handler the one signature that kActions stores, so that they can all be registered
// from a single loop. Both macros are undefined again after the last handler.
#define ACTION(name) void name(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args)
// The casts only silence warnings about unused parameters; a handler may still use any of them
// afterwards.
#define UNUSED_ACTION_ARGS (void)result, (void)self, (void)other, (void)argc, (void)args

// The form in which conditions answer: a real 1 or 0.
void SetFlagResult(Value* result, bool b) { Result_SetReal(result, b ? 1 : 0); }

// A value's text with '#' line breaks for old data files.
std::string MessageText(const Value* v)
{
    // The text from String_FromValue belongs to the caller and must go back through MEM_FREE.
    // Copying it into a std::string first spares this function's callers that duty; a null text
    // becomes an empty one.
    char* text = String_FromValue(v);
    Text_HashToNewline(text);
    std::string out = text ? text : "";
    MEM_FREE(text);
    return out;
}

// Accepts a call and does nothing. It stands behind names that must still resolve, whatever
// argument count each one is registered with.
ACTION(A_Nothing) { UNUSED_ACTION_ARGS; }

ACTION(A_SetRelative)
{
    UNUSED_ACTION_ARGS;
    Action_SetRelative(Arg_GetBool(args, 0));
}

// ---- motion and paths ----

// Cells of the 3 x 3 pattern, row by row from the top left; 4 is the centre.
constexpr float kMoveDirections[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};

// Argument 0 is a string of nine characters in which '1' marks the allowed cells, and argument 1
// is the speed. For example, "000000010" marks only cell 7, so the instance gets direction 90.
ACTION(A_Move)
{
    UNUSED_ACTION_ARGS;
    const char* pattern = Arg_GetString(args, 0);
    if (!pattern || std::strlen(pattern) != 9) {
        Error_Report("Wrong argument to action_move().", false);
        return;
    }
    // Without this return a pattern with no '1' would keep the drawing loop below running forever.
    if (!std::strchr(pattern, '1')) return;
    const double speed = Arg_GetReal(args, 1);
    CInstance_SetSpeed(self, float(Rel(self->speed, speed)));
    int32_t cell;
    // Cells are drawn again until a marked one comes up, so the choice falls only on marked cells
    // and needs no list of them.
    do cell = int32_t(Random_Int(9));
    while (pattern[cell] != '1');
    // The centre cell means stop. It also discards the speed set just above, even one that was
    // added in relative mode.
    if (cell == 4) {
        CInstance_SetDirection(self, 0);
        CInstance_SetSpeed(self, 0);
        return;
    }
    CInstance_SetDirection(self, kMoveDirections[cell]);
}

// In relative mode the direction and speed are added as a motion to the present one; otherwise
// they replace it.
ACTION(A_SetMotion)
{
    UNUSED_ACTION_ARGS;
    const float direction = Arg_GetFloat(args, 0), speed = Arg_GetFloat(args, 1);
    if (Action_Relative) {
        CInstance_AddMotion(self, direction, speed);
    } else {
        CInstance_SetDirection(self, direction);
        CInstance_SetSpeed(self, speed);
    }
}

ACTION(A_SetHspeed)
{
    UNUSED_ACTION_ARGS;
    CInstance_SetHspeed(self, float(Rel(self->hspeed, Arg_GetReal(args, 0))));
}

ACTION(A_SetVspeed)
{
    UNUSED_ACTION_ARGS;
    CInstance_SetVspeed(self, float(Rel(self->vspeed, Arg_GetReal(args, 0))));
}

// The direction is argument 0 and the strength argument 1. Relative mode adds to both, and the
// direction is not wrapped here: 270 added to 180 is stored as 450.
ACTION(A_SetGravity)
{
    UNUSED_ACTION_ARGS;
    self->gravity_direction = float(Rel(self->gravity_direction, Arg_GetReal(args, 0)));
    self->gravity = float(Rel(self->gravity, Arg_GetReal(args, 1)));
}

ACTION(A_SetFriction)
{
    UNUSED_ACTION_ARGS;
    self->friction = float(Rel(self->friction, Arg_GetReal(args, 0)));
}

// Only the target point follows the relative flag; the speed in argument 2 is always taken as
// given.
ACTION(A_MovePoint)
{
    UNUSED_ACTION_ARGS;
    Motion_TowardsPoint(self, RelX(self, Arg_GetReal(args, 0)), RelY(self, Arg_GetReal(args, 1)),
                        Arg_GetFloat(args, 2));
}

ACTION(A_MoveTo)
{
    UNUSED_ACTION_ARGS;
    CInstance_SetPosition(self, RelX(self, Arg_GetReal(args, 0)), RelY(self, Arg_GetReal(args, 1)));
}

ACTION(A_MoveStart)
{
    UNUSED_ACTION_ARGS;
    CInstance_SetPosition(self, self->xstart, self->ystart);
}

// The width of a range, kept inside 32 bits for far-off instances.
int32_t Span(int32_t from, int32_t to)
{
    // Subtracting in 64 bits cannot overflow. From -2000000000 to 2000000000 the span is
    // 4000000000, which the clamp turns into 2147483647.
    const int64_t span = int64_t(to) - from;
    return int32_t(std::clamp<int64_t>(span, INT32_MIN, INT32_MAX));
}

// Moves the instance to a random free position, optionally on a grid. Candidates come from a range
// that keeps the bounding box inside the room, and each is tested with Place_Free before it is
// used.
ACTION(A_MoveRandom)
{
    UNUSED_ACTION_ARGS;
    const int32_t hsnap = Arg_GetInt32(args, 0), vsnap = Arg_GetInt32(args, 1);
    const int32_t width = Run_CurrentRoom ? Run_CurrentRoom->width : 0;
    const int32_t height = Run_CurrentRoom ? Run_CurrentRoom->height : 0;
    int32_t left = 0, right = width, top = 0, bottom = height;
    SpriteShape shape;
    // The sprite's shape is tried first, then the mask's. With neither there is no box to allow
    // for, and the range stays the whole room.
    if (Sprite_GetShape(self->sprite_index, &shape) || Sprite_GetShape(self->mask_index, &shape)) {
        CInstance_RefreshBoundingBox(self);
        // The margins are the distances from the origin to the box edges. With x 100, a box from
        // 84 to 115 and a room 640 wide, left is 16 and right is 625.
        left = Saturate_RoundToInt32(double(self->x) - self->bbox_left);
        right = Saturate_RoundToInt32(double(width) + self->x - self->bbox_right);
        top = Saturate_RoundToInt32(double(self->y) - self->bbox_top);
        bottom = Saturate_RoundToInt32(double(height) + self->y - self->bbox_bottom);
    }
    // The number of tries is bounded because a crowded room may have no free place; after 99
    // failures the instance stays where it is.
    for (int attempt = 0; attempt < 99; ++attempt) {
        double nx = left + double(Random_Int(Span(left, right)));
        double ny = top + double(Random_Int(Span(top, bottom)));
        // Snapping rounds down, so 50 with a snap of 32 becomes 32, and a snap of zero or less
        // leaves the axis free. It comes before Place_Free so that the tested position is the one
        // used.
        if (hsnap > 0) nx = std::floor(nx / hsnap) * hsnap;
        if (vsnap > 0) ny = std::floor(ny / vsnap) * vsnap;
        if (Place_Free(self, float(nx), float(ny))) {
            CInstance_SetPosition(self, float(nx), float(ny));
            return;
        }
    }
}

ACTION(A_Snap)
{
    UNUSED_ACTION_ARGS;
    Motion_Snap(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

// Argument 0 chooses the axes: 0 sets the first flag, 1 the second, 2 both, and any other value
// neither.
ACTION(A_Wrap)
{
    UNUSED_ACTION_ARGS;
    const int32_t how = Arg_GetInt32(args, 0);
    Motion_WrapBySprite(self, how == 0 || how == 2, how == 1 || how == 2);
}

ACTION(A_ReverseX)
{
    UNUSED_ACTION_ARGS;
    CInstance_SetHspeed(self, -self->hspeed);
}

ACTION(A_ReverseY)
{
    UNUSED_ACTION_ARGS;
    CInstance_SetVspeed(self, -self->vspeed);
}

ACTION(A_MoveContact)
{
    UNUSED_ACTION_ARGS;
    Motion_Contact(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetBool(args, 2));
}

ACTION(A_Bounce)
{
    UNUSED_ACTION_ARGS;
    Motion_Bounce(self, Arg_GetBool(args, 0), Arg_GetBool(args, 1));
}

// The builtin's arguments are path, speed, end behaviour and coordinate choice, while
// CInstance_StartPath takes the end behaviour last; keep that reordering in mind when changing
// either side.
ACTION(A_Path)
{
    UNUSED_ACTION_ARGS;
    // Placed at the instance unless the path's own coordinates are asked for.
    CInstance_StartPath(self, Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), 1, 0, !Arg_GetBool(args, 3),
                        Arg_GetInt32(args, 2));
}

// Ending a path uses the same call as starting one, with path index -1 and speed 0.
ACTION(A_PathEnd)
{
    UNUSED_ACTION_ARGS;
    CInstance_StartPath(self, -1, 0, 1, 0, false, 0);
}

ACTION(A_PathPosition)
{
    UNUSED_ACTION_ARGS;
    CInstance_SetPathPosition(self, float(Rel(self->path_position, Arg_GetReal(args, 0))));
}

ACTION(A_PathSpeed)
{
    UNUSED_ACTION_ARGS;
    CInstance_SetPathSpeed(self, float(Rel(self->path_speed, Arg_GetReal(args, 0))));
}

// The target that stands for all instances in scripts, passed as the object to avoid in both
// planning steps.
constexpr int32_t kTargetAll = -3;

ACTION(A_LinearStep)
{
    UNUSED_ACTION_ARGS;
    MP_LinearStep(self, RelX(self, Arg_GetReal(args, 0)), RelY(self, Arg_GetReal(args, 1)), Arg_GetFloat(args, 2),
                  kTargetAll, Arg_GetBool(args, 3));
}

// The point is relative but the step size is not. Argument 3 counts as set only when its integer
// value is above zero.
ACTION(A_PotentialStep)
{
    UNUSED_ACTION_ARGS;
    MP_PotentialStep(self, RelX(self, Arg_GetReal(args, 0)), RelY(self, Arg_GetReal(args, 1)),
                     Arg_GetFloat(args, 2), kTargetAll, Arg_GetInt32(args, 3) > 0);
}

// ---- instances and sprites ----

ACTION(A_KillObject)
{
    UNUSED_ACTION_ARGS;
    Action_DestroySelf(self);
}

// The coordinates are passed on raw because CreateAt applies the relative offset; adding it here
// as well would count it twice.
ACTION(A_CreateObject)
{
    UNUSED_ACTION_ARGS;
    Action_CreateInstance(self, Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

ACTION(A_CreateObjectMotion)
{
    UNUSED_ACTION_ARGS;
    Action_CreateInstanceMoving(self, Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                Arg_GetFloat(args, 3), Arg_GetFloat(args, 4));
}

// Arguments 0 to 3 are candidate objects and 4 and 5 the position. Candidates that do not exist
// are allowed and skipped without an error.
ACTION(A_CreateObjectRandom)
{
    UNUSED_ACTION_ARGS;
    int32_t objects[4];
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        objects[i] = Arg_GetInt32(args, i);
        any = any || Object_Exists(objects[i]);
    }
    // At least one candidate must exist, or the loop below could never end.
    if (!any) return;
    int32_t chosen;
    // An object listed in two of the four places has two chances per draw, so repeating an id
    // raises its share.
    do chosen = objects[Random_Int(4)];
    while (!Object_Exists(chosen));
    if (CInstance* created = CreateAt(self, chosen, Arg_GetFloat(args, 4), Arg_GetFloat(args, 5)))
        RunCreateEvents(created);
}

ACTION(A_ChangeObject)
{
    UNUSED_ACTION_ARGS;
    Command_InstanceChange(self, Arg_GetInt32(args, 0), Arg_GetBool(args, 1) ? 1 : 0);
}

ACTION(A_KillPosition)
{
    UNUSED_ACTION_ARGS;
    Command_PositionDestroy(RelX(self, Arg_GetReal(args, 0)), RelY(self, Arg_GetReal(args, 1)));
}

ACTION(A_SetSprite)
{
    UNUSED_ACTION_ARGS;
    Command_InstanceSetSprite(self, Arg_GetInt32(args, 0));
    const float scale = Arg_GetFloat(args, 1);
    // One positive scale is used for both axes; zero or a negative value leaves the present
    // scaling alone.
    if (scale > 0) {
        CInstance_SetImageXScale(self, scale);
        CInstance_SetImageYScale(self, scale);
    }
}

ACTION(A_SpriteSet)
{
    UNUSED_ACTION_ARGS;
    Command_InstanceSetSprite(self, Arg_GetInt32(args, 0));
    const float subimage = Arg_GetFloat(args, 1);
    // A negative subimage keeps the frame the instance is showing, while the animation speed in
    // argument 2 is set in any case.
    if (subimage >= 0) self->image_index = subimage;
    self->image_speed = Arg_GetFloat(args, 2);
}

ACTION(A_SpriteTransform)
{
    UNUSED_ACTION_ARGS;
    const float xscale = Arg_GetFloat(args, 0), yscale = Arg_GetFloat(args, 1);
    CInstance_SetImageXScale(self, xscale);
    CInstance_SetImageYScale(self, yscale);
    CInstance_SetImageAngle(self, Arg_GetFloat(args, 2));
    // 1 mirrors horizontally, 2 vertically and 3 both, by setting the scale again with its sign
    // turned. Scales 2 and 1 with mirror 3 end as -2 and -1.
    const int32_t mirror = Arg_GetInt32(args, 3);
    if (mirror == 1 || mirror == 3) CInstance_SetImageXScale(self, -xscale);
    if (mirror == 2 || mirror == 3) CInstance_SetImageYScale(self, -yscale);
}

ACTION(A_SpriteColour)
{
    UNUSED_ACTION_ARGS;
    InstanceVar_SetImageBlend(self, Arg_GetReal(args, 0));
    self->image_alpha = Arg_GetFloat(args, 1);
}

// ---- sound, rooms and timing ----

ACTION(A_Sound)
{
    UNUSED_ACTION_ARGS;
    Action_PlaySound(Arg_GetInt32(args, 0), Arg_GetBool(args, 1) ? 1 : 0);
}

// Makes the same choice as Action_PlaySound between the audio engine and the legacy sounds, so a
// sound is stopped by the side that plays it.
ACTION(A_EndSound)
{
    UNUSED_ACTION_ARGS;
    const int32_t sound = Arg_GetInt32(args, 0);
    if (Audio_EngineInUse()) {
        Audio_StopSound(sound);
    } else if (!Sound_Exists(sound)) {
        Error_Report("Trying to stop non-existing sound.", false);
    } else {
        LegacySound_Stop(sound);
    }
}

ACTION(A_IfSound)
{
    UNUSED_ACTION_ARGS;
    const int32_t sound = Arg_GetInt32(args, 0);
    // On the legacy side a sound that does not exist simply answers 0, where playing or stopping
    // it would report an error.
    if (Audio_EngineInUse()) SetFlagResult(result, Audio_IsPlaying(sound));
    else SetFlagResult(result, Sound_Exists(sound) && LegacySound_IsPlaying(sound));
}

ACTION(A_AnotherRoom)
{
    UNUSED_ACTION_ARGS;
    Command_RoomGoto(Arg_GetInt32(args, 0));
}
ACTION(A_CurrentRoom)
{
    UNUSED_ACTION_ARGS;
    Command_RoomRestart();
}
ACTION(A_PreviousRoom)
{
    UNUSED_ACTION_ARGS;
    Command_RoomGotoPrevious();
}
ACTION(A_NextRoom)
{
    UNUSED_ACTION_ARGS;
    Command_RoomGotoNext();
}
// Answers whether there is a room before this one, by testing that the current room is not the
// first; A_IfNextRoom does the same with the last.
ACTION(A_IfPreviousRoom)
{
    UNUSED_ACTION_ARGS;
    SetFlagResult(result, Run_CurrentRoomIndex != Room_First());
}
ACTION(A_IfNextRoom)
{
    UNUSED_ACTION_ARGS;
    SetFlagResult(result, Run_CurrentRoomIndex != Room_Last());
}

// The builtin takes the step count first and the alarm index second.
ACTION(A_SetAlarm)
{
    UNUSED_ACTION_ARGS;
    Action_SetAlarm(self, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}

ACTION(A_Sleep)
{
    UNUSED_ACTION_ARGS;
    const double ms = Arg_GetReal(args, 0);
    // With argument 1 set, the room is drawn and the frame shown before the wait, so the screen is
    // current during the pause. A new frame is then started for whatever is drawn later.
    if (Arg_GetBool(args, 1)) {
        DrawRoom();
        Graphics_EndFrame(true);
        Graphics_StartFrame();
    }
    const double us = std::nearbyint(ms * 1000.0);
    // Milliseconds have become microseconds, so 1.5 waits 1500. Negative and NaN inputs fail the
    // first comparison and give 0, and values from 9.0e18 up become INT64_MAX, because casting a
    // double outside the 64-bit range is undefined.
    Clock_WaitMicroseconds(us > 0 ? (us < 9.0e18 ? int64_t(us) : INT64_MAX) : 0);
}

// Choosing a timeline here also starts it; A_TimelineSet leaves that to an argument.
ACTION(A_SetTimeline)
{
    UNUSED_ACTION_ARGS;
    self->timeline_index = Arg_GetInt32(args, 0);
    self->timeline_position = Arg_GetFloat(args, 1);
    self->timeline_running = 1;
}

ACTION(A_SetTimelinePosition)
{
    UNUSED_ACTION_ARGS;
    self->timeline_position = float(Rel(self->timeline_position, Arg_GetReal(args, 0)));
}

ACTION(A_SetTimelineSpeed)
{
    UNUSED_ACTION_ARGS;
    self->timeline_speed = float(Rel(self->timeline_speed, Arg_GetReal(args, 0)));
}

ACTION(A_TimelineSet)
{
    UNUSED_ACTION_ARGS;
    self->timeline_index = Arg_GetInt32(args, 0);
    self->timeline_position = Arg_GetFloat(args, 1);
    // Mind the opposite senses: argument 2 starts the timeline when it is 0, while argument 3
    // makes it loop when it is 1.
    self->timeline_running = Arg_GetInt32(args, 2) == 0;
    self->timeline_loop = Arg_GetInt32(args, 3) == 1;
}

ACTION(A_TimelineStart)
{
    UNUSED_ACTION_ARGS;
    self->timeline_running = 1;
}
ACTION(A_TimelinePause)
{
    UNUSED_ACTION_ARGS;
    self->timeline_running = 0;
}
// Stopping rewinds to position 0, whereas A_TimelinePause keeps the position so that
// A_TimelineStart can go on from there.
ACTION(A_TimelineStop)
{
    UNUSED_ACTION_ARGS;
    self->timeline_position = 0;
    self->timeline_running = 0;
}

// ---- information, game and resources ----

ACTION(A_Message)
{
    UNUSED_ACTION_ARGS;
    Window_ShowMessageBox(MessageText(&args[0]).c_str());
    // Input is cleared once the box has closed, so the key or click that dismissed it is not taken
    // as play. The video and question actions do likewise.
    IO_Clear();
}

ACTION(A_ShowInfo)
{
    UNUSED_ACTION_ARGS;
    IO_Clear();
}

ACTION(A_ShowVideo)
{
    UNUSED_ACTION_ARGS;
    const char* file = Arg_GetString(args, 0);
    (void)Arg_GetBool(args, 1);
    if (!Media_ShowVideo(file, Arg_GetBool(args, 2))) Error_Report("Video file not found (or name too long).", false);
    IO_Clear();
}

ACTION(A_EndGame)
{
    UNUSED_ACTION_ARGS;
    Command_GameEnd();
}
ACTION(A_RestartGame)
{
    UNUSED_ACTION_ARGS;
    Command_GameRestart();
}
ACTION(A_SaveGame)
{
    UNUSED_ACTION_ARGS;
    Run_SaveGame(Arg_GetString(args, 0));
}
ACTION(A_LoadGame)
{
    UNUSED_ACTION_ARGS;
    Run_RequestLoadGame(Arg_GetString(args, 0));
}

// Shared test of the three replace actions. The resource is checked before the file, each failure
// reports its own message, and a null file name counts as a missing file. Only true lets the
// caller replace anything.
bool ReplaceChecks(bool exists, const char* file)
{
    if (!exists) {
        Error_Report("Trying to replace non-existing resource.", false);
        return false;
    }
    if (!file || !LoadSave_FileExistsForRead(file)) {
        Error_Report("File does not exist.", false);
        return false;
    }
    return true;
}

ACTION(A_ReplaceSprite)
{
    UNUSED_ACTION_ARGS;
    const int32_t sprite = Arg_GetInt32(args, 0);
    const char* file = Arg_GetString(args, 1);
    if (ReplaceChecks(Sprite_Exists(sprite), file)) Sprite_Replace(sprite, file, Arg_GetInt32(args, 2));
}

ACTION(A_ReplaceSound)
{
    UNUSED_ACTION_ARGS;
    const int32_t sound = Arg_GetInt32(args, 0);
    const char* file = Arg_GetString(args, 1);
    if (ReplaceChecks(Sound_Exists(sound), file)) Sound_Replace(sound, file);
}

ACTION(A_ReplaceBackground)
{
    UNUSED_ACTION_ARGS;
    const int32_t background = Arg_GetInt32(args, 0);
    const char* file = Arg_GetString(args, 1);
    if (ReplaceChecks(Background_Exists(background), file)) Background_Replace(background, file);
}

// The cursor sprite and the window's own cursor are set independently, so both can show at once.
// Argument 1 shows the window cursor from 1 upwards.
ACTION(A_SetCursor)
{
    UNUSED_ACTION_ARGS;
    Run_CursorSprite = Arg_GetInt32(args, 0);
    g_GameOptions.showCursor = Arg_GetInt32(args, 1) >= 1;
    // 0 the default arrow, -1 no cursor.
    Window_SetCursor(g_GameOptions.showCursor ? 0 : -1);
}

ACTION(A_Webpage)
{
    UNUSED_ACTION_ARGS;
    if (!OS_OpenURL(Arg_GetString(args, 0))) Error_Report("Failed to open the webpage.", false);
}

ACTION(A_Fullscreen)
{
    UNUSED_ACTION_ARGS;
    const int32_t how = Arg_GetInt32(args, 0);
    // 1 asks for a window, 2 for full screen, and any other value switches to the opposite of the
    // present state.
    Window_SetFullscreen(how == 1 ? false : how == 2 ? true : !Window_GetFullscreen());
}

ACTION(A_Snapshot)
{
    UNUSED_ACTION_ARGS;
    Command_SaveScreen(Arg_GetString(args, 0));
}

// The argument order differs from that of Effect_Create: argument 5, a flag, is passed first. Only
// the position in arguments 1 and 2 follows the relative flag.
ACTION(A_Effect)
{
    UNUSED_ACTION_ARGS;
    Effect_Create(Arg_GetBool(args, 5), Arg_GetInt32(args, 0), RelX(self, Arg_GetReal(args, 1)),
                  RelY(self, Arg_GetReal(args, 2)), Arg_GetInt32(args, 3), Arg_GetUInt32(args, 4));
}

ACTION(A_CdPlay)
{
    UNUSED_ACTION_ARGS;
    CD_Play(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
ACTION(A_CdStop)
{
    UNUSED_ACTION_ARGS;
    CD_Stop();
}
ACTION(A_CdPause)
{
    UNUSED_ACTION_ARGS;
    CD_Pause();
}
ACTION(A_CdResume)
{
    UNUSED_ACTION_ARGS;
    CD_Resume();
}
ACTION(A_CdPresent)
{
    UNUSED_ACTION_ARGS;
    SetFlagResult(result, CD_Present());
}
ACTION(A_CdPlaying)
{
    UNUSED_ACTION_ARGS;
    SetFlagResult(result, CD_IsPlaying());
}

// ---- conditions and code ----

ACTION(A_If)
{
    UNUSED_ACTION_ARGS;
    // The old content of result is released before the copy overwrites it, or its storage would be
    // lost. The argument is handed back as it is, not reduced to 1 or 0.
    if (Value_NeedsFree(result)) Value_Free(result);
    Value_Copy(result, &args[0]);
}

// Argument 2 selects the test: 0 asks Place_Free, anything else Place_Empty. A_IfEmpty returns the
// answer and A_IfCollision its opposite, so the two always disagree for the same arguments.
bool PlaceTest(CInstance* self, Value* args)
{
    const float x = RelX(self, Arg_GetReal(args, 0)), y = RelY(self, Arg_GetReal(args, 1));
    return Arg_GetInt32(args, 2) == 0 ? Place_Free(self, x, y) : Place_Empty(self, x, y);
}

ACTION(A_IfEmpty)
{
    UNUSED_ACTION_ARGS;
    SetFlagResult(result, PlaceTest(self, args));
}

ACTION(A_IfCollision)
{
    UNUSED_ACTION_ARGS;
    SetFlagResult(result, !PlaceTest(self, args));
}

ACTION(A_IfObject)
{
    UNUSED_ACTION_ARGS;
    const int32_t object = Arg_GetInt32(args, 0);
    SetFlagResult(result, Instance_Place(self, RelX(self, Arg_GetReal(args, 1)), RelY(self, Arg_GetReal(args, 2)),
                                         object, nullptr) != nullptr);
}

// operation 1 less, 2 greater, anything else equal.
template <typename T>
bool Compare(T current, T value, int32_t operation)
{
    if (operation == 1) return current < value;
    if (operation == 2) return current > value;
    return current == value;
}

// The number is compared as a double, so a fractional argument keeps its meaning: a count of 2 is
// greater than 1.5.
ACTION(A_IfNumber)
{
    UNUSED_ACTION_ARGS;
    const int32_t count = Command_InstanceExists(Arg_GetInt32(args, 0));
    SetFlagResult(result, Compare<double>(count, Arg_GetReal(args, 1), Arg_GetInt32(args, 2)));
}

ACTION(A_IfQuestion)
{
    UNUSED_ACTION_ARGS;
    // Only an answer of 1 counts as yes; any other return from the question gives 0.
    SetFlagResult(result, Window_ShowQuestion(Game_DisplayName(), MessageText(&args[0]).c_str()) == 1);
    IO_Clear();
}

ACTION(A_IfDice)
{
    UNUSED_ACTION_ARGS;
    const double sides = Arg_GetReal(args, 0);
    // One side or fewer, including zero and negative values, succeeds without drawing a random
    // number.
    if (sides <= 1) {
        SetFlagResult(result, true);
        return;
    }
    // Scaling by 1000 lets fractional sides matter: 2.5 sides draw from a range of 2500 and 6
    // sides from 6000, against the same fixed threshold.
    SetFlagResult(result, Random_Int(Saturate_RoundToInt32(sides * 1000)) < 1001);
}

// Arguments 1 to 3 ask about that button, which counts both while held and when just released. Any
// other argument asks whether no button is down.
ACTION(A_IfMouse)
{
    UNUSED_ACTION_ARGS;
    const int32_t button = Arg_GetInt32(args, 0);
    if (button >= 1 && button <= 3)
        SetFlagResult(result, IO_MouseButtonHeld(button, 0) || IO_MouseButtonReleased(button, 0));
    else
        SetFlagResult(result, IO_MouseButton(0) == 0);
}

// Tests whether a position lies within 0.001 of a multiple of snap, which absorbs float rounding.
// With snap 32, 64.0005 is aligned to 64 but 70 is 6 away. A snap of zero or less counts as
// aligned.
bool Aligned(double position, double snap)
{
    if (snap <= 0) return true;
    const double nearest = std::nearbyint(position / snap) * snap;
    return std::fabs(position - nearest) < 0.001;
}

ACTION(A_IfAligned)
{
    UNUSED_ACTION_ARGS;
    SetFlagResult(result, Aligned(self->x, Arg_GetReal(args, 0)) && Aligned(self->y, Arg_GetReal(args, 1)));
}

// Argument 0 is the script and the next five are its arguments. The script works on local copies,
// which are released at the end.
ACTION(A_ExecuteScript)
{
    UNUSED_ACTION_ARGS;
    Value copies[5];
    for (int i = 0; i < 5; ++i) {
        Value_SetUndefined(&copies[i]);
        // Each copy starts as undefined, so missing arguments stay that way. With argc 3, copies 0
        // and 1 receive arguments 1 and 2 and the other three remain undefined.
        if (i + 1 < argc) Value_Copy(&copies[i], &args[i + 1]);
    }
    Script_Execute(Arg_GetInt32(args, 0), self, other, 5, result, copies);
    // An error raised while the script ran is reported here, and only if there is a message text;
    // the copies are still released afterwards.
    if (Code_ErrorFlag) {
        const char* last = VM_LastErrorText();
        if (last && *last) Error_Report(last, false);
    }
    for (Value& v : copies)
        if (Value_NeedsFree(&v)) Value_Free(&v);
}

ACTION(A_Inherited)
{
    UNUSED_ACTION_ARGS;
    Event_PerformInherited(self, other);
}

// Value_Compare gives the order of two values as a sign, using the DsPrecision tolerance, and
// argument 2 picks the test on it. Less and greater have the same numbers as in Compare; 3 and 4
// add the inclusive forms.
ACTION(A_IfVariable)
{
    UNUSED_ACTION_ARGS;
    const int32_t c = Value_Compare(&args[0], &args[1], DsPrecision);
    const int32_t operation = Arg_GetInt32(args, 2);
    bool r;
    switch (operation) {
    case 1: r = c < 0; break;
    case 2: r = c > 0; break;
    case 3: r = c <= 0; break;
    case 4: r = c >= 0; break;
    default: r = c == 0; break;
    }
    SetFlagResult(result, r);
}

// ---- score, lives, health and caption ----

ACTION(A_SetScore)
{
    UNUSED_ACTION_ARGS;
    const int32_t value = Arg_GetInt32(args, 0);
    // The addition is done unsigned because signed overflow is undefined in C++; 2147483647 plus 1
    // wraps to -2147483648. Lives are added the same way.
    Run_Score = Action_Relative ? int32_t(uint32_t(Run_Score) + uint32_t(value)) : value;
}

ACTION(A_IfScore)
{
    UNUSED_ACTION_ARGS;
    SetFlagResult(result, Compare<double>(Run_Score, Arg_GetReal(args, 0), Arg_GetInt32(args, 1)));
}

ACTION(A_SetLife)
{
    UNUSED_ACTION_ARGS;
    const int32_t value = Arg_GetInt32(args, 0);
    // Unlike the score, which is stored directly, lives and health are changed through their
    // setters; writing Run_Lives here would bypass whatever the setter does.
    Run_SetLives(Action_Relative ? int32_t(uint32_t(Run_Lives) + uint32_t(value)) : value);
}

ACTION(A_IfLife)
{
    UNUSED_ACTION_ARGS;
    // Lives are compared as integers, so the argument is converted first, while score and health
    // are compared as doubles and keep its fraction.
    SetFlagResult(result, Compare<int32_t>(Run_Lives, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)));
}

ACTION(A_SetHealth)
{
    UNUSED_ACTION_ARGS;
    Run_SetHealth(Rel(Run_Health, Arg_GetReal(args, 0)));
}

ACTION(A_IfHealth)
{
    UNUSED_ACTION_ARGS;
    SetFlagResult(result, Compare<double>(Run_Health, Arg_GetReal(args, 0), Arg_GetInt32(args, 1)));
}

// Arguments are x, y and caption. The number follows the caption directly, so any space must be
// part of the caption: "Lives: " with 3 draws "Lives: 3".
void DrawCaptionNumber(CInstance* self, Value* args, int32_t number)
{
    const std::string text = MessageText(&args[2]) + std::to_string(number);
    Text_Draw(RelX(self, Arg_GetReal(args, 0)), RelY(self, Arg_GetReal(args, 1)), text.c_str(), -1, -1);
}

ACTION(A_DrawScore)
{
    UNUSED_ACTION_ARGS;
    DrawCaptionNumber(self, args, Run_Score);
}

ACTION(A_DrawLife)
{
    UNUSED_ACTION_ARGS;
    DrawCaptionNumber(self, args, Run_Lives);
}

ACTION(A_DrawLifeImages)
{
    UNUSED_ACTION_ARGS;
    const float x = RelX(self, Arg_GetReal(args, 0)), y = RelY(self, Arg_GetReal(args, 1));
    const int32_t sprite = Arg_GetInt32(args, 2);
    SpriteShape shape;
    if (!Sprite_GetShape(sprite, &shape)) return;
    // Images sit one sprite width apart: at x 10 with a width of 16 they fall at 10, 26 and 42.
    // Zero or negative lives draw nothing.
    for (int32_t i = 0; i < Run_Lives; ++i)
        SpriteDraw(sprite, 0, float(double(x) + double(i) * shape.width), y, 1, 1, 0, 0xFFFFFF, 1);
}

// Script colours (0x00BBGGRR): black, grey, silver, white, maroon, green,
// olive, navy, purple, teal, red, lime, yellow, blue, fuchsia, aqua.
constexpr uint32_t kHealthColours[16] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x008000,
                                         0x008080, 0x800000, 0x800080, 0x808000, 0x0000FF, 0x00FF00,
                                         0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};

ACTION(A_DrawHealth)
{
    UNUSED_ACTION_ARGS;
    const float x1 = RelX(self, Arg_GetReal(args, 0)), y1 = RelY(self, Arg_GetReal(args, 1));
    const float x2 = RelX(self, Arg_GetReal(args, 2)), y2 = RelY(self, Arg_GetReal(args, 3));
    // The two indexes count the same table from different bases, because bar index 1 is taken by
    // the black, grey and white ramp. Red, entry 10, is back index 11 but bar index 12.
    const int32_t backIndex = Arg_GetInt32(args, 4);
    const int32_t barIndex = Arg_GetInt32(args, 5);
    // A back index outside the table draws no back.
    const bool showBack = backIndex >= 1 && backIndex <= 16;
    const uint32_t back = showBack ? kHealthColours[backIndex - 1] : 0;
    uint32_t bar[3] = {0x0000FF, 0x00FFFF, 0x00FF00};  // red, yellow, lime; also for indexes off the table
    if (barIndex == 1) {
        bar[0] = 0x000000;
        bar[1] = 0x808080;
        bar[2] = 0xFFFFFF;
    } else if (barIndex >= 2 && barIndex <= 17) {
        // One colour in all three places gives a bar that does not change colour with the health.
        bar[0] = bar[1] = bar[2] = kHealthColours[barIndex - 2];
    }
    Graphics_DrawHealthbar(x1, y1, x2, y2, float(Run_Health), back, bar[0], bar[1], bar[2], 0, showBack, true);
}

// The value's text is drawn unchanged: unlike the caption and message actions, this one does not
// turn '#' into a line break.
ACTION(A_DrawVariable)
{
    UNUSED_ACTION_ARGS;
    char* text = String_FromValue(&args[0]);
    Text_Draw(RelX(self, Arg_GetReal(args, 1)), RelY(self, Arg_GetReal(args, 2)), text ? text : "", -1, -1);
    MEM_FREE(text);
}

// Ignores its arguments and draws the table in a box 200 by 200 around the room's centre. In a 640
// by 480 room the corners are (220, 140) and (420, 340).
ACTION(A_HighscoreShow)
{
    UNUSED_ACTION_ARGS;
    const int32_t w = Run_CurrentRoom ? Run_CurrentRoom->width / 2 : 0;
    const int32_t h = Run_CurrentRoom ? Run_CurrentRoom->height / 2 : 0;
    draw_highscore(float(w - 100), float(h - 100), float(w + 100), float(h + 100));
}

ACTION(A_HighscoreClear)
{
    UNUSED_ACTION_ARGS;
    HighScore_Clear();
}

// Puts a new shared string in the caption slot and releases the one it held, if any, so the slot
// holds one reference at a time. A value without text gives an empty caption.
void ReplaceCaption(SharedString** caption, Value* v)
{
    char* text = String_FromValue(v);
    SharedString* record = SharedString_New(text ? text : "");
    MEM_FREE(text);
    if (*caption) SharedString_Release(*caption);
    *caption = record;
}

// Arguments come in pairs of a show flag and a caption, for score, lives and health in turn.
// Run_CaptionChanged is raised last, once all three pairs are in place.
ACTION(A_SetCaption)
{
    UNUSED_ACTION_ARGS;
    Run_ShowScore = Arg_GetBool(args, 0);
    ReplaceCaption(&Run_CaptionScore, &args[1]);
    Run_ShowLives = Arg_GetBool(args, 2);
    ReplaceCaption(&Run_CaptionLives, &args[3]);
    Run_ShowHealth = Arg_GetBool(args, 4);
    ReplaceCaption(&Run_CaptionHealth, &args[5]);
    Run_CaptionChanged = 1;
}

// ---- particles ----

// Slots 0..15; any other slot number is no slot.
int32_t* TypeSlot(int32_t slot) { return slot >= 0 && slot < kActionParticleSlots ? &Action_ParticleTypes[slot] : nullptr; }
// Returns a pointer into the table so that callers can both test the slot and fill it; null means
// the slot number is out of range.
int32_t* EmitterSlot(int32_t slot)
{
    return slot >= 0 && slot < kActionParticleSlots ? &Action_ParticleEmitters[slot] : nullptr;
}

// Creates the shared system at the first need; later calls find the id and do nothing.
void EnsureSystem()
{
    if (Action_ParticleSystem < 0) Action_ParticleSystem = ParticleSystem_Create(-1, 1);
}

// The slot's type, made on first use; -1 for a slot outside the table.
int32_t TypeOf(int32_t slot)
{
    int32_t* t = TypeSlot(slot);
    if (!t) return -1;
    EnsureSystem();
    // A negative id marks an unused slot, so the type is created once and the same one is
    // configured by later calls.
    if (*t < 0) *t = ParticleType_Create();
    return *t;
}

// -1 is the mark that TypeOf and the emitter actions look for, so after this the next use of a
// slot starts afresh.
void ResetSlots()
{
    for (int i = 0; i < kActionParticleSlots; ++i) Action_ParticleTypes[i] = Action_ParticleEmitters[i] = -1;
}

// A repeated call keeps the same system and resets it. The depth is set after the reset so that
// the reset cannot undo it, and the slots are emptied last.
ACTION(A_PartsystCreate)
{
    UNUSED_ACTION_ARGS;
    EnsureSystem();
    ParticleSystem_Reset(Action_ParticleSystem);
    ParticleSystem_SetDepth(Action_ParticleSystem, Arg_GetFloat(args, 0));
    ResetSlots();
}

ACTION(A_PartsystDestroy)
{
    UNUSED_ACTION_ARGS;
    if (Action_ParticleSystem < 0) return;
    ParticleSystem_Destroy(Action_ParticleSystem);
    // Marks the system as gone, so the next particle action that needs one creates a new one.
    Action_ParticleSystem = -1;
}

ACTION(A_PartsystClear)
{
    UNUSED_ACTION_ARGS;
    if (Action_ParticleSystem >= 0) ParticleSystem_ClearParticles(Action_ParticleSystem);
}

// The older form gives a shape, a size range without growth and two colours, while
// A_ParttypeCreate takes a sprite and a growth value and leaves colours to their own action.
ACTION(A_ParttypeCreateOld)
{
    UNUSED_ACTION_ARGS;
    const int32_t t = TypeOf(Arg_GetInt32(args, 0));
    if (t < 0) return;
    ParticleType_SetShape(t, Arg_GetInt32(args, 1));
    ParticleType_SetSize(t, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), 0, 0);
    ParticleType_SetColour2(t, Arg_GetUInt32(args, 4), Arg_GetUInt32(args, 5));
}

ACTION(A_ParttypeCreate)
{
    UNUSED_ACTION_ARGS;
    const int32_t t = TypeOf(Arg_GetInt32(args, 0));
    if (t < 0) return;
    ParticleType_SetShape(t, Arg_GetInt32(args, 1));
    ParticleType_SetSprite(t, Arg_GetInt32(args, 2), true, false, false);
    ParticleType_SetSize(t, Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), 0);
}

ACTION(A_ParttypeColour)
{
    UNUSED_ACTION_ARGS;
    const int32_t t = TypeOf(Arg_GetInt32(args, 0));
    if (t < 0) return;
    const uint32_t c1 = Arg_GetUInt32(args, 2), c2 = Arg_GetUInt32(args, 3);
    // Argument 1 selects how the two colours are used: 0 as a mix, anything else as a two-colour
    // change. The alpha pair applies either way.
    if (Arg_GetInt32(args, 1) == 0) ParticleType_SetColourMix(t, c1, c2);
    else ParticleType_SetColour2(t, c1, c2);
    ParticleType_SetAlpha2(t, Arg_GetFloat(args, 4), Arg_GetFloat(args, 5));
}

ACTION(A_ParttypeLife)
{
    UNUSED_ACTION_ARGS;
    const int32_t t = TypeOf(Arg_GetInt32(args, 0));
    if (t >= 0) ParticleType_SetLife(t, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

ACTION(A_ParttypeSpeed)
{
    UNUSED_ACTION_ARGS;
    const int32_t t = TypeOf(Arg_GetInt32(args, 0));
    if (t < 0) return;
    // Argument 5 is a friction, so it is passed negated as the speed's change: 0.1 becomes -0.1
    // and slows the particles. Arguments 3 and 4 are the direction range.
    ParticleType_SetSpeed(t, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), -Arg_GetFloat(args, 5), 0);
    ParticleType_SetDirection(t, Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), 0, 0);
}

ACTION(A_ParttypeGravity)
{
    UNUSED_ACTION_ARGS;
    const int32_t t = TypeOf(Arg_GetInt32(args, 0));
    if (t >= 0) ParticleType_SetGravity(t, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

ACTION(A_ParttypeSecondary)
{
    UNUSED_ACTION_ARGS;
    const int32_t t = TypeOf(Arg_GetInt32(args, 0));
    if (t < 0) return;
    // The secondary types are looked up with TypeSlot and not TypeOf, so an empty slot is not
    // filled here: it passes its -1 on, just as an invalid slot number does. Create those types
    // before linking them.
    const int32_t* step = TypeSlot(Arg_GetInt32(args, 1));
    const int32_t* death = TypeSlot(Arg_GetInt32(args, 3));
    ParticleType_SetStep(t, Arg_GetInt32(args, 2), step ? *step : -1);
    ParticleType_SetDeath(t, Arg_GetInt32(args, 4), death ? *death : -1);
}

ACTION(A_PartemitCreate)
{
    UNUSED_ACTION_ARGS;
    int32_t* e = EmitterSlot(Arg_GetInt32(args, 0));
    if (!e) return;
    EnsureSystem();
    // An emitter already in the slot is kept and only its region changes, so the action can be
    // repeated to move it. The region is in given coordinates; the relative flag is not used.
    if (*e < 0) *e = ParticleEmitter_Create(Action_ParticleSystem);
    ParticleEmitter_SetRegion(Action_ParticleSystem, *e, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                              Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetInt32(args, 1), 0);
}

ACTION(A_PartemitDestroy)
{
    UNUSED_ACTION_ARGS;
    int32_t* e = EmitterSlot(Arg_GetInt32(args, 0));
    if (!e) return;
    EnsureSystem();
    if (*e >= 0) ParticleEmitter_Destroy(Action_ParticleSystem, *e);
}

// Shared body of burst and stream. Invalid slot numbers are ignored silently, but an emitter slot
// still at -1 is reported. The type is passed as its slot holds it, without being created.
void Emit(Value* args, bool burst)
{
    int32_t* e = EmitterSlot(Arg_GetInt32(args, 0));
    const int32_t* t = TypeSlot(Arg_GetInt32(args, 1));
    if (!e || !t) return;
    EnsureSystem();
    if (*e < 0) {
        Error_Report("The particle emitter must first be created.", false);
        return;
    }
    if (burst) ParticleEmitter_Burst(Action_ParticleSystem, *e, *t, Arg_GetInt32(args, 2));
    else ParticleEmitter_Stream(Action_ParticleSystem, *e, *t, Arg_GetInt32(args, 2));
}

ACTION(A_PartemitBurst)
{
    UNUSED_ACTION_ARGS;
    Emit(args, true);
}

ACTION(A_PartemitStream)
{
    UNUSED_ACTION_ARGS;
    Emit(args, false);
}

// ---- drawing ----

ACTION(A_DrawSprite)
{
    UNUSED_ACTION_ARGS;
    const int32_t sprite = Arg_GetInt32(args, 0);
    const float x = RelX(self, Arg_GetReal(args, 1)), y = RelY(self, Arg_GetReal(args, 2));
    int32_t frame = Arg_GetInt32(args, 3);
    if (!Sprite_Exists(sprite)) {
        Error_Report("Trying to draw a non-existing sprite.", false);
        return;
    }
    // A negative frame means the one the instance is showing, converted with saturation so that a
    // huge image_index cannot overflow.
    if (frame < 0) frame = Saturate_ToInt32(self->image_index);
    SpriteDraw(sprite, frame, x, y, 1, 1, 0, 0xFFFFFF, 1);
}

ACTION(A_DrawBackground)
{
    UNUSED_ACTION_ARGS;
    const int32_t background = Arg_GetInt32(args, 0);
    const float x = RelX(self, Arg_GetReal(args, 1)), y = RelY(self, Arg_GetReal(args, 2));
    const bool tiled = Arg_GetInt32(args, 3) > 0;
    if (!Background_Exists(background)) {
        Error_Report("Trying to draw a non-existing background.", false);
        return;
    }
    // The room's size bounds the tiled drawing; with no room running the area is empty. One
    // argument turns tiling on for both axes together.
    const float width = Run_CurrentRoom ? float(Run_CurrentRoom->width) : 0;
    const float height = Run_CurrentRoom ? float(Run_CurrentRoom->height) : 0;
    CBackground_DrawTiled(background, x, y, 1, 1, tiled, tiled, 0, 0, width, height, 0xFFFFFF, 1);
}

ACTION(A_DrawText)
{
    UNUSED_ACTION_ARGS;
    Text_Draw(RelX(self, Arg_GetReal(args, 1)), RelY(self, Arg_GetReal(args, 2)), MessageText(&args[0]).c_str(), -1,
              -1);
}

ACTION(A_DrawTextTransformed)
{
    UNUSED_ACTION_ARGS;
    Text_DrawTransformed(RelX(self, Arg_GetReal(args, 1)), RelY(self, Arg_GetReal(args, 2)),
                         MessageText(&args[0]).c_str(), -1, -1, Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                         Arg_GetFloat(args, 5));
}

struct Corners {
    float x1, y1, x2, y2;
};

// Reads arguments 0 to 3. Both corners get the same offset, so relative mode moves a shape without
// resizing it: from (100, 50), the corners 0, 0, 32, 32 become 100, 50, 132, 82.
Corners RelCorners(CInstance* self, Value* args)
{
    return {RelX(self, Arg_GetReal(args, 0)), RelY(self, Arg_GetReal(args, 1)), RelX(self, Arg_GetReal(args, 2)),
            RelY(self, Arg_GetReal(args, 3))};
}

ACTION(A_DrawRectangle)
{
    UNUSED_ACTION_ARGS;
    const Corners c = RelCorners(self, args);
    Graphics_DrawRectangle(c.x1, c.y1, c.x2, c.y2, Arg_GetInt32(args, 4) > 0);
}

ACTION(A_DrawGradientHor)
{
    UNUSED_ACTION_ARGS;
    const Corners c = RelCorners(self, args);
    const uint32_t c1 = Arg_GetUInt32(args, 4), c2 = Arg_GetUInt32(args, 5);
    // The four colours belong to the corners taken in turn around the rectangle, so c1, c2, c2, c1
    // puts c1 on one side and c2 on the opposite one. The vertical form pairs them as c1, c1, c2,
    // c2.
    Graphics_DrawRectangleColour(c.x1, c.y1, c.x2, c.y2, c1, c2, c2, c1, false);
}

ACTION(A_DrawGradientVert)
{
    UNUSED_ACTION_ARGS;
    const Corners c = RelCorners(self, args);
    const uint32_t c1 = Arg_GetUInt32(args, 4), c2 = Arg_GetUInt32(args, 5);
    Graphics_DrawRectangleColour(c.x1, c.y1, c.x2, c.y2, c1, c1, c2, c2, false);
}

ACTION(A_DrawEllipse)
{
    UNUSED_ACTION_ARGS;
    const Corners c = RelCorners(self, args);
    Graphics_DrawEllipse(c.x1, c.y1, c.x2, c.y2, Arg_GetBool(args, 4));
}

ACTION(A_DrawEllipseGradient)
{
    UNUSED_ACTION_ARGS;
    const Corners c = RelCorners(self, args);
    Graphics_DrawEllipseColour(c.x1, c.y1, c.x2, c.y2, Arg_GetUInt32(args, 4), Arg_GetUInt32(args, 5), false);
}

ACTION(A_DrawLine)
{
    UNUSED_ACTION_ARGS;
    const Corners c = RelCorners(self, args);
    Graphics_DrawLine(c.x1, c.y1, c.x2, c.y2);
}

ACTION(A_DrawArrow)
{
    UNUSED_ACTION_ARGS;
    const Corners c = RelCorners(self, args);
    Graphics_DrawArrow(c.x1, c.y1, c.x2, c.y2, Arg_GetFloat(args, 4));
}

ACTION(A_Colour)
{
    UNUSED_ACTION_ARGS;
    Graphics_SetColour(Arg_GetUInt32(args, 0));
}

ACTION(A_Font)
{
    UNUSED_ACTION_ARGS;
    // Font and horizontal alignment are set together, so changing the font through this action
    // also replaces the alignment.
    Text_SetFont(Arg_GetInt32(args, 0));
    Text_SetHAlign(Arg_GetInt32(args, 1));
}

#undef ACTION
#undef UNUSED_ACTION_ARGS

// One row for Builtin_Register. Apart from A_ExecuteScript the handlers read args without looking
// at argc, so the count must cover the highest index the handler uses.
struct ActionEntry {
    const char* name;
    BuiltinFn function;
    int32_t args;
};

// Several names may share a handler, as the color and colour spellings do, and names that do
// nothing still carry their own argument counts. A new action needs its row here to be callable.
constexpr ActionEntry kActions[] = {
    {"action_path_old", A_Nothing, 3},
    {"action_set_sprite", A_SetSprite, 2},
    {"action_draw_font", A_Nothing, 1},
    {"action_draw_font_old", A_Nothing, 6},
    {"action_fill_color", A_Nothing, 1},
    {"action_fill_colour", A_Nothing, 1},
    {"action_line_color", A_Nothing, 1},
    {"action_line_colour", A_Nothing, 1},
    {"action_highscore", A_Nothing, 0},
    {"action_set_relative", A_SetRelative, 1},
    {"action_move", A_Move, 2},
    {"action_set_motion", A_SetMotion, 2},
    {"action_set_hspeed", A_SetHspeed, 1},
    {"action_set_vspeed", A_SetVspeed, 1},
    {"action_set_gravity", A_SetGravity, 2},
    {"action_set_friction", A_SetFriction, 1},
    {"action_move_point", A_MovePoint, 3},
    {"action_move_to", A_MoveTo, 2},
    {"action_move_start", A_MoveStart, 0},
    {"action_move_random", A_MoveRandom, 2},
    {"action_snap", A_Snap, 2},
    {"action_wrap", A_Wrap, 1},
    {"action_reverse_xdir", A_ReverseX, 0},
    {"action_reverse_ydir", A_ReverseY, 0},
    {"action_move_contact", A_MoveContact, 3},
    {"action_bounce", A_Bounce, 2},
    {"action_path", A_Path, 4},
    {"action_path_end", A_PathEnd, 0},
    {"action_path_position", A_PathPosition, 1},
    {"action_path_speed", A_PathSpeed, 1},
    {"action_linear_step", A_LinearStep, 4},
    {"action_potential_step", A_PotentialStep, 4},
    {"action_kill_object", A_KillObject, 0},
    {"action_create_object", A_CreateObject, 3},
    {"action_create_object_motion", A_CreateObjectMotion, 5},
    {"action_create_object_random", A_CreateObjectRandom, 6},
    {"action_change_object", A_ChangeObject, 2},
    {"action_kill_position", A_KillPosition, 2},
    {"action_sprite_set", A_SpriteSet, 3},
    {"action_sprite_transform", A_SpriteTransform, 4},
    {"action_sprite_color", A_SpriteColour, 2},
    {"action_sprite_colour", A_SpriteColour, 2},
    {"action_sound", A_Sound, 2},
    {"action_end_sound", A_EndSound, 1},
    {"action_if_sound", A_IfSound, 1},
    {"action_another_room", A_AnotherRoom, 1},
    {"action_current_room", A_CurrentRoom, 0},
    {"action_previous_room", A_PreviousRoom, 0},
    {"action_next_room", A_NextRoom, 0},
    {"action_if_previous_room", A_IfPreviousRoom, 0},
    {"action_if_next_room", A_IfNextRoom, 0},
    {"action_set_alarm", A_SetAlarm, 2},
    {"action_sleep", A_Sleep, 2},
    {"action_set_timeline", A_SetTimeline, 2},
    {"action_set_timeline_position", A_SetTimelinePosition, 1},
    {"action_set_timeline_speed", A_SetTimelineSpeed, 1},
    {"action_timeline_set", A_TimelineSet, 4},
    {"action_timeline_start", A_TimelineStart, 0},
    {"action_timeline_pause", A_TimelinePause, 0},
    {"action_timeline_stop", A_TimelineStop, 0},
    {"action_message", A_Message, 1},
    {"action_show_info", A_ShowInfo, 0},
    {"action_show_video", A_ShowVideo, 3},
    {"action_end_game", A_EndGame, 0},
    {"action_restart_game", A_RestartGame, 0},
    {"action_save_game", A_SaveGame, 1},
    {"action_load_game", A_LoadGame, 1},
    {"action_replace_sprite", A_ReplaceSprite, 3},
    {"action_replace_sound", A_ReplaceSound, 2},
    {"action_replace_background", A_ReplaceBackground, 2},
    {"action_if_empty", A_IfEmpty, 3},
    {"action_if_collision", A_IfCollision, 3},
    {"action_if", A_If, 1},
    {"action_if_number", A_IfNumber, 3},
    {"action_if_object", A_IfObject, 3},
    {"action_if_question", A_IfQuestion, 1},
    {"action_if_dice", A_IfDice, 1},
    {"action_if_mouse", A_IfMouse, 1},
    {"action_if_aligned", A_IfAligned, 2},
    {"action_execute_script", A_ExecuteScript, 6},
    {"action_inherited", A_Inherited, 0},
    {"action_if_variable", A_IfVariable, 3},
    {"action_draw_variable", A_DrawVariable, 3},
    {"action_set_score", A_SetScore, 1},
    {"action_if_score", A_IfScore, 2},
    {"action_draw_score", A_DrawScore, 3},
    {"action_highscore_show", A_HighscoreShow, 11},
    {"action_highscore_clear", A_HighscoreClear, 0},
    {"action_set_life", A_SetLife, 1},
    {"action_if_life", A_IfLife, 2},
    {"action_draw_life", A_DrawLife, 3},
    {"action_draw_life_images", A_DrawLifeImages, 3},
    {"action_set_health", A_SetHealth, 1},
    {"action_if_health", A_IfHealth, 2},
    {"action_draw_health", A_DrawHealth, 6},
    {"action_set_caption", A_SetCaption, 6},
    {"action_partsyst_create", A_PartsystCreate, 1},
    {"action_partsyst_destroy", A_PartsystDestroy, 0},
    {"action_partsyst_clear", A_PartsystClear, 0},
    {"action_parttype_create_old", A_ParttypeCreateOld, 6},
    {"action_parttype_create", A_ParttypeCreate, 6},
    {"action_parttype_color", A_ParttypeColour, 6},
    {"action_parttype_colour", A_ParttypeColour, 6},
    {"action_parttype_life", A_ParttypeLife, 3},
    {"action_parttype_speed", A_ParttypeSpeed, 6},
    {"action_parttype_gravity", A_ParttypeGravity, 3},
    {"action_parttype_secondary", A_ParttypeSecondary, 5},
    {"action_partemit_create", A_PartemitCreate, 6},
    {"action_partemit_destroy", A_PartemitDestroy, 1},
    {"action_partemit_burst", A_PartemitBurst, 3},
    {"action_partemit_stream", A_PartemitStream, 3},
    {"action_cd_play", A_CdPlay, 2},
    {"action_cd_stop", A_CdStop, 0},
    {"action_cd_pause", A_CdPause, 0},
    {"action_cd_resume", A_CdResume, 0},
    {"action_cd_present", A_CdPresent, 0},
    {"action_cd_playing", A_CdPlaying, 0},
    {"action_set_cursor", A_SetCursor, 2},
    {"action_webpage", A_Webpage, 1},
    {"action_draw_sprite", A_DrawSprite, 4},
    {"action_draw_background", A_DrawBackground, 4},
    {"action_draw_text", A_DrawText, 3},
    {"action_draw_text_transformed", A_DrawTextTransformed, 6},
    {"action_draw_rectangle", A_DrawRectangle, 5},
    {"action_draw_gradient_hor", A_DrawGradientHor, 6},
    {"action_draw_gradient_vert", A_DrawGradientVert, 6},
    {"action_draw_ellipse", A_DrawEllipse, 5},
    {"action_draw_ellipse_gradient", A_DrawEllipseGradient, 6},
    {"action_draw_line", A_DrawLine, 4},
    {"action_draw_arrow", A_DrawArrow, 5},
    {"action_color", A_Colour, 1},
    {"action_colour", A_Colour, 1},
    {"action_font", A_Font, 2},
    {"action_fullscreen", A_Fullscreen, 1},
    {"action_snapshot", A_Snapshot, 1},
    {"action_effect", A_Effect, 6},
};

}  // namespace

// The particle state is put back to empty before the names are registered, so no id from an
// earlier run or from the zeroed tables is taken for a live one.
void Function_Action_Register()
{
    Action_ParticleSystem = -1;
    ResetSlots();
    for (const ActionEntry& e : kActions) Builtin_Register(e.name, e.function, e.args, 0);
}
