// The input test game's events: each writes one line to the log; obj_maker
// also makes an obj_keys instance.
#include <string>

#include "runner/ds/ds_map.h"
#include "runner/library/game_variables.h"
#include "tests/input/input_game.h"

// Logs events as they run: each handler hands its instance to Log, which appends a line built from
// the current event's type and number and the instance's id. The LOGGED handlers do nothing else,
// while the obj_maker handler also creates an instance and the tap handler writes a second line.
// Nothing here empties either vector, so lines and instances pile up in call order until a test
// clears them.
std::vector<std::string> g_InputLog;
std::vector<CInstance*> g_InputMade;

namespace {
void Log(CInstance* self)
{
    // Type and number come from the globals at the moment of the call, not from the handler's
    // name, so the line shows what the dispatcher had set. With type 5, number 65 and id 200001 it
    // reads "5 65 200001".
    g_InputLog.push_back(std::to_string(Event_CurrentType) + " " + std::to_string(Event_CurrentNumber) + " " +
                         std::to_string(self->id));
}
}  // namespace

#define LOGGED(name) \
    void name(CInstance* self_, CInstance*) { Log(self_); }

void tsl_Object_obj_maker_Keyboard_65(CInstance* self_, CInstance*)
{
    // The id below is worked out before the vector grows: the first instance gets 200001, the
    // second 200002, and emptying g_InputMade starts the numbers over.
    Log(self_);
    // Made as the room makes instances: stamped now, in its object's lists.
    g_InputMade.push_back(new CInstance(0, 0, 200001 + int32_t(g_InputMade.size()), obj::obj_keys, true));
}

LOGGED(tsl_Object_obj_keys_Keyboard_0)
LOGGED(tsl_Object_obj_keys_Keyboard_1)
LOGGED(tsl_Object_obj_keys_Keyboard_7)
LOGGED(tsl_Object_obj_keys_Keyboard_8)
LOGGED(tsl_Object_obj_keys_Keyboard_65)
LOGGED(tsl_Object_obj_keys_Keyboard_66)
LOGGED(tsl_Object_obj_keys_Keyboard_128)
LOGGED(tsl_Object_obj_keys_KeyPress_0)
LOGGED(tsl_Object_obj_keys_KeyPress_1)
LOGGED(tsl_Object_obj_keys_KeyPress_65)
LOGGED(tsl_Object_obj_keys_KeyRelease_0)
LOGGED(tsl_Object_obj_keys_KeyRelease_1)
LOGGED(tsl_Object_obj_keys_KeyRelease_65)
LOGGED(tsl_Object_obj_mouse_Mouse_0)
LOGGED(tsl_Object_obj_mouse_Mouse_1)
LOGGED(tsl_Object_obj_mouse_Mouse_3)
LOGGED(tsl_Object_obj_mouse_Mouse_4)
LOGGED(tsl_Object_obj_mouse_Mouse_7)
LOGGED(tsl_Object_obj_mouse_Mouse_10)
LOGGED(tsl_Object_obj_mouse_Mouse_11)
LOGGED(tsl_Object_obj_mouse_Mouse_12)
LOGGED(tsl_Object_obj_mouse_Mouse_13)
LOGGED(tsl_Object_obj_mouse_Mouse_50)
LOGGED(tsl_Object_obj_mouse_Mouse_53)
LOGGED(tsl_Object_obj_mouse_Mouse_56)
LOGGED(tsl_Object_obj_mouse_Mouse_60)
LOGGED(tsl_Object_obj_mouse_Mouse_61)
LOGGED(tsl_Object_obj_hover_Mouse_10)
LOGGED(tsl_Object_obj_hover_Mouse_11)
LOGGED(tsl_Object_obj_joystick_Mouse_16)
LOGGED(tsl_Object_obj_joystick_Mouse_17)
LOGGED(tsl_Object_obj_joystick_Mouse_18)
LOGGED(tsl_Object_obj_joystick_Mouse_19)
LOGGED(tsl_Object_obj_joystick_Mouse_21)
LOGGED(tsl_Object_obj_joystick_Mouse_23)
LOGGED(tsl_Object_obj_joystick_Mouse_28)
LOGGED(tsl_Object_obj_joystick_Mouse_31)
LOGGED(tsl_Object_obj_joystick_Mouse_36)
LOGGED(tsl_Object_obj_gesture_Gesture_1)
LOGGED(tsl_Object_obj_gesture_Gesture_64)

// The tap also logs the tap count its event map holds.
void tsl_Object_obj_gesture_Gesture_0(CInstance* self_, CInstance*)
{
    Log(self_);
    const CDS_Map* map = DsMap_GetByIndex(Run_EventData);
    Value key;
    Value_InitString(&key, "tapcount");
    const DsMapNode* node = map ? DsMap_FindValue(map, &key) : nullptr;
    Value_Free(&key);
    // A missing map and a missing key both log "tapcount none". The cast to int matters because
    // to_string on a double would give "2.000000" where "2" is wanted.
    g_InputLog.push_back("tapcount " + (node ? std::to_string(int(node->value.real)) : std::string("none")));
}
