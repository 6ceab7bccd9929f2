/*
 * Holds the run-wide state behind scripts (score, lives, health, captions, folders) and exposes
 * it, together with the current room, input, clocks and event data, as builtin variables. A
 * variable is a getter that writes into an output Value and, where assignment is allowed, a setter
 * that converts the assigned Value and stores it. Variable_RegisterGameBuiltins ties script names
 * to these pairs, so a new accessor stays unreachable from scripts until it is listed there.
 * Getters release whatever the output Value held before writing to it, mostly through Number, Text
 * and StringRecord. Run_InitGlobals sets the defaults, and Run_FreeGameGlobals gives up the
 * caption references.
 */
#include "runner/library/vorn_functions.h"
#include "runner/library/game_variables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/array.h"
#include "runner/code/value.h"
#include "runner/code/variables.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/library/string_functions.h"
#include "runner/core/thread.h"
#include "runner/debug/overlay_timing.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/saturate.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/window.h"
#include "runner/core/io.h"
#include "runner/library/date_functions.h"
#include "runner/object/action_services.h"
#include "runner/object/builtin_variables.h"
#include "runner/object/commands.h"
#include "runner/object/events.h"
#include "runner/object/instance.h"
#include "runner/object/world.h"
#include "runner/core/game_file.h"
#include "runner/run/rooms.h"
#include "runner/core/runstate.h"
#include "runner/code/scripts.h"

int32_t Run_Score = 0;
// Starts below zero, so the no-more-lives event cannot fire until a game has first set a positive
// count.
int32_t Run_Lives = -1;
double Run_Health = 100.0;
uint8_t Run_ShowScore = 1, Run_ShowLives = 0, Run_ShowHealth = 0;
uint8_t Run_CaptionChanged = 0;
// Each caption pointer is null or owns one counted reference. Change it through SetCaption, since
// a plain assignment would lose the old reference or leave the new one uncounted.
SharedString* Run_CaptionScore = nullptr;
SharedString* Run_CaptionLives = nullptr;
SharedString* Run_CaptionHealth = nullptr;
int32_t Run_CursorSprite = -1;
int32_t Run_FontTexturePageSize = 1024;
// Only a placeholder id: the application_surface getter returns it while Surface_AppSurfaceId is
// still negative.
int32_t Run_ApplicationSurface = kApplicationSurfaceNone;
std::string Run_TempDirectory;

namespace {

// Replaces a counted caption pointer. The caller keeps its own reference to text, and passing null
// just drops the old one.
void SetCaption(SharedString** caption, SharedString* text)
{
    // Counted before the old record is released: when text and *caption are the same record,
    // releasing first could free it while it is still being stored.
    if (text) ++text->count;
    if (*caption) SharedString_Release(*caption);
    *caption = text;
}

// An unset TMPDIR and an empty one are treated alike: both fall back to P_tmpdir from <cstdio>.
std::string FindTempDirectory()
{
    if (const char* v = std::getenv("TMPDIR"); v && *v) return v;
    return P_tmpdir;
}

}  // namespace

// Safe to repeat for a later game because the captions are replaced through SetCaption, which
// releases whatever an earlier game left there.
void Run_InitGlobals()
{
    SetCaption(&Run_CaptionScore, nullptr);
    SetCaption(&Run_CaptionLives, nullptr);
    SharedString* health = SharedString_New("Health: ");
    SetCaption(&Run_CaptionHealth, health);
    // SetCaption took its own reference, so the one from SharedString_New is given up here and the
    // global is left as the owner.
    SharedString_Release(health);
    Run_CaptionChanged = 0;
    Run_ShowScore = 1;
    Run_ShowLives = 0;
    Run_ShowHealth = 0;
    Run_Score = 0;
    Run_Lives = -1;
    Run_Health = 100.0;
    Run_TransitionKind = 0;
    Run_CursorSprite = -1;
    Run_ViewCurrent = 0;
    Game_Header.gameId = 0;
    Run_DrawEventsEnabled = 1;
    Run_StepCount = 0;
    Run_FontTexturePageSize = 1024;
    Run_ApplicationSurface = kApplicationSurfaceNone;
    Run_EventData = -1;
    // Looked up again at each initialisation, so a change of TMPDIR is noticed by the next one.
    Run_TempDirectory = FindTempDirectory();
}

// SetCaption leaves null behind after releasing, so calling this twice, or running Run_InitGlobals
// afterwards, does not release a caption a second time.
void Run_FreeGameGlobals()
{
    SetCaption(&Run_CaptionScore, nullptr);
    SetCaption(&Run_CaptionLives, nullptr);
    SetCaption(&Run_CaptionHealth, nullptr);
    Game_WorkingDirectory.clear();
    Run_ApplicationSurface = kApplicationSurfaceNone;
    Game_Header.gameId = 0;
}

// Writes the fields directly instead of calling Run_SetLives, so going from 3 lives to -1 here
// performs no event. Health, the captions and the show flags keep their values.
void Run_ResetGameGlobals()
{
    Run_Score = 0;
    Run_Lives = -1;
    Run_CursorSprite = -1;
    Run_TransitionKind = 0;
}

// The event marks a crossing, not a state: 1 to 0 fires it and 3 to -1 fires it, while 0 to -1 or
// -1 to 0 does not.
void Run_SetLives(int32_t lives)
{
    const int32_t old = Run_Lives;
    // Stored before the event is performed, so handlers that read lives see the new value, and a
    // handler that assigns lives is not overwritten afterwards.
    Run_Lives = lives;
    if (old > 0 && lives <= 0) PerformEventAll(kEventOther, kOtherNoMoreLives);
}

// Same crossing rule as Run_SetLives, but on fractions: 0.5 to 0 fires the event, 0 to -10 does
// not.
void Run_SetHealth(double health)
{
    const double old = Run_Health;
    Run_Health = health;
    if (old > 0 && health <= 0) PerformEventAll(kEventOther, kOtherNoMoreHealth);
}

// Walks the linked list from its head, so the cost grows with n, and a script looping over every
// instance_id does quadratic work. An id also changes position when instances before it leave the
// list.
int32_t Room_InstanceIdAt(int32_t n)
{
    RoomList* list = Room_ActiveInstances();
    if (!list || n < 0 || n >= list->count) return -4;
    CInstance* i = list->head;
    // The extra test on i covers a list that is shorter than its count says; the result is then -4
    // as well.
    for (int32_t k = 0; k < n && i; ++k) i = i->next;
    return i ? i->id : -4;
}

// An empty folder stays empty rather than becoming the root folder.
std::string Run_FolderText(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
    return folder + "/";
}

namespace {

// Turns an output Value into a plain number. It returns true so that a getter can end with a
// single return statement.
bool Number(Value* out, double d)
{
    // Must come before the fields are overwritten: once kind says number, nothing would show that
    // the old content still needed freeing.
    if (Value_NeedsFree(out)) Value_Free(out);
    out->real = d;
    out->flags = 0;
    out->kind = KIND_NUMBER;
    return true;
}

// Null text reads as an empty string, which lets callers pass optional C strings such as a room
// caption unchecked.
bool Text(Value* out, const char* text)
{
    if (Value_NeedsFree(out)) Value_Free(out);
    // The freed Value is reset to undefined first, so the string is stored into a Value that no
    // longer refers to the old content.
    Value_SetUndefined(out);
    Value_SetString(out, text ? text : "");
    return true;
}

// Like Text, but for a counted record; a caption that was never set is null and reads as an empty
// string.
bool StringRecord(Value* out, const SharedString* record)
{
    if (Value_NeedsFree(out)) Value_Free(out);
    Value_SetUndefined(out);
    if (record) Value_SetStringRecord(out, record);
    else Value_SetString(out, "");
    return true;
}

double Num(const Value* v) { return VarConv_Number(v); }
// Integer setters go through this conversion, so they round the number a script assigns rather
// than cut off its fraction.
int32_t Rounded(const Value* v) { return VarConv_Rounded(Num(v)); }
uint8_t Flag(const Value* v) { return VarConv_FlagFromRounded(Num(v)); }

// A string value's record, or a record of any other value's text.
SharedString* RecordOf(const Value* v)
{
    // Either path hands the caller one reference to release. An existing string is shared by
    // raising its count, so no text is copied for it.
    if (Value_Kind(v) == KIND_STRING && v->str) {
        ++v->str->count;
        return v->str;
    }
    char* text = String_FromValue(v);
    SharedString* record = SharedString_New(text ? text : "");
    // The temporary text belongs to this function and is freed once the record has been made from
    // it.
    MEM_FREE(text);
    return record;
}

// Lets any value become a caption: a number is stored as its text. The Error_Last setter uses it
// too, so that pointer follows the same ownership rule as the captions.
void StoreCaption(SharedString** caption, const Value* v)
{
    SharedString* record = RecordOf(v);
    SetCaption(caption, record);
    // Drops the reference obtained from RecordOf; SetCaption has added the one that the global
    // keeps.
    SharedString_Release(record);
}

CGameRoom* Room() { return Run_CurrentRoom; }
// An index outside the range is folded to entry 0, so background_x[99] reads and writes background
// 0. Views use the same bound, so both arrays in a room need at least kRoomBackgroundCount
// entries.
int32_t Entry(int32_t index) { return (index >= 0 && index < kRoomBackgroundCount) ? index : 0; }
// Null only when there is no current room. Accessors built on this read 0 then and ignore writes.
RoomBackground* Background(int32_t index) { return Room() ? &Room()->backgrounds[Entry(index)] : nullptr; }
RoomView* View(int32_t index) { return Room() ? &Room()->views[Entry(index)] : nullptr; }

// ---- arguments of the current call ----

bool Get_argument_relative(CInstance*, int32_t, Value* out) { return Number(out, Action_Relative ? 1 : 0); }

// Reading an argument that was not passed is reported as an error, yet the output still becomes
// undefined and the read counts as handled, so the caller never sees a stale Value.
bool Get_argument(CInstance*, int32_t index, Value* out)
{
    if (index < 0 || index >= Script_ArgumentCount || !Script_Arguments) {
        Error_Report("illegal access of argument, argument is not provided to script", true);
        if (Value_NeedsFree(out)) Value_Free(out);
        Value_SetUndefined(out);
        return true;
    }
    if (Value_NeedsFree(out)) Value_Free(out);
    // The output was freed just above, so the copy does not overwrite content that still needed
    // releasing.
    Value_Copy(out, &Script_Arguments[index]);
    return true;
}

// Only the arguments the call passed exist: a write past them is dropped.
bool Set_argument(CInstance*, int32_t index, Value* v)
{
    // Indices outside 0 to 15 are redirected to argument 0, unlike the getter, which reports them.
    // The check against the passed count follows, so with two arguments a write to slot 5 is
    // dropped.
    const int32_t slot = (index >= 0 && index < 16) ? index : 0;
    if (slot >= Script_ArgumentCount || !Script_Arguments) return true;
    Value_Assign(&Script_Arguments[slot], v);
    return true;
}

// One instantiation serves one of argument0 to argument15: N picks the argument, and index is the
// array index used in the script. An argument that was not passed reads as undefined, without the
// error that argument[n] reports.
template <int N>
bool Get_argumentN(CInstance*, int32_t index, Value* out)
{
    if (Value_NeedsFree(out)) Value_Free(out);
    Value_SetUndefined(out);
    if (Script_ArgumentCount > N && Script_Arguments) Value_ReadIndexed(out, &Script_Arguments[N], index);
    return true;
}

// Hands the write to Value_WriteIndexed on the argument itself; when argument N was not passed,
// the write is dropped silently.
template <int N>
bool Set_argumentN(CInstance*, int32_t index, Value* v)
{
    if (Script_ArgumentCount > N && Script_Arguments) Value_WriteIndexed(&Script_Arguments[N], v, index);
    return true;
}

bool Get_argument_count(CInstance*, int32_t, Value* out) { return Number(out, Script_ArgumentCount); }
bool Get_debug_mode(CInstance*, int32_t, Value* out) { return Number(out, Game_Header.debugOff ? 0 : 1); }

bool Get_pointer_invalid(CInstance*, int32_t, Value* out)
{
    if (Value_NeedsFree(out)) Value_Free(out);
    out->i64 = 0;
    // Written after i64 has been cleared. The null form below sets no pointer at all and relies on
    // that clearing alone.
    out->ptr = reinterpret_cast<void*>(intptr_t(-1));
    out->flags = 0;
    out->kind = KIND_PTR;
    return true;
}

bool Get_pointer_null(CInstance*, int32_t, Value* out)
{
    if (Value_NeedsFree(out)) Value_Free(out);
    out->i64 = 0;
    out->flags = 0;
    out->kind = KIND_PTR;
    return true;
}

bool Get_undefined(CInstance*, int32_t, Value* out)
{
    if (Value_NeedsFree(out)) Value_Free(out);
    Value_SetUndefined(out);
    return true;
}

// ---- rooms ----

bool Get_room(CInstance*, int32_t, Value* out) { return Number(out, Run_CurrentRoomIndex); }
bool Set_room(CInstance*, int32_t, Value* v)
{
    // Assigning room goes through the room command; Run_CurrentRoomIndex, which the getter reads,
    // is not written here.
    Command_RoomGoto(Rounded(v));
    return true;
}
bool Get_room_first(CInstance*, int32_t, Value* out) { return Number(out, Room_First()); }
bool Get_room_last(CInstance*, int32_t, Value* out) { return Number(out, Room_Last()); }

bool Get_transition_kind(CInstance*, int32_t, Value* out) { return Number(out, Run_TransitionKind); }
bool Set_transition_kind(CInstance*, int32_t, Value* v)
{
    Run_TransitionKind = Rounded(v);
    g_DebugConsole->Output(
        "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
    // Whatever a script assigns, the variable reads back 0 after the console message.
    Run_TransitionKind = 0;
    return true;
}
bool Get_transition_steps(CInstance*, int32_t, Value* out) { return Number(out, 0); }
// Accepts and discards a write. A variable registered with it differs from a read-only one, which
// has a null setter.
bool Set_ignored(CInstance*, int32_t, Value*) { return true; }

bool Get_score(CInstance*, int32_t, Value* out) { return Number(out, Run_Score); }
bool Set_score(CInstance*, int32_t, Value* v) { Run_Score = Rounded(v); return true; }
bool Get_lives(CInstance*, int32_t, Value* out) { return Number(out, Run_Lives); }
// Goes through Run_SetLives, so an assignment from a script can perform the no-more-lives event
// before this setter returns.
bool Set_lives(CInstance*, int32_t, Value* v) { Run_SetLives(Rounded(v)); return true; }
bool Get_health(CInstance*, int32_t, Value* out) { return Number(out, Run_Health); }
bool Set_health(CInstance*, int32_t, Value* v) { Run_SetHealth(Num(v)); return true; }

bool Get_game_id(CInstance*, int32_t, Value* out) { return Number(out, Game_Header.gameId); }
bool Get_game_guid(CInstance*, int32_t, Value* out) { return Text(out, ""); }
bool Get_game_display_name(CInstance*, int32_t, Value* out) { return Text(out, Game_DisplayName()); }
bool Get_game_project_name(CInstance*, int32_t, Value* out) { return Text(out, Game_Header.gameName.c_str()); }
bool Get_game_save_id(CInstance*, int32_t, Value* out)
{
    return Text(out, Run_FolderText(Win32_GetSavePrefix()).c_str());
}
bool Get_working_directory(CInstance*, int32_t, Value* out)
{
    return Text(out, Run_FolderText(Game_WorkingDirectory).c_str());
}
bool Get_temp_directory(CInstance*, int32_t, Value* out)
{
    return Text(out, Run_FolderText(Run_TempDirectory).c_str());
}
bool Get_program_directory(CInstance*, int32_t, Value* out)
{
    const std::string& exe = Win32_GetExePath();
    // Cuts at the last separator of either style: "/opt/game/run" becomes "/opt/game" and is
    // returned as "/opt/game/". A path without a separator gives an empty string.
    const size_t cut = exe.find_last_of("/\\");
    return Text(out, Run_FolderText(cut == std::string::npos ? std::string() : exe.substr(0, cut)).c_str());
}

bool Get_instance_count(CInstance*, int32_t, Value* out)
{
    RoomList* list = Room_ActiveInstances();
    return Number(out, list ? list->count : 0);
}

bool Get_instance_id(CInstance*, int32_t index, Value* out) { return Number(out, Room_InstanceIdAt(index)); }

bool Get_room_width(CInstance*, int32_t, Value* out) { return Number(out, Room() ? Room()->width : 0); }
bool Set_room_width(CInstance*, int32_t, Value* v) { if (Room()) Room()->width = Rounded(v); return true; }
bool Get_room_height(CInstance*, int32_t, Value* out) { return Number(out, Room() ? Room()->height : 0); }
bool Set_room_height(CInstance*, int32_t, Value* v) { if (Room()) Room()->height = Rounded(v); return true; }

bool Get_room_caption(CInstance*, int32_t, Value* out) { return Text(out, Room() ? Room()->caption : ""); }
// The room owns its caption as an allocated copy, so the old one is freed before it is replaced. A
// value that is not a string leaves the caption null, which reads back as "".
bool Set_room_caption(CInstance*, int32_t, Value* v)
{
    if (!Room()) return true;
    MEM_FREE(Room()->caption);
    // Cleared at once, because the next line may store nothing and the room would otherwise keep a
    // pointer to freed memory.
    Room()->caption = nullptr;
    if (Value_Kind(v) == KIND_STRING && v->str && v->str->text) Room()->caption = String_Duplicate(v->str->text);
    return true;
}

// Rooms with layers take their pace from the global timing source; otherwise the speed belongs to
// the current room and changes with it.
bool Get_room_speed(CInstance*, int32_t, Value* out)
{
    if (Run_LayeredRooms) return Number(out, TimingSource_GetRate(&g_GlobalTiming));
    return Number(out, Room() ? Room()->speed : 0);
}

// A speed that rounds to 1 but truncates to 0 would stop the pacing: it
// keeps the smallest speed, 1.
bool Set_room_speed(CInstance*, int32_t, Value* v)
{
    const double speed = Num(v);
    // Tests the rounded speed, so 0.2 is refused while 0.7 passes. This is the one setter here
    // that returns false, after reporting the error.
    if (VarConv_Rounded(speed) <= 0) {
        Error_Report("Trying to set the room speed to a value <= 0.", false);
        return false;
    }
    if (Run_LayeredRooms) {
        // The timing source receives the speed as given, so a fractional rate is neither rounded
        // nor truncated here.
        TimingSource_SetRate(&g_GlobalTiming, speed);
        return true;
    }
    if (Room()) {
        // 30.9 is stored as 30, and 0.7, which passed the test above, becomes 0 and is raised to
        // 1.
        const int32_t whole = Saturate_ToInt32(speed);
        Room()->speed = whole < 1 ? 1 : whole;
    }
    return true;
}

bool Get_room_persistent(CInstance*, int32_t, Value* out) { return Number(out, Room() ? Room()->persistent : 0); }
bool Set_room_persistent(CInstance*, int32_t, Value* v) { if (Room()) Room()->persistent = Flag(v); return true; }

bool Get_background_color(CInstance*, int32_t, Value* out) { return Number(out, Room() ? double(Room()->colour) : 0); }
// Rounded to a signed integer and then reinterpreted as unsigned, so -1 is stored as 0xFFFFFFFF
// and reads back as 4294967295.
bool Set_background_color(CInstance*, int32_t, Value* v) { if (Room()) Room()->colour = uint32_t(Rounded(v)); return true; }
bool Get_background_showcolor(CInstance*, int32_t, Value* out) { return Number(out, Room() ? Room()->showColour : 0); }
bool Set_background_showcolor(CInstance*, int32_t, Value* v) { if (Room()) Room()->showColour = Flag(v); return true; }

// Background and view entries: a getter and setter per field.
#define ENTRY_VAR(kind, Fn, name, field, get, set)                                      \
    bool Get_##name(CInstance*, int32_t index, Value* out)                             \
    {                                                                                   \
        auto* e = Fn(index);                                                            \
        return Number(out, e ? double(get) : 0);                                        \
    }                                                                                   \
    bool Set_##name(CInstance*, int32_t index, Value* v)                               \
    {                                                                                   \
        if (auto* e = Fn(index)) e->field = set;                                        \
        return true;                                                                    \
    }

// The last two columns are pasted into the accessor bodies, where e is the entry and v the
// assigned Value. Fields written with float() lose precision: an alpha of 0.1 reads back as about
// 0.100000001.
ENTRY_VAR(bg, Background, background_visible, visible, e->visible, Flag(v))
ENTRY_VAR(bg, Background, background_foreground, foreground, e->foreground, Flag(v))
ENTRY_VAR(bg, Background, background_index, index, e->index, Rounded(v))
ENTRY_VAR(bg, Background, background_x, x, e->x, float(Num(v)))
ENTRY_VAR(bg, Background, background_y, y, e->y, float(Num(v)))
ENTRY_VAR(bg, Background, background_htiled, tileX, e->tileX, Flag(v))
ENTRY_VAR(bg, Background, background_vtiled, tileY, e->tileY, Flag(v))
ENTRY_VAR(bg, Background, background_xscale, scaleX, e->scaleX, float(Num(v)))
ENTRY_VAR(bg, Background, background_yscale, scaleY, e->scaleY, float(Num(v)))
ENTRY_VAR(bg, Background, background_hspeed, speedX, e->speedX, float(Num(v)))
ENTRY_VAR(bg, Background, background_vspeed, speedY, e->speedY, float(Num(v)))
ENTRY_VAR(bg, Background, background_blend, blend, e->blend, Rounded(v))
ENTRY_VAR(bg, Background, background_alpha, alpha, e->alpha, float(Num(v)))
ENTRY_VAR(view, View, view_visible, visible, e->visible, Flag(v))
ENTRY_VAR(view, View, view_hborder, borderX, e->borderX, Rounded(v))
ENTRY_VAR(view, View, view_vborder, borderY, e->borderY, Rounded(v))
ENTRY_VAR(view, View, view_hspeed, speedX, e->speedX, Rounded(v))
ENTRY_VAR(view, View, view_vspeed, speedY, e->speedY, Rounded(v))
ENTRY_VAR(view, View, view_object, object, e->object, Rounded(v))
ENTRY_VAR(view, View, view_surface_id, surface, e->surface, Rounded(v))
ENTRY_VAR(view, View, view_camera, camera, e->camera, Rounded(v))
#undef ENTRY_VAR

// View rectangle fields also put the renderer's culling rectangle out of date.
#define VIEW_CULL_VAR(name, field, set)                                                 \
    bool Get_##name(CInstance*, int32_t index, Value* out)                             \
    {                                                                                   \
        RoomView* e = View(index);                                                      \
        return Number(out, e ? double(e->field) : 0);                                   \
    }                                                                                   \
    bool Set_##name(CInstance*, int32_t index, Value* v)                               \
    {                                                                                   \
        if (RoomView* e = View(index)) e->field = set;                                  \
        Graphics_InvalidateCullRect();                                                  \
        return true;                                                                    \
    }
VIEW_CULL_VAR(view_xview, x, float(Num(v)))
VIEW_CULL_VAR(view_yview, y, float(Num(v)))
VIEW_CULL_VAR(view_wview, width, float(Num(v)))
VIEW_CULL_VAR(view_hview, height, float(Num(v)))
VIEW_CULL_VAR(view_xport, portX, Rounded(v))
VIEW_CULL_VAR(view_yport, portY, Rounded(v))
VIEW_CULL_VAR(view_wport, portWidth, Rounded(v))
VIEW_CULL_VAR(view_hport, portHeight, Rounded(v))
VIEW_CULL_VAR(view_angle, angle, float(Num(v)))
#undef VIEW_CULL_VAR

// The size of the entry's background resource; 0 when there is none.
bool Get_background_width(CInstance*, int32_t index, Value* out)
{
    RoomBackground* e = Background(index);
    // The index is checked for an existing resource first, because an entry can name a background
    // that is absent.
    return Number(out, e && Background_Exists(e->index) ? CBackground_GetWidth(e->index) : 0);
}
bool Get_background_height(CInstance*, int32_t index, Value* out)
{
    RoomBackground* e = Background(index);
    return Number(out, e && Background_Exists(e->index) ? CBackground_GetHeight(e->index) : 0);
}

bool Get_view_enabled(CInstance*, int32_t, Value* out) { return Number(out, Room() ? Room()->viewsEnabled : 0); }
bool Set_view_enabled(CInstance*, int32_t, Value* v) { if (Room()) Room()->viewsEnabled = Flag(v); return true; }
bool Get_view_current(CInstance*, int32_t, Value* out) { return Number(out, Run_ViewCurrent); }

// ---- input ----

bool Get_mouse_x(CInstance*, int32_t, Value* out) { return Number(out, Window_GetMouseRoomX(0)); }
bool Get_mouse_y(CInstance*, int32_t, Value* out) { return Number(out, Window_GetMouseRoomY(0)); }
bool Get_mouse_button(CInstance*, int32_t, Value* out) { return Number(out, IO_MouseButton(0)); }
bool Set_mouse_button(CInstance*, int32_t, Value* v) { IO_SetMouseButton(Rounded(v), 0); return true; }
bool Get_mouse_lastbutton(CInstance*, int32_t, Value* out) { return Number(out, IO_MouseLastButton(0)); }
bool Set_mouse_lastbutton(CInstance*, int32_t, Value* v) { IO_SetMouseLastButton(Rounded(v), 0); return true; }
bool Get_keyboard_key(CInstance*, int32_t, Value* out) { return Number(out, IO_GetCurrentKey()); }
bool Set_keyboard_key(CInstance*, int32_t, Value* v)
{
    const int32_t key = Rounded(v);
    // A key code outside 0 to 255 is ignored and the current key stays as it was. keyboard_lastkey
    // has no such limit.
    if (key >= 0 && key <= 255) IO_SetCurrentKey(key);
    return true;
}
bool Get_keyboard_lastkey(CInstance*, int32_t, Value* out) { return Number(out, IO_GetLastKey()); }
bool Set_keyboard_lastkey(CInstance*, int32_t, Value* v) { IO_SetLastKey(Rounded(v)); return true; }

bool Get_keyboard_lastchar(CInstance*, int32_t, Value* out)
{
    // The character as UTF-8.
    const uint32_t c = IO_GetLastChar();
    // Five zeroed bytes leave room for the terminator after the longest sequence written below,
    // which is three bytes. Character 0 therefore reads as an empty string.
    char text[5] = {};
    if (c < 0x80) {
        text[0] = char(c);
    } else if (c < 0x800) {
        // Two bytes carry 11 bits: 0xE9 gives 0xC0 | 3 = 0xC3 and then 0x80 | 0x29 = 0xA9.
        text[0] = char(0xC0 | (c >> 6));
        text[1] = char(0x80 | (c & 0x3F));
    } else {
        // Three bytes carry 16 bits, split 4, 6 and 6: 0x20AC becomes 0xE2, 0x82, 0xAC.
        text[0] = char(0xE0 | (c >> 12));
        text[1] = char(0x80 | ((c >> 6) & 0x3F));
        text[2] = char(0x80 | (c & 0x3F));
    }
    return Text(out, text);
}
bool Set_keyboard_lastchar(CInstance*, int32_t, Value* v)
{
    // A number or an empty string leaves the last character unchanged; from a longer string only
    // the first byte is used.
    if (Value_Kind(v) == KIND_STRING && v->str && v->str->text && v->str->text[0])
        IO_SetLastChar(uint16_t(int16_t(int8_t(v->str->text[0]))));
    return true;
}
bool Get_keyboard_string(CInstance*, int32_t, Value* out) { return Text(out, IO_GetKeyboardString()); }
bool Set_keyboard_string(CInstance*, int32_t, Value* v)
{
    // Assigning something other than a string clears the typed text instead of converting the
    // value.
    IO_SetKeyboardString(Value_Kind(v) == KIND_STRING && v->str && v->str->text ? v->str->text : "");
    return true;
}

bool Get_cursor_sprite(CInstance*, int32_t, Value* out) { return Number(out, Run_CursorSprite); }
bool Set_cursor_sprite(CInstance*, int32_t, Value* v) { Run_CursorSprite = Rounded(v); return true; }
bool Get_show_score(CInstance*, int32_t, Value* out) { return Number(out, Run_ShowScore); }
bool Set_show_score(CInstance*, int32_t, Value* v)
{
    Run_ShowScore = Flag(v);
    Run_CaptionChanged = 1;
    return true;
}
bool Get_show_lives(CInstance*, int32_t, Value* out) { return Number(out, Run_ShowLives); }
bool Set_show_lives(CInstance*, int32_t, Value* v) { Run_ShowLives = Flag(v); return true; }
bool Get_show_health(CInstance*, int32_t, Value* out) { return Number(out, Run_ShowHealth); }
bool Set_show_health(CInstance*, int32_t, Value* v) { Run_ShowHealth = Flag(v); return true; }
// Reads of the captions pass the counted record itself to the Value, where Text would start from
// plain characters.
bool Get_caption_score(CInstance*, int32_t, Value* out) { return StringRecord(out, Run_CaptionScore); }
bool Set_caption_score(CInstance*, int32_t, Value* v) { StoreCaption(&Run_CaptionScore, v); return true; }
bool Get_caption_lives(CInstance*, int32_t, Value* out) { return StringRecord(out, Run_CaptionLives); }
bool Set_caption_lives(CInstance*, int32_t, Value* v) { StoreCaption(&Run_CaptionLives, v); return true; }
bool Get_caption_health(CInstance*, int32_t, Value* out) { return StringRecord(out, Run_CaptionHealth); }
bool Set_caption_health(CInstance*, int32_t, Value* v) { StoreCaption(&Run_CaptionHealth, v); return true; }

// ---- clocks and the event being performed ----

bool Get_fps(CInstance*, int32_t, Value* out) { return Number(out, Run_Fps); }
bool Get_fps_real(CInstance*, int32_t, Value* out) { return Number(out, double(Overlay_Figures().fpsReal)); }
// The integer division drops the fraction of a millisecond: 1234567 microseconds read as 1234.
bool Get_current_time(CInstance*, int32_t, Value* out) { return Number(out, double(Clock_Microseconds() / 1000)); }

// Each variable asks for the time separately, so a script reading hour, minute and second one
// after another can straddle a change of second. If no time is available, the variable reads 0.
#define DATE_VAR(name, expr)                                        \
    bool Get_##name(CInstance*, int32_t, Value* out)               \
    {                                                               \
        const struct tm* t = Date_CurrentTime();                    \
        return Number(out, t ? double(expr) : 0);                   \
    }
// struct tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 is January
// 2024. Weekdays need no shift and run from 0 for Sunday.
DATE_VAR(current_year, t->tm_year + 1900)
DATE_VAR(current_month, t->tm_mon + 1)
DATE_VAR(current_day, t->tm_mday)
DATE_VAR(current_weekday, t->tm_wday)
DATE_VAR(current_hour, t->tm_hour)
DATE_VAR(current_minute, t->tm_min)
DATE_VAR(current_second, t->tm_sec)
#undef DATE_VAR

bool Get_event_type(CInstance*, int32_t, Value* out) { return Number(out, Event_CurrentType); }
bool Get_event_number(CInstance*, int32_t, Value* out) { return Number(out, Event_CurrentNumber); }
bool Get_event_object(CInstance*, int32_t, Value* out) { return Number(out, Event_CurrentObject); }
bool Get_event_action(CInstance*, int32_t, Value* out) { return Number(out, Error_ActionNumber); }
bool Get_secure_mode(CInstance*, int32_t, Value* out) { return Number(out, 0); }

bool Get_error_occurred(CInstance*, int32_t, Value* out) { return Number(out, Error_Occurred ? 1 : 0); }
bool Set_error_occurred(CInstance*, int32_t, Value* v)
{
    // Compares the number directly: 0.5 and above is true, while 0.4 and every negative value is
    // false.
    Error_Occurred = Num(v) >= 0.5;
    return true;
}
bool Get_error_last(CInstance*, int32_t, Value* out) { return StringRecord(out, Error_Last); }
bool Set_error_last(CInstance*, int32_t, Value* v) { StoreCaption(&Error_Last, v); return true; }

// The frame's own surface once it exists; its placeholder id until then,
// which surface_resize also takes as the application surface.
bool Get_application_surface(CInstance*, int32_t, Value* out)
{
    // Surface ids count from 0, so a negative one means that the surface has not been made yet.
    return Number(out, Surface_AppSurfaceId >= 0 ? Surface_AppSurfaceId : Run_ApplicationSurface);
}

// Writes a 64-bit integer Value by hand, because Number would turn the size into a real.
bool Get_font_texture_page_size(CInstance*, int32_t, Value* out)
{
    if (Value_NeedsFree(out)) Value_Free(out);
    out->i64 = Run_FontTexturePageSize;
    out->flags = 0;
    out->kind = KIND_INT64;
    return true;
}
bool Set_font_texture_page_size(CInstance*, int32_t, Value* v)
{
    Run_FontTexturePageSize = Arg_GetInt32(v, 0);
    return true;
}

// Registers one argumentN variable. The name is a static string, one per N, so its characters stay
// valid for the rest of the program even if the registry keeps only the pointer.
template <int N>
void AddArgument()
{
    static const std::string name = "argument" + std::to_string(N);
    Variable_AddBuiltin(name.c_str(), Get_argumentN<N>, Set_argumentN<N>);
}

// The fold over the comma operator calls AddArgument for 0, 1, 2 and so on, in that order.
template <int... N>
void AddArguments(std::integer_sequence<int, N...>)
{
    (AddArgument<N>(), ...);
}

}  // namespace

void Variable_RegisterGameBuiltins()
{
// Builds the script name and both accessor names from one word, so a misspelt entry fails to
// compile instead of registering a wrong name. RO passes a null setter, which marks the variable
// as read-only.
#define RW(n) Variable_AddBuiltin(#n, Get_##n, Set_##n)
#define RO(n) Variable_AddBuiltin(#n, Get_##n, nullptr)
    RO(argument_relative);
    RW(argument);
    // Adds argument0 to argument15, the same sixteen slots that Set_argument accepts.
    AddArguments(std::make_integer_sequence<int, 16>{});
    RO(argument_count); RO(debug_mode); RO(pointer_invalid); RO(pointer_null); RO(undefined);
    RW(room); RO(room_first); RO(room_last); RW(transition_kind);
    // Spelled out because its setter is the shared Set_ignored, which does not fit the Set_ naming
    // that RW expects.
    Variable_AddBuiltin("transition_steps", Get_transition_steps, Set_ignored);
    RW(score); RW(lives); RW(health);
    RO(game_id); RO(game_guid); RO(game_display_name); RO(game_project_name);
    RO(game_save_id); RO(working_directory); RO(temp_directory); RO(program_directory);
    RO(instance_count); RO(instance_id);
    RW(room_width); RW(room_height); RW(room_caption); RW(room_speed); RW(room_persistent);
    RW(background_color); RW(background_showcolor);
    // Both spellings share the same accessors, so they are two names for one field of the room.
    Variable_AddBuiltin("background_colour", Get_background_color, Set_background_color);
    Variable_AddBuiltin("background_showcolour", Get_background_showcolor, Set_background_showcolor);
    RW(background_visible); RW(background_foreground); RW(background_index); RW(background_x); RW(background_y);
    RO(background_width); RO(background_height); RW(background_htiled); RW(background_vtiled);
    RW(background_xscale); RW(background_yscale); RW(background_hspeed); RW(background_vspeed);
    RW(background_blend); RW(background_alpha);
    RW(view_enabled); RO(view_current); RW(view_visible);
    RW(view_xview); RW(view_yview); RW(view_wview); RW(view_hview);
    RW(view_xport); RW(view_yport); RW(view_wport); RW(view_hport);
    RW(view_angle); RW(view_hborder); RW(view_vborder); RW(view_hspeed); RW(view_vspeed);
    RW(view_object); RW(view_surface_id); RW(view_camera);
    RO(mouse_x); RO(mouse_y); RW(mouse_button); RW(mouse_lastbutton);
    RW(keyboard_key); RW(keyboard_lastkey); RW(keyboard_lastchar); RW(keyboard_string);
    RW(cursor_sprite); RW(show_score); RW(show_lives); RW(show_health);
    RW(caption_score); RW(caption_lives); RW(caption_health);
    RO(fps); RO(fps_real); RO(current_time);
    RO(current_year); RO(current_month); RO(current_day); RO(current_weekday);
    RO(current_hour); RO(current_minute); RO(current_second);
    RO(event_type); RO(event_number); RO(event_object); RO(event_action); RO(secure_mode);
    RW(error_occurred); RW(error_last); RO(application_surface); RW(font_texture_page_size);
    Vorn_Functions_RegisterVariables();
#undef RW
#undef RO
}
