// The debugger's view of the running game: the debug state (globals, locals,
// the interpreter's frames, the instance list, renderer state), one instance
// in full, and the properties of a runtime object.
#include <cstring>
#include <vector>

#include "runner/code/array.h"
#include "runner/code/code_unit.h"
#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/code/value_serialise.h"
#include "runner/code/variables.h"
#include "runner/code/vm_internal.h"
#include "runner/core/console.h"
#include "runner/debug/debugger.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/screen_capture.h"
#include "runner/graphics/render_state.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/window.h"
#include "runner/core/io.h"
#include "runner/io/buffer.h"
#include "runner/object/collision.h"
#include "runner/object/instance.h"
#include "runner/object/objectbase.h"
#include "runner/object/world.h"
#include "runner/objectmodel/for_in.h"
#include "runner/objectmodel/object_model.h"
#include "runner/core/game_options.h"
#include "runner/run/rooms.h"
#include "runner/core/runstate.h"
#include "runner/code/scripts.h"

namespace {

// Added to a slot number as it is written, so one id space holds three sets: local slot 3 goes out
// as 200003, instance slot 3 as 100003, and Debug_WriteGlobals sends global slot 3 unshifted. The
// ranges stay apart while slots are below 100000.
constexpr int32_t kLocalIdOffset = 200000;
constexpr int32_t kInstanceIdOffset = 100000;
// Bounds the walk in WriteFrames, so links that loop back inside the block still end after 100
// frames for each run.
constexpr int32_t kFramesPerRecord = 100;
// The 35 render state words plus colour, alpha and the 3D flag that Debug_WriteGameInfo appends.
// It is sent ahead of the data, so adding a word there means raising it here.
constexpr int32_t kGameInfoWords = 38;
constexpr int32_t kNamedGlobalsBelow = 100000;

// One byte per global slot, nonzero once the name has gone out. Debug_MarkNameSent grows it on
// demand.
std::vector<uint8_t> g_NamesSent;
// Until the first reset there is no record of what the peer knows, and Debug_MarkNameSent then
// asks for the name each time.
bool g_HaveNamesTable = false;

// A u32 to be filled in later: its offset in the reply.
int32_t Placeholder(IBuffer* reply)
{
    // An offset rather than a pointer, so it still holds if the reply's storage moves while more
    // is written. A caller that returns without patching leaves a valid count of zero.
    const int32_t at = reply->position;
    Debug_WriteU32(reply, 0);
    return at;
}
// Overwrites in place and leaves the write position alone, so later writes still append at the
// end.
void Patch(IBuffer* reply, int32_t at, uint32_t v) { std::memcpy(reply->data + at, &v, 4); }


uint32_t IdOf(const CInstance* instance) { return instance ? uint32_t(instance->id) : 0; }

// Visits each variable cell of the object in its storage order: the map's
// slots, or the flat cells by slot.
template <class Visit>
void EachVariable(const QXObjectBase* object, Visit visit)
{
    if (!object) return;
    if (const VariableMap* map = object->variables) {
        for (int32_t i = 0; i < map->capacity; ++i) {
            const auto& s = map->slots[i];
            // A zero hash is a slot never filled, and the deleted bit marks one whose entry was
            // removed. Neither holds a live cell.
            if (s.hash == 0 || (s.hash & kRobinHoodDeleted) || !s.value) continue;
            visit(s.key, s.value);
        }
    } else if (object->flat_values) {
        // Flat cells are visited even when unset, so a visitor that wants just set variables must
        // test the kind itself.
        for (int32_t slot = 0; slot < object->slot_count; ++slot) visit(slot, &object->flat_values[slot]);
    }
}

// Writes a count, then an id and a value for each cell. The count is patched in afterwards because
// skipped cells are known only once the walk is done. An unrequested or null object still yields
// the count word, zero, so the reader's parsing doesn't change.
void WriteVariables(IBuffer* reply, const QXObjectBase* object, bool requested, int32_t idOffset, bool withUnset)
{
    const int32_t at = Placeholder(reply);
    if (!requested) return;
    uint32_t n = 0;
    EachVariable(object, [&](int32_t slot, const Value* v) {
        if (!withUnset && Value_Kind(v) == KIND_UNSET) return;
        Debug_WriteU32(reply, uint32_t(slot + idOffset));
        Debug_WriteValue(v, reply);
        ++n;
    });
    Patch(reply, at, n);
}

// Reads a builtin instance variable; 0 when no such variable is registered.
double Builtin(CInstance* instance, const char* name, int32_t index = 0)
{
    const int32_t b = Variable_FindBuiltin(name);
    const BuiltinVariable* var = b >= 0 ? Variable_GetBuiltin(b) : nullptr;
    if (!var || !var->getter) return 0;
    Value v{};
    // Starts as the number 0, so a getter that stores nothing reads as 0.
    v.kind = KIND_NUMBER;
    var->getter(instance, index, &v);
    const double d = Arg_GetReal(&v, 0);
    // The number has been copied out by now, so whatever the getter left in the value can be
    // released.
    Value_Free(&v);
    return d;
}

enum class Field { U32, S32, F32 };
struct DetailField {
    const char* name;
    Field type;
};

// Each field takes one 32-bit word whatever its type, which keeps the instance record's layout
// fixed.
void WriteField(IBuffer* reply, Field type, double d)
{
    switch (type) {
    case Field::F32: {
        // Narrowed to float first, then sent as its bit pattern: 1.5 goes out as 0x3fc00000.
        const float f = float(d);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Debug_WriteU32(reply, bits);
        break;
    }
    default:
        // Signed and unsigned fields share this path. Going through int64_t lets a negative wrap,
        // so -1 becomes 0xffffffff; converting a negative double straight to uint32_t is
        // undefined. Fractions are cut toward zero.
        Debug_WriteU32(reply, uint32_t(int64_t(d)));
        break;
    }
}

// The order of entries in these tables is the order on the wire. Names aren't sent, so inserting,
// moving or retyping an entry changes what the peer must expect.
constexpr DetailField kHead[] = {
    {"id", Field::U32},          {"object_index", Field::U32},       {"x", Field::F32},
    {"y", Field::F32},           {"direction", Field::F32},          {"friction", Field::F32},
    {"gravity", Field::F32},     {"gravity_direction", Field::F32},  {"hspeed", Field::F32},
    {"vspeed", Field::F32},      {"speed", Field::F32},              {"xprevious", Field::F32},
    {"yprevious", Field::F32},   {"sprite_index", Field::U32},       {"image_alpha", Field::F32},
    {"image_angle", Field::F32}, {"image_blend", Field::U32},        {"image_index", Field::F32},
    {"image_number", Field::U32}, {"image_speed", Field::F32},       {"image_xscale", Field::F32},
    {"image_yscale", Field::F32},
};
constexpr DetailField kMiddle[] = {
    {"path_index", Field::U32},    {"path_position", Field::F32}, {"path_positionprevious", Field::F32},
    {"path_endaction", Field::U32}, {"path_scale", Field::F32},   {"path_speed", Field::F32},
    {"path_orientation", Field::F32}, {"xstart", Field::F32},     {"ystart", Field::F32},
    {"persistent", Field::U32},    {"depth", Field::F32},         {"visible", Field::U32},
    {"mask_index", Field::S32},    {"solid", Field::U32},         {"bbox_top", Field::S32},
    {"bbox_bottom", Field::S32},   {"bbox_left", Field::S32},     {"bbox_right", Field::S32},
    {"sprite_width", Field::F32},  {"sprite_height", Field::F32}, {"sprite_xoffset", Field::F32},
    {"sprite_yoffset", Field::F32},
};
// Eighteen words, sent as zeros for an instance without a physics body. The zero loop in
// Debug_WriteInstanceDetail takes its length from this table.
constexpr DetailField kPhysics[] = {
    {"phy_active", Field::U32},          {"phy_fixed_rotation", Field::U32}, {"phy_angular_velocity", Field::F32},
    {"phy_linear_velocity_x", Field::F32}, {"phy_linear_velocity_y", Field::F32}, {"phy_speed_x", Field::F32},
    {"phy_speed_y", Field::F32},         {"phy_position_x", Field::F32},     {"phy_position_y", Field::F32},
    {"phy_rotation", Field::F32},        {"phy_bullet", Field::U32},         {"phy_com_x", Field::F32},
    {"phy_com_y", Field::F32},           {"phy_dynamic", Field::U32},        {"phy_kinematic", Field::U32},
    {"phy_inertia", Field::F32},         {"phy_mass", Field::F32},           {"phy_sleeping", Field::U32},
};
constexpr DetailField kTail[] = {
    {"timeline_index", Field::U32}, {"timeline_running", Field::U32}, {"timeline_speed", Field::F32},
    {"timeline_position", Field::F32}, {"timeline_loop", Field::U32},
};
// The alarms go out between the head and middle tables with no count before them, so the peer has
// to know this number.
constexpr int32_t kAlarms = 12;

template <size_t N>
void WriteFields(IBuffer* reply, CInstance* instance, const DetailField (&fields)[N])
{
    for (const DetailField& f : fields) WriteField(reply, f.type, Builtin(instance, f.name));
}

void WriteArguments(IBuffer* reply, const Value* arguments, int32_t count)
{
    // A null array or a negative count becomes an empty list, so the count written matches the
    // values that follow.
    if (!arguments || count < 0) count = 0;
    Debug_WriteU32(reply, uint32_t(count));
    for (int32_t i = 0; i < count; ++i) Debug_WriteValue(&arguments[i], reply);
}

// Words are 8 bytes wide, so word 2 is bytes 16 to 23 of the frame. Copying avoids any demand on
// the frame's alignment.
int64_t FrameWord(const uint8_t* frame, int32_t word)
{
    int64_t v;
    std::memcpy(&v, frame + word * 8, 8);
    return v;
}
template <class T>
T* FramePointer(const uint8_t* frame, int32_t word)
{
    return reinterpret_cast<T*>(intptr_t(FrameWord(frame, word)));
}

// The same layout serves saved frames and the outer runs in Debug_WriteVMCallStack, so the peer
// reads a single kind of entry. The locals are written in full, unset ones included.
void WriteEntry(IBuffer* reply, const CCode* unit, int32_t pc, const CInstance* self, const CInstance* other,
                const Value* arguments, int32_t argumentCount, const QXObjectBase* locals)
{
    Debug_WriteU64(reply, Debug_UnitHandle(unit));
    Debug_WriteU32(reply, uint32_t(pc));
    Debug_WriteU32(reply, IdOf(self));
    Debug_WriteU32(reply, IdOf(other));
    WriteArguments(reply, arguments, argumentCount);
    Debug_WriteVarSlots(reply, locals, true, kLocalIdOffset);
}

// The saved call frames of one run, innermost first.
uint32_t WriteFrames(IBuffer* reply, const VMExecContext* record)
{
    uint32_t n = 0;
    // The high end of the run's stack block. Saved argument positions and frame links are
    // distances down from here, not addresses: with a stackSize of 4096, a link of 256 means the
    // frame at block + 3840.
    uint8_t* const top = record->block + record->stackSize;
    const uint8_t* frame = record->frame;
    for (int32_t i = 0; i < kFramesPerRecord && frame; ++i) {
        // Tested before any word of the frame is read, since the whole frame must lie within the
        // block. A bad link ends the walk and keeps the entries already written.
        if (frame < record->block || frame + kFrameBytes > top) break;
        const CCode* unit = FramePointer<const CCode>(frame, kFrameUnit);
        // Must come before WriteEntry: once an entry is begun it has to be counted, or the patched
        // total would disagree with the data.
        if (!unit || FrameWord(frame, kFrameBuffer) == 0) break;
        const Value* arguments = reinterpret_cast<const Value*>(top - FrameWord(frame, kFrameArgs));
        WriteEntry(reply, unit, int32_t(FrameWord(frame, kFramePc)), FramePointer<const CInstance>(frame, kFrameSelf),
                   FramePointer<const CInstance>(frame, kFrameOther), arguments,
                   int32_t(FrameWord(frame, kFrameArgCount)), FramePointer<const QXObjectBase>(frame, kFrameLocals));
        ++n;
        const int64_t link = FrameWord(frame, kFrameLink);
        // A negative link marks the outermost frame.
        frame = link < 0 ? nullptr : top - link;
    }
    return n;
}

void WriteSelfOther(IBuffer* reply, const VMExecContext* record)
{
    // The two forms differ on the wire: typed object values here, bare instance ids below. The
    // local value merely borrows the pointer, so it isn't freed.
    if (ObjectsAsValues) {
        for (const CInstance* who : {record->self, record->other}) {
            Value v{};
            v.kind = KIND_OBJECT;
            v.ptr = const_cast<CInstance*>(who);
            Debug_WriteValue(&v, reply);
        }
        return;
    }
    Debug_WriteU32(reply, IdOf(record->self));
    Debug_WriteU32(reply, IdOf(record->other));
}

// Takes the next word of a request; false, taking nothing, when fewer bytes
// than it are left.
template <typename T>
bool TakeWord(IBuffer* request, T* out)
{
    // The size is widened to a signed type so that the comparison stays signed. Unlike
    // Debug_Read32, a shortfall leaves the position where it was, and the callers decide whether
    // to skip to the end.
    if (request->size - request->position < int64_t(sizeof(T))) return false;
    std::memcpy(out, request->data + request->position, sizeof(T));
    request->Seek(kSeekRelative, int32_t(sizeof(T)));
    return true;
}

}  // namespace

// Forgets which names were sent, so each tracked global's name goes out again with its next value.
// A negative slot count gives an empty table.
void Debug_ResetNamesSent(int32_t slots)
{
    g_NamesSent.assign(size_t(slots > 0 ? slots : 0), 0);
    g_HaveNamesTable = true;
}

// True means the caller should write the name now. For a tracked slot the call also records it as
// sent, so asking twice for one write would lose the name.
bool Debug_MarkNameSent(int32_t slot)
{
    if (slot >= kNamedGlobalsBelow || slot < 0 || !g_HaveNamesTable) return true;
    // Grows with 64 slots to spare: slot 100 in a table of 80 makes it 164 long, and the new bytes
    // start as unsent.
    if (size_t(slot) >= g_NamesSent.size()) g_NamesSent.resize(size_t(slot) + 64, 0);
    if (g_NamesSent[size_t(slot)]) return false;
    g_NamesSent[size_t(slot)] = 1;
    return true;
}

// Keeps unset cells, so a declared local without a value still shows up in the peer's list.
void Debug_WriteVarSlots(IBuffer* reply, const QXObjectBase* object, bool requested, int32_t idOffset)
{
    WriteVariables(reply, object, requested, idOffset, true);
}

void Debug_WriteInstanceVars(IBuffer* reply, const QXObjectBase* object, bool requested, int32_t idOffset)
{
    WriteVariables(reply, object, requested, idOffset, false);
}

void Debug_WriteGlobals(IBuffer* reply, bool requested)
{
    const int32_t at = Placeholder(reply);
    if (!requested) return;
    uint32_t n = 0;
    EachVariable(g_GlobalObject, [&](int32_t slot, const Value* v) {
        // Skipped before the name is marked, so an unset global doesn't use up the one sending of
        // its name.
        if (Value_Kind(v) == KIND_UNSET) return;
        Debug_WriteU32(reply, uint32_t(slot));
        if (Run_LayeredRooms) {
            if (Debug_MarkNameSent(slot)) {
                const char* name = Variable_GetName(nullptr, kTargetGlobal, slot + kVariableSlotBase);
                if (!name || std::strcmp(name, "<unknown variable>") == 0) name = "<null>";
                Debug_WriteString(reply, name);
                g_DebugConsole->Output("Sending global name: varind:%d name:%s\n", slot, name);
            } else {
                // A zero word takes the name's place when it was sent earlier, so the peer must
                // remember names by slot.
                Debug_WriteU32(reply, 0);
            }
        }
        Debug_WriteValue(v, reply);
        ++n;
    });
    Patch(reply, at, n);
}

void Debug_WriteInstanceList(IBuffer* reply, bool requested)
{
    const int32_t at = Placeholder(reply);
    if (!requested || !Run_CurrentRoom) return;
    uint32_t n = 0;
    for (const CInstance* i = Run_CurrentRoom->activeInstances.head; i; i = i->next) {
        Debug_WriteU32(reply, uint32_t(i->id));
        Debug_WriteU32(reply, uint32_t(i->object_index));
        ++n;
    }
    Patch(reply, at, n);
}

void Debug_WriteGameInfo(IBuffer* reply, bool requested)
{
    if (!requested) {
        Debug_WriteU32(reply, 0);
        return;
    }
    Debug_WriteU32(reply, kGameInfoWords);
    uint8_t states[35 * 4];
    const int words = g_RenderStateCache.WriteRenderStates(states);
    // Sends as many words as were produced, while the count already written assumes 35.
    reply->WriteBytes(states, 1, words * 4);
    Debug_WriteU32(reply, Draw_Colour);
    Debug_WriteU32(reply, Draw_Alpha);
    Debug_WriteU32(reply, g_DrawState.mode3d ? 1 : 0);
}

void Debug_WriteGraphicsIds(IBuffer* reply, bool wanted)
{
    if (!wanted) {
        Debug_WriteU32(reply, 0);
        return;
    }
    const int32_t textures = Texture_Count();
    Debug_WriteU32(reply, uint32_t(textures));
    // With no textures the record ends here; the application surface id and the surface list are
    // present only after a positive texture count.
    if (textures <= 0) return;
    Debug_WriteU32(reply, uint32_t(Surface_AppSurfaceId));
    const int32_t at = Placeholder(reply);
    uint32_t n = 0;
    // Passing -1 starts the enumeration, and a negative id ends it.
    for (int32_t id = Surface_NextId(-1); id >= 0; id = Surface_NextId(id)) {
        Debug_WriteU32(reply, uint32_t(id));
        ++n;
    }
    Patch(reply, at, n);
}

void Debug_WriteVMCallStack(IBuffer* reply, const VMExecContext* record, bool requested)
{
    if (!requested) {
        // All ones rather than zero, because a zero in this place would read as an empty argument
        // list followed by a stack count.
        Debug_WriteU32(reply, 0xffffffffu);
        return;
    }
    // The current script's arguments come before the stack count and are not part of any entry.
    WriteArguments(reply, Script_Arguments, Script_ArgumentCount);
    const int32_t at = Placeholder(reply);
    uint32_t n = 0;
    for (const VMExecContext* r = record; r; r = r->caller) {
        // The starting run gets no entry of its own because Debug_WriteState has already sent its
        // unit, position, self, other and locals. Its saved frames are still written below.
        if (r != record) {
            // What a run was doing when it started the one inside it.
            const VMExecContext* inner = r->callee;
            // A run's arguments at the moment of the nested call are held by the run it started,
            // hence the look at the callee. Without one, the list is empty.
            WriteEntry(reply, r->unit, r->current, r->self, r->other, inner ? inner->outerArguments : nullptr,
                       inner ? inner->outerArgumentCount : 0, r->locals);
            ++n;
        }
        n += WriteFrames(reply, r);
    }
    Patch(reply, at, n);
}

// The form for a game that isn't paused: no run, call stack, output or renderer state.
void Debug_WriteStateBrief(IBuffer* reply, int32_t flags)
{
    Debug_WriteGlobals(reply, flags & 8);
    Debug_WriteDsCounts(reply);
    Debug_WriteInstanceList(reply, flags & 1);
}

// The flag bits are 1 instance list, 2 game info, 4 graphics ids, 8 globals, 16 locals, 32 self in
// detail and 64 call stack. Flags of 72 ask for globals and the call stack. Parts not asked for
// still write a marker word, so the order of calls here is the wire format.
void Debug_WriteState(IBuffer* reply, int32_t flags)
{
    const VMExecContext* record = VM_CurrentRun();
    if (!record) {
        // Stands where the unit handle would be. The position, self, other, locals, detail and
        // call stack are then absent, and the globals follow directly.
        Debug_WriteU64(reply, ~uint64_t(0));
    } else {
        Debug_WriteU64(reply, Debug_UnitHandle(record->unit));
        Debug_WriteU32(reply, uint32_t(record->current));
        WriteSelfOther(reply, record);
        Debug_WriteVarSlots(reply, record->locals, flags & 16, kLocalIdOffset);
        CInstance* self = record->self;
        // Self can be an object of another kind, which lacks the instance fields the detail reads.
        if ((flags & 32) && self && self->kind == kObjectInstance) {
            Debug_WriteU32(reply, 1);
            Debug_WriteInstanceDetail(reply, self);
        } else {
            Debug_WriteU32(reply, 0);
        }
        Debug_WriteVMCallStack(reply, record, flags & 64);
    }
    Debug_WriteGlobals(reply, flags & 8);
    Debug_WriteCapturedOutput(reply);
    Debug_WriteDsCounts(reply);
    Debug_WriteInstanceList(reply, flags & 1);
    Debug_WriteGameInfo(reply, flags & 2);
    Debug_WriteGraphicsIds(reply, flags & 4);
    Debug_WriteLastError(reply);
}

void Debug_CmdDebugState(IBuffer* reply, IBuffer* request)
{
    int32_t flags = 0;
    if (request->position + 4 <= request->size) {
        std::memcpy(&flags, request->data + request->position, 4);
        request->Seek(kSeekRelative, 4);
    } else {
        // A request without its flags is used up and answered as if they were 0.
        request->Seek(kSeekStart, request->size);
    }
    // Tells the peer which of the two forms follows.
    Debug_WriteU32(reply, Run_Paused ? 1 : 0);
    if (Run_Paused) {
        Debug_WriteMemoryFigure(reply);
        Debug_WriteState(reply, flags);
    } else {
        Debug_WriteStateBrief(reply, flags);
    }
}

void Debug_WriteInstanceDetail(IBuffer* reply, CInstance* instance)
{
    WriteFields(reply, instance, kHead);
    for (int32_t a = 0; a < kAlarms; ++a) WriteField(reply, Field::U32, Builtin(instance, "alarm", a));
    WriteFields(reply, instance, kMiddle);
    if (instance->physics_body) {
        WriteFields(reply, instance, kPhysics);
    } else {
        // Zeros hold the place of the physics words so the timeline fields stay at the same
        // offset.
        for (size_t i = 0; i < sizeof kPhysics / sizeof kPhysics[0]; ++i) Debug_WriteU32(reply, 0);
    }
    WriteFields(reply, instance, kTail);
    if (Run_LayeredRooms) WriteField(reply, Field::F32, Builtin(instance, "layer"));
    Debug_WriteInstanceVars(reply, instance, true, kInstanceIdOffset);
}

void Debug_WriteObjectProperties(IBuffer* reply, QXObjectBase* object, bool requested)
{
    const int32_t at = Placeholder(reply);
    if (!requested || !object) return;
    uint32_t n = 0;
    ForInIterator it(object, 0);
    // Own properties only, to match the lookup below, which doesn't search prototypes either.
    it.walkPrototypes = 0;
    it.showInternal = 1;
    Value name{};
    while (JS_ForInNext(&it, &name)) {
        const char* text = Value_StringText(&name);
        Value v{};
        Value_SetUndefined(&v);
        // A view of the property: nothing to release.
        JS_GetOwnProperty(object, &v, text ? text : "");
        // The text belongs to the name value, so it has to be written before that value is freed.
        Debug_WriteString(reply, text);
        Debug_WriteValue(&v, reply);
        Value_Free(&name);
        // Cleared so the iterator's next name doesn't land on a value already released.
        name = Value{};
        ++n;
    }
    Patch(reply, at, n);
}

void Debug_CmdInstanceDetail(IBuffer* reply, IBuffer* request)
{
    const int32_t at = Placeholder(reply);
    uint32_t n = 0;
    int32_t count = 0;
    if (!TakeWord(request, &count)) {
        request->Seek(kSeekStart, request->size);
        return;
    }
    int32_t id = 0;
    // The request's count is only an upper limit. With a count of 5 and 8 bytes left, two ids are
    // answered and 2 is patched in; a negative count answers none.
    for (int32_t i = 0; i < count && TakeWord(request, &id); ++i) {
        Debug_WriteU32(reply, uint32_t(id));
        CInstance* instance = Instance_Find(id);
        Debug_WriteU32(reply, instance ? 1 : 0);
        if (instance) Debug_WriteInstanceDetail(reply, instance);
        ++n;
    }
    Patch(reply, at, n);
}

void Debug_CmdObjectProperties(IBuffer* reply, IBuffer* request)
{
    const int32_t at = Placeholder(reply);
    uint32_t n = 0;
    int32_t count = 0;
    if (!TakeWord(request, &count)) {
        request->Seek(kSeekStart, request->size);
        return;
    }
    uint64_t handle = 0;
    for (int32_t i = 0; i < count && TakeWord(request, &handle); ++i) {
        // The handle is echoed even when the lookup fails, so the peer can match each answer to
        // its question.
        Debug_WriteU64(reply, handle);
        // Only what a reply named and that still lives is read.
        auto* object = static_cast<QXObjectBase*>(const_cast<void*>(Debug_Lookup(handle, KIND_OBJECT)));
        Debug_WriteU32(reply, object ? 1 : 0);
        if (object) Debug_WriteObjectProperties(reply, object, true);
        ++n;
    }
    Patch(reply, at, n);
}

namespace {

constexpr int32_t kArrayRowsMost = 10;

// Pixels of a texture as the device holds them, or null.
uint32_t* ReadTexture(int32_t textureId, int32_t* width, int32_t* height)
{
    if (!g_Display.device || textureId < 0) return nullptr;
    // Drawing still queued has to reach the device first, or the pixels would lack it.
    Batch_Flush();
    PlatformTexture* t = Texture_GetPlatformTexture(textureId);
    if (!t || t->width <= 0 || t->height <= 0) return nullptr;
    *width = t->width;
    *height = t->height;
    // The caller owns the returned pixels and releases them with delete[].
    return Graphics_ReadSurfacePixels(t, 0, 0, t->width, t->height);
}

}  // namespace

void Debug_CmdArrayRows(IBuffer* reply, IBuffer* request)
{
    // Each item takes 12 bytes: the two halves of the handle and the first row. The count is cut
    // to what the request can still hold.
    const int32_t n = Debug_ReadCount(request, 12);
    for (int32_t i = 0; i < n; ++i) {
        uint32_t lo = 0, hi = 0, rawStart = 0;
        if (!Debug_Read32(request, &lo) || !Debug_Read32(request, &hi) || !Debug_Read32(request, &rawStart)) break;
        const uint64_t handle = uint64_t(hi) << 32 | lo;
        const auto* array = static_cast<const SharedArray*>(Debug_Lookup(handle, KIND_ARRAY));
        // An unknown handle is treated as an array of no rows, so it still gets an answer.
        const int32_t rows = array && array->rows ? array->rowCount : 0;
        int32_t start = int32_t(rawStart), count;
        if (start < 0) {
            start = 0;
            // A negative start asks for the whole array if it is small: 10 rows are sent in full,
            // while 11 give just the total and a count of 0.
            count = rows <= kArrayRowsMost ? rows : 0;
        } else {
            count = rows - start;
            // With 25 rows, a start of 8 sends 10, a start of 20 sends the last 5, and a start of
            // 30 sends none.
            count = count < 0 ? 0 : count > kArrayRowsMost ? kArrayRowsMost : count;
        }
        Debug_WriteU64(reply, handle);
        Debug_WriteU32(reply, uint32_t(rows));
        Debug_WriteU32(reply, uint32_t(start));
        Debug_WriteU32(reply, uint32_t(count));
        for (int32_t r = start; r < start + count; ++r) {
            const ArrayRow& row = array->rows[r];
            const int32_t length = row.items ? row.length : 0;
            Debug_WriteU32(reply, uint32_t(length));
            for (int32_t c = 0; c < length; ++c) Debug_WriteValue(&row.items[c], reply);
        }
    }
}

void Debug_CmdImages(IBuffer* reply, IBuffer* request)
{
    const int32_t n = Debug_ReadCount(request, 8);
    for (int32_t i = 0; i < n; ++i) {
        uint32_t id = 0, type = 0;
        if (!Debug_Read32(request, &id) || !Debug_Read32(request, &type)) break;
        int32_t surface = -1, texture = int32_t(id);
        if (type == 0) {
            surface = int32_t(id);
            // A surface that is gone becomes texture -1, which ReadTexture refuses.
            texture = Surface_Exists(surface) ? Surface_GetTexture(surface) : -1;
        }
        int32_t width = 0, height = 0;
        // The device belongs to the main thread: a dialog's keep-alive reads nothing.
        uint32_t* pixels = Debug_OnKeepAliveThread() ? nullptr : ReadTexture(texture, &width, &height);
        if (!pixels) {
            // One word replaces the whole record, and the loop goes on to the next image.
            Debug_WriteU32(reply, 0xffffffffu);
            continue;
        }
        // Four bytes per pixel: a 64 by 32 image is 8192 bytes.
        const uint32_t bytes = uint32_t(width) * uint32_t(height) * 4;
        Debug_WriteU32(reply, uint32_t(texture));
        Debug_WriteU32(reply, uint32_t(surface));
        Debug_WriteU32(reply, uint32_t(width));
        Debug_WriteU32(reply, uint32_t(height));
        Debug_WriteU32(reply, bytes);
        reply->WriteBytes(pixels, 1, int32_t(bytes));
        delete[] pixels;
    }
}

namespace {
// The button's state at the last call, so that holding it down picks once and not on each call.
bool g_PickButtonDown = false;
}  // namespace

void Debug_PickInstance()
{
    constexpr int32_t kLeftButton = 1;
    const bool down = IO_MouseButtonHeld(kLeftButton, 0);
    if (down == g_PickButtonDown) return;
    g_PickButtonDown = down;
    if (!down) return;
    // Cleared before the search, so a click on empty space, or with no room, drops the earlier
    // selection.
    g_DebugLink.selectedInstance = -1;
    if (!Run_CurrentRoom) return;
    int x = 0, y = 0;
    Window_ToRoomCoords(IO_MouseRawX(0), IO_MouseRawY(0), &x, &y);
    for (CInstance* i = Run_CurrentRoom->activeInstances.head; i; i = i->next) {
        if (!Instance_IsActive(i) || !CInstance_CollisionPoint(i, float(x), float(y), true)) continue;
        // The first hit in list order wins when instances overlap; depth plays no part.
        g_DebugLink.selectedInstance = i->id;
        return;
    }
}
