// Asynchronous buffer saves and loads, alone or gathered in a named group:
// the work runs in the frame's asynchronous pass and its result arrives as
// the save/load event with {"id", "status", "error"}.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_builders.h"
#include "runner/io/async_requests.h"
#include "runner/io/buffer.h"
#include "runner/code/builtin_result.h"
#include "runner/io/buffer_table.h"
#include "runner/io/loadsave.h"

namespace {

constexpr int32_t kEventSaveLoad = 72;

// The buffer is kept by index and looked up when the work runs, so a buffer
// deleted in between is not touched.
struct AsyncEntry {
    // Each new entry is put at the head of its list, so a group is worked through from the last
    // file added to the first.
    AsyncEntry* next;
    int32_t buffer;
    char* fileName;
    // Filled by F_BufferSaveAsync at the moment of the call and freed with the entry by
    // FreeEntries.
    uint8_t* data;  // saves: the bytes to write
    // For a save, the byte count of data; for a load, the size limit passed to the copy, which is
    // -1 or more.
    int32_t size;
    // For a load, the place in the target buffer where the file's bytes go.
    int32_t offset;
};

// Reads next before freeing the entry that holds it, and frees the name and bytes each entry owns.
// A null list is fine.
void FreeEntries(AsyncEntry* e)
{
    while (e) {
        AsyncEntry* next = e->next;
        MEM_FREE(e->fileName);
        MEM_FREE(e->data);
        MEM_FREE(e);
        e = next;
    }
}

struct GroupState {
    // Non-null exactly while a group is open. Saves and loads look at it to decide whether to
    // start at once or wait for the group's end.
    char* name = nullptr;
    AsyncEntry* saves = nullptr;
    AsyncEntry* loads = nullptr;
    std::string subtitle;
    std::string slotTitle;
    bool showDialog = false;
    std::vector<std::string> tempLocations;
    int32_t savePadIndex = 0;
    int32_t saveSlotSize = 0;
    int32_t outOfSpaceMessage = 0;
    int32_t accountIndex = -1;
} g_Group;

// Turns null into an empty string; the callers free the result with MEM_FREE.
char* Copy(const char* text) { return String_Concat(text ? text : "", nullptr); }

// One save or load of a whole list. It owns the entries and its own copy of the group name, and
// frees both when destroyed, so the caller must let go of the list once it is handed over.
class ASYNC_SAVE_LOAD_REQ_CONTEXT final : public HTTP_REQ_CONTEXT {
public:
    ASYNC_SAVE_LOAD_REQ_CONTEXT(bool save_, AsyncEntry* entries_, const char* group, bool fromGroup_)
        : HTTP_REQ_CONTEXT(nullptr, 0, MapResult, nullptr, nullptr, false),
          entries(entries_),
          groupName(Copy(group)),
          save(save_),
          fromGroup(fromGroup_)
    {
        workCallback = Work;
    }
    ~ASYNC_SAVE_LOAD_REQ_CONTEXT() override
    {
        FreeEntries(entries);
        MEM_FREE(groupName);
    }

    AsyncEntry* entries;
    char* groupName;
    bool save;
    // Starts as success; the first entry that fails sets it to 0 and nothing sets it back.
    int32_t success = 1;
    int32_t error = 0;
    bool fromGroup;

private:
    static void Work(HTTP_REQ_CONTEXT* request)
    {
        auto* r = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(request);
        // A finished request is left alone, so its files are not written or loaded a second time.
        if (r->status == kAsyncComplete) return;
        // A failed entry does not stop the rest: with three files and the second one missing, the
        // other two are still loaded and the status is 0.
        for (AsyncEntry* e = r->entries; e; e = e->next) {
            if (r->save) r->SaveEntry(e);
            else r->LoadEntry(e);
        }
        r->status = kAsyncComplete;
    }

    static int32_t MapResult(HTTP_REQ_CONTEXT* request, void*, int32_t* mapIndex)
    {
        // The id in the map is the number StartSaveLoad returned to the script, which is how a
        // script matches the event to its call.
        auto* r = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(request);
        *mapIndex = DsMap_CreateFromPairs({
            {"id", double(r->id), nullptr},
            {"status", double(r->success), nullptr},
            {"error", double(r->error), nullptr},
        });
        return kEventSaveLoad;
    }

    // The group name acts as a folder: group "default" and file "a.sav" give "default/a.sav".
    std::string InGroup(const AsyncEntry* e) const { return std::string(groupName) + "/" + e->fileName; }

    void SaveEntry(const AsyncEntry* e)
    {
        // Writes the bytes copied at call time, so the buffer may have been changed or deleted
        // since.
        if (!LoadSave_WriteFile(InGroup(e).c_str(), e->data, size_t(e->size))) success = 0;
    }

    void LoadEntry(const AsyncEntry* e)
    {
        size_t length = 0;
        // The group's folder is tried first and the plain name second, so a file saved in the
        // group wins over one of the same name outside it.
        unsigned char* bytes = LoadSave_ReadSaveOrGameFile(InGroup(e).c_str(), &length);
        if (!bytes) bytes = LoadSave_ReadSaveOrGameFile(e->fileName, &length);
        IBuffer* target = Buffer_GetByIndex(e->buffer);
        // The target is null when its buffer was deleted after the call. The length check comes
        // before the narrowing to int32_t below.
        if (!bytes || !target || length > size_t(INT32_MAX)) {
            success = 0;
            MEM_FREE(bytes);
            return;
        }
        IBuffer_CopyMemory(target, bytes, int32_t(length), 0, e->size, e->offset, true, false, false);
        MEM_FREE(bytes);
    }
};

// Hands a list to a new request; the lists are emptied either way.
int32_t StartSaveLoad(bool save, const char* groupName, bool fromGroup)
{
    AsyncEntry* list = save ? g_Group.saves : g_Group.loads;
    // The list of the other direction is dropped here, so it cannot leak into the next group.
    FreeEntries(save ? g_Group.loads : g_Group.saves);
    // Cleared before the request is made, because from here on the local list is the only owner.
    g_Group.saves = nullptr;
    g_Group.loads = nullptr;
    if (!save) {
        int32_t walked = 0;
        bool found = false;
        // Stops at the first plain name that exists for reading. The load is refused when that
        // name is not the first one walked: if only the second of three exists, walked is 2 and
        // the group fails; if the first exists, walked is 1 and it goes on.
        for (AsyncEntry* e = list; e && !found; e = e->next) {
            g_DebugConsole->Output("LOAD: checking file %s\n", e->fileName);
            ++walked;
            found = LoadSave_FileExistsForRead(e->fileName);
        }
        g_DebugConsole->Output("LOAD: numFiles %d, numBundleFiles %d\n", walked, found ? 1 : 0);
        if (found && walked > 1) {
            FreeEntries(list);
            VM_Error("Do not mix buffer loads from bundle and savedata in one group.");
            return -1;
        }
    }
    // The request takes over the list; only its id goes back to the script.
    return (new ASYNC_SAVE_LOAD_REQ_CONTEXT(save, list, groupName, fromGroup))->id;
}


AsyncEntry* NewEntry(int32_t buffer, const char* name, int32_t size, int32_t offset)
{
    auto* e = static_cast<AsyncEntry*>(MEM_ALLOC(sizeof(AsyncEntry)));
    e->buffer = buffer;
    // The name is copied because the entry outlives the call whose argument it came from.
    e->fileName = Copy(name);
    e->size = size;
    e->offset = offset;
    return e;
}

}  // namespace

void BufferAsync_Reset()
{
    // Frees only lists still waiting in the group; requests already started own theirs and are not
    // affected.
    FreeEntries(g_Group.saves);
    FreeEntries(g_Group.loads);
    MEM_FREE(g_Group.name);
    g_Group = GroupState();
}

#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t, Value* args)

BUILTIN(F_BufferAsyncGroupBegin)
{
    const char* name = Arg_GetString(args, 0);
    if (g_Group.name) {
        VM_Error("only one buffer group at a time");
        return;
    }
    // The name becomes a folder in the file path, so a separator in it would change where the
    // files go.
    if (!name || std::strpbrk(name, " \t\r\n\\/")) {
        VM_Error("Group name should not contain whitespace or slash characters.");
        return;
    }
    g_Group.name = Copy(name);
}

BUILTIN(F_BufferAsyncGroupOption)
{
    const char* option = Arg_GetString(args, 0);
    const std::string o = option ? option : "";
    // Only subtitle, slottitle and showdialog answer 1; the other options are stored but leave
    // this 0.
    Result_SetReal(result, 0);
    if (o == "subtitle") {
        g_Group.subtitle = Arg_GetString(args, 1) ? Arg_GetString(args, 1) : "";
        Result_SetReal(result, 1);
    } else if (o == "slottitle") {
        g_Group.slotTitle = Arg_GetString(args, 1) ? Arg_GetString(args, 1) : "";
        Result_SetReal(result, 1);
    } else if (o == "showdialog") {
        g_Group.showDialog = Arg_GetBool(args, 1);
        Result_SetReal(result, 1);
    } else if (o == "temprloc") {
        g_Group.tempLocations.emplace_back(Arg_GetString(args, 1) ? Arg_GetString(args, 1) : "");
    } else if (o == "savepadindex") {
        g_Group.savePadIndex = Arg_GetInt32(args, 1);
    } else if (o == "saveslotsize") {
        g_Group.saveSlotSize = Arg_GetInt32(args, 1);
    } else if (o == "vita_outofspace_msg") {
        g_Group.outOfSpaceMessage = Arg_GetInt32(args, 1);
    } else if (o == "accountindex") {
        g_Group.accountIndex = Arg_GetInt32(args, 1);
    } else {
        g_DebugConsole->Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", o.c_str());
    }
}

BUILTIN(F_BufferAsyncGroupEnd)
{
    Result_SetReal(result, -1);
    // The account index lasts for one group; the other options keep their values until
    // BufferAsync_Reset.
    g_Group.accountIndex = -1;
    if (!g_Group.name) {
        VM_Error("no matching buffer_group_begin");
        return;
    }
    char* name = g_Group.name;
    // Closed before anything can fail, so a new group can begin even after an error below.
    g_Group.name = nullptr;
    if (g_Group.loads) Result_SetReal(result, StartSaveLoad(false, name, true));
    else if (g_Group.saves) Result_SetReal(result, StartSaveLoad(true, name, true));
    else VM_Error("no content in group to save");
    // Can go now, since the request made its own copy of the name.
    MEM_FREE(name);
}

BUILTIN(F_BufferSaveAsync)
{
    Result_SetReal(result, -1);
    const int32_t index = Arg_GetInt32(args, 0);
    IBuffer* b = Buffer_GetByIndex(index);
    if (!b) {
        VM_Error("Illegal Buffer Index %d", index);
        return;
    }
    if (g_Group.loads) VM_Error("mixing async save and loads in the same group");
    AsyncEntry* e = NewEntry(index, Arg_GetString(args, 1), 0, Arg_GetInt32(args, 2));
    // Takes a copy of the range now and sets the entry's size, which is why NewEntry was given 0.
    // Later writes to the buffer do not reach the file.
    b->CopyRange(&e->data, &e->size, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
    e->next = g_Group.saves;
    g_Group.saves = e;
    // Inside a group the result stays -1; the id comes from buffer_async_group_end.
    if (!g_Group.name) Result_SetReal(result, StartSaveLoad(true, "default", false));
}

BUILTIN(F_BufferLoadAsync)
{
    Result_SetReal(result, -1);
    const int32_t index = Arg_GetInt32(args, 0);
    IBuffer* b = Buffer_GetByIndex(index);
    if (!b) {
        VM_Error("Illegal Buffer Index %d", index);
        return;
    }
    if (g_Group.saves) {
        VM_Error("mixing async save and loads in the same group");
        return;
    }
    // Clamped to the buffer's size at the time of the call: for a buffer of 100 bytes, 250 becomes
    // 100 and -5 becomes 0.
    const int32_t offset = std::clamp(Arg_GetInt32(args, 2), 0, b->size);
    // Every negative size becomes -1, so -50 and -1 mean the same.
    const int32_t size = std::max(Arg_GetInt32(args, 3), -1);
    AsyncEntry* e = NewEntry(index, Arg_GetString(args, 1), size, offset);
    e->next = g_Group.loads;
    g_Group.loads = e;
    if (!g_Group.name) Result_SetReal(result, StartSaveLoad(false, "default", false));
}
