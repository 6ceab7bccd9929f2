// The layer draw walk while draw events change the very layers and elements
// it stands on.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "code/error_fixture.h"
#include "runner/core/memory.h"
#include "runner/layer/layer_draw.h"
#include "runner/layer/layers.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/instance_create.h"
#include "runner/object/bare_world.h"
#include "runner/code/builtins.h"
#include "runner/code/codetable.h"
#include "runner/core/datafile_format.h"
#include "runner/app/game_data.h"
#include "runner/object/object_table.h"
#include "runner/app/room_draw.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"
#include "runner/code/scripts.h"
#include "tools/datafile/model.h"
#include "tools/datafile/writer.h"

namespace {

// What the draw event of the wrecker does, and who was drawn.
enum class Wreck { OwnLayer, NextElement, NextLayer, ManyNewLayers };
Wreck g_Wreck = Wreck::OwnLayer;
// Holds an element id for NextElement and a layer id for NextLayer. The other two modes don't read
// it.
int32_t g_Target = -1;
// The record of what ran, in order. A drawn instance adds its id; a layer script adds two entries,
// the negated layer id and then the event code. Tests compare the whole list, so an extra or
// repeated visit fails as well.
std::vector<int32_t> g_Drawn;

// The id is noted before anything is destroyed, so the wrecker appears in the list even when its
// own layer goes during the event.
void WreckerDraw(CInstance* self, CInstance*)
{
    g_Drawn.push_back(self->id);
    CGameRoom* room = Run_CurrentRoom;
    switch (g_Wreck) {
    case Wreck::OwnLayer: Layer_Destroy(room, self->layer); break;
    case Wreck::NextElement: Layer_DestroyElement(room, g_Target, false, false); break;
    case Wreck::NextLayer: Layer_Destroy(room, g_Target); break;
    case Wreck::ManyNewLayers:
        // Pooled records come back at once as new layers.
        Layer_Destroy(room, self->layer);
        // Depths 100 to 103 are deeper than the layer being drawn. The walk runs from the deepest
        // layer to the shallowest, so these places are already behind it and the new layers must
        // not be visited, even if they reuse the record the walk stood on.
        for (int n = 0; n < 4; ++n) Layer_Create(room, 100 + n, nullptr);
        break;
    }
}
void PlainDraw(CInstance* self, CInstance*) { g_Drawn.push_back(self->id); }

// Layer scripts note what they see as negative entries: -(event object),
// then the event type and number; the begin script may remove its layer.
bool g_BeginWrecks = false;
// Packs type and number as type * 100 + number, so the plain draw event, type 8 and number 0, is
// noted as 800. While a layer script runs, the current event object is the layer's id.
void NoteEvent(CInstance* self)
{
    g_Drawn.push_back(-Event_CurrentObject);
    g_Drawn.push_back(Event_CurrentType * 100 + Event_CurrentNumber);
    EXPECT_EQ(self, Layer_ScriptInstance);
}
void BeginScript(CInstance* self, CInstance*, Value*, int, Value**)
{
    NoteEvent(self);
    // The layer's id is read from the event object, the one place where the script is told which
    // layer it runs for.
    if (g_BeginWrecks) Layer_Destroy(Run_CurrentRoom, Event_CurrentObject);
}
void EndScript(CInstance* self, CInstance*, Value*, int, Value**) { NoteEvent(self); }
// The table has one pointer type for its entries, so script bodies are stored as if they were
// event bodies. They must be called with the script signature again, since a call through the
// wrong function type is undefined.
EventBody* AsEntry(ScriptBody* body) { return reinterpret_cast<EventBody*>(reinterpret_cast<void (*)()>(body)); }

// The position in this table is the code number used elsewhere: GiveDraw passes 0 and 1, and
// LoadScripts ties its two scripts to 2 and 3. Reordering the entries means changing those numbers
// too.
const CodeEntry kEntries[] = {
    {"wreck", WreckerDraw}, {"plain", PlainDraw}, {"begin", AsEntry(BeginScript)}, {"end", AsEntry(EndScript)}};
ScriptFrame* g_Frames = nullptr;

// Builds a bare world with two objects whose draw code comes from kEntries, and an empty layered
// room as the current one. A test makes layers, puts instances on them with On, runs a walk with
// DrawAll or one of the room passes, and then compares g_Drawn with the expected order.
class LayerWalk : public ErrorFixture {
protected:
    void SetUp() override
    {
        ErrorFixture::SetUp();
        World_BareClear();
        // The order gives the object numbers used in all the tests: 0 is the wrecker and 1 is the
        // plain object.
        World_Bare().objects = {{"wrecker"}, {"plain"}};
        Object_RebuildLists();
        // Must match the number of entries in kEntries.
        table_.codeEntryCount = 4;
        table_.codeEntries = kEntries;
        table_.scriptFrameHead = &g_Frames;
        g_CodeTable = &table_;
        // This is a global, so the old value is kept and put back in TearDown.
        savedCompiled_ = Code_IsCompiled;
        Code_IsCompiled = true;
        // Comes after the code table and the compiled flag are in place, because the event is
        // loaded from a code number of that table.
        GiveDraw(0, 0);
        GiveDraw(1, 1);
        // Run a second time because the objects have gained draw events since the first call.
        // Tests that give further events call it again for the same reason.
        Object_RebuildLists();
        PendingDestroyCount = 0;
        // Instance ids start far above event codes such as 800, so the two kinds of entry can't be
        // mistaken for each other in g_Drawn.
        NextInstanceId = 100000;
        Run_LayeredRooms = true;
        Run_CurrentRoom = new CGameRoom;
        g_Drawn.clear();
    }
    void TearDown() override
    {
        delete Run_CurrentRoom;
        Run_CurrentRoom = nullptr;
        Run_LayeredRooms = false;
        Layer_DeleteScriptInstance();
        Script_Init();
        // Game_Data may point into file_, which is freed with the fixture, so the pointer and the
        // size are dropped here.
        Game_Data = nullptr;
        Game_DataSize = 0;
        World_BareClear();
        // table_ is a member of this fixture, so the global pointer to it must not outlive the
        // test.
        g_CodeTable = nullptr;
        Code_IsCompiled = savedCompiled_;
        ErrorFixture::TearDown();
    }
    // Puts the given code into the object's draw events at number sub, where 0 is the plain draw
    // event. The array is indexed by that number: an object with one event that is given number 72
    // ends up with 73 slots, of which 1 to 71 are null.
    static void GiveDraw(int32_t object, int32_t code, int32_t sub = 0)
    {
        EventArray& a = Object_Find(object)->events[kEventDraw];
        if (a.count <= sub) {
            a.items = static_cast<CEvent**>(MEM_REALLOC(a.items, sizeof(CEvent*) * size_t(sub + 1)));
            // Reallocation leaves the added slots unset. They are nulled so that a number without
            // an event reads as none.
            for (int32_t n = a.count; n <= sub; ++n) a.items[n] = nullptr;
            a.count = sub + 1;
        }
        a.items[sub] = CEvent_Construct();
        CEvent_Load(a.items[sub], code);
    }
    // Later instances come out ahead of earlier ones on the same layer, so the order of the calls
    // decides the expected drawing order.
    CInstance* On(CLayer* layer, int32_t object)
    {
        return Room_CreateInstanceOnLayer(Run_CurrentRoom, 0, 0, object, layer);
    }
    void DrawAll()
    {
        const int32_t rect[4] = {0, 0, 100, 100};
        Layer_DrawAll(rect);
    }

    // Scripts 0 and 1 run the begin and end bodies.
    void LoadScripts()
    {
        datafile::DataFileContent content;
        // The second value is the position in kEntries. The position in this list is the script
        // number that layers store in beginScript and endScript.
        content.scripts = {datafile::Script{"scr_begin", 2}, datafile::Script{"scr_end", 3}};
        // Kept in a member because Game_Data points into these bytes after this method returns.
        file_ = datafile::WriteDataFile(content);
        Game_Data = file_.data();
        Game_DataSize = file_.size();
        std::vector<datafile::Chunk> chunks;
        std::string error;
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after the call still run.
        ASSERT_TRUE(datafile::ListChunks(datafile::Reader(file_.data(), file_.size()), &chunks, &error)) << error;
        // Just the script chunk is loaded. Its body is an offset from the start of the file, hence
        // the addition to file_.data().
        for (const datafile::Chunk& c : chunks)
            if (c.tag == datafile::kTagSCPT)
                ASSERT_TRUE(Script_LoadChunk(file_.data() + c.body, c.length, file_.data()));
        ASSERT_TRUE(Script_Prepare());
        // Scripts are numbered from 0, so number 1 is the end script, the last of the two.
        ASSERT_TRUE(Script_Exists(1));
    }

    CodeTable table_{};
    bool savedCompiled_ = false;
    std::vector<uint8_t> file_;
};

TEST_F(LayerWalk, LayerScriptsRunAroundTheirElementsWithTheLayerAsEventObject)
{
    LoadScripts();
    CGameRoom* room = Run_CurrentRoom;
    CLayer* deep = Layer_Create(room, 10, "deep");
    CLayer* front = Layer_Create(room, 0, "front");
    deep->beginScript = 0;
    deep->endScript = 1;
    Layer_EnsureScriptInstance();
    CInstance* a = On(deep, 1);
    CInstance* b = On(front, 1);
    // Values that no layer script sets, so that finding them unchanged after the walk shows that
    // it restores the current event.
    Event_CurrentObject = 7, Event_CurrentType = 3, Event_CurrentNumber = 2;
    g_BeginWrecks = false;
    DrawAll();
    // The deep layer comes first: two entries from its begin script, its instance, two from its
    // end script. The front layer has no scripts and adds only its instance.
    EXPECT_EQ(g_Drawn, (std::vector<int32_t>{-deep->id, 800, a->id, -deep->id, 800, b->id}));
    EXPECT_EQ(Event_CurrentObject, 7);
    EXPECT_EQ(Event_CurrentType, 3);
    EXPECT_EQ(Event_CurrentNumber, 2);

    // Without the script instance no layer script runs.
    g_Drawn.clear();
    Layer_DeleteScriptInstance();
    DrawAll();
    // The deep layer still names both scripts, but there is no instance to run them with, so the
    // elements alone are drawn.
    EXPECT_EQ(g_Drawn, (std::vector<int32_t>{a->id, b->id}));
}

TEST_F(LayerWalk, ABeginScriptThatDestroysItsLayerEndsThatLayerOnly)
{
    LoadScripts();
    CGameRoom* room = Run_CurrentRoom;
    CLayer* deep = Layer_Create(room, 10, "deep");
    CLayer* front = Layer_Create(room, 0, "front");
    // Kept as a number, because the layer record goes back to the pool during the walk and must
    // not be read afterwards.
    const int32_t deepId = deep->id;
    deep->beginScript = 0;
    deep->endScript = 1;
    Layer_EnsureScriptInstance();
    CInstance* a = On(deep, 1);
    CInstance* b = On(front, 1);
    g_BeginWrecks = true;
    DrawAll();
    g_BeginWrecks = false;
    // The begin script ran, but neither the instance nor the end script of that layer followed.
    // The front layer is still drawn.
    EXPECT_EQ(g_Drawn, (std::vector<int32_t>{-deepId, 800, b->id}));
    // Destroying the layer marks its instance, which can still be read here.
    EXPECT_TRUE(a->marked);
    EXPECT_EQ(Layer_FindInRoom(room, deepId), nullptr);
}

TEST_F(LayerWalk, AnEventThatDestroysItsOwnLayerLeavesTheWalkOnTheNextLayer)
{
    CGameRoom* room = Run_CurrentRoom;
    CLayer* deep = Layer_Create(room, 10, "deep");
    CLayer* shallow = Layer_Create(room, 5, "shallow");
    CInstance* after = On(deep, 1);   // drawn after the wrecker: new elements go first
    CInstance* wrecker = On(deep, 0);
    CInstance* last = On(shallow, 1);
    g_Wreck = Wreck::OwnLayer;
    DrawAll();
    // The plain instance was next in line when the wrecker removed the layer, so it must not be
    // drawn. The walk goes on with the shallower layer.
    EXPECT_EQ(g_Drawn, (std::vector<int32_t>{wrecker->id, last->id}));
    EXPECT_TRUE(after->marked) << "destroyed with its layer";
    EXPECT_EQ(room->layers->count, 1);
}

TEST_F(LayerWalk, RemovedAndAddedRecordsAreNeitherSkippedNorVisitedTwice)
{
    CGameRoom* room = Run_CurrentRoom;
    // The three cases should give: wrecker, mid, top for NextElement; wrecker, follower, top for
    // NextLayer; and wrecker, mid, top for ManyNewLayers.
    const struct {
        Wreck wreck;
        bool removeFollower;  // the element after the wrecker
        bool removeLaterLayer;
    } kCases[] = {
        {Wreck::NextElement, true, false},
        {Wreck::NextLayer, false, true},
        {Wreck::ManyNewLayers, false, false},
    };
    for (const auto& c : kCases) {
        // Clearing unbinds the instances of the case before without destroying them. Being on no
        // layer, they are not drawn again.
        Layer_ClearRoom(room);
        g_Drawn.clear();
        CLayer* deep = Layer_Create(room, 10, "deep");
        CLayer* middle = Layer_Create(room, 5, "middle");
        CLayer* front = Layer_Create(room, 0, "front");
        // Made before the wrecker so that it lies behind it and is still to be drawn when the
        // wrecker's event runs.
        CInstance* follower = On(deep, 1);
        CInstance* wrecker = On(deep, 0);
        CInstance* mid = On(middle, 1);
        CInstance* top = On(front, 1);
        g_Wreck = c.wreck;
        if (c.removeFollower) {
            // The follower's element id, found through its layer.
            for (CLayerElement* e = deep->first; e; e = e->next)
                if (e->instance == follower) g_Target = e->id;
        }
        // In this case the target is a layer id, not an element id.
        if (c.removeLaterLayer) g_Target = middle->id;
        DrawAll();
        std::vector<int32_t> expected = {wrecker->id};
        if (c.wreck == Wreck::ManyNewLayers) {
            // The deep layer went with its follower; the rest draw once each.
            expected.push_back(mid->id);
        } else {
            if (!c.removeFollower) expected.push_back(follower->id);
            if (!c.removeLaterLayer) expected.push_back(mid->id);
        }
        // No case touches the front layer, so its instance always comes last.
        expected.push_back(top->id);
        EXPECT_EQ(g_Drawn, expected) << int(c.wreck);
    }
}

TEST_F(LayerWalk, EventPassesWalkTheLayersWithTheirScriptsUpToDeactivatedInstances)
{
    LoadScripts();
    // Only the plain object gets this event, so a wrecker on a layer must be passed over without
    // ending the walk.
    GiveDraw(1, 1, kDrawBegin);
    Object_RebuildLists();
    CGameRoom* room = Run_CurrentRoom;
    CLayer* deep = Layer_Create(room, 10, "deep");
    CLayer* hidden = Layer_Create(room, 5, "hidden");
    CLayer* front = Layer_Create(room, 0, "front");
    deep->beginScript = 0;
    front->endScript = 1;
    hidden->visible = 0;
    Layer_EnsureScriptInstance();
    CInstance* a = On(deep, 1);
    On(deep, 0);  // the wrecker has no draw-begin event
    On(hidden, 1);
    CInstance* sleeper = On(front, 1);
    CInstance* b = On(front, 1);
    sleeper->deactivated = 1;
    // Setting the flag alone does not move the element. This call puts it behind the active ones,
    // which is what lets the walk stop at the first deactivated instance.
    Layer_UpdateInstanceOrder(room, sleeper);
    CInstance* c = On(front, 1);
    DrawRoom_EventPass(kEventDraw, kDrawBegin);
    // Code 872 is type 8 with number 72. On the front layer c was added last and comes first, then
    // b, and the sleeper is left out. The end script still runs after the walk stops there, and
    // the hidden layer adds nothing.
    EXPECT_EQ(g_Drawn, (std::vector<int32_t>{-deep->id, 872, a->id, c->id, b->id, -front->id, 872}));
}

TEST_F(LayerWalk, EventPassesWithoutLayerScriptsVisitOnlyLayersOfInstancesThatTakeTheEvent)
{
    GiveDraw(1, 1, kDrawEnd);
    Object_RebuildLists();
    CGameRoom* room = Run_CurrentRoom;
    CLayer* deep = Layer_Create(room, 10, "deep");
    CLayer* front = Layer_Create(room, 0, "front");
    // Only the wrecker has instances: nobody takes the event.
    On(deep, 0);
    // The only instance belongs to an object without this event, so there is nothing to visit
    // although a visible layer holds an instance.
    DrawRoom_EventPass(kEventDraw, kDrawEnd);
    EXPECT_TRUE(g_Drawn.empty());

    // One object with one instance: its layer alone, unless hidden.
    CInstance* only = On(front, 1);
    front->visible = 0;
    DrawRoom_EventPass(kEventDraw, kDrawEnd);
    EXPECT_TRUE(g_Drawn.empty());
    front->visible = 1;
    DrawRoom_EventPass(kEventDraw, kDrawEnd);
    EXPECT_EQ(g_Drawn, (std::vector<int32_t>{only->id}));

    // More instances: every layer, deepest first.
    g_Drawn.clear();
    CInstance* back = On(deep, 1);
    DrawRoom_EventPass(kEventDraw, kDrawEnd);
    // Now that two instances take the event, the order must follow the layers, not creation: back
    // is newer but lies on the deeper layer.
    EXPECT_EQ(g_Drawn, (std::vector<int32_t>{back->id, only->id}));
}

TEST_F(LayerWalk, EventPassesOfRoomsWithoutLayersWalkInstancesByDepth)
{
    GiveDraw(1, 1, kDrawBegin);
    Object_RebuildLists();
    // Switched off before the instances are made, so they are placed by depth alone and the room
    // never gets a layer list.
    Run_LayeredRooms = false;
    CGameRoom* room = Run_CurrentRoom;
    // The shallow instance is made first, so a walk in creation order would give the opposite of
    // the expected result.
    CInstance* front = Room_CreateInstanceAtDepth(room, 0, 0, 1, 0);
    CInstance* back = Room_CreateInstanceAtDepth(room, 0, 0, 1, 50);
    ASSERT_EQ(room->layers, nullptr);
    DrawRoom_EventPass(kEventDraw, kDrawBegin);
    EXPECT_EQ(g_Drawn, (std::vector<int32_t>{back->id, front->id}));
}

TEST_F(LayerWalk, ThePreDrawPassWalksEveryLayerWithItsScripts)
{
    LoadScripts();
    GiveDraw(1, 1, kDrawPre);
    Object_RebuildLists();
    CGameRoom* room = Run_CurrentRoom;
    CLayer* deep = Layer_Create(room, 10, "deep");
    CLayer* front = Layer_Create(room, 0, "front");
    // Only an end script is set, which shows that a layer does not need both.
    deep->endScript = 1;
    CInstance* back = On(deep, 1);
    CInstance* near = On(front, 1);
    // Without layer scripts every layer is still walked.
    EXPECT_FALSE(DrawRoom_PreDrawPass(false));
    // The end script is set on the deep layer, but the script instance has not been made yet, so
    // no script entries appear.
    EXPECT_EQ(g_Drawn, (std::vector<int32_t>{back->id, near->id}));
    g_Drawn.clear();
    Layer_EnsureScriptInstance();
    EXPECT_FALSE(DrawRoom_PreDrawPass(false));
    // The same walk with the instance present. The deep layer's end script now runs between the
    // two layers, with 876 for type 8 and number 76.
    EXPECT_EQ(g_Drawn, (std::vector<int32_t>{back->id, -deep->id, 876, near->id}));
}

}  // namespace
