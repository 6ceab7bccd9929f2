/*
 * Loads a small fixture game and checks the room table, the order of rooms, the record each room
 * is read from, and what copying, assigning, duplicating and clearing a room does to it. Data runs
 * from the fixture's bytes through Load into template rooms held by the table, and from there
 * through Room_CopyFrom into running rooms, where record entries become live instances and tiles.
 * The room tests rest on global state that loading sets, above all the instance id counter, so
 * expected ids follow from the fixture and from the order of calls. The tile tests need no loaded
 * game: they work on a bare room and reset the tile id counter themselves.
 */
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cstring>

#include "runner/background/background.h"
#include "runner/code/code_unit.h"
#include "runner/object/builtin_variables.h"
#include "runner/object/instance.h"
#include "runner/object/world.h"
#include "runner/physics/physics_world.h"
#include "runner/app/game_data.h"
#include "runner/run/room.h"
#include "runner/run/rooms.h"
#include "tests/rooms/rooms_fixture.h"

namespace {

// Gives each test a freshly loaded fixture, with stage_ pointing at room 0 of the table. A test
// that loads a rewritten fixture replaces the table's content, so it fetches its rooms again with
// Room_Get instead of using stage_.
class RoomTest : public LoadedGame {
protected:
    void SetUp() override
    {
        LoadedGame::SetUp();
        Load(FixtureBytes());
        stage_ = Room_Get(0);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use stage_
        // without checking it for null.
        ASSERT_NE(stage_, nullptr);
    }
    CGameRoom* stage_ = nullptr;
};

TEST_F(RoomTest, TableHoldsTheRoomsByIndexWithEmptySlots)
{
    // The count is the size of the table, not the number of rooms: slot 2 is empty and still
    // counts. Index 4 is therefore the first one past the end, and it must answer just as the
    // empty slot and -1 do.
    EXPECT_EQ(Room_Count(), 4);
    const struct {
        int32_t index;
        bool exists;
        const char* name;
    } cases[] = {
        {0, true, "rm_stage"}, {1, true, "rm_title"},     {2, false, "<undefined>"},
        {3, true, "rm_end"},   {4, false, "<undefined>"}, {-1, false, "<undefined>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Room_Exists(c.index), c.exists) << c.index;
        EXPECT_STREQ(Room_GetName(c.index), c.name) << c.index;
        EXPECT_EQ(Room_Get(c.index) != nullptr, c.exists) << c.index;
    }
    EXPECT_EQ(Room_FindByName("rm_end"), 3);
    // Names are compared whole: "rm_" begins the name of each fixture room and still matches none.
    // A null name is answered with -1 as well.
    EXPECT_EQ(Room_FindByName("rm_"), -1);
    EXPECT_EQ(Room_FindByName(nullptr), -1);
}

TEST_F(RoomTest, TheRoomOrderGivesFirstLastAndNeighbours)
{
    // Order: rm_title (1), rm_stage (0), rm_end (3).
    EXPECT_EQ(Room_First(), 1);
    EXPECT_EQ(Room_Last(), 3);
    const struct {
        int32_t room, previous, next;
    } cases[] = {{1, -1, 0}, {0, 1, 3}, {3, 0, -1}, {2, -1, -1}, {-1, -1, -1}, {77, -1, -1}};
    // The result -1 has two meanings here: the room stands at that end of the order, as with the
    // one before 1, or it is not in the order at all. The second holds for the empty slot 2, for
    // -1 and for 77, which get -1 on both sides.
    for (const auto& c : cases) {
        EXPECT_EQ(Room_Previous(c.room), c.previous) << c.room;
        EXPECT_EQ(Room_Next(c.room), c.next) << c.room;
    }
}

TEST_F(RoomTest, ARecordGivesTheRoomItsFields)
{
    EXPECT_STREQ(stage_->name, "rm_stage");
    EXPECT_STREQ(stage_->caption, "Stage One");
    EXPECT_EQ(stage_->width, 960);
    EXPECT_EQ(stage_->height, 540);
    EXPECT_EQ(stage_->speed, 60);
    EXPECT_EQ(stage_->persistent, 0);
    EXPECT_EQ(stage_->colour, 0x102030u);
    EXPECT_EQ(stage_->showColour, 0);
    EXPECT_EQ(stage_->viewsEnabled, 1);
    EXPECT_EQ(stage_->clearViewBackground, 1);
    EXPECT_EQ(stage_->clearDisplay, 0) << "flag bit 2 says not to clear";
    EXPECT_STREQ(stage_->creationCodeText, "");
    ASSERT_NE(stage_->creationCode, nullptr);
    EXPECT_STREQ(stage_->creationCode->name, "tsl_Room_rm_stage_Create");
    EXPECT_EQ(stage_->physicsWorld, 1);
    EXPECT_EQ(stage_->gravityX, 2) << "gravity is truncated";
    EXPECT_EQ(stage_->gravityY, -9);
    // 0.125 is a power of two and so exact in single precision, which is why plain equality is
    // enough.
    EXPECT_EQ(stage_->pixelsToMetres, 0.125f);

    const RoomView& v = stage_->views[0];
    EXPECT_EQ(v.visible, 1);
    EXPECT_EQ(v.x, 16.0f);
    EXPECT_EQ(v.y, 32.0f);
    EXPECT_EQ(v.width, 480.0f);
    EXPECT_EQ(v.height, 270.0f);
    EXPECT_EQ(v.portX, 1);
    EXPECT_EQ(v.portY, 2);
    EXPECT_EQ(v.portWidth, 960);
    EXPECT_EQ(v.portHeight, 540);
    EXPECT_EQ(v.borderX, 7);
    EXPECT_EQ(v.borderY, 9);
    EXPECT_EQ(v.speedX, 3);
    EXPECT_EQ(v.speedY, 4);
    EXPECT_EQ(v.object, 0);
    EXPECT_EQ(v.angle, 0.0f);
    EXPECT_EQ(v.surface, -1);
    EXPECT_EQ(v.camera, -1);
    // A view that is not visible still carries values from loading. Its object is -1 because 0 is
    // a real object index, the one that view 0 follows.
    const RoomView& unused = stage_->views[7];
    EXPECT_EQ(unused.visible, 0);
    EXPECT_EQ(unused.width, 640.0f);
    EXPECT_EQ(unused.object, -1);

    const CGameRoom* title = Room_Get(1);
    EXPECT_EQ(title->persistent, 1);
    EXPECT_EQ(title->speed, 30);
    // A room without creation code holds a null pointer, not an empty code unit, so callers have
    // to test it before use.
    EXPECT_EQ(title->creationCode, nullptr);
    EXPECT_TRUE(title->instanceEntries.empty()) << "an empty instance list keeps no entries";
    EXPECT_EQ(title->clearDisplay, 1);
}

TEST_F(RoomTest, InstanceEntriesNameCodeUnitsAfterLoading)
{
    // Entries keep the order of the file: the ship is entry 0 and the rock entry 1. Later tests
    // lean on this order when they check which instances were created first.
    ASSERT_EQ(stage_->instanceEntries.size(), 2u);
    const RoomInstanceEntry& ship = stage_->instanceEntries[0];
    EXPECT_EQ(ship.x, 480);
    EXPECT_EQ(ship.y, 400);
    EXPECT_EQ(ship.object, 0);
    EXPECT_EQ(ship.id, 100010);
    EXPECT_EQ(ship.scaleX, 2.0f);
    EXPECT_EQ(ship.scaleY, -0.5f);
    // The top byte is alpha and the lower three are the colour: 0x80 is alpha 128 and 0x112233 the
    // blend. Both are taken apart further down.
    EXPECT_EQ(ship.colour, 0x80112233u);
    EXPECT_EQ(ship.rotation, 90.0f);
    EXPECT_EQ(ship.preCreationCode, -1);
    // The code index 8 of the file became a position in the code-unit table.
    CCode* unit = Code_GetByIndex(ship.creationCode);
    // The entry's number is only good for Code_GetByIndex. The file's own number, 8, lives on in
    // the unit's index field, so the unit is identified by that and by its name.
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->index, 8);
    EXPECT_STREQ(unit->name, "tsl_Room_rm_stage_Instance_100010_Create");
    const RoomInstanceEntry& rock = stage_->instanceEntries[1];
    EXPECT_EQ(rock.x, -16);
    EXPECT_EQ(rock.object, 2);
    EXPECT_EQ(rock.creationCode, -1);

    // What an instance made from the entry takes as blend and alpha: the
    // entry's 0xRRGGBB is already the blend's stored form (red and blue
    // exchanged against a script colour).
    EXPECT_EQ(RoomEntry_Blend(ship.colour), 0x112233);
    // The alpha byte is divided by 255, not 256, so that 0xFF gives exactly 1. Here 0x80 gives 128
    // / 255, about 0.502.
    EXPECT_EQ(RoomEntry_Alpha(ship.colour), 128.0f / 255.0f);
    // A pure blue shows the byte order most plainly: it stays 0x0000FF, where an exchange of red
    // and blue would give 0xFF0000.
    EXPECT_EQ(RoomEntry_Blend(0xFF0000FFu), 0x0000FF);
    EXPECT_EQ(RoomEntry_Alpha(0xFF0000FFu), 1.0f);

    // The header's last id seeds the counter: new ids follow it.
    EXPECT_EQ(NextInstanceId, 100011);
    // The counter holds the last id handed out, so it is raised before use: 100011 becomes 100012,
    // and that is the new entry's id.
    EXPECT_EQ(Room_AddInstanceEntry(Room_Get(1), 5, 6, 2), 100012);
    const RoomInstanceEntry& added = Room_Get(1)->instanceEntries.back();
    EXPECT_EQ(added.x, 5);
    EXPECT_EQ(added.y, 6);
    EXPECT_EQ(added.object, 2);
    EXPECT_EQ(added.scaleX, 1.0f);
    // An added entry starts opaque and white: alpha byte 0xFF and blend 0xFFFFFF. Only position
    // and object come from the caller, and -1 in both code fields means no code.
    EXPECT_EQ(added.colour, 0xFFFFFFFFu);
    EXPECT_EQ(added.creationCode, -1);
    EXPECT_EQ(added.preCreationCode, -1);
}

TEST_F(RoomTest, PreCreationCodeIsReadLikeCreationCode)
{
    Load(RewriteFixture([](datafile::DataFileContent& c) {
        // The two fields get different code numbers, 8 and 7, so that reading one into the other's
        // place would show.
        c.rooms[0]->instances[1].preCreationCode = 8;
        c.rooms[0]->instances[1].creationCode = 7;
    }));
    const RoomInstanceEntry& rock = Room_Get(0)->instanceEntries[1];
    ASSERT_NE(Code_GetByIndex(rock.preCreationCode), nullptr);
    EXPECT_EQ(Code_GetByIndex(rock.preCreationCode)->index, 8);
    EXPECT_EQ(Code_GetByIndex(rock.creationCode)->index, 7);
    EXPECT_NE(rock.creationCode, rock.preCreationCode);
}

// A stretched background scales to the room; one without an image, or not
// stretched, keeps scale 1.
TEST_F(RoomTest, StretchedBackgroundsScaleToTheRoom)
{
    Load(RewriteFixture([](datafile::DataFileContent& c) {
        datafile::PageEntry e;
        // Page size, target size and full size are all the same, so the result does not depend on
        // which of them serves as the size of the image.
        e.width = e.targetWidth = e.fullWidth = 40;
        e.height = e.targetHeight = e.fullHeight = 60;
        c.pages.entries.push_back(e);
        c.backgrounds.resize(2);
        c.backgrounds[0].emplace().name = "bg_image";
        // The entry number is the position of the page entry just appended, whatever number of
        // entries the fixture already had.
        c.backgrounds[0]->entry = int32_t(c.pages.entries.size() - 1);
        c.backgrounds[1].emplace().name = "bg_blank";
        auto& bgs = c.rooms[0]->backgrounds;
        bgs[0].background = 0;
        bgs[0].stretch = 1;
        // Slots 0 and 1 use the same image and differ only in the stretch flag, so the flag alone
        // accounts for the different scales.
        bgs[1].background = 0;
        bgs[2].background = 1;
        bgs[2].stretch = 1;
        // Only backgrounds 0 and 1 exist, so index 7 lies outside the table. Loading must cope
        // with that before it looks up a size.
        bgs[3].background = 7;
        bgs[3].stretch = 1;
    }));
    const CGameRoom* stage = Room_Get(0);
    ASSERT_TRUE(Background_Exists(0));
    EXPECT_EQ(Background_Data(0)->width, 40);
    // The scale is the room's size divided by the image's, for each axis on its own: 960 / 40 = 24
    // across and 540 / 60 = 9 down.
    EXPECT_FLOAT_EQ(stage->backgrounds[0].scaleX, float(stage->width) / 40.0f);
    EXPECT_FLOAT_EQ(stage->backgrounds[0].scaleY, float(stage->height) / 60.0f);
    EXPECT_EQ(stage->backgrounds[1].scaleX, 1.0f) << "not stretched";
    EXPECT_EQ(stage->backgrounds[2].scaleX, 1.0f) << "no size to divide by";
    EXPECT_EQ(stage->backgrounds[3].scaleY, 1.0f) << "no such background";
}

TEST_F(RoomTest, BackgroundsAndTilesOfTheRecord)
{
    Load(RewriteFixture([](datafile::DataFileContent& c) {
        // Nearly every field gets a value of its own, some of them negative, so that two fields
        // read in the wrong order or without their sign cannot pass unnoticed.
        datafile::RoomBackground& b = c.rooms[0]->backgrounds[2];
        b.visible = 1;
        b.foreground = 1;
        b.background = 4;
        b.x = -3;
        b.y = 7;
        b.tileX = 0;
        b.tileY = 1;
        b.speedX = 2;
        b.speedY = -1;
        datafile::RoomTile t;
        t.x = 10;
        t.y = 20;
        t.background = 1;
        t.left = 2;
        t.top = 3;
        t.width = 16;
        t.height = 8;
        t.depth = 1000;
        t.id = 10000005;
        t.scaleX = -1;
        t.scaleY = 2;
        t.colour = 0x7F102030;
        c.rooms[0]->tiles = {t};
    }));
    CGameRoom* stage = Room_Get(0);
    const RoomBackground& b = stage->backgrounds[2];
    EXPECT_EQ(b.visible, 1);
    EXPECT_EQ(b.foreground, 1);
    EXPECT_EQ(b.index, 4);
    EXPECT_EQ(b.x, -3.0f);
    EXPECT_EQ(b.y, 7.0f);
    EXPECT_EQ(b.tileX, 0);
    EXPECT_EQ(b.tileY, 1);
    EXPECT_EQ(b.speedX, 2.0f);
    EXPECT_EQ(b.speedY, -1.0f);
    EXPECT_EQ(b.scaleX, 1.0f);
    EXPECT_EQ(b.blend, 0xFFFFFF);
    EXPECT_EQ(b.alpha, 1.0f);
    // A slot that the record leaves alone names no background. The mark for that is -1, since 0 is
    // a valid index.
    EXPECT_EQ(stage->backgrounds[0].index, -1);

    // In the template the tiles stay in the form of the record. The runtime array is filled only
    // when a running copy is made.
    ASSERT_EQ(stage->tileEntries.size(), 1u);
    EXPECT_TRUE(stage->tiles.empty()) << "a template has no runtime tiles";

    // The running room's copy turns the entries into tiles.
    CGameRoom running;
    // With the last argument true the copy builds its tiles and instances from the record's
    // entries. Tests further down pass false and get copies of what the source holds at run time
    // instead.
    Room_CopyFrom(&running, stage, true, true);
    ASSERT_EQ(running.tiles.size(), 1u);
    const RoomTile& t = running.tiles[0];
    EXPECT_EQ(t.x, 10.0f);
    EXPECT_EQ(t.y, 20.0f);
    EXPECT_EQ(t.background, 1);
    EXPECT_EQ(t.left, 2);
    EXPECT_EQ(t.top, 3);
    EXPECT_EQ(t.width, 16);
    EXPECT_EQ(t.height, 8);
    EXPECT_EQ(t.depth, 1000.0f);
    EXPECT_EQ(t.id, 10000005);
    EXPECT_EQ(t.scaleX, -1.0f);
    EXPECT_EQ(t.scaleY, 2.0f);
    // The colour 0x7F102030 splits into alpha 0x7F, which is 127 / 255, and blend 0x102030.
    EXPECT_EQ(t.blend, 0x102030) << "tile colours are not swapped";
    EXPECT_EQ(t.alpha, 127.0f / 255.0f);
    EXPECT_EQ(t.visible, 1);
    EXPECT_EQ(running.backgrounds[2].speedX, 2.0f);
    // The entries go along with the copy even though instances have been made from them already.
    EXPECT_EQ(running.instanceEntries.size(), 2u);
}

TEST_F(RoomTest, APhysicsRoomGetsItsWorldFromTheRecord)
{
    ASSERT_NE(stage_->world, nullptr);
    EXPECT_EQ(stage_->world->scale, 0.125f);
    // The expected rate depends on the format of the room: a layered one takes the game's speed
    // from the header, an older one its own speed, 60.
    EXPECT_EQ(stage_->world->updateSpeed, stage_->layerFormat ? int32_t(Game_Header.gameSpeed) : 60);
    EXPECT_EQ(stage_->world->world->GetGravity().x, 2) << "the room's whole-number gravity";
    EXPECT_EQ(stage_->world->world->GetGravity().y, -9);
    // Room 1 does not ask for physics, so its world stays null and has to be tested before use.
    EXPECT_EQ(Room_Get(1)->world, nullptr);
    // A copy has a world of its own with the same settings.
    CGameRoom copy;
    Room_CopyFrom(&copy, stage_, true, true);
    ASSERT_NE(copy.world, nullptr);
    // The settings must be equal while the pointers differ: a copy builds a second world from the
    // room's fields rather than sharing the first.
    EXPECT_NE(copy.world, stage_->world);
    EXPECT_EQ(copy.world->scale, 0.125f);
    EXPECT_EQ(copy.world->world->GetGravity().y, -9);
}

TEST_F(RoomTest, ACopyTakesTheRoomsDataAndSharesItsCreationCode)
{
    CGameRoom copy;
    Room_CopyFrom(&copy, stage_, true, true);
    EXPECT_STREQ(copy.caption, "Stage One");
    // The line before compares text, this one compares addresses. Together they show that the
    // string was duplicated and not merely pointed to.
    EXPECT_NE(copy.caption, stage_->caption) << "a copy of its own";
    EXPECT_EQ(copy.width, 960);
    EXPECT_EQ(copy.speed, 60);
    EXPECT_EQ(copy.colour, 0x102030u);
    EXPECT_EQ(copy.showColour, 0);
    // Here the pointer itself is the same: a code unit belongs to the loaded game, and rooms only
    // refer to it.
    EXPECT_EQ(copy.creationCode, stage_->creationCode);
    EXPECT_EQ(copy.viewsEnabled, 1);
    EXPECT_EQ(copy.clearDisplay, 0);
    EXPECT_EQ(copy.views[0].x, 16.0f);
    EXPECT_EQ(copy.physicsWorld, 1);
    EXPECT_EQ(copy.gravityY, -9);
    EXPECT_EQ(copy.hasRecord, 1);
}

TEST_F(RoomTest, TheRunningCopyMakesTheInstancesOfTheRecord)
{
    // Counted before the copy is made and compared again afterwards, so that a copy which created
    // code units of its own would be noticed.
    const int32_t units = CCode_Count();
    {
        // The inner block ends the running room's life before the final checks. Its destructor has
        // to take the instances out of the id lookup, or Instance_Find would return dangling
        // pointers.
        CGameRoom running;
        Room_CopyFrom(&running, stage_, true, true);
        // Creation order and list order differ: ids are recorded as the entries are read, ship
        // first, while the room's list is sorted by depth.
        EXPECT_EQ(running.createdIds, (std::vector<int32_t>{100010, 100011})) << "in record order";
        // The room list runs by depth: the rock (0) before the ship (5).
        ASSERT_EQ(running.activeInstances.count, 2);
        CInstance* rock = running.activeInstances.head;
        CInstance* ship = running.activeInstances.tail;
        EXPECT_EQ(rock->id, 100011);
        EXPECT_EQ(ship->id, 100010);
        EXPECT_EQ(Instance_Find(100010), ship);
        EXPECT_EQ(Instance_Find(100011), rock);
        EXPECT_EQ(ship->object_index, 0);
        EXPECT_EQ(ship->depth, 5.0f);
        EXPECT_EQ(ship->x, 480.0f);
        EXPECT_EQ(ship->y, 400.0f);
        EXPECT_EQ(ship->image_xscale, 2.0f);
        EXPECT_EQ(ship->image_yscale, -0.5f);
        EXPECT_EQ(ship->image_angle, 90.0f);
        EXPECT_EQ(ship->image_blend, 0x112233u);
        // Scripts read the entry's colour back as the colour it names.
        EXPECT_EQ(InstanceVar_GetImageBlend(ship), double(0x332211));
        EXPECT_EQ(ship->image_alpha, 128.0f / 255.0f);
        ASSERT_NE(ship->creation_code, nullptr);
        EXPECT_STREQ(ship->creation_code->name, "tsl_Room_rm_stage_Instance_100010_Create");
        // The entry's -1 for pre-creation code has become a null pointer in the instance, and so
        // has the rock's creation code below.
        EXPECT_EQ(ship->precreation_code, nullptr);
        EXPECT_EQ(rock->creation_code, nullptr);
        EXPECT_EQ(rock->x, -16.0f);
        EXPECT_EQ(rock->image_alpha, 1.0f);
        EXPECT_EQ(CCode_Count(), units) << "instances share the record's code units";
    }
    EXPECT_EQ(Instance_Find(100010), nullptr) << "the room took its instances with it";
    EXPECT_EQ(Instance_Find(100011), nullptr);
}

TEST_F(RoomTest, AnEntryWithoutAnObjectMakesNoInstance)
{
    Load(RewriteFixture([](datafile::DataFileContent& c) {
        datafile::RoomInstance none;
        none.id = 100050;
        none.object = -1;
        // The entry without an object goes in front of the valid ones, so the test also shows that
        // skipping it does not stop the entries behind it from being made.
        c.rooms[0]->instances.insert(c.rooms[0]->instances.begin(), none);
    }));
    CGameRoom running;
    Room_CopyFrom(&running, Room_Get(0), true, true);
    EXPECT_EQ(running.createdIds, (std::vector<int32_t>{100010, 100011}));
    EXPECT_EQ(Instance_Find(100050), nullptr);
}

TEST_F(RoomTest, ACopyTakesCopiesOfTheInstancesInTheSourcesLists)
{
    ASSERT_TRUE(Room_Assign(3, 0));  // a template that holds instances
    CGameRoom* end = Room_Get(3);
    ASSERT_EQ(end->activeInstances.count, 2);
    // The rock's record says x is -16. After this write only a copy taken from the live instance
    // can show 77; one made from the record would be back at -16.
    end->activeInstances.head->x = 77;
    CGameRoom copy;
    Room_CopyFrom(&copy, end, true, false);
    ASSERT_EQ(copy.activeInstances.count, 2);
    // createdIds lists what was made from entries. This copy was asked not to do that, so the list
    // stays empty although the room has two instances.
    EXPECT_TRUE(copy.createdIds.empty());
    EXPECT_NE(copy.activeInstances.head, end->activeInstances.head);
    // A copied instance keeps its id, so for a while two instances share 100011, one in each room.
    EXPECT_EQ(copy.activeInstances.head->id, 100011);
    EXPECT_EQ(copy.activeInstances.head->x, 77.0f);
    EXPECT_EQ(copy.activeInstances.tail->image_xscale, 2.0f);
}

TEST_F(RoomTest, CreatedInstancesTakeTheNextIdsAndTheirPlaceByDepth)
{
    CGameRoom room;
    // The depth comes from the object unless the caller gives one: object 0 brings depth 5 and
    // object 2 depth 0. The third call makes object 2 again, but at depth 5, to produce a tie with
    // the first.
    CInstance* a = Room_CreateInstance(&room, 1, 2, 0);  // depth 5
    CInstance* b = Room_CreateInstance(&room, 3, 4, 2);  // depth 0
    CInstance* c = Room_CreateInstanceAtDepth(&room, 5, 6, 2, 5);
    CInstance* d = Room_CreateInstanceAtDepth(&room, 0, 0, 0, -100);
    EXPECT_EQ(a->id, 100012);
    EXPECT_EQ(b->id, 100013);
    EXPECT_EQ(c->id, 100014);
    EXPECT_EQ(d->id, 100015);
    // The counter ends at the last id given out, not at the next free one.
    EXPECT_EQ(NextInstanceId, 100015);
    EXPECT_EQ(a->x, 1.0f);
    EXPECT_EQ(b->y, 4.0f);
    EXPECT_EQ(c->depth, 5.0f);
    std::vector<CInstance*> order;
    for (CInstance* i = room.activeInstances.head; i; i = i->next) order.push_back(i);
    // The list rises by depth: -100, 0, 5, 5. At equal depth the newcomer goes behind those
    // already there, so a comes before c.
    EXPECT_EQ(order, (std::vector<CInstance*>{d, b, a, c})) << "equal depths keep their order";
    EXPECT_EQ(Instance_Find(100014), c);
}

TEST_F(RoomTest, RuntimeTilesAreCopiedOnlyByACopyThatDoesNotOwnItsRecord)
{
    CGameRoom src;
    RoomTile t;
    t.depth = 5;
    Room_AddRuntimeTile(&src, t);
    CGameRoom shared;
    Room_CopyFrom(&shared, &src, true, false);
    EXPECT_EQ(shared.tiles.size(), 1u);
    CGameRoom owning;
    // The two copies differ only in this flag, which is set before copying because Room_CopyFrom
    // reads it from the target room, not from the source.
    owning.ownsRecord = 1;
    Room_CopyFrom(&owning, &src, true, false);
    EXPECT_TRUE(owning.tiles.empty());
}

TEST_F(RoomTest, AddedRoomsAreNamedByTheTableSize)
{
    // A new room goes to the end of the table even though slot 2 is free. The index and the number
    // in the name are both the table's old size, 4.
    const int32_t added = Room_Add();
    EXPECT_EQ(added, 4);
    EXPECT_STREQ(Room_GetName(added), "__newroom4");
    EXPECT_EQ(Room_FindByName("__newroom4"), 4);
    const CGameRoom* room = Room_Get(added);
    EXPECT_EQ(room->speed, 30);
    EXPECT_EQ(room->width, 640);
    EXPECT_EQ(room->hasRecord, 1);
    EXPECT_TRUE(room->instanceEntries.empty());
    EXPECT_TRUE(room->tileEntries.empty());

    const int32_t dup = Room_Duplicate(0);
    EXPECT_EQ(dup, 5);
    EXPECT_STREQ(Room_GetName(dup), "__newroom5");
    const CGameRoom* copy = Room_Get(dup);
    // A duplicate owns its record, unlike a plain copy, which is what lets its entries be changed
    // on their own.
    EXPECT_EQ(copy->ownsRecord, 1);
    EXPECT_EQ(copy->width, 960);
    EXPECT_STREQ(copy->caption, "Stage One");
    ASSERT_EQ(copy->instanceEntries.size(), 2u);
    // The ids of the entries are copied unchanged, so the original and the duplicate name the same
    // instance ids.
    EXPECT_EQ(copy->instanceEntries[0].id, 100010);
    // The duplicate's record is its own: adding to it leaves the original.
    Room_AddInstanceEntry(Room_Get(dup), 0, 0, 0);
    EXPECT_EQ(Room_Get(dup)->instanceEntries.size(), 3u);
    // stage_ is read here after two rooms were added, so growing the table must leave the rooms
    // themselves where they are.
    EXPECT_EQ(stage_->instanceEntries.size(), 2u);

    EXPECT_EQ(Room_Duplicate(2), -1);
    EXPECT_EQ(Room_Duplicate(-1), -1);
    // Four slots and two successful additions make six: a duplicate of an empty slot or of -1
    // fails before it takes a slot.
    EXPECT_EQ(Room_Count(), 6);
}

TEST_F(RoomTest, AssignReplacesARoomByACopyOfAnother)
{
    EXPECT_TRUE(Room_Assign(3, 0));
    const CGameRoom* end = Room_Get(3);
    EXPECT_STREQ(Room_GetName(3), "rm_end") << "the slot keeps its name";
    EXPECT_EQ(end->width, 960);
    EXPECT_EQ(end->creationCode, stage_->creationCode);
    EXPECT_EQ(end->instanceEntries.size(), 2u);
    // Both sides must name an existing room. An empty slot is not filled by assigning to it, and
    // an empty or outlying source leaves the target as it is.
    EXPECT_FALSE(Room_Assign(2, 0));
    EXPECT_FALSE(Room_Assign(0, 2));
    EXPECT_FALSE(Room_Assign(0, 40));
    // Self-assignment must not clear the target before reading the source, since both are the same
    // room. The persistent flag checked next would be lost that way.
    EXPECT_TRUE(Room_Assign(1, 1)) << "a room assigned to itself";
    EXPECT_EQ(Room_Get(1)->persistent, 1);
}

TEST_F(RoomTest, TheMainLoopReadsTheCurrentRoomsSpeed)
{
    EXPECT_FALSE(Room_HasCurrent());
    // Without a current room the speed is 0 and not the default of 30, so the main loop can ask at
    // any time.
    EXPECT_EQ(Room_GetSpeed(), 0);
    Run_CurrentRoom = stage_;
    Run_CurrentRoomIndex = 0;
    EXPECT_TRUE(Room_HasCurrent());
    EXPECT_EQ(Room_GetSpeed(), 60);
    EXPECT_EQ(Room_GetOrCurrent(), stage_);
    // A target room takes precedence over the current one, but only if it exists. Slot 2 is empty,
    // so the lookup falls back to the current room.
    Room_TargetRoom = 1;
    EXPECT_EQ(Room_GetOrCurrent(), Room_Get(1));
    Room_TargetRoom = 2;
    EXPECT_EQ(Room_GetOrCurrent(), stage_) << "a target that names no room";
    // The target is a global and outlives this test's fixture object, so it goes back to -1, which
    // names no room.
    Room_TargetRoom = -1;
}

TEST_F(RoomTest, BackgroundsScrollBySumsStoredInSinglePrecision)
{
    CGameRoom room;
    room.backgrounds[0].x = 0.1f;
    room.backgrounds[0].speedX = 0.2f;
    room.backgrounds[3].y = 16777216.0f;
    room.backgrounds[3].speedY = 1.0f;
    Room_ScrollBackgrounds(&room);
    // The expected value repeats the calculation step by step: both floats are widened, added as
    // doubles, and only the result is rounded to a float.
    EXPECT_EQ(room.backgrounds[0].x, float(double(0.1f) + double(0.2f)));
    // 16777216 is 2 to the 24th, where neighbouring floats lie 2 apart. The sum 16777217 falls
    // halfway and rounds back to the even value, so this background never moves.
    EXPECT_EQ(room.backgrounds[3].y, 16777216.0f) << "the sum rounds to single precision";
    Room_ScrollBackgrounds(&room);
    // The second step starts from the rounded result of the first. Keeping the position in double
    // precision between frames would give another sum.
    EXPECT_EQ(room.backgrounds[0].x, float(double(float(double(0.1f) + double(0.2f))) + double(0.2f)));
}

TEST_F(RoomTest, ClearPutsTheDefaultsBack)
{
    CGameRoom room;
    // The room is first filled from the stage, whose settings differ from the defaults, so that a
    // setting which Room_Clear forgot would keep the stage's value.
    Room_CopyFrom(&room, stage_, true, true);
    Room_Clear(&room);
    EXPECT_EQ(room.caption, nullptr);
    EXPECT_EQ(room.width, 640);
    EXPECT_EQ(room.height, 480);
    EXPECT_EQ(room.speed, 30);
    EXPECT_EQ(room.colour, 0xC0C0C0u);
    EXPECT_EQ(room.showColour, 1);
    EXPECT_EQ(room.physicsWorld, 0);
    EXPECT_EQ(room.views[0].visible, 0);
    EXPECT_EQ(room.views[0].x, 0.0f);
    EXPECT_EQ(room.views[0].borderX, 32);
    // The defaults of a view are not all zero: the border returns to 32 and the speed to -1.
    EXPECT_EQ(room.views[0].speedX, -1);
    EXPECT_EQ(room.lastTile, -1);
    EXPECT_TRUE(room.tiles.empty());
}

// ---- runtime tiles ----

class TileTest : public ::testing::Test {
protected:
    // The counter is raised before use, so the first tile that a test adds gets id 10000001.
    // Setting it each time makes the ids independent of the tests that ran before.
    void SetUp() override { NextTileId = 10000000; }
    // Returns the position of the new tile in the room's array, not its id. Tests which need the
    // ids read them with Ids.
    int32_t Add(float x, float y, int32_t w, int32_t h, float depth, float sx = 1, float sy = 1)
    {
        RoomTile t;
        t.x = x;
        t.y = y;
        t.width = w;
        t.height = h;
        t.depth = depth;
        t.scaleX = sx;
        t.scaleY = sy;
        return Room_AddRuntimeTile(&room_, t);
    }
    // Lists the ids in array order, which lets one comparison check both which tiles are left and
    // how they are arranged.
    std::vector<int32_t> Ids() const
    {
        std::vector<int32_t> ids;
        for (const RoomTile& t : room_.tiles) ids.push_back(t.id);
        return ids;
    }
    CGameRoom room_;
};

TEST_F(TileTest, AddedTilesTakeTheNextIdsAndAreFoundById)
{
    EXPECT_EQ(Add(0, 0, 8, 8, 0), 0);
    EXPECT_EQ(Add(0, 0, 8, 8, 0), 1);
    EXPECT_EQ(Add(0, 0, 8, 8, 0), 2);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{10000001, 10000002, 10000003}));
    EXPECT_EQ(room_.lastTile, 2);
    EXPECT_EQ(Room_FindTile(&room_, 10000001), 0);
    // A successful search remembers where it ended, so lastTile moves from 2 to 0. The field is a
    // hint for the next search and may be stale once tiles are deleted.
    EXPECT_EQ(room_.lastTile, 0);
    EXPECT_EQ(Room_FindTile(&room_, 10000003), 2);
    EXPECT_EQ(Room_FindTile(&room_, 42), -1);
    Room_DeleteTileAt(&room_, 0);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{10000002, 10000003}));
    // The remembered position now holds another tile: the search starts over.
    EXPECT_EQ(Room_FindTile(&room_, 10000003), 1);
    // Two tiles are left, so 5 is past the end and -1 before the start. Both calls must do
    // nothing.
    Room_DeleteTileAt(&room_, 5);
    Room_DeleteTileAt(&room_, -1);
    EXPECT_EQ(room_.tiles.size(), 2u);
    Room_DeleteTileAt(&room_, 0);
    // Deleting moves the remaining tiles down, so position 0 names the last tile the second time.
    Room_DeleteTileAt(&room_, 0);
    EXPECT_TRUE(room_.tiles.empty());
    EXPECT_EQ(room_.tiles.capacity(), 0u) << "an emptied array is freed";
    EXPECT_EQ(Room_FindTile(&room_, 10000003), -1);
}

TEST_F(TileTest, SortingOrdersByDescendingDepthKeepingTies)
{
    Add(0, 0, 1, 1, 10);
    Add(0, 0, 1, 1, 30);
    Add(0, 0, 1, 1, 10);
    Add(0, 0, 1, 1, 30);
    Add(0, 0, 1, 1, -5);
    Room_SortTiles(&room_);
    // Depth 30 comes first with tiles 2 and 4, then 10 with 1 and 3, then -5. This is the reverse
    // of the instance list, which begins with the lowest depth.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{10000002, 10000004, 10000001, 10000003, 10000005}));
    // Sorting a sorted array must not disturb it, which would happen if ties were exchanged.
    Room_SortTiles(&room_);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{10000002, 10000004, 10000001, 10000003, 10000005}));
}

TEST_F(TileTest, DepthOperationsTouchExactlyThatDepth)
{
    Add(0, 0, 4, 4, 10);
    Add(5, 5, 4, 4, 20);
    Add(9, 9, 4, 4, 10);
    Room_HideTiles(&room_, 10);
    EXPECT_EQ(room_.tiles[0].visible, 0);
    EXPECT_EQ(room_.tiles[1].visible, 1);
    EXPECT_EQ(room_.tiles[2].visible, 0);
    Room_ShowTiles(&room_, 10);
    EXPECT_EQ(room_.tiles[0].visible, 1);
    // Both values are added to the position: tile 0 goes from x 0 to 1.5 and tile 2 from y 9 to 7,
    // while tile 1 at depth 20 stays put.
    Room_ShiftTiles(&room_, 10, 1.5f, -2);
    EXPECT_EQ(room_.tiles[0].x, 1.5f);
    EXPECT_EQ(room_.tiles[2].y, 7.0f);
    EXPECT_EQ(room_.tiles[1].x, 5.0f);
    // The new depth 10.5 is chosen to lie close to 10. The deletion that follows would take this
    // tile too if depths were compared as whole numbers.
    Room_SetTilesDepth(&room_, 20, 10.5f);
    EXPECT_EQ(room_.tiles[1].depth, 10.5f);
    Room_DeleteTiles(&room_, 10);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{10000002}));
}

TEST_F(TileTest, TheNearestCoveringTileIsFoundAndTheEarlierWinsATie)
{
    const struct {
        const char* what;
        std::vector<std::array<float, 6>> tiles;  // x, y, w, h, x scale, y scale (depth 0)
        float x, y;
        // The expected position among the case's own tiles, or -1 for none.
        int32_t found;
    } cases[] = {
        {"inside", {{0, 0, 10, 10, 1, 1}}, 5, 5, 0},
        {"left and top edges are in", {{0, 0, 10, 10, 1, 1}}, 0, 0, 0},
        {"right edge is out", {{0, 0, 10, 10, 1, 1}}, 10, 5, -1},
        {"negative x scale covers the left", {{20, 0, 10, 10, -1, 1}}, 15, 5, 0},
        {"negative x scale: not the right", {{20, 0, 10, 10, -1, 1}}, 25, 5, -1},
        {"negative y scale covers upwards", {{0, 20, 10, 10, 1, -2}}, 5, 1, 0},
        {"scale stretches", {{0, 0, 10, 10, 3, 1}}, 29, 5, 0},
        {"nearest centre wins", {{0, 0, 100, 100, 1, 1}, {0, 0, 10, 10, 1, 1}}, 4, 4, 1},
        {"equal distance: the earlier", {{0, 0, 10, 10, 1, 1}, {0, 0, 10, 10, 1, 1}}, 5, 5, 0},
        {"other depth is not seen", {}, 5, 5, -1},
    };
    for (const auto& c : cases) {
        CGameRoom room;
        // This tile stands first in each room at another depth. It must never be found, and it
        // moves the tiles of the case up by one position.
        RoomTile far;
        far.depth = 3;
        far.width = far.height = 100;
        room.tiles.push_back(far);
        for (const auto& t : c.tiles) {
            RoomTile tile;
            tile.x = t[0];
            tile.y = t[1];
            tile.width = int32_t(t[2]);
            tile.height = int32_t(t[3]);
            tile.scaleX = t[4];
            tile.scaleY = t[5];
            room.tiles.push_back(tile);
        }
        // Coverage runs from the tile's position over size times scale, to the left or upwards if
        // the scale is negative: y 20, height 10 and scale -2 cover 0 to 20. Among covering tiles
        // the nearest centre decides: for the point 4, 4 the centre 5, 5 beats 50, 50.
        const int32_t found = Room_FindTileAt(&room, 0, c.x, c.y);
        // The tile at the other depth takes position 0, so a hit is one higher than the table
        // says, while -1 stays -1.
        EXPECT_EQ(found, c.found < 0 ? -1 : c.found + 1) << c.what;
    }
}

TEST_F(TileTest, DeletingAtAPointRemovesEveryCoveringTileOfThatDepth)
{
    Add(0, 0, 10, 10, 0);
    Add(5, 5, 10, 10, 0);
    Add(0, 0, 10, 10, 1);
    Add(20, 20, 10, 10, 0);
    // Tiles 1 and 2 both cover 6, 6 and are neighbours in the array, so a loop that steps on after
    // a deletion would miss the second. Tile 3 covers the point at depth 1, and tile 4 begins at
    // 20.
    Room_DeleteTilesAt(&room_, 0, 6, 6);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{10000003, 10000004}));
}

}  // namespace
