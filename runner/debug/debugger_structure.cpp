// The game-structure packet: what a debugger learns once when it attaches.
// Every bytecode position in it is a handle (0 for units without bytecode),
// the same the breakpoints and the debug state use.
#include <cstring>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/code_unit.h"
#include "runner/code/variables.h"
#include "runner/code/vm.h"
#include "runner/core/console.h"
#include "runner/core/hashmap.h"
#include "runner/debug/debugger.h"
#include "runner/io/buffer.h"
#include "runner/object/game_object.h"
#include "runner/core/game_file.h"
#include "runner/object/object_table.h"
#include "runner/run/rooms.h"
#include "runner/core/runstate.h"
#include "runner/code/scripts.h"
#include "runner/run/timelines.h"

namespace {

constexpr uint32_t kVersionTag = 0x5645525F;  // V E R _
constexpr uint32_t kLayoutVersion = 9;
constexpr uint32_t kCodeTag = 0x434F4445;       // C O D E
constexpr uint32_t kObjectTag = 0x4F424A5F;     // O B J _
constexpr uint32_t kScriptTag = 0x53435254;     // S C R T
constexpr uint32_t kNameTag = 0x46554E43;       // F U N C
constexpr uint32_t kRoomCodeTag = 0x43434F44;   // C C O D
constexpr uint32_t kTimelineTag = 0x544D4C4E;   // T M L N
// Equal to -1 cast to uint32_t, so a script index of -1 written straight from its signed value
// reads the same as this marker.
constexpr uint32_t kNoCode = 0xFFFFFFFFu;
// Instance and code-local ids share one number space with global slots, which go out unshifted.
// Slot 5 is sent as 5 for a global and 100005 for an instance variable, while local 5 of a record
// is 200005. The ranges stay apart as long as neither the global nor the instance slot count
// passes 100000.
constexpr int32_t kInstanceIdOffset = 100000;
constexpr int32_t kLocalIdOffset = 200000;
// The kind the string table's handle is kept under: no script value has it,
// so it never reads back as one.
constexpr uint32_t kStringTableKind = 0x53545247;
// The rest of an object's flags are masked off before sending, so internal bits do not reach the
// debugger.
constexpr uint32_t kObjectFlagBits = kObjectSolid | kObjectVisible | kObjectPersistent;

// A count to be filled in once the records behind it are written.
class LaterCount {
public:
    // Writes a zero placeholder and remembers its position, so records can be streamed without a
    // first pass to count them. The buffer has to outlive this object, since the destructor writes
    // to it.
    explicit LaterCount(IBuffer* reply) : reply_(reply), at_(reply->position) { Debug_WriteU32(reply, 0); }
    void operator++() { ++n_; }
    uint32_t count() const { return n_; }
    // Patches the real count over the placeholder, then returns to the end of the data so that
    // later writes append instead of overwriting the records. This lets counts nest, as the event
    // counts do inside the object count. The scope must close before anything that follows the
    // counted list is written.
    ~LaterCount()
    {
        const int32_t end = reply_->position;
        reply_->Seek(kSeekStart, at_);
        Debug_WriteU32(reply_, n_);
        reply_->Seek(kSeekStart, end);
    }

private:
    IBuffer* reply_;
    int32_t at_;
    uint32_t n_ = 0;
};

// A null unit is accepted and gives kNoCode, so callers can pass an event's or moment's code
// without checking it.
uint32_t CodeIndexOf(const CCode* unit) { return unit ? uint32_t(unit->index) : kNoCode; }

// The code index and the handle of a unit's bytecode.
void WriteUnitPlace(IBuffer* reply, const CCode* unit)
{
    // Twelve bytes are meant for a unit even when it is null: the 32-bit index, here kNoCode, and
    // then the 64-bit handle. Places that leave the handle out for missing code write kNoCode
    // themselves instead of calling this.
    Debug_WriteU32(reply, CodeIndexOf(unit));
    Debug_WriteU64(reply, Debug_UnitHandle(unit));
}

// An instance's name from the debug file's instance table, entry k.
const char* InstanceName(uint32_t k)
{
    // Without a loaded debug file or its instance table there are no names, and an entry past the
    // table's end has none either. The caller then sends a null name.
    if (!Debug_File || !Debug_INST || k >= Debug_INSTCount) return nullptr;
    const auto word = [](size_t at, uint32_t* out) {
        // Offsets come from the file itself, so each four-byte read is checked against the file
        // size first. The memcpy also avoids an unaligned read.
        if (at + 4 > Debug_FileSize) return false;
        std::memcpy(out, Debug_File + at, 4);
        return true;
    };
    uint32_t record = 0, name = 0;
    const size_t entry = size_t(Debug_INST - Debug_File) + 4 * size_t(k);
    // Two steps lead to the name: the table entry holds the file offset of a record, and the
    // record's first word holds the file offset of the text. Zero or an offset beyond the file
    // counts as no name.
    if (!word(entry, &record) || !word(record, &name) || name == 0 || name >= Debug_FileSize) return nullptr;
    const char* text = reinterpret_cast<const char*>(Debug_File + name);
    // The text is returned in place, pointing into the debug file, and is accepted only if a
    // terminator lies before the file's end. Otherwise a string read would run past the data.
    return std::memchr(text, 0, Debug_FileSize - name) ? text : nullptr;
}

}  // namespace

void Debug_WriteCodeSection(IBuffer* reply)
{
    uint32_t n = 0;
    std::vector<uint8_t> code;
    {
        // Scoped so that the count is patched and the position restored before the log line below
        // reads the position.
        LaterCount count(reply);
        for (const CCode* unit = CCode_First(); unit; unit = unit->next, ++count) {
            Debug_WriteU32(reply, uint32_t(unit->index));
            Debug_WriteString(reply, unit->name);
            const VMBuffer* b = unit->vm;
            // Units without bytecode, and units whose startOffset is not zero, still get a record
            // with index and name, but a zero takes the place of their bytes.
            if (b && b->code && b->length > 0 && b->startOffset == 0) {
                // While a dialog holds the game, breakpoints may be armed.
                code.resize(size_t(b->length));
                Debug_CopyCode(b->code, b->length, code.data());
                Debug_WriteBytes(reply, code.data(), uint32_t(b->length));
            } else {
                Debug_WriteU32(reply, 0);
            }
        }
        // Taken out while the counter is alive, because the log line runs after it has been
        // destroyed.
        n = count.count();
    }
    g_DebugConsole->Output("%d code buffers added (%d)\n", int32_t(n), reply->position);
}

void Debug_WriteObjectSection(IBuffer* reply)
{
    LaterCount count(reply);
    // With no object table the section is still well formed: the placeholder stays zero and the
    // next tag follows directly.
    if (!g_ObjectMap.buckets) return;
    ChainedHashIterator<int32_t, CGameObject*> it;
    for (CGameObject** p = ChainedHashMap_IterBegin(&g_ObjectMap, &it); p; p = ChainedHashMap_IterNext(&it)) {
        const CGameObject* o = *p;
        // Skipped before anything is written or counted, so the count matches the records sent.
        if (!o) continue;
        Debug_WriteU32(reply, uint32_t(o->index));
        Debug_WriteU32(reply, o->flags & kObjectFlagBits);
        Debug_WriteU32(reply, uint32_t(o->sprite_index));
        Debug_WriteU32(reply, uint32_t(o->mask_index));
        Debug_WriteU32(reply, uint32_t(o->depth));
        Debug_WriteU32(reply, uint32_t(o->parent_index));
        Debug_WriteString(reply, o->name);
        // Each event kind writes its own count, zero included. The kind number is not sent, so the
        // debugger has to tell kinds apart by their position.
        for (const EventArray& kind : o->events) {
            LaterCount events(reply);
            for (int32_t sub = 0; kind.items && sub < kind.count; ++sub) {
                const CEvent* e = kind.items[sub];
                if (!e) continue;
                // Empty slots are left out, so the subevent number has to be sent. With items at 0
                // and 3, the count is 2 and the numbers are 0 and 3.
                Debug_WriteU32(reply, uint32_t(sub));
                WriteUnitPlace(reply, e->code);
                Debug_WriteString(reply, e->code ? e->code->name : nullptr);
                ++events;
            }
        }
        ++count;
    }
}

void Debug_WriteScriptSection(IBuffer* reply)
{
    LaterCount count(reply);
    for (int32_t i = 0, n = Script_Count(); i < n; ++i) {
        const CScript* script = Script_Get(i);
        const CCode* unit = script ? CScript_GetCode(script) : nullptr;
        // The live unit's index wins; without a unit the script's stored codeIndex is used, and a
        // missing script gives -1.
        const int32_t index = unit ? unit->index : script ? script->codeIndex : -1;
        Debug_WriteU32(reply, uint32_t(index));
        // The two handles are present only for an index of zero or more, so a reader must test the
        // index before it knows the record's length. The second handle is taken at the unit's
        // startOffset, or at 0 when there is no unit or buffer.
        if (index >= 0) {
            Debug_WriteU64(reply, Debug_UnitHandle(unit));
            Debug_WriteU64(reply, Debug_UnitHandle(unit, unit && unit->vm ? unit->vm->startOffset : 0));
        }
        // A missing script keeps its record, because a script's number is its position in the
        // list.
        Debug_WriteString(reply, script ? script->name : "<undefined>");
        ++count;
    }
}

void Debug_WriteNameSection(IBuffer* reply)
{
    const int32_t builtins = Builtin_Count();
    Debug_WriteU32(reply, uint32_t(builtins));
    for (int32_t i = 0; i < builtins; ++i) {
        BuiltinFunction* entry = nullptr;
        BuiltinFn function = nullptr;
        int32_t arguments = 0, flag = 0;
        Builtin_GetEntry(i, &entry, &function, &arguments, &flag);
        // A name is written even when the entry is null, which keeps the position equal to the
        // builtin's number and the total equal to the count sent above.
        Debug_WriteString(reply, entry ? entry->name : nullptr);
    }
    if (!Run_LayeredRooms) {
        int32_t named = 0;
        for (int32_t i = 0, n = Variable_BuiltinCount(); i < n; ++i)
            if (Variable_GetBuiltinName(i)) ++named;
        Debug_WriteU32(reply, uint32_t(named));
        for (int32_t i = 0; i < named; ++i) Debug_WriteString(reply, Variable_GetBuiltinName(i));
    }
    {
        // Starts the record of sent names afresh for the current slot count; the loop below then
        // marks each global slot whose name goes into this packet.
        Debug_ResetNamesSent(g_GlobalSlotCount);
        LaterCount globals(reply);
        for (int32_t slot = 0; slot < g_GlobalSlotCount; ++slot) {
            const char* name = Variable_GlobalSlotName(slot);
            if (!name) continue;
            Debug_MarkNameSent(slot);
            Debug_WriteU32(reply, uint32_t(slot));
            Debug_WriteString(reply, name);
            ++globals;
        }
    }
    {
        LaterCount instances(reply);
        for (int32_t slot = 0; slot < g_InstanceSlotCount; ++slot) {
            const char* name = Variable_InstanceSlotName(slot);
            if (!name) continue;
            Debug_WriteU32(reply, uint32_t(slot + kInstanceIdOffset));
            Debug_WriteString(reply, name);
            ++instances;
        }
    }
    const int32_t records = Variable_CodeLocalsCount();
    Debug_WriteU32(reply, uint32_t(records));
    for (int32_t r = 0; r < records; ++r) {
        Debug_WriteString(reply, Variable_CodeLocalsCode(r));
        const int32_t locals = Variable_CodeLocalsLength(r);
        Debug_WriteU32(reply, uint32_t(locals));
        for (int32_t j = 0; j < locals; ++j) {
            // Local ids restart at 200000 for each code record, so an id means something only
            // together with the record it came from.
            Debug_WriteU32(reply, uint32_t(kLocalIdOffset + j));
            Debug_WriteString(reply, Variable_CodeLocalName(r, j));
        }
    }
    if (!Run_LayeredRooms) {
        // An empty table sends handle 0. This block is left out entirely for layered rooms, so the
        // packet's shape depends on that setting.
        Debug_WriteU64(reply, Game_Strings.empty() ? 0 : Debug_HandleOf(Game_Strings.data(), kStringTableKind));
        Debug_WriteU32(reply, uint32_t(Game_Strings.size()));
        for (const char* text : Game_Strings) Debug_WriteString(reply, text);
    }
}

void Debug_WriteRoomCodeSection(IBuffer* reply)
{
    const int32_t rooms = Room_Count();
    Debug_WriteU32(reply, uint32_t(rooms));
    // Advances only when an instance record is written, so the names in the debug file must follow
    // the same order and the same skips. Changing a filter in the loop below would shift the names
    // of later instances.
    uint32_t k = 0;  // instance-name entries used so far, across rooms
    for (int32_t i = 0; i < rooms; ++i) {
        const CGameRoom* room = Room_Get(i);
        if (!room) {
            Debug_WriteString(reply, "<undefined>");
            Debug_WriteU32(reply, kNoCode);
            // The instance count for the missing room. No handle goes before it, just as for a
            // room without creation code.
            Debug_WriteU32(reply, 0);
            continue;
        }
        Debug_WriteString(reply, room->name);
        if (room->creationCode && room->creationCode->index >= 0)
            WriteUnitPlace(reply, room->creationCode);
        else
            Debug_WriteU32(reply, kNoCode);
        LaterCount codes(reply);
        for (const RoomInstanceEntry& e : room->instanceEntries) {
            if (e.object < 0) continue;
            const CCode* unit = e.creationCode >= 0 ? Code_GetByIndex(e.creationCode) : nullptr;
            // Instances without usable creation code are dropped here, before they take an
            // instance name.
            if (!unit || unit->index == -1) continue;
            WriteUnitPlace(reply, unit);
            Debug_WriteString(reply, InstanceName(k++));
            Debug_WriteU32(reply, uint32_t(e.object));
            ++codes;
        }
    }
}

void Debug_WriteTimelineSection(IBuffer* reply)
{
    const int32_t timelines = TimeLine_Count();
    Debug_WriteU32(reply, uint32_t(timelines));
    for (int32_t i = 0; i < timelines; ++i) {
        const CTimeLine* t = TimeLine_Get(i);
        Debug_WriteString(reply, TimeLine_GetName(i));
        // A missing timeline still sends its name and a count of zero, keeping later timelines at
        // their own positions.
        const int32_t moments = t ? CTimeLine_GetMomentCount(t) : 0;
        Debug_WriteU32(reply, uint32_t(moments));
        for (int32_t m = 0; m < moments; ++m) {
            const MomentEntry entry = CTimeLine_GetMomentEvent(t, m);
            const CCode* unit = nullptr;
            // A moment holds either a script or an event, and both are reduced to a code unit. If
            // neither leads to one, the moment is still sent with its time, marked kNoCode.
            if (Moment_IsScript(entry)) {
                const CScript* script = Script_Get(Moment_Script(entry));
                unit = script ? CScript_GetCode(script) : nullptr;
            } else if (const CEvent* e = Moment_Event(entry)) {
                unit = e->code;
            }
            Debug_WriteU32(reply, uint32_t(CTimeLine_GetMomentTime(t, m)));
            WriteUnitPlace(reply, unit);
        }
    }
}

void Debug_SendGameStructure(qxSocket* client, IBuffer* reply)
{
    if (!reply) return;
    // Opens the packet; Debug_EndReply closes it and gives the length to send, so all sections
    // have to be written between the two.
    Debug_BeginReply(reply);
    Debug_WriteU32(reply, 2);
    Debug_WriteU32(reply, kVersionTag);
    Debug_WriteU32(reply, kLayoutVersion);
    Debug_WriteU32(reply, 0);
    // A tag goes ahead of each section, but the sections carry no byte length. A reader therefore
    // has to parse each one fully to reach the next, and any change to a record's fields changes
    // the layout it must know.
    Debug_WriteU32(reply, kCodeTag);
    Debug_WriteCodeSection(reply);
    Debug_WriteU32(reply, kObjectTag);
    Debug_WriteObjectSection(reply);
    Debug_WriteU32(reply, kScriptTag);
    Debug_WriteScriptSection(reply);
    Debug_WriteU32(reply, kNameTag);
    Debug_WriteNameSection(reply);
    Debug_WriteU32(reply, kRoomCodeTag);
    Debug_WriteRoomCodeSection(reply);
    Debug_WriteU32(reply, kTimelineTag);
    Debug_WriteTimelineSection(reply);
    const int32_t length = Debug_EndReply(reply);
    g_DebugConsole->Output("Debug_SendGameStructure: packet size %d\n", length);
    Debug_SocketSend(client, reply->data, length);
}
