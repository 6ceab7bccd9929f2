/*
 * Bad objects, sprites and rooms are reported through Error_Report; otherwise a request acts at
 * once or, for rooms and the end or restart of the game, leaves a value in Run_PendingRoom for
 * later. The previous, next and restart forms work out a room and go through Command_RoomGoto,
 * whose existence check covers them too. The point forms gather their instances with
 * InstancesAtPoint and hand each one to Instance_Destroy or Command_InstanceChange. Messages with
 * a number share one buffer, so each must be used before the next is built.
 */
#include "runner/object/commands.h"

#include <zip.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/image_codecs.h"
#include "runner/graphics/screen_capture.h"
#include "runner/io/loadsave.h"
#include "runner/object/action_services.h"
#include "runner/object/collision.h"
#include "runner/object/events.h"
#include "runner/object/instance.h"
#include "runner/object/instance_create.h"
#include "runner/object/world.h"
#include "runner/run/rooms.h"
#include "runner/core/runstate.h"
#include "runner/debug/debugger.h"

int32_t Run_TransitionKind = 0;

namespace {

char g_MessageBuffer[1024];

// Every active instance whose shape holds the point, gathered first so the
// events of one cannot unlink the next from under the walk.
std::vector<CInstance*> InstancesAtPoint(float x, float y)
{
    std::vector<CInstance*> found;
    RoomList* list = Room_ActiveInstances();
    // Without a room list the result is empty, so the loops of the callers simply do nothing.
    if (!list) return found;
    for (CInstance* i = list->head; i;) {
        CInstance* next = i->next;
        if (Instance_IsActive(i) && CInstance_CollisionPoint(i, x, y, true)) found.push_back(i);
        i = next;
    }
    return found;
}

// Entry names as stored may point anywhere: only a relative name whose parts
// never climb out of the target folder is written.
bool SafeEntryName(const char* name)
{
    if (!name || !*name || name[0] == '/' || name[0] == '\\') return false;
    // A part ends at a slash, a backslash or the closing zero, and is refused when it is exactly
    // two dots. In a/../b the second part has length 2 and both dots, so the name fails; a..b is
    // one part of length 4 and passes. The zero is handled as a separator before the loop ends, so
    // a trailing .. is caught as well.
    const char* part = name;
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == 0) {
            if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
            if (*p == 0) break;
            part = p + 1;
        }
    }
    return true;
}

}  // namespace

const char* Command_MessageWithNumber(const char* message, int32_t number)
{
    // A null message counts as empty and leaves just the number. Text past 1023 characters is cut,
    // and the number goes first because it stands last.
    std::snprintf(g_MessageBuffer, sizeof g_MessageBuffer, "%s%d", message ? message : "", number);
    return g_MessageBuffer;
}

void Command_InstanceChange(CInstance* instance, int32_t object, uint8_t performEvents)
{
    if (!instance) return;
    if (!Object_Exists(object)) {
        Error_Report(Command_MessageWithNumber("Asking to change into non-existing object: ", object), false);
        return;
    }
    // Changing into the object it already has does nothing, even with events asked for: create
    // does not run again.
    if (object == instance->object_index) return;
    const bool events = performEvents == 1;
    // These two run before the change because PerformInstanceEvent picks the event by the
    // instance's current object_index. With destroy_done set they are skipped, but pre-create and
    // create still follow below.
    if (events && !instance->destroy_done) {
        PerformInstanceEvent(instance, instance, kEventDestroy, 0);
        PerformInstanceEvent(instance, instance, kEventCleanUp, 0);
    }
    CInstance_ChangeObject(instance, object);
    if (events) {
        PerformInstanceEvent(instance, instance, kEventPreCreate, 0);
        PerformInstanceEvent(instance, instance, kEventCreate, 0);
    }
}

void Command_InstanceSetSprite(CInstance* instance, int32_t sprite)
{
    if (!Sprite_Exists(sprite)) {
        Error_Report(Command_MessageWithNumber("Setting instance to non-existing sprite: ", sprite), false);
        return;
    }
    if (instance) CInstance_SetSprite(instance, sprite);
}

void Command_RoomGoto(int32_t room)
{
    // The request is stored first and overwritten when the room does not exist, so a bad number
    // never stays pending. A later request replaces an earlier one.
    Run_PendingRoom = room;
    Run_TransitionKind = 0;
    if (!Room_Exists(room)) {
        Error_Report(Command_MessageWithNumber("Unexisting room number: ", room), true);
        Run_PendingRoom = kPendingEndNoRoom;
    }
}

void Command_RoomGotoPrevious()
{
    if (Run_CurrentRoomIndex == Room_First()) {
        Error_Report("Moving to previous room before the first room.", true);
        Run_PendingRoom = kPendingEndNoRoom;
        return;
    }
    Command_RoomGoto(Room_Previous(Run_CurrentRoomIndex));
}

void Command_RoomGotoNext()
{
    if (Run_CurrentRoomIndex == Room_Last()) {
        Error_Report("Moving to next room after the last room.", true);
        Run_PendingRoom = kPendingEndNoRoom;
        return;
    }
    Command_RoomGoto(Room_Next(Run_CurrentRoomIndex));
}

void Command_RoomRestart() { Command_RoomGoto(Run_CurrentRoomIndex); }

void Command_GameEnd() { Run_PendingRoom = kPendingEndGame; }

void Command_GameRestart()
{
    Run_PendingRoom = kPendingRestartGame;
    Debug_AddTag(2, "Game restarted");
}

void Command_SaveScreen(const char* file)
{
    if (!file || !*file) {
        Error_Report("Trying to save screen to empty image file name.", false);
        return;
    }
    int32_t width = 0, height = 0;
    // The pixel array belongs to this function from here on; a null result ends the call with no
    // file written.
    uint32_t* pixels = Graphics_ReadScreen(&width, &height);
    if (!pixels) return;
    Bitmap_SwapRedBlueInPlace(pixels, width, height);
    Graphics_WritePNG(file, pixels, width, height);
    delete[] pixels;
}

namespace {
int64_t ReadZipEntry(void* entry, void* out, size_t size)
{
    return zip_fread(static_cast<zip_file_t*>(entry), out, size);
}
}  // namespace

int32_t Command_Unzip(const char* archive, const char* folder, int32_t nameCount, int32_t nameStride, char* names)
{
    int error = 0;
    zip_t* zip = archive ? zip_open(archive, 0, &error) : nullptr;
    if (!zip) {
        g_DebugConsole->Output("Unable to open %s for decompression\n", archive ? archive : "");
        return 0;
    }
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    const std::string base = folder ? folder : "";
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_RAW | ZIP_FL_UNCHANGED);
        if (!name) continue;
        const std::string path = base + "/" + name;
        // Filled in before the checks below, so slot i belongs to entry i even when that entry is
        // then skipped. With a nameStride of 64, entry 2 starts at byte 128 and keeps at most 63
        // characters and a terminator.
        if (names && i < nameCount && nameStride > 0)
            std::snprintf(names + i * nameStride, size_t(nameStride), "%s", path.c_str());
        if (!SafeEntryName(name)) {
            g_DebugConsole->Output("UNZIP: Failed to write compressed file entry :o\n");
            continue;
        }
        zip_stat_t st;
        // Entries of unknown or zero size are passed over, so an empty file inside the archive is
        // not created.
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size == 0)
            continue;
        zip_file_t* entry = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!entry) continue;
        // Streamed to the file in pieces: a huge entry never sits in memory.
        const std::string target = path.size() > 1023 ? std::string() : LoadSave_ResolveWritePath(path.c_str());
        // An empty target, as a path over 1023 characters gives, stops before anything is read;
        // the entry is still closed and the failure printed.
        const bool written = !target.empty() && File_WriteAtomicFrom(target, ReadZipEntry, entry);
        zip_fclose(entry);
        if (!written) g_DebugConsole->Output("UNZIP: Failed to write compressed file entry :o\n");
    }
    // Closes the archive without writing anything back to it. The count returned below includes
    // skipped and failed entries, so it is not the number of files written.
    zip_discard(zip);
    return int32_t(count);
}

void Command_PositionDestroy(float x, float y)
{
    for (CInstance* i : InstancesAtPoint(x, y)) Instance_Destroy(i);
}

void Command_PositionChange(float x, float y, int32_t object, uint8_t performEvents)
{
    // Tested once here, so a bad object gives one error instead of one for each instance at the
    // point.
    if (!Object_Exists(object)) {
        Error_Report(Command_MessageWithNumber("Asking to change into non-existing object: ", object), false);
        return;
    }
    for (CInstance* i : InstancesAtPoint(x, y)) Command_InstanceChange(i, object, performEvents);
}
