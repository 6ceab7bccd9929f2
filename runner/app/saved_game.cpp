/*
 * Writes the running game as one flat run of values and rebuilds it from such a run. The order is
 * header, globals, cameras, room slots, virtual buttons, and the values carry no labels, so a
 * change to a writer needs the same change in its reader. Loading has two stages: Run_LoadGame and
 * Run_LoadGameBuffer only leave a buffer index in g_QueuedLoad, and Run_ApplyPendingLoad later
 * parses that buffer into local structures and installs them once the reading has succeeded.
 * g_ReadBuffer marks a buffer made here, which this code must also delete.
 */
#include "runner/app/saved_game.h"

#include <memory>
#include <vector>

#include "runner/code/errors.h"
#include "runner/code/value_serialise.h"
#include "runner/code/variables_save.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/debug/debugger.h"
#include "runner/input/virtual_buttons.h"
#include "runner/run/camera.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/io/loadsave.h"
#include "runner/layer/layers.h"
#include "runner/object/commands.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/instance_create.h"
#include "runner/object/instance_save.h"
#include "runner/object/pending.h"
#include "runner/object/spatial_index.h"
#include "runner/object/world.h"
#include "runner/core/game_file.h"
#include "runner/library/game_variables.h"
#include "runner/app/room_change.h"
#include "runner/run/rooms.h"
#include "runner/core/runstate.h"

std::string Run_SaveGameFile;

namespace {

constexpr int32_t kSaveBufferSize = 131072;
// Bytes of the smallest records, for checking counts against what is left.
constexpr int32_t kTileBytes = 14 * 4;
constexpr int32_t kInstanceBytes = 64 * 4;

int32_t g_ReadBuffer = -1;   // made by Run_LoadGame, deleted after the load
int32_t g_QueuedLoad = -1;   // the buffer a load waits on

void S32(IBuffer* b, int32_t v) { IBuffer_WriteS32(b, v); }
void F32(IBuffer* b, float v) { IBuffer_WriteNumber(b, kBufferF32, v); }
// A null text is stored as an empty string, so the reader finds a string in this place either way
// and the fields after it stay aligned.
void Text(IBuffer* b, const char* text) { b->WriteString(text ? text : ""); }
void Caption(IBuffer* b, const SharedString* s) { Text(b, s ? s->text : nullptr); }

void Cameras_Write(IBuffer* b) { Camera_WriteAll(b); }
bool Cameras_Read(SaveReader* in) { return Camera_ReadAll(in); }

// Holds the header while the rest is still being read, so a failure further on leaves the Run_
// variables as they were. The captions belong to this struct and are released through
// MemoryManager_Free when it goes out of scope.
struct SavedHeader {
    int32_t currentRoom = -1, pendingRoom = -1, transition = 0;
    int32_t score = 0, lives = 0, cursor = -1, frames = 0;
    uint8_t showScore = 0, captionChanged = 0, showLives = 0, showHealth = 0, drawEvents = 1;
    double health = 0;
    std::unique_ptr<char, void (*)(void*)> captionScore{nullptr, MemoryManager_Free};
    std::unique_ptr<char, void (*)(void*)> captionLives{nullptr, MemoryManager_Free};
    std::unique_ptr<char, void (*)(void*)> captionHealth{nullptr, MemoryManager_Free};
};

// Once the format mark matches, the fields are read without a test after each; ok is looked at
// once at the end. The contents of h mean nothing when this returns false.
bool ReadHeader(SaveReader* in, SavedHeader* h)
{
    // Flags are stored as full integers and brought back to 0 or 1: a stored 7 gives 1, while 0
    // and -1 both give 0.
    auto flag = [in] { return uint8_t(in->S32() > 0 ? 1 : 0); };
    if (in->S32() != kSaveFormatMark) return in->Fail("wrong format mark");
    // The value is read and dropped, which moves the position on to the current room.
    in->S32();  // the game id
    h->currentRoom = in->S32();
    h->pendingRoom = in->S32();
    h->transition = in->S32();
    h->score = in->S32();
    h->showScore = flag();
    h->captionChanged = flag();
    h->captionScore.reset(in->String());
    h->lives = in->S32();
    h->showLives = flag();
    h->captionLives.reset(in->String());
    h->health = in->F64();
    h->showHealth = flag();
    h->captionHealth.reset(in->String());
    h->cursor = in->S32();
    h->frames = in->S32();
    h->drawEvents = flag();
    return in->ok;
}

void SetCaption(SharedString** caption, const char* text)
{
    // The old string is released before text is read, so text must not point into the caption
    // being replaced.
    SharedString_Release(*caption);
    *caption = SharedString_New(text ? text : "");
}

// h.currentRoom is left out because AdoptRooms has already used it to choose the room.
// Run_PendingRoom is overwritten too, which replaces a kPendingLoadGame still standing there.
void ApplyHeader(const SavedHeader& h)
{
    Run_PendingRoom = h.pendingRoom;
    Run_TransitionKind = h.transition;
    Run_Score = h.score;
    Run_ShowScore = h.showScore;
    Run_CaptionChanged = h.captionChanged;
    SetCaption(&Run_CaptionScore, h.captionScore.get());
    Run_Lives = h.lives;
    Run_ShowLives = h.showLives;
    SetCaption(&Run_CaptionLives, h.captionLives.get());
    Run_Health = h.health;
    Run_ShowHealth = h.showHealth;
    SetCaption(&Run_CaptionHealth, h.captionHealth.get());
    Run_CursorSprite = h.cursor;
    Run_FrameCount = h.frames;
    Run_DrawEventsEnabled = h.drawEvents;
}

void WriteBackground(IBuffer* b, const RoomBackground& g)
{
    S32(b, g.visible);
    S32(b, g.foreground);
    S32(b, g.index);
    F32(b, g.x);
    F32(b, g.y);
    S32(b, g.tileX);
    S32(b, g.tileY);
    F32(b, g.speedX);
    F32(b, g.speedY);
    F32(b, g.scaleX);
    F32(b, g.scaleY);
    S32(b, g.blend);
    F32(b, g.alpha);
}

// Takes the fields in the order of WriteBackground. The two tile fields are reduced to 0 or 1 like
// the visible and foreground flags.
void ReadBackground(SaveReader* in, RoomBackground* g)
{
    auto flag = [in] { return uint8_t(in->S32() > 0 ? 1 : 0); };
    g->visible = flag();
    g->foreground = flag();
    g->index = in->S32();
    g->x = in->F32();
    g->y = in->F32();
    g->tileX = flag();
    g->tileY = flag();
    g->speedX = in->F32();
    g->speedY = in->F32();
    g->scaleX = in->F32();
    g->scaleY = in->F32();
    g->blend = in->S32();
    g->alpha = in->F32();
}

// Position and size are cut to whole numbers on the way out, so a view at x 12.75 is saved as 12
// and comes back as 12.0. The angle keeps its fraction.
void WriteView(IBuffer* b, const RoomView& v)
{
    S32(b, v.visible);
    S32(b, int32_t(v.x));
    S32(b, int32_t(v.y));
    S32(b, int32_t(v.width));
    S32(b, int32_t(v.height));
    for (int32_t n : {v.portX, v.portY, v.portWidth, v.portHeight}) S32(b, n);
    F32(b, v.angle);
    for (int32_t n : {v.borderX, v.borderY, v.speedX, v.speedY, v.object, v.surface, v.camera}) S32(b, n);
}

void ReadView(SaveReader* in, RoomView* v)
{
    v->visible = uint8_t(in->S32() > 0 ? 1 : 0);
    for (float* f : {&v->x, &v->y, &v->width, &v->height}) *f = float(in->S32());
    for (int32_t* n : {&v->portX, &v->portY, &v->portWidth, &v->portHeight}) *n = in->S32();
    v->angle = in->F32();
    for (int32_t* n : {&v->borderX, &v->borderY, &v->speedX, &v->speedY, &v->object, &v->surface, &v->camera})
        *n = in->S32();
}

// Writes 14 values of four bytes, 56 in all, which is what kTileBytes counts. A new field has to
// go into ReadTile and that constant as well.
void WriteTile(IBuffer* b, const RoomTile& t)
{
    F32(b, t.x);
    F32(b, t.y);
    for (int32_t n : {t.background, t.left, t.top, t.width, t.height}) S32(b, n);
    F32(b, t.depth);
    S32(b, t.id);
    F32(b, t.scaleX);
    F32(b, t.scaleY);
    S32(b, t.blend);
    F32(b, t.alpha);
    S32(b, t.visible);
}

void ReadTile(SaveReader* in, RoomTile* t)
{
    t->x = in->F32();
    t->y = in->F32();
    for (int32_t* n : {&t->background, &t->left, &t->top, &t->width, &t->height}) *n = in->S32();
    t->depth = in->F32();
    t->id = in->S32();
    t->scaleX = in->F32();
    t->scaleY = in->F32();
    t->blend = in->S32();
    t->alpha = in->F32();
    t->visible = uint8_t(in->S32() > 0 ? 1 : 0);
}

void WriteList(IBuffer* b, const RoomList& list)
{
    S32(b, list.count);
    for (CInstance* i = list.head; i; i = i->next) CInstance_SaveState(i, b);
}

// Active instances are inserted by depth, while deactivated ones are appended and so keep their
// saved order. A failed read ends the loop, and the instances made so far stay in the list.
bool ReadList(SaveReader* in, RoomList* list, bool active)
{
    const int32_t n = in->Count(kInstanceBytes, "instance count");
    for (int32_t k = 0; k < n && in->ok; ++k) {
        auto* i = new CInstance(0, 0, 0, -1, false);
        const bool read = CInstance_LoadState(i, in, false);
        // The instance joins the list before its read result is looked at, so a half-read one is
        // still owned by the room and goes with it.
        if (active)
            RoomList_InsertByDepth(list, i);
        else
            RoomList_Append(list, i);
        if (!read) break;
    }
    return in->ok;
}

// The rooms read aside; deleted unless handed over.
struct SavedRooms {
    ~SavedRooms()
    {
        // Empty slots hold null, which delete accepts. After AdoptRooms the vector is empty and
        // nothing is deleted here.
        for (CGameRoom* r : rooms) delete r;
    }
    std::vector<CGameRoom*> rooms;
    int32_t nextInstanceId = 0, nextTileId = 0;
};

bool ReadRooms(SaveReader* in, SavedRooms* out)
{
    // Each slot needs at least its flag.
    const int32_t slots = in->Count(4, "room slot count", Room_Count());
    out->nextInstanceId = in->S32();
    out->nextTileId = in->S32();
    // Tested before the vector is sized, so a refused count never decides how much is allocated.
    if (!in->ok) return false;
    out->rooms.assign(size_t(slots), nullptr);
    for (int32_t s = 0; s < slots; ++s) {
        const int32_t used = in->S32();
        if (!in->ok) return false;
        if (used == 0) continue;
        // Stricter than the other flags: a value other than 0 or 1 means the position has slipped,
        // and reading on would take unrelated bytes for a room.
        if (used != 1) return in->Fail("room slot flag");
        auto* room = new CGameRoom;
        // The slot owns the room before it is filled, so a failure inside Room_LoadState leaves it
        // to the destructor of SavedRooms.
        out->rooms[size_t(s)] = room;
        // The compiled creation code is not saved: running copies share it.
        if (const CGameRoom* record = Room_Get(s)) room->creationCode = record->creationCode;
        if (!Room_LoadState(room, in)) return false;
    }
    return true;
}

// Everything of the running game that the load replaces goes.
void DropRunningRooms()
{
    // These lists point at instances that are about to be deleted with their rooms, so they are
    // emptied first.
    InstancePtrArray_Clear(&PendingActivations);
    InstancePtrArray_Clear(&PendingObjectChanges);
    InstancePtrArray_Clear(&PendingDepthSorts);
    PendingDestroyCount = 0;
    if (SpatialIndex_On()) SpatialIndex_Reset();
    std::vector<CGameRoom*>& copies = Run_RoomCopies();
    // A current room outside the table (none in a normal run) goes too.
    bool listed = false;
    // The search has to come before the deletions, since it decides whether the current room would
    // be deleted by the loop below or needs its own delete. Deleting it in both places would free
    // it twice.
    for (CGameRoom* r : copies) listed = listed || r == Run_CurrentRoom;
    if (!listed) delete Run_CurrentRoom;
    for (CGameRoom*& room : copies) {
        delete room;
        room = nullptr;
    }
    Run_CurrentRoom = nullptr;
    InstanceMap_Clear(&g_InstanceMap, 0);
}

// The running rooms go first, because assigning the table over them would lose their pointers, and
// because the id map must be empty before the loaded instances enter it. current must name a
// filled slot; Run_ApplyPendingLoad checks that.
void AdoptRooms(SavedRooms* saved, int32_t current)
{
    DropRunningRooms();
    std::vector<CGameRoom*>& copies = Run_RoomCopies();
    copies = std::move(saved->rooms);
    // Leaves the destructor of SavedRooms nothing to delete, now that the table owns the rooms.
    saved->rooms.clear();
    NextInstanceId = saved->nextInstanceId;
    NextTileId = saved->nextTileId;
    Run_CurrentRoom = copies[size_t(current)];
    Run_CurrentRoomIndex = current;
    // Only the current room's active list is registered; instances of the other loaded rooms stay
    // in their room lists. The spatial index is rebuilt after the loop, when they are all in
    // place.
    for (CInstance* i = Run_CurrentRoom->activeInstances.head; i; i = i->next) {
        if (!i->deactivated && i->object) Object_AddInstance(i->object, i);
        // When two instances carry the same id, the first in the list keeps the map entry.
        if (!Instance_Find(i->id)) InstanceMap_Insert(&g_InstanceMap, i->id, i);
        Layer_PlaceInstance(Run_CurrentRoom, i);
    }
    if (SpatialIndex_On()) SpatialIndex_Rebuild();
}

void DeleteReadBuffer()
{
    if (g_ReadBuffer >= 0) Buffer_DeleteByIndex(g_ReadBuffer);
    g_ReadBuffer = -1;
}

}  // namespace

// Tiles, layers and instances are preceded by their count, but backgrounds and views are not: the
// reader goes through those its own room has, so both sides must have the same number of them.
void Room_SaveState(CGameRoom* room, IBuffer* b)
{
    Text(b, room->caption);
    S32(b, room->width);
    S32(b, room->height);
    S32(b, room->speed);
    S32(b, room->persistent);
    IBuffer_WriteNumber(b, kBufferU32, room->colour);
    S32(b, room->showColour);
    Text(b, room->creationCodeText);
    for (const RoomBackground& g : room->backgrounds) WriteBackground(b, g);
    S32(b, room->viewsEnabled);
    for (const RoomView& v : room->views) WriteView(b, v);
    S32(b, int32_t(room->tiles.size()));
    for (const RoomTile& t : room->tiles) WriteTile(b, t);
    const RoomLayers* layers = room->layers;
    S32(b, layers ? layers->count : 0);
    for (const CLayer* l = layers ? layers->first : nullptr; l; l = l->next) Layer_WriteSaved(l, b);
    WriteList(b, room->activeInstances);
    WriteList(b, room->deactivatedInstances);
}

bool Room_LoadState(CGameRoom* room, SaveReader* in)
{
    // Frees what the new room already holds before the read string takes its place; the room owns
    // that string from then on. The creation code text is handled alike.
    MEM_FREE(room->caption);
    room->caption = in->String();
    room->width = in->S32();
    room->height = in->S32();
    room->speed = in->S32();
    room->persistent = uint8_t(in->S32() > 0 ? 1 : 0);
    room->colour = in->U32();
    room->showColour = uint8_t(in->S32() > 0 ? 1 : 0);
    MEM_FREE(room->creationCodeText);
    room->creationCodeText = in->String();
    for (RoomBackground& g : room->backgrounds) ReadBackground(in, &g);
    room->viewsEnabled = uint8_t(in->S32() > 0 ? 1 : 0);
    for (RoomView& v : room->views) ReadView(in, &v);
    const int32_t tiles = in->Count(kTileBytes, "tile count");
    for (int32_t k = 0; k < tiles && in->ok; ++k) {
        RoomTile t;
        ReadTile(in, &t);
        room->tiles.push_back(t);
    }
    // A layer takes at least its id, an empty name, depth, place, speeds,
    // flags, scripts, shader and four element counts.
    const int32_t layers = in->Count(61, "layer count");
    // The layer reader works on the buffer itself and not through SaveReader, so its failure has
    // to be passed on with Fail for the caller to see ok turn false.
    for (int32_t k = 0; k < layers && in->ok; ++k)
        if (!Layer_ReadSaved(room, in->buffer)) return in->Fail("saved layer");
    if (!ReadList(in, &room->activeInstances, true)) return false;
    return ReadList(in, &room->deactivatedInstances, false);
}

void Run_WriteSavedGame(IBuffer* b)
{
    S32(b, kSaveFormatMark);
    S32(b, Game_Header.gameId);
    S32(b, Run_CurrentRoomIndex);
    S32(b, Run_PendingRoom);
    S32(b, Run_TransitionKind);
    S32(b, Run_Score);
    S32(b, Run_ShowScore);
    S32(b, Run_CaptionChanged);
    Caption(b, Run_CaptionScore);
    S32(b, Run_Lives);
    S32(b, Run_ShowLives);
    Caption(b, Run_CaptionLives);
    IBuffer_WriteNumber(b, kBufferF64, Run_Health);
    S32(b, Run_ShowHealth);
    Caption(b, Run_CaptionHealth);
    S32(b, Run_CursorSprite);
    S32(b, Run_FrameCount);
    S32(b, Run_DrawEventsEnabled);

    Variable_SaveGlobals(b);
    Cameras_Write(b);

    // Empty slots are written as well, as a lone 0. This keeps a slot's position equal to its room
    // index: with only rooms 0 and 2 present, the flags come out as 1, 0, 1.
    const std::vector<CGameRoom*>& copies = Run_RoomCopies();
    S32(b, int32_t(copies.size()));
    S32(b, NextInstanceId);
    S32(b, NextTileId);
    for (CGameRoom* room : copies) {
        S32(b, room ? 1 : 0);
        if (!room) continue;
        // Room_SaveState writes nothing of a physics world, so a room that has one is reported
        // before its state is written.
        if (room->physicsWorld) Error_Show("ERROR: game_save unavailable for rooms using physics", true);
        Room_SaveState(room, b);
    }
    IO_VirtualButtonsSave(b);
    Debug_AddTag(2, "Save game");
}

void Run_SaveGame(const char* file)
{
    if (!file) return;
    IBuffer buffer(kSaveBufferSize, kBufferGrow, 1);
    Run_WriteSavedGame(&buffer);
    // The position after writing is the length of the saved game. The buffer starts at
    // kSaveBufferSize and can grow, so its capacity says nothing about that.
    if (!LoadSave_WriteFile(file, buffer.data, size_t(buffer.position)))
        g_DebugConsole->Output("WARNING: Game save failed, %s could not be written\n", file);
}

bool Run_SaveGameBuffer(int32_t index)
{
    IBuffer* buffer = Buffer_GetByIndex(index);
    if (!buffer) return false;
    buffer->Seek(kSeekStart, 0);
    Run_WriteSavedGame(buffer);
    return true;
}

void Run_RequestLoadGame(const char* file)
{
    Run_SaveGameFile = file ? file : "";
    Run_PendingRoom = kPendingLoadGame;
}

bool Run_LoadGame(const char* file)
{
    if (!file) {
        g_DebugConsole->Output("WARNING: Game load failed, null filename passed\n");
        return false;
    }
    size_t size = 0;
    unsigned char* bytes = LoadSave_ReadSaveOrGameFile(file, &size);
    // Buffer sizes are 32-bit signed, so a file of 2147483648 bytes would turn negative in the
    // cast below.
    if (!bytes || size > size_t(INT32_MAX)) {
        MEM_FREE(bytes);
        g_DebugConsole->Output("WARNING: Game load failed, %s not found\n", file);
        return false;
    }
    if (g_ReadBuffer >= 0) {
        MEM_FREE(bytes);
        g_DebugConsole->Output("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    // When no buffer is made the bytes still have to be freed here; after success they are reached
    // through the buffer and go with its index.
    const int32_t index = Buffer_CreateFromMemory(bytes, int32_t(size), true);
    if (index < 0) {
        MEM_FREE(bytes);
        return false;
    }
    if (!Run_LoadGameBuffer(index)) {
        Buffer_DeleteByIndex(index);
        return false;
    }
    // Set only after queuing, because Run_LoadGameBuffer refuses while g_ReadBuffer is set and
    // would otherwise turn away this very buffer.
    g_ReadBuffer = index;
    return true;
}

// Queues a buffer without taking it over: g_ReadBuffer stays unset, so the caller's buffer
// survives the load. It must still exist when the load is applied. Another call before then
// replaces the queued index.
bool Run_LoadGameBuffer(int32_t index)
{
    if (g_ReadBuffer >= 0) {
        g_DebugConsole->Output("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    if (!Buffer_GetByIndex(index)) {
        g_DebugConsole->Output("WARNING: No buffer available for %d\n", index);
        return false;
    }
    g_QueuedLoad = index;
    Debug_AddTag(2, "Load game");
    return true;
}

void Run_ForgetPendingLoad()
{
    g_QueuedLoad = -1;
    DeleteReadBuffer();
}

bool Run_ApplyPendingLoad()
{
    if (g_QueuedLoad < 0) return false;
    IBuffer* buffer = Buffer_GetByIndex(g_QueuedLoad);
    // Cleared before parsing, so a refused game is not tried again at the next step.
    g_QueuedLoad = -1;
    bool loaded = false;
    if (!buffer) g_MainConsole->Output("Game load failed: the buffer was deleted\n");
    if (buffer) {
        buffer->Seek(kSeekStart, 0);
        SaveReader in(buffer);
        SavedHeader header;
        SavedGlobals globals;
        SavedRooms rooms;
        std::vector<VirtualButton> buttons;
        if (ReadHeader(&in, &header) && Variable_ReadGlobals(&in, &globals) && Cameras_Read(&in) &&
            ReadRooms(&in, &rooms) && IO_VirtualButtonsRead(&in, &buttons)) {
            const int32_t current = header.currentRoom;
            // AdoptRooms uses this index unchecked. With three slots saved, 3 and -1 are refused,
            // and so is 1 when slot 1 was empty.
            if (current < 0 || size_t(current) >= rooms.rooms.size() || !rooms.rooms[size_t(current)])
                in.Fail("the current room was not saved");
        }
        if (in.ok) {
            AdoptRooms(&rooms, header.currentRoom);
            ApplyHeader(header);
            Variable_ApplyGlobals(&globals);
            IO_VirtualButtonsApply(buttons);
            loaded = true;
        } else {
            g_MainConsole->Output("Game load failed: %s\n", in.why ? in.why : "damaged saved game");
        }
    }
    // Runs after success and failure alike, and frees the way for the next Run_LoadGame. A buffer
    // queued by its own index is not touched.
    DeleteReadBuffer();
    return loaded;
}
