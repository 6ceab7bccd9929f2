// Script builtins over room layers, their elements and tilemaps. They work on
// the target room when one is set and exists, else on the running room.
#include <cctype>
#include <cstring>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "runner/background/background.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/graphics/result_array.h"
#include "runner/layer/layer_draw.h"
#include "runner/layer/layers.h"
#include "runner/layer/tile_functions.h"
#include "runner/object/instance.h"
#include "runner/object/pending.h"
#include "runner/object/world.h"
#include "runner/code/builtin_families.h"
#include "runner/run/rooms.h"

// A builtin here usually stores a failure value in its result first, checks the argument count,
// finds the room, layer or element its arguments name, and only then reads or changes it; an early
// return therefore leaves the failure value for the script. The room is looked up again on each
// call, so a target room set by one builtin steers the later ones until it is reset. Properties of
// the same shape sit in tables of small read and write functions, and templates turn a table row
// into a builtin of its own. The registration function at the end binds script names to all of
// these and has to run before scripts can call them.
uint8_t Layer_ForceDepth = 0;
// Kept apart from the flag above, so any number, 0 and negatives included, can be a forced depth
// and none has to mean "off".
int32_t Layer_ForcedDepth = 0;

namespace {

// May be called twice on one result: the builtins store their failure value first and replace it
// once the work has succeeded.
void SetNumber(Value* result, double v) { Layer_SetNumber(result, v); }

// False tells the caller to return at once. The test has to come before args is indexed, because a
// missing argument would be read past the end of the array.
bool CountIs(int32_t argc, int32_t wanted, const char* message) { return Layer_CheckCount(argc, wanted, message); }

// The kind of the value decides the lookup: a string is searched as a name and anything else is
// converted to an id, so "5" means a layer called 5 while 5 means the layer with id 5. A null room
// gives null, which lets callers test the layer alone and leave out a room check.
CLayer* LayerArg(CGameRoom* room, const Value* args, int n)
{
    if (!room) return nullptr;
    if (Value_Kind(&args[n]) == KIND_STRING) return Layer_FindByName(room, Arg_GetString(args, n));
    return Layer_FindInRoom(room, Arg_GetInt32(args, n));
}

// Searches the whole room by element id, so the script need not say which layer holds it. Kind 0
// accepts an element of any kind; with another kind, an element that exists but is of the wrong
// kind counts as not found.
CLayerElement* ElementArg(CGameRoom* room, const Value* args, int n, int32_t kind)
{
    CLayerElement* e = Room_FindLayerElement(room, Arg_GetInt32(args, n), nullptr);
    return e && (kind == 0 || e->kind == kind) ? e : nullptr;
}

// Ids go out as doubles, the form script numbers have here. An empty vector makes an array of
// length 0; a caller that promises at least one entry has to add it before the call.
void IdsArray(Value* result, const std::vector<double>& ids) { Graphics_NewResultArray(result, int(ids.size()), ids.data()); }

// ---- target room and forced depth ----

void F_SetTargetRoom(Value*, CInstance*, CInstance*, int32_t, Value* args) { Room_TargetRoom = Arg_GetInt32(args, 0); }
// Gives the raw setting, whether or not a room with that index exists; -1 is what a reset leaves.
void F_GetTargetRoom(Value* result, CInstance*, CInstance*, int32_t, Value*) { SetNumber(result, Room_TargetRoom); }
// -1 stands for no target, after which the builtins work on the running room again.
void F_ResetTargetRoom(Value*, CInstance*, CInstance*, int32_t, Value*) { Room_TargetRoom = -1; }

// Both values are stored whatever the flag is: forcing with (true, 50) and then calling with
// (false, 0) switches forcing off and also replaces 50 by 0.
void F_ForceDrawDepth(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
{
    if (!CountIs(argc, 2, "layer_force_draw_depth() - takes two parameters")) return;
    Layer_ForceDepth = Arg_GetBool(args, 0) ? 1 : 0;
    Layer_ForcedDepth = Arg_GetInt32(args, 1);
}

void F_IsDrawDepthForced(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    SetNumber(result, Layer_ForceDepth ? 1 : 0);
}

// Gives the last depth stored, even while forcing is off, and 0 before the first call. A script
// has to ask layer_is_draw_depth_forced to know whether the number is in effect.
void F_GetForcedDepth(Value* result, CInstance*, CInstance*, int32_t, Value*) { SetNumber(result, Layer_ForcedDepth); }

// ---- finding layers ----

void F_LayerGetId(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 1, "layer_get_id() - wrong number of arguments")) return;
    // This lookup goes by name alone, unlike LayerArg, which also takes an id.
    if (CLayer* l = Layer_FindByName(Room_GetOrCurrent(), Arg_GetString(args, 0))) SetNumber(result, l->id);
}

// Every path gives an array, so a script can read entry 0 without testing the result first. With
// layers at depths 100, 100 and 50, asking for 100 gives two ids and asking for 70 gives an array
// holding just -1.
void F_LayerGetIdAtDepth(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const double none = -1;
    CGameRoom* room = Room_GetOrCurrent();
    if (!room) return Graphics_NewResultArray(result, 1, &none);
    if (argc != 1) {
        Error_Show("layer_get_id_at_depth() - takes a single argument", false);
        return Graphics_NewResultArray(result, 1, &none);
    }
    const int32_t depth = Arg_GetInt32(args, 0);
    std::vector<double> ids;
    // A room may have no layer list at all, which is treated like an empty one. Dynamic layers are
    // passed over, so scripts do not get their ids from here.
    for (CLayer* l = room->layers ? room->layers->first : nullptr; l; l = l->next)
        if (!l->dynamic && l->depth == depth) ids.push_back(l->id);
    // Keeps the promise of at least one entry when no layer has this depth.
    if (ids.empty()) ids.push_back(-1);
    IdsArray(result, ids);
}

// Failure gives the number -1 and success an array. That array is empty when the room has no
// layers or just dynamic ones, so it is not padded with -1 as in layer_get_id_at_depth.
void F_LayerGetAll(Value* result, CInstance*, CInstance*, int32_t argc, Value*)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 0, "layer_get_all() - doesn't take any arguments")) return;
    CGameRoom* room = Room_GetOrCurrent();
    if (!room) return;
    std::vector<double> ids;
    for (CLayer* l = room->layers ? room->layers->first : nullptr; l; l = l->next)
        if (!l->dynamic) ids.push_back(l->id);
    IdsArray(result, ids);
}

void F_LayerExists(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, 0);
    if (!CountIs(argc, 1, "layer_exists() - wrong number of arguments")) return;
    SetNumber(result, LayerArg(Room_GetOrCurrent(), args, 0) ? 1 : 0);
}

void F_LayerGetName(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 1, "layer_get_name() - takes a layer name or ID")) return;
    if (CLayer* l = LayerArg(Room_GetOrCurrent(), args, 0)) {
        // The result already holds the default -1. It is released if its kind needs that and made
        // undefined before the string goes in, so that nothing the value held before is carried
        // along.
        if (Value_NeedsFree(result)) Value_Free(result);
        Value_SetUndefined(result);
        // A layer can be without a name; the replacement keeps a null pointer from reaching
        // Value_SetString.
        Value_SetString(result, l->name ? l->name : "");
    }
}

// A layer can really lie at depth -1, so the number alone does not prove failure; the console line
// is what marks a missing layer. Without a room the function returns silently.
void F_LayerGetDepth(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 1, "layer_get_depth() - wrong number of arguments")) return;
    CGameRoom* room = Room_GetOrCurrent();
    if (!room) return;
    if (CLayer* l = LayerArg(room, args, 0)) SetNumber(result, l->depth);
    else g_DebugConsole->Output("layer_get_depth() - layer not found in current room\n");
}

// ---- layer properties ----

struct LayerField {
    // Script name of the setter; it is also the start of the message for a wrong argument count.
    const char* setter;
    const char* getter;
    // What the getter gives when the count is wrong or there is no such room or layer. It is
    // chosen per property: 0 for positions and speeds, -1 for scripts and shaders, where 0 may be
    // a real index.
    double getterDefault;
    // Gets the whole argument array: entry 0 named the layer and has been resolved by then, entry
    // 1 is the new value.
    void (*write)(CLayer*, const Value*);
    // Returns double whatever the type of the field, so one getter template serves flags, integers
    // and floats.
    double (*read)(const CLayer*);
};

// A row's position is the template argument of its two builtins, and registration walks the whole
// table, so a new row is registered without further work. Row 0 is special: the templates print a
// console line about visibility when N is 0, so the visibility row has to stay first.
const LayerField kLayerFields[] = {
    {"layer_set_visible", "layer_get_visible", 0, [](CLayer* l, const Value* a) { l->visible = Arg_GetBool(a, 1); },
     [](const CLayer* l) { return l->visible ? 1.0 : 0.0; }},
    {"layer_x", "layer_get_x", 0, [](CLayer* l, const Value* a) { l->x = Arg_GetFloat(a, 1); },
     [](const CLayer* l) { return double(l->x); }},
    {"layer_y", "layer_get_y", 0, [](CLayer* l, const Value* a) { l->y = Arg_GetFloat(a, 1); },
     [](const CLayer* l) { return double(l->y); }},
    {"layer_hspeed", "layer_get_hspeed", 0, [](CLayer* l, const Value* a) { l->hspeed = Arg_GetFloat(a, 1); },
     [](const CLayer* l) { return double(l->hspeed); }},
    {"layer_vspeed", "layer_get_vspeed", 0, [](CLayer* l, const Value* a) { l->vspeed = Arg_GetFloat(a, 1); },
     [](const CLayer* l) { return double(l->vspeed); }},
    {"layer_script_begin", "layer_get_script_begin", -1,
     [](CLayer* l, const Value* a) {
         // Stored before the test, so -1 also takes effect and clears the script.
         l->beginScript = Arg_GetInt32(a, 1);
         // A real script index needs the shared instance it runs on. Clearing leaves that instance
         // alone, since other layers, or the end script of this one, may still use it.
         if (l->beginScript != -1) Layer_EnsureScriptInstance();
     },
     [](const CLayer* l) { return double(l->beginScript); }},
    {"layer_script_end", "layer_get_script_end", -1,
     [](CLayer* l, const Value* a) {
         l->endScript = Arg_GetInt32(a, 1);
         // Either script alone is enough to need the shared instance, so the test is repeated here
         // and does not rely on the begin script having been set.
         if (l->endScript != -1) Layer_EnsureScriptInstance();
     },
     [](const CLayer* l) { return double(l->endScript); }},
    {"layer_shader", "layer_get_shader", -1, [](CLayer* l, const Value* a) { l->shader = Arg_GetInt32(a, 1); },
     [](const CLayer* l) { return double(l->shader); }},
};

// Each N makes a separate plain function, which is how a builtin without any extra parameter knows
// its table row. The result is -1 on success as well as on failure, so a script cannot tell the
// two apart by it.
template <size_t N>
void F_LayerSetField(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const LayerField& f = kLayerFields[N];
    SetNumber(result, -1);
    // The joined string is a temporary that lives until the end of this full expression, which is
    // long enough for the check to use its characters.
    if (!CountIs(argc, 2, (std::string(f.setter) + "() - wrong number of arguments").c_str())) return;
    CGameRoom* room = Room_GetOrCurrent();
    if (!room) return;
    if (CLayer* l = LayerArg(room, args, 0)) f.write(l, args);
    else if (N == 0) g_DebugConsole->Output("layer_set_visible() - could not find specified layer in current room\n");
}

// Reading mirror of the setter template: the row's default is stored first and is replaced only
// when the layer is found.
template <size_t N>
void F_LayerGetField(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const LayerField& f = kLayerFields[N];
    SetNumber(result, f.getterDefault);
    if (!CountIs(argc, 1, (std::string(f.getter) + "() - wrong number of arguments").c_str())) return;
    CGameRoom* room = Room_GetOrCurrent();
    if (!room) return;
    if (CLayer* l = LayerArg(room, args, 0)) SetNumber(result, f.read(l));
    else if (N == 0) g_DebugConsole->Output("layer_get_visible() - could not find specified layer in current room\n");
}

// ---- creating, changing and destroying layers ----

void F_LayerCreate(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (argc < 1) {
        Error_Show("layer_create() - must have at least 1 argument", false);
        return;
    }
    // The name is optional and is passed as null when left out; args must not be indexed at 1 in
    // that case. No test for a name already in use is made here.
    CLayer* l = Layer_Create(Room_GetOrCurrent(), Arg_GetInt32(args, 0), argc > 1 ? Arg_GetString(args, 1) : nullptr);
    if (!l) {
        Error_Show("layer_create() - can't create layer", false);
        return;
    }
    SetNumber(result, l->id);
}

// Changes the layer and then the instances on it, because an instance carries a depth of its own
// beside that of its layer.
void F_LayerDepth(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 2, "layer_depth() - wrong number of parameters")) return;
    CGameRoom* room = Room_GetOrCurrent();
    if (!room) return;
    CLayer* l = LayerArg(room, args, 0);
    if (!l) {
        g_DebugConsole->Output("layer_depth() - can't find specified layer\n");
        return;
    }
    const int32_t depth = Arg_GetInt32(args, 1);
    // An unchanged depth ends here, before the layer is given its depth again and before the
    // depths of its instances are overwritten.
    if (depth == l->depth) return;
    // Goes through Layer_SetDepth with the room rather than writing the field, since layers are
    // kept and drawn in depth order.
    Layer_SetDepth(room, l, depth);
    // Elements of other kinds have no depth of their own to update here. An instance element can
    // also hold just an id and no live instance, as layer_add_instance makes for a room that is
    // not running, hence the second test.
    for (CLayerElement* e = l->first; e; e = e->next)
        if (e->kind == kLayerInstance && e->instance) e->instance->depth = float(depth);
}

void F_LayerDestroy(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 1, "layer_destroy() - wrong number of arguments")) return;
    CGameRoom* room = Room_GetOrCurrent();
    if (!room) return;
    // The layer is resolved first so that a name works as well as an id, and its id is then handed
    // on. The pointer must not be used after this call.
    if (CLayer* l = LayerArg(room, args, 0)) Layer_Destroy(room, l->id);
    else g_DebugConsole->Output("layer_destroy() - layer not found in current room\n");
}

// ---- elements ----

void F_LayerGetAllElements(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 1, "layer_get_all_elements() - takes one argument")) return;
    CGameRoom* room = Room_GetOrCurrent();
    if (!room) return;
    CLayer* l = LayerArg(room, args, 0);
    if (!l) {
        g_DebugConsole->Output("layer_get_all_elements() - can't find specified layer\n");
        return;
    }
    std::vector<double> ids;
    // All kinds of element are listed together in list order; a script sorts them out with
    // layer_get_element_type. An empty layer gives an empty array, while a missing one gives -1.
    for (CLayerElement* e = l->first; e; e = e->next) ids.push_back(e->id);
    IdsArray(result, ids);
}

void F_LayerGetElementLayer(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 1, "layer_get_element_layer() - takes a single parameter")) return;
    CGameRoom* room = Room_GetOrCurrent();
    // Output returns void, so its call can stand in the return statement; the -1 stored above
    // remains the result.
    if (!room) return g_DebugConsole->Output("layer_get_element_layer() - room is invalid\n");
    CLayerElement* e = ElementArg(room, args, 0, 0);
    if (!e) return g_DebugConsole->Output("layer_get_element_layer() - can't find specified element\n");
    // An element can be found and still have no layer pointer, so this is tested before its id is
    // read.
    if (!e->layer) return g_DebugConsole->Output("layer_get_element_layer() - element is not on a valid layer\n");
    SetNumber(result, e->layer->id);
}

void F_LayerGetElementType(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 1, "layer_get_element_type() - takes a single parameter")) return;
    CGameRoom* room = Room_GetOrCurrent();
    if (!room) return g_DebugConsole->Output("layer_get_element_type() - room is invalid\n");
    CLayerElement* e = ElementArg(room, args, 0, 0);
    if (!e) return g_DebugConsole->Output("layer_get_element_type() - can't find specified element\n");
    // The kind constant goes to scripts unchanged, so renumbering the kinds would change what
    // existing scripts see.
    SetNumber(result, e->kind);
}

void F_LayerElementMove(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 2, "layer_element_move() - takes two parameters")) return;
    CGameRoom* room = Room_GetOrCurrent();
    if (!room) return g_DebugConsole->Output("layer_element_move() - room is invalid\n");
    CLayerElement* e = ElementArg(room, args, 0, 0);
    if (!e) return g_DebugConsole->Output("layer_element_move() - can't find specified element\n");
    // The target is looked up by id in the same room as the element; unlike the layer arguments
    // taken through LayerArg, a string is not searched as a name.
    CLayer* target = Layer_FindInRoom(room, Arg_GetInt32(args, 1));
    if (!target) return g_DebugConsole->Output("layer_element_move() - can't find target layer\n");
    Layer_MoveElement(room, e, target);
}

// Puts a finished element on a layer and gives the id that the script receives. The last argument
// tells whether the room is the running one. Callers fill in the element's fields first, so it
// does not join the list half set up.
int32_t AddToLayer(CGameRoom* room, CLayer* layer, CLayerElement* e)
{
    return Layer_AddNewElement(room, layer, e, room == Run_CurrentRoom);
}

void F_LayerSpriteCreate(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 4, "layer_sprite_create() - wrong number of arguments")) return;
    CGameRoom* room = Room_GetOrCurrent();
    // LayerArg turns a missing room into a missing layer, so the one test below covers both.
    CLayer* l = LayerArg(room, args, 0);
    if (!l) return g_DebugConsole->Output("layer_sprite_create() - could not find specified layer in current room\n");
    CLayerElement* e = LayerElement_New(kLayerSprite);
    e->x = Arg_GetFloat(args, 1);
    e->y = Arg_GetFloat(args, 2);
    e->sprite = Arg_GetInt32(args, 3);
    SetNumber(result, AddToLayer(room, l, e));
}

// The cells are made before the element joins a layer, so a size that cannot be set up leaves the
// room unchanged.
void F_LayerTilemapCreate(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 6, "layer_tilemap_create() - wrong number of arguments")) return;
    CGameRoom* room = Room_GetOrCurrent();
    CLayer* l = LayerArg(room, args, 0);
    if (!l)
        return g_DebugConsole->Output("layer_tilemap_create() - could not find specified layer in current room\n");
    CLayerElement* e = LayerElement_New(kLayerTilemap);
    e->x = Arg_GetFloat(args, 1);
    e->y = Arg_GetFloat(args, 2);
    e->tileset = Arg_GetInt32(args, 3);
    if (!Tilemap_Resize(e, Arg_GetInt32(args, 4), Arg_GetInt32(args, 5))) {
        // The element is on no layer yet and nothing else points to it, so it has to be disposed
        // of here or it would leak. The script gets -1.
        LayerElement_Dispose(e);
        return;
    }
    SetNumber(result, AddToLayer(room, l, e));
}

// The order matches the numbers 0 to 3 given to F_LayerElementDestroy in the registration table;
// the names are used for the count message alone.
const char* const kElementDestroyers[] = {"layer_background_destroy", "layer_sprite_destroy", "layer_tilemap_destroy",
                                          "layer_tile_destroy"};

// Removes any kind of element, whichever of the four names is used.
template <size_t N>
void F_LayerElementDestroy(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 1, (std::string(kElementDestroyers[N]) + "() - wrong number of arguments").c_str())) return;
    // The argument is an element id searched in the whole room, not on a named layer. The result
    // stays -1 even when an element was removed.
    Layer_DestroyElement(Room_GetOrCurrent(), Arg_GetInt32(args, 0), true, false);
}

// ---- element properties ----

// A property of sprite or background elements: the setter reads argument 1.
struct ElementField {
    const char* setter;
    const char* getter;
    // Given for a wrong count, for an unknown id, for an element of another kind and for a
    // background without settings. Scales use 1, the neutral factor, and sprite indexes use -1.
    double getterDefault;
    // May assume that the element is of the table's kind, since FieldElement has checked it; the
    // new value is argument 1.
    void (*write)(CLayerElement*, const Value*);
    double (*read)(const CLayerElement*);
};

// The table itself is a template argument of the getters and setters, which is why it is a named
// array at namespace scope. Sprite elements keep these values directly in the element, so no
// settings pointer is involved.
const ElementField kSpriteFields[] = {
    {"layer_sprite_change", "layer_sprite_get_sprite", -1,
     [](CLayerElement* e, const Value* a) { e->sprite = Arg_GetInt32(a, 1); },
     [](const CLayerElement* e) { return double(e->sprite); }},
    {"layer_sprite_index", "layer_sprite_get_index", -1,
     [](CLayerElement* e, const Value* a) { e->imageIndex = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(e->imageIndex); }},
    {"layer_sprite_speed", "layer_sprite_get_speed", 0,
     [](CLayerElement* e, const Value* a) { e->imageSpeed = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(e->imageSpeed); }},
    {"layer_sprite_xscale", "layer_sprite_get_xscale", 1,
     [](CLayerElement* e, const Value* a) { e->xscale = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(e->xscale); }},
    {"layer_sprite_yscale", "layer_sprite_get_yscale", 1,
     [](CLayerElement* e, const Value* a) { e->yscale = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(e->yscale); }},
    {"layer_sprite_angle", "layer_sprite_get_angle", 0,
     [](CLayerElement* e, const Value* a) { e->angle = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(e->angle); }},
    {"layer_sprite_blend", "layer_sprite_get_blend", 0,
     [](CLayerElement* e, const Value* a) { e->blend = uint32_t(Arg_GetInt32(a, 1)); },
     [](const CLayerElement* e) { return double(e->blend); }},
    {"layer_sprite_alpha", "layer_sprite_get_alpha", 0,
     [](CLayerElement* e, const Value* a) { e->alpha = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(e->alpha); }},
    {"layer_sprite_x", "layer_sprite_get_x", 0, [](CLayerElement* e, const Value* a) { e->x = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(e->x); }},
    {"layer_sprite_y", "layer_sprite_get_y", 0, [](CLayerElement* e, const Value* a) { e->y = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(e->y); }},
};

// Tile elements keep their blend with red and blue exchanged.
uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }

// Works only where a parameter called e is in scope, as in the functions of the table below, and
// needs e->settings to be non-null. FieldElement refuses a background without settings, so the
// table's functions do not test again.
#define BG(field) e->settings->field
// The row of the sprite, number 1, is registered a second time by number as
// layer_background_change; moving it means changing that number too. Blend is read back through a
// signed integer, so a stored 0xFFFFFFFF comes back as -1.
const ElementField kBackgroundFields[] = {
    {"layer_background_visible", "layer_background_get_visible", 1,
     [](CLayerElement* e, const Value* a) { BG(visible) = Arg_GetBool(a, 1); },
     [](const CLayerElement* e) { return BG(visible) ? 1.0 : 0.0; }},
    {"layer_background_sprite", "layer_background_get_sprite", -1,
     [](CLayerElement* e, const Value* a) { BG(sprite) = Arg_GetInt32(a, 1); },
     [](const CLayerElement* e) { return double(BG(sprite)); }},
    {"layer_background_htiled", "layer_background_get_htiled", 0,
     [](CLayerElement* e, const Value* a) { BG(htiled) = Arg_GetBool(a, 1); },
     [](const CLayerElement* e) { return BG(htiled) ? 1.0 : 0.0; }},
    {"layer_background_vtiled", "layer_background_get_vtiled", 0,
     [](CLayerElement* e, const Value* a) { BG(vtiled) = Arg_GetBool(a, 1); },
     [](const CLayerElement* e) { return BG(vtiled) ? 1.0 : 0.0; }},
    {"layer_background_stretch", "layer_background_get_stretch", 0,
     [](CLayerElement* e, const Value* a) { BG(stretch) = Arg_GetBool(a, 1); },
     [](const CLayerElement* e) { return BG(stretch) ? 1.0 : 0.0; }},
    {"layer_background_xscale", "layer_background_get_xscale", 1,
     [](CLayerElement* e, const Value* a) { BG(xscale) = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(BG(xscale)); }},
    {"layer_background_yscale", "layer_background_get_yscale", 1,
     [](CLayerElement* e, const Value* a) { BG(yscale) = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(BG(yscale)); }},
    {"layer_background_blend", "layer_background_get_blend", 0,
     [](CLayerElement* e, const Value* a) { BG(blend) = uint32_t(Arg_GetInt32(a, 1)); },
     [](const CLayerElement* e) { return double(int32_t(BG(blend))); }},
    {"layer_background_alpha", "layer_background_get_alpha", 0,
     [](CLayerElement* e, const Value* a) { BG(alpha) = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(BG(alpha)); }},
    {"layer_background_index", "layer_background_get_index", -1,
     [](CLayerElement* e, const Value* a) { BG(imageIndex) = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(BG(imageIndex)); }},
    {"layer_background_speed", "layer_background_get_speed", 0,
     [](CLayerElement* e, const Value* a) { BG(imageSpeed) = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(BG(imageSpeed)); }},
};
#undef BG

// Tile elements use the element's own fields, like sprite elements, and differ in how blend is
// stored and in having a visible flag as a property.
const ElementField kTileFields[] = {
    {"layer_tile_change", "layer_tile_get_sprite", -1,
     [](CLayerElement* e, const Value* a) { e->sprite = Arg_GetInt32(a, 1); },
     [](const CLayerElement* e) { return double(e->sprite); }},
    {"layer_tile_xscale", "layer_tile_get_xscale", 1,
     [](CLayerElement* e, const Value* a) { e->xscale = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(e->xscale); }},
    {"layer_tile_yscale", "layer_tile_get_yscale", 1,
     [](CLayerElement* e, const Value* a) { e->yscale = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(e->yscale); }},
    {"layer_tile_blend", "layer_tile_get_blend", 0,
     [](CLayerElement* e, const Value* a) {
         // The top byte of the stored word is kept and only the three colour bytes change. With
         // 0x80FFFFFF stored, setting 0x0010FF swaps to 0xFF1000 and stores 0x80FF1000; the getter
         // swaps back and drops the top byte, giving 0x0010FF again.
         e->blend = (e->blend & 0xFF000000u) | (SwapRedBlue(Arg_GetUInt32(a, 1)) & 0xFFFFFF);
     },
     [](const CLayerElement* e) { return double(SwapRedBlue(e->blend) & 0xFFFFFF); }},
    {"layer_tile_alpha", "layer_tile_get_alpha", 0,
     [](CLayerElement* e, const Value* a) { e->alpha = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(e->alpha); }},
    {"layer_tile_x", "layer_tile_get_x", 0, [](CLayerElement* e, const Value* a) { e->x = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(e->x); }},
    {"layer_tile_y", "layer_tile_get_y", 0, [](CLayerElement* e, const Value* a) { e->y = Arg_GetFloat(a, 1); },
     [](const CLayerElement* e) { return double(e->y); }},
    {"layer_tile_visible", "layer_tile_get_visible", 0,
     [](CLayerElement* e, const Value* a) { e->visible = Arg_GetBool(a, 1); },
     [](const CLayerElement* e) { return e->visible ? 1.0 : 0.0; }},
};

// The element a property builtin works on: of the table's kind, and for
// background elements only with settings.
template <int32_t Kind>
CLayerElement* FieldElement(const Value* args)
{
    CLayerElement* e = ElementArg(Room_GetOrCurrent(), args, 0, Kind);
    // The settings test is what makes the pointer use in the background table valid. For other
    // kinds the first half of the condition is already true and settings are not looked at.
    return e && (Kind != kLayerBackground || e->settings) ? e : nullptr;
}

// Tile-element builtins quote their own name in the count message.
template <int32_t Kind>
std::string CountMessage(const char* name)
{
    return Kind == kLayerTile ? "\"" + std::string(name) + "\"() - wrong number of arguments"
                              : std::string(name) + "() - wrong number of arguments";
}

// Table, kind and row together pick one function, so two tables can use the same row numbers
// without clashing. A missing element is passed over without a message, and the result is -1
// whether or not something was written.
template <const ElementField* Table, int32_t Kind, size_t N>
void F_ElementSet(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const ElementField& f = Table[N];
    SetNumber(result, -1);
    // The message string is a temporary that lasts until this statement's condition has been
    // evaluated, so its pointer must not be kept for later.
    if (!CountIs(argc, 2, CountMessage<Kind>(f.setter).c_str())) return;
    if (CLayerElement* e = FieldElement<Kind>(args)) f.write(e, args);
}

// The default goes in before the count check, so a wrong call gives the same value as an element
// that does not exist.
template <const ElementField* Table, int32_t Kind, size_t N>
void F_ElementGet(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const ElementField& f = Table[N];
    SetNumber(result, f.getterDefault);
    if (!CountIs(argc, 1, CountMessage<Kind>(f.getter).c_str())) return;
    if (CLayerElement* e = FieldElement<Kind>(args)) SetNumber(result, f.read(e));
}

// The fold over the comma operator runs through the rows in order and registers a setter with two
// arguments and a getter with one for each. The ten rows of the sprite table thus become twenty
// builtins.
template <const ElementField* Table, int32_t Kind, size_t... I>
void RegisterElementFields(std::index_sequence<I...>)
{
    ((Builtin_Register(Table[I].setter, F_ElementSet<Table, Kind, I>, 2, 1),
      Builtin_Register(Table[I].getter, F_ElementGet<Table, Kind, I>, 1, 1)),
     ...);
}

void F_LayerBackgroundCreate(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 2, "layer_background_create() - wrong number of arguments")) return;
    CGameRoom* room = Room_GetOrCurrent();
    CLayer* l = LayerArg(room, args, 0);
    if (!l)
        return g_DebugConsole->Output("layer_background_create() - could not find specified layer in current room");
    CLayerElement* e = LayerElement_New(kLayerBackground);
    // The settings have to exist before the sprite can be stored, and the property builtins ignore
    // a background element without them. The remaining settings keep the defaults of
    // LayerBackgroundData.
    e->settings = new LayerBackgroundData();
    e->settings->sprite = Arg_GetInt32(args, 1);
    SetNumber(result, AddToLayer(room, l, e));
}

// The region is given as left, top, width and height and is stored as passed. Tile elements use
// width and height for the size of that region, whereas tilemaps use the same two fields for their
// number of columns and rows.
void F_LayerTileCreate(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 8, "layer_tile_create() - wrong number of arguments")) return;
    CGameRoom* room = Room_GetOrCurrent();
    CLayer* l = LayerArg(room, args, 0);
    if (!l) return g_DebugConsole->Output("layer_tile_create() - could not find specified layer in current room\n");
    CLayerElement* e = LayerElement_New(kLayerTile);
    // Set by hand here because the tile's visible flag is a property that scripts can read and
    // change.
    e->visible = 1;
    e->x = Arg_GetFloat(args, 1);
    e->y = Arg_GetFloat(args, 2);
    e->sprite = Arg_GetInt32(args, 3);
    e->left = Arg_GetInt32(args, 4);
    e->top = Arg_GetInt32(args, 5);
    e->width = Arg_GetInt32(args, 6);
    e->height = Arg_GetInt32(args, 7);
    SetNumber(result, AddToLayer(room, l, e));
}

// 1 when the layer holds an element of that id and kind.
template <int32_t Kind>
void F_ElementExists(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, 0);
    if (argc != 2) {
        // The template is registered for sprites, tilemaps and backgrounds, so the last branch
        // speaks for backgrounds. A further kind would need a message of its own.
        Error_Show(Kind == kLayerSprite ? "layer_sprite_exists() - wrong number of arguments"
                   : Kind == kLayerTilemap ? "layer_tilemap_exists() - wrong number of arguments"
                                           : "layer_background_exists() - wrong number of arguments",
                   false);
        return;
    }
    CGameRoom* room = Room_GetOrCurrent();
    const CLayerElement* e = LayerElement_FindById(LayerArg(room, args, 0), Arg_GetInt32(args, 1));
    SetNumber(result, e && e->kind == Kind ? 1 : 0);
}

void F_LayerInstanceGetInstance(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 1, "layer_instance_get_instance() - wrong number of arguments")) return;
    const CLayerElement* e = ElementArg(Room_GetOrCurrent(), args, 0, 0);
    if (!e) return;
    // Three outcomes can be told apart: an instance id, -4 when the element exists but is not an
    // instance element, and -1 when there is no such element or the count is wrong.
    SetNumber(result, e->kind == kLayerInstance ? e->instanceId : -4);
}

// The answer is 1 or -1, not 1 or 0: nothing found leaves the -1 that was stored first.
void F_LayerHasInstance(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 2, "layer_has_instance() - wrong number of arguments")) return;
    CGameRoom* room = Room_GetOrCurrent();
    if (!room) return;
    CLayer* l = LayerArg(room, args, 0);
    if (!l) return g_DebugConsole->Output("layer_has_instance() - could not find specified layer in current room\n");
    const int32_t which = Arg_GetInt32(args, 1);
    // Numbers from 100000 up are taken as instance ids and smaller ones as object indexes. So
    // 100003 asks about one instance, while 5 asks whether any instance of object 5 is on the
    // layer.
    if (which >= 100000) {
        const CInstance* i = Instance_Find(which);
        if (!i) return g_DebugConsole->Output("layer_has_instance() - could not find specified instance\n");
        // The instance records its layer by id, so the element list need not be walked. The flag
        // is tested as well, because the stored id counts only while the instance is on a layer.
        if (i->on_layer && i->layer == l->id) SetNumber(result, 1);
        return;
    }
    // Children count too: if object 8 descends from object 5, an instance of 8 answers a question
    // about 5. Elements without a live instance are passed over, as their object cannot be read.
    // The first match ends the walk.
    for (const CLayerElement* e = l->first; e; e = e->next)
        if (e->kind == kLayerInstance && e->instance &&
            (e->instance->object_index == which || Object_IsDescendantOf(e->instance->object_index, which))) {
            SetNumber(result, 1);
            return;
        }
}

void F_LayerAddInstance(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 2, "layer_add_instance() - wrong number of arguments")) return;
    CGameRoom* room = Room_GetOrCurrent();
    CLayer* l = LayerArg(room, args, 0);
    if (!l) return Error_Show("layer_add_instance() - could not find specified layer in current room", false);
    const int32_t id = Arg_GetInt32(args, 1);
    // In the running room the live instance itself is moved. In another room there are just
    // elements with instance ids, handled below without looking for an instance.
    if (room == Run_CurrentRoom) {
        CInstance* i = Instance_Find(id);
        if (!i) return Error_Show("layer_add_instance() - could not find specified instance", false);
        // Taken off its old layer before it is put on the new one, so that it is not listed on two
        // layers at once.
        Layer_RemoveInstance(room, i);
        Layer_AddInstance(room, l, i);
        return;
    }
    // Same order for a room that is not running: the layer now holding the id is found and the id
    // detached from it, and only then is a new element made for the requested layer.
    Layer_DetachInstanceId(room, Layer_FindInRoom(room, Layer_FindInstanceLayerId(room, id)), id);
    CLayerElement* e = LayerElement_New(kLayerInstance);
    // Only the id is filled in; code that walks these elements has to test the instance pointer
    // before using it.
    e->instanceId = id;
    Layer_AddNewElement(room, l, e, false);
}

// Removes one instance element per pass. An instance that a destroy event adds to this layer is
// met by a later pass and removed as well; elements of other kinds stay.
void F_LayerDestroyInstances(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 1, "layer_destroy_instances() - takes one argument")) return;
    CGameRoom* room = Room_GetOrCurrent();
    CLayer* l = LayerArg(room, args, 0);
    if (!l) return g_DebugConsole->Output("layer_destroy_instances() - can't find specified layer\n");
    // Destroy events may change the list: start again from the first each time.
    for (bool again = true; again;) {
        // Cleared at the start of each pass, so the loop ends with the first pass that finds no
        // instance element.
        again = false;
        for (CLayerElement* e = l->first; e; e = e->next)
            if (e->kind == kLayerInstance) {
                // Neither e nor its next pointer may be used after this call; the break below
                // leaves the walk before the loop would read them.
                Layer_RemoveElement(room, l, e, true);
                again = true;
                break;
            }
    }
}

// ---- tilemaps ----

// The tilemap an element id names, with a console line when none.
CLayerElement* TilemapArg(const Value* args, const char* name, CLayer** layer = nullptr)
{
    // Layer is an optional output for callers that also need the layer's position. It should be
    // read only when a tilemap is returned.
    CLayerElement* e = Room_FindLayerElement(Room_GetOrCurrent(), Arg_GetInt32(args, 0), layer);
    if (e && e->kind == kLayerTilemap) return e;
    g_DebugConsole->Output("%s() - couldn't find specified tilemap\n", name);
    return nullptr;
}

// Compares the index bits of the cell alone, so other bits in the word do not make it too large.
// With 16 tiles, index 15 fits and 16 does not. When the tile set is unknown or has no tile count
// there is nothing to compare with, and any index is accepted. The 64-bit type avoids mixing
// signed and unsigned in the comparison.
bool IndexFits(const CLayerElement* t, uint32_t cell)
{
    const CBackground* set = Background_Data(t->tileset);
    return !set || set->tileCount <= 0 || int64_t(cell & kTileIndexMask) < set->tileCount;
}

void F_TilemapGet(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 3, "tilemap_get() - wrong number of arguments")) return;
    CLayerElement* t = TilemapArg(args, "tilemap_get");
    if (!t) return;
    if (!t->tiles) return Error_Show("tilemap_get() - tilemap element corrupted", false);
    const int32_t column = Arg_GetInt32(args, 1), row = Arg_GetInt32(args, 2);
    // A position off the map quietly gives -1, so scripts may probe beyond the edges.
    if (column < 0 || row < 0 || column >= t->width || row >= t->height) return;
    // Cells lie row after row: on a map 10 wide, column 3 of row 2 is cell 2 * 10 + 3 = 23. The
    // factors are widened before multiplying, so the product is not limited to 32 bits. The whole
    // cell word is returned, not just its tile index, and a double holds any 32-bit value exactly.
    SetNumber(result, double(t->tiles[size_t(row) * size_t(t->width) + size_t(column)]));
}

// Gives 1 when a cell was written and 0 otherwise. The cell word is argument 1 and pushes column
// and row to 2 and 3, while tilemap_get has them at 1 and 2.
void F_TilemapSet(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, 0);
    if (!CountIs(argc, 4, "tilemap_set() - wrong number of arguments\n")) return;
    CLayerElement* t = TilemapArg(args, "tilemap_set");
    if (!t) return;
    if (!t->tiles || t->width <= 0 || t->height <= 0)
        return g_DebugConsole->Output("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
    const uint32_t cell = Arg_GetUInt32(args, 1);
    // Tested before the position, so an index that does not fit is reported even when the position
    // is off the map; a bad position alone is silent.
    if (!IndexFits(t, cell)) return g_DebugConsole->Output("tilemap_set() - tile index outside tile set size\n");
    const int32_t column = Arg_GetInt32(args, 2), row = Arg_GetInt32(args, 3);
    if (column < 0 || row < 0 || column >= t->width || row >= t->height) return;
    t->tiles[size_t(row) * size_t(t->width) + size_t(column)] = cell;
    SetNumber(result, 1);
}

// Pixel lookups: -1 off the map or without a tile set.
bool PixelCell(const Value* args, const char* name, int argBase, CLayerElement** tilemap, int32_t* column,
               int32_t* row)
{
    CLayer* layer = nullptr;
    CLayerElement* t = TilemapArg(args, name, &layer);
    if (!t) return false;
    if (!t->tiles) {
        Error_Show((std::string(name) + "() - tilemap element corrupted").c_str(), false);
        return false;
    }
    // A pixel can be turned into a cell only with the tile size, which belongs to the tile set;
    // without the set the lookup stops here.
    const CBackground* set = Background_Data(t->tileset);
    if (!set) {
        Error_Show((std::string(name) + "() - could not find tileset for this map").c_str(), false);
        return false;
    }
    *tilemap = t;
    // The x coordinate is at argBase and y follows it: 1 and 2 for the lookups that read, 2 and 3
    // for tilemap_set_at_pixel, where the cell word comes first. The layer is passed along with
    // the tilemap. Callers leave column and row uninitialised, so these may be read only after a
    // true result.
    return Tilemap_CellAtPixel(t, layer, Arg_GetFloat(args, argBase), Arg_GetFloat(args, argBase + 1), column, row);
}

// Brings the position onto the map before computing the index: on a map 10 wide, column 10 becomes
// 9 and column -1 becomes 0. The map must have at least one column and one row, since the largest
// valid position is the size minus 1.
size_t ClampedCell(const CLayerElement* t, int32_t column, int32_t row)
{
    column = column < 0 ? 0 : column >= t->width ? t->width - 1 : column;
    row = row < 0 ? 0 : row >= t->height ? t->height - 1 : row;
    return size_t(row) * size_t(t->width) + size_t(column);
}

void F_TilemapGetAtPixel(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 3, "tilemap_get_at_pixel() - wrong number of arguments")) return;
    CLayerElement* t = nullptr;
    int32_t column, row;
    if (PixelCell(args, "tilemap_get_at_pixel", 1, &t, &column, &row))
        SetNumber(result, double(t->tiles[ClampedCell(t, column, row)]));
}

// The pixel is resolved before the cell word is examined, so a pixel off the map returns 0 without
// a message about the index, the reverse of the order in tilemap_set.
void F_TilemapSetAtPixel(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, 0);
    if (!CountIs(argc, 4, "tilemap_set_at_pixel() - wrong number of arguments")) return;
    CLayerElement* t = nullptr;
    int32_t column, row;
    if (!PixelCell(args, "tilemap_set_at_pixel", 2, &t, &column, &row)) return;
    const uint32_t cell = Arg_GetUInt32(args, 1);
    if (!IndexFits(t, cell)) return g_DebugConsole->Output("tilemap_set_at_pixel() - tile index outside tile set count\n");
    t->tiles[ClampedCell(t, column, row)] = cell;
    SetNumber(result, 1);
}

// One body for both axes. The column or row is given as the lookup found it, without the clamping
// that the two functions touching cells apply.
template <bool Column>
void F_TilemapCellAtPixel(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const char* name = Column ? "tilemap_get_cell_x_at_pixel" : "tilemap_get_cell_y_at_pixel";
    SetNumber(result, -1);
    if (!CountIs(argc, 3, (std::string(name) + "() - wrong number of arguments").c_str())) return;
    CLayerElement* t = nullptr;
    int32_t column, row;
    if (PixelCell(args, name, 1, &t, &column, &row)) SetNumber(result, Column ? column : row);
}

void F_TilemapClear(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 2, "tilemap_clear() - wrong number of arguments")) return;
    CLayerElement* t = TilemapArg(args, "tilemap_clear");
    if (!t) return;
    if (!t->tiles) return Error_Show("tilemap_clear() - tilemap element corrupted", false);
    const uint32_t cell = Arg_GetUInt32(args, 1);
    // The end is computed once, in size_t, from the current size; a map with no cells runs the
    // loop zero times.
    for (size_t i = 0, n = size_t(t->width) * size_t(t->height); i < n; ++i) t->tiles[i] = cell;
}

template <bool Width>
void F_TilemapSetSize(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const char* name = Width ? "tilemap_set_width" : "tilemap_set_height";
    SetNumber(result, -1);
    if (!CountIs(argc, 2, (std::string(name) + "() - wrong number of arguments").c_str())) return;
    CLayerElement* t = TilemapArg(args, name);
    if (!t) return;
    const int32_t v = Arg_GetInt32(args, 1);
    // The dimension that is not being set is passed back unchanged: setting the width of a 20 by
    // 15 map to 30 asks for 30 by 15. The work goes through the resize because the cell array has
    // to match width and height, so the fields must not be written directly.
    Tilemap_Resize(t, Width ? v : t->width, Width ? t->height : v);
}

// No default is stored per row, as -1 serves all tilemap getters.
struct TilemapField {
    const char* name;
    double (*read)(const CLayerElement*);
};

// Row numbers are written out by hand in the registration table, 0 for the tile set up to 6 for
// the frame. Reordering rows would attach script names to the wrong properties, and a new row
// needs an entry there as well.
const TilemapField kTilemapGetters[] = {
    {"tilemap_get_tileset", [](const CLayerElement* t) { return double(t->tileset); }},
    {"tilemap_get_width", [](const CLayerElement* t) { return double(t->width); }},
    {"tilemap_get_height", [](const CLayerElement* t) { return double(t->height); }},
    {"tilemap_get_x", [](const CLayerElement* t) { return double(t->x); }},
    {"tilemap_get_y", [](const CLayerElement* t) { return double(t->y); }},
    {"tilemap_get_mask", [](const CLayerElement* t) { return double(t->mask); }},
    {"tilemap_get_frame", [](const CLayerElement* t) { return double(t->frame); }},
};

// The row's name serves three purposes: the count message, the console line for a missing tilemap,
// and as a check that the entry registered under this number is the intended one.
template <size_t N>
void F_TilemapGetField(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const TilemapField& f = kTilemapGetters[N];
    SetNumber(result, -1);
    if (!CountIs(argc, 1, (std::string(f.name) + "() - wrong number of arguments").c_str())) return;
    if (CLayerElement* t = TilemapArg(args, f.name)) SetNumber(result, f.read(t));
}

struct TilemapSetter {
    const char* name;
    void (*write)(CLayerElement*, const Value*);
};

// Has the same tie to hand-written row numbers as the getters, here 0 to 3. Width and height are
// not in the table because changing them means resizing the cells.
const TilemapSetter kTilemapSetters[] = {
    {"tilemap_tileset", [](CLayerElement* t, const Value* a) { t->tileset = Arg_GetInt32(a, 1); }},
    {"tilemap_x", [](CLayerElement* t, const Value* a) { t->x = Arg_GetFloat(a, 1); }},
    {"tilemap_y", [](CLayerElement* t, const Value* a) { t->y = Arg_GetFloat(a, 1); }},
    {"tilemap_set_mask", [](CLayerElement* t, const Value* a) { t->mask = Arg_GetUInt32(a, 1); }},
};

template <size_t N>
void F_TilemapSetField(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const TilemapSetter& f = kTilemapSetters[N];
    SetNumber(result, -1);
    if (!CountIs(argc, 2, (std::string(f.name) + "() - wrong number of arguments").c_str())) return;
    if (CLayerElement* t = TilemapArg(args, f.name)) f.write(t, args);
}

// Registers both names of each layer property, so the eight rows give sixteen builtins. The index
// sequence must be made from the size of this same table.
template <size_t... I>
void RegisterLayerFields(std::index_sequence<I...>)
{
    ((Builtin_Register(kLayerFields[I].setter, F_LayerSetField<I>, 2, 1),
      Builtin_Register(kLayerFields[I].getter, F_LayerGetField<I>, 1, 1)),
     ...);
}

// ---- element ids by layer, tile regions, activation by layer ----

bool SameName(const char* a, const char* b)
{
    // Two missing names count as equal, and a missing name differs from any present one.
    if (!a || !b) return a == b;
    // Case is ignored. The casts are needed because tolower is undefined for negative values,
    // which a plain char above 127 can be.
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    // The loop stops at the shorter name's end, so both must have ended for a match: "tiles" and
    // "tiles_1" agree for five characters and then differ here.
    return *a == *b;
}

void F_LayerBackgroundGetId(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 1, "layer_background_get_id() - wrong number of arguments")) return;
    const CLayer* l = LayerArg(Room_GetOrCurrent(), args, 0);
    // A background is found by bearing the name of its layer, so others on the same layer are
    // passed over. A missing layer makes the walk empty and leaves -1.
    for (const CLayerElement* e = l ? l->first : nullptr; e; e = e->next)
        if (e->kind == kLayerBackground && SameName(e->name, l->name)) return SetNumber(result, e->id);
}

void F_LayerSpriteGetId(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 2, "layer_sprite_get_id() - wrong number of arguments")) return;
    const CLayer* l = LayerArg(Room_GetOrCurrent(), args, 0);
    const char* name = Arg_GetString(args, 1);
    // The first element of that name decides, whatever its kind. If it is not a sprite the answer
    // is -1, and a sprite of the same name further on is not looked for.
    for (const CLayerElement* e = l ? l->first : nullptr; e; e = e->next)
        if (e->name && SameName(e->name, name)) return SetNumber(result, e->kind == kLayerSprite ? e->id : -1);
}

void F_LayerTilemapGetId(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 1, "layer_tilemap_get_id() - wrong number of arguments")) return;
    const CLayer* l = LayerArg(Room_GetOrCurrent(), args, 0);
    if (!l) return g_DebugConsole->Output("layer_tilemap_get_id() - specified tilemap not found\n");
    // The first tilemap in the list is taken without looking at names, so one with several
    // tilemaps gives just that one.
    for (const CLayerElement* e = l->first; e; e = e->next)
        if (e->kind == kLayerTilemap) return SetNumber(result, e->id);
}

void F_LayerTileExists(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, 0);
    // Registered with -1 for its count because two forms are allowed, so the function has to check
    // the number itself.
    if (argc != 1 && argc != 2) {
        Error_Show("layer_tile_exists() - takes one or two parameters", false);
        return;
    }
    CGameRoom* room = Room_GetOrCurrent();
    if (argc == 1) {
        // With one argument the id may belong to an element of any kind anywhere in the room. The
        // form with two arguments is stricter: the element must be found through the given layer
        // and be a tile.
        SetNumber(result, Room_FindLayerElement(room, Arg_GetInt32(args, 0), nullptr) ? 1 : 0);
        return;
    }
    const CLayerElement* e = LayerElement_FindById(LayerArg(room, args, 0), Arg_GetInt32(args, 1));
    SetNumber(result, e && e->kind == kLayerTile ? 1 : 0);
}

void F_LayerTileRegion(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 5, "\"layer_tile_region\"() - wrong number of arguments")) return;
    // All four values are replaced together, in the order layer_tile_get_region returns them, so a
    // script can read a region, alter it and pass its entries back.
    if (CLayerElement* e = ElementArg(Room_GetOrCurrent(), args, 0, kLayerTile)) {
        e->left = Arg_GetInt32(args, 1);
        e->top = Arg_GetInt32(args, 2);
        e->width = Arg_GetInt32(args, 3);
        e->height = Arg_GetInt32(args, 4);
    }
}

void F_LayerTileGetRegion(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!CountIs(argc, 1, "\"layer_tile_get_region\"() - wrong number of arguments")) return;
    const CLayerElement* e = ElementArg(Room_GetOrCurrent(), args, 0, kLayerTile);
    if (!e) return;
    // The last two entries are a size, not the right and bottom edges.
    const double region[4] = {double(e->left), double(e->top), double(e->width), double(e->height)};
    Graphics_NewResultArray(result, 4, region);
}

// The size is that of the tile set now assigned to the map, so it can change after
// tilemap_tileset. An id that is not a tilemap gives -1 without the console line that TilemapArg
// would write.
template <bool Width>
void F_TilemapGetTileSize(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const char* name = Width ? "tilemap_get_tile_width" : "tilemap_get_tile_height";
    SetNumber(result, -1);
    if (!CountIs(argc, 1, (std::string(name) + "() - wrong number of arguments").c_str())) return;
    const CLayerElement* t = ElementArg(Room_GetOrCurrent(), args, 0, kLayerTilemap);
    if (!t) return;
    const CBackground* set = Background_Data(t->tileset);
    if (!set) return Error_Show((std::string(name) + "() - could not find tileset for this map").c_str(), false);
    SetNumber(result, Width ? set->tileWidth : set->tileHeight);
}

// Activation walks stop at the first instance already in the wanted state:
// a layer keeps its deactivated instances together at its end.
template <bool Activate>
void F_InstanceLayerActivation(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, 0);
    if (!CountIs(argc, 1, Activate ? "instance_activate_layer() - wrong number of arguments"
                                   : "instance_deactivate_layer() - wrong number of arguments"))
        return;
    CLayer* l = LayerArg(Room_GetOrCurrent(), args, 0);
    if (!l) return;
    // Activation walks from the end and deactivation from the start. Take a layer A B c d with c
    // and d deactivated: activating moves d and then c to the front, giving c d A B, and stops at
    // B, which is already active.
    for (CLayerElement* e = Activate ? l->last : l->first; e;) {
        // Saved first: the change moves the element to the other end.
        CLayerElement* following = Activate ? e->previous : e->next;
        if (e->kind == kLayerInstance && e->instance) {
            CInstance* i = e->instance;
            // True when the instance is already in the wanted state, which by the order of the
            // list means that no more are left to change. Elements that are not instances do not
            // stop the walk.
            if ((i->deactivated == 0) == Activate) break;
            CInstance_SetDeactivated(i, !Activate);
            // Instances changed in either direction go on the same pending list, and only those
            // whose state really changed.
            InstancePtrArray_Append(&PendingActivations, i);
        }
        e = following;
    }
}

}  // namespace

// Fixed names come from the table below, while layer and element properties are registered
// straight from their own tables.
void Layer_RegisterBuiltins()
{
    static const struct {
        const char* name;
        BuiltinFn function;
        // Number of arguments to register; -1 marks a builtin that takes a varying number and
        // checks it itself.
        int32_t count;
    } kEntries[] = {
        {"layer_set_target_room", F_SetTargetRoom, 1},
        {"layer_get_target_room", F_GetTargetRoom, 0},
        {"layer_reset_target_room", F_ResetTargetRoom, 0},
        {"layer_force_draw_depth", F_ForceDrawDepth, 2},
        {"layer_is_draw_depth_forced", F_IsDrawDepthForced, 0},
        {"layer_get_forced_depth", F_GetForcedDepth, 0},
        {"layer_get_id", F_LayerGetId, 1},
        {"layer_get_id_at_depth", F_LayerGetIdAtDepth, 1},
        {"layer_get_all", F_LayerGetAll, 0},
        {"layer_exists", F_LayerExists, 1},
        {"layer_get_name", F_LayerGetName, 1},
        {"layer_get_depth", F_LayerGetDepth, 1},
        {"layer_create", F_LayerCreate, 2},
        {"layer_depth", F_LayerDepth, 2},
        {"layer_destroy", F_LayerDestroy, 1},
        {"layer_get_all_elements", F_LayerGetAllElements, 1},
        {"layer_get_element_layer", F_LayerGetElementLayer, 1},
        {"layer_get_element_type", F_LayerGetElementType, 1},
        {"layer_element_move", F_LayerElementMove, 2},
        {"layer_sprite_create", F_LayerSpriteCreate, 4},
        {"layer_tilemap_create", F_LayerTilemapCreate, 6},
        {"layer_background_destroy", F_LayerElementDestroy<0>, 1},
        {"layer_sprite_destroy", F_LayerElementDestroy<1>, 1},
        {"layer_tilemap_destroy", F_LayerElementDestroy<2>, 1},
        {"layer_tile_destroy", F_LayerElementDestroy<3>, 1},
        {"layer_background_create", F_LayerBackgroundCreate, 2},
        {"layer_tile_create", F_LayerTileCreate, 8},
        {"layer_sprite_exists", F_ElementExists<kLayerSprite>, 2},
        {"layer_background_exists", F_ElementExists<kLayerBackground>, 2},
        {"layer_tilemap_exists", F_ElementExists<kLayerTilemap>, 2},
        {"layer_instance_get_instance", F_LayerInstanceGetInstance, 1},
        {"layer_has_instance", F_LayerHasInstance, 2},
        {"layer_add_instance", F_LayerAddInstance, 2},
        {"layer_destroy_instances", F_LayerDestroyInstances, 1},
        {"tilemap_get", F_TilemapGet, 3},
        {"tilemap_set", F_TilemapSet, 4},
        {"tilemap_get_at_pixel", F_TilemapGetAtPixel, 3},
        {"tilemap_set_at_pixel", F_TilemapSetAtPixel, 4},
        {"tilemap_get_cell_x_at_pixel", F_TilemapCellAtPixel<true>, 3},
        {"tilemap_get_cell_y_at_pixel", F_TilemapCellAtPixel<false>, 3},
        {"tilemap_clear", F_TilemapClear, 2},
        {"tilemap_set_width", F_TilemapSetSize<true>, 2},
        {"tilemap_set_height", F_TilemapSetSize<false>, 2},
        {"tilemap_tileset", F_TilemapSetField<0>, 2},
        {"tilemap_x", F_TilemapSetField<1>, 2},
        {"tilemap_y", F_TilemapSetField<2>, 2},
        {"tilemap_set_mask", F_TilemapSetField<3>, 2},
        {"tilemap_get_tileset", F_TilemapGetField<0>, 1},
        {"tilemap_get_width", F_TilemapGetField<1>, 1},
        {"tilemap_get_height", F_TilemapGetField<2>, 1},
        {"tilemap_get_x", F_TilemapGetField<3>, 1},
        {"tilemap_get_y", F_TilemapGetField<4>, 1},
        {"tilemap_get_mask", F_TilemapGetField<5>, 1},
        {"tilemap_get_frame", F_TilemapGetField<6>, 1},
        {"tilemap_get_tile_width", F_TilemapGetTileSize<true>, 1},
        {"tilemap_get_tile_height", F_TilemapGetTileSize<false>, 1},
        {"layer_background_get_id", F_LayerBackgroundGetId, 1},
        {"layer_sprite_get_id", F_LayerSpriteGetId, 2},
        {"layer_tilemap_get_id", F_LayerTilemapGetId, 1},
        {"layer_tile_exists", F_LayerTileExists, -1},
        {"layer_tile_region", F_LayerTileRegion, 5},
        {"layer_tile_get_region", F_LayerTileGetRegion, 1},
        {"instance_activate_layer", F_InstanceLayerActivation<true>, 1},
        {"instance_deactivate_layer", F_InstanceLayerActivation<false>, 1},
    };
    for (const auto& e : kEntries) Builtin_Register(e.name, e.function, e.count, 1);
    // The sequence is built from the table's size at compile time, so the registration cannot fall
    // out of step with the number of rows.
    RegisterLayerFields(std::make_index_sequence<std::size(kLayerFields)>());
    // The kind given here must suit the table, because it decides which elements the table's
    // functions will be handed.
    RegisterElementFields<kSpriteFields, kLayerSprite>(std::make_index_sequence<std::size(kSpriteFields)>());
    RegisterElementFields<kBackgroundFields, kLayerBackground>(
        std::make_index_sequence<std::size(kBackgroundFields)>());
    // A second script name for the sprite setter, row 1. Both names run the same function, so a
    // wrong count is reported under the name in the table, layer_background_sprite.
    Builtin_Register("layer_background_change", F_ElementSet<kBackgroundFields, kLayerBackground, 1>, 2, 1);
    RegisterElementFields<kTileFields, kLayerTile>(std::make_index_sequence<std::size(kTileFields)>());
    // The builtins for single tiles and for drawing live in their own modules and are registered
    // from here, so one call sets up the whole layer family.
    Tile_RegisterBuiltins();
    LayerDraw_RegisterBuiltins();
}
