// The object table: loading OBJT (from the test game and from damaged
// entries), names, adding and deleting, the event object lists, the collision
// pair table and parent cycles.
#include <cstring>
#include <vector>

#include "runner/code/script_calls.h"
#include "runner/core/console.h"
#include "runner/core/chunk_readers.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_options.h"
#include "tests/object/game_fixture.h"

namespace {

// Copies the list into a vector so that a test can compare contents and order in one check. A null
// list comes back as an empty vector, so a test that must tell the two apart has to call
// Object_EventObjects itself.
std::vector<int32_t> Objects(int32_t type, int32_t number)
{
    const EventObjectList* l = Object_EventObjects(type, number);
    return l ? std::vector<int32_t>(l->items, l->items + l->count) : std::vector<int32_t>{};
}

// Gives an object its own (type, sub) event running no code.
void AddEvent(CGameObject* o, int32_t type, int32_t sub)
{
    // A reference, because both items and count of the object's own array are changed below.
    EventArray& a = o->events[type];
    // The array is indexed by sub-number, so it must reach sub itself. With count 0 and sub 2 it
    // grows to three slots; the reallocation leaves the new ones unset, so 0 to 2 are nulled
    // before count says they exist.
    if (sub >= a.count) {
        a.items = static_cast<CEvent**>(MEM_REALLOC(a.items, sizeof(CEvent*) * size_t(sub + 1)));
        for (int32_t k = a.count; k <= sub; ++k) a.items[k] = nullptr;
        a.count = sub + 1;
    }
    // An event already in the slot is kept and only its text replaced, so adding the same pair
    // twice does not lose the first record.
    if (!a.items[sub]) a.items[sub] = CEvent_Construct();
    a.items[sub]->text = "";
}

// The tests start from the test game the fixture has loaded, and make instances through its Make;
// those that alter objects do so in the live table.
class ObjectTableTest : public GameFixture {};

TEST_F(ObjectTableTest, EveryObjectOfTheChunkWithItsFieldsAndParents)
{
    // Seven objects are named in these tests and slot 5 is empty, which makes eight. Code that
    // loops up to the count must therefore expect holes.
    EXPECT_EQ(Object_Count(), 8) << "an empty slot still counts";
    EXPECT_FALSE(Object_Exists(5));
    EXPECT_STREQ(Object_GetName(5), "<undefined>");
    EXPECT_STREQ(Object_GetName(-1), "<undefined>");
    struct Case {
        int32_t index;
        const char* name;
        int32_t parent;
        int32_t depth;
        uint32_t flags;  // solid, visible, persistent
    } cases[] = {
        {obj::obj_base, "obj_base", -1, 10, kObjectSolid | kObjectVisible},
        {obj::obj_child, "obj_child", obj::obj_base, -5, kObjectPersistent},
        {obj::obj_grandchild, "obj_grandchild", obj::obj_child, 0, kObjectVisible},
        {obj::obj_wall, "obj_wall", -1, 0, kObjectVisible},
        {obj::obj_walker, "obj_walker", -1, 0, kObjectVisible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameObject* o = Object_Find(c.index);
        ASSERT_NE(o, nullptr);
        EXPECT_STREQ(o->name, c.name);
        EXPECT_EQ(o->index, c.index);
        EXPECT_EQ(o->parent_index, c.parent);
        // For a parentless object c.parent is -1 and Object_Find(-1) is null, so the one check
        // covers both the linked and the unlinked case.
        EXPECT_EQ(o->parent, Object_Find(c.parent));
        EXPECT_EQ(o->depth, c.depth);
        // Only the three loaded flags are compared. The word also carries bits set elsewhere, such
        // as the collision bits, which would otherwise upset the equality.
        EXPECT_EQ(o->flags & (kObjectSolid | kObjectVisible | kObjectPersistent), c.flags);
        EXPECT_TRUE(o->flags & kObjectCollisionsEnabled);
        EXPECT_EQ(o->sprite_index, -1);
        EXPECT_EQ(o->mask_index, -1);
        EXPECT_EQ(Object_FindByName(c.name), c.index);
    }
    EXPECT_EQ(Object_FindByName("obj_none"), -1);
    // A null name is answered like an unknown one, with -1, the value that also stands for no
    // parent.
    EXPECT_EQ(Object_FindByName(nullptr), -1);

    const CGameObject* body = Object_Find(obj::obj_body);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->uses_physics, 1);
    EXPECT_EQ(body->sensor, 1);
    EXPECT_EQ(body->shape, 0u);
    EXPECT_FLOAT_EQ(body->density, 0.5f);
    EXPECT_FLOAT_EQ(body->restitution, 0.25f);
    EXPECT_EQ(body->group, 3u);
    EXPECT_FLOAT_EQ(body->friction, 0.75f);
    EXPECT_EQ(body->awake, 0);
    EXPECT_EQ(body->kinematic, 1);
    // An ASSERT, because the loop below reads six floats from the array and must not run on a
    // shorter one.
    ASSERT_EQ(body->vertex_count, 3);
    // Three vertices as x, y pairs: (0, 0), (16, 0) and (4.5, -2).
    const float expected[] = {0, 0, 16, 0, 4.5f, -2};
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(body->vertices[k], expected[k]) << k;
}

TEST_F(ObjectTableTest, EventArraysAreIndexedBySubNumber)
{
    const CGameObject* g = Object_Find(obj::obj_grandchild);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(g->events[t].count, 0) << t;
    // The length of an event array is the highest sub-number plus one, not the number of events,
    // so the slots below it may be null and callers must check them.
    ASSERT_EQ(g->events[3].count, 3) << "only (3, 2): three slots";
    EXPECT_EQ(g->events[3].items[0], nullptr);
    EXPECT_EQ(g->events[3].items[1], nullptr);
    ASSERT_NE(g->events[3].items[2], nullptr);
    EXPECT_EQ(Object_GetOwnEvent(g, 3, 2), g->events[3].items[2]);
    EXPECT_EQ(Object_GetOwnEvent(g, 3, 0), nullptr) << "no parent lookup";
    // Sub-number 5 is past the three slots, type 15 is past the event types and -1 is below the
    // array. Each has to be refused by range before it is used as an index.
    EXPECT_EQ(Object_GetOwnEvent(g, 3, 5), nullptr);
    EXPECT_EQ(Object_GetOwnEvent(g, 15, 0), nullptr);
    EXPECT_EQ(Object_GetOwnEvent(g, 3, -1), nullptr);
    // The code unit of an event is the code entry the manifest gave it.
    const CEvent* e = Object_GetOwnEvent(Object_Find(obj::obj_base), kEventOther, kOtherUser0);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->code, nullptr);
    EXPECT_STREQ(e->code->name, "tsl_Object_obj_base_Other_10");
}

TEST_F(ObjectTableTest, AddedObjectsTakeTheNextIndexAndDeletedOnesAreGone)
{
    // The count was 8 with indices 0 to 7, so the new object gets 8, and the same number ends its
    // default name.
    const int32_t added = Object_Add();
    EXPECT_EQ(added, 8);
    EXPECT_STREQ(Object_GetName(added), "__newobject8");
    EXPECT_EQ(Object_Count(), 9);
    EXPECT_EQ(Object_FindByName("__newobject8"), 8);
    EXPECT_TRUE(Object_Delete(added));
    // The slot was emptied by the first delete, so a second one finds nothing and reports false,
    // as does slot 5, which was empty from the start.
    EXPECT_FALSE(Object_Delete(added));
    EXPECT_FALSE(Object_Delete(5));
    EXPECT_FALSE(Object_Exists(added));
    EXPECT_EQ(Object_Count(), 9) << "the slot stays counted";
    EXPECT_EQ(Object_Find(-1), nullptr);
    // An index far beyond the table must fail the range check, not be used to reach into the
    // slots.
    EXPECT_EQ(Object_Find(1 << 30), nullptr);
    // The next object added takes the next index, not the deleted one's.
    EXPECT_EQ(Object_Add(), 9);
    // Deleting did not lower the count, so it was still 9 when this object was added. Index 8
    // stays empty and an old index never comes to mean a new object.
    EXPECT_STREQ(Object_GetName(9), "__newobject9");
    EXPECT_EQ(Object_Find(added), nullptr);
}

TEST_F(ObjectTableTest, DeletingAnObjectLeavesNoPointerToIt)
{
    CInstance* child = Make(obj::obj_child);
    CInstance* grandchild = Make(obj::obj_grandchild);
    CGameObject* base = Object_Find(obj::obj_base);
    // instances_all also holds the instances of descendants: one of obj_child and one of
    // obj_grandchild, though none was made of obj_base itself.
    EXPECT_EQ(base->instances_all.count, 2);
    ASSERT_TRUE(Object_Delete(obj::obj_child));
    EXPECT_EQ(child->object, nullptr);
    // The grandchild object survives but loses its parent, so obj_base is no longer above it. That
    // is why the list of obj_base empties while the grandchild's own list, checked below, keeps
    // its instance.
    EXPECT_EQ(Object_Find(obj::obj_grandchild)->parent, nullptr);
    EXPECT_EQ(base->instances_all.count, 0) << "the instances under it left the lists above it";
    EXPECT_EQ(Object_Find(obj::obj_grandchild)->instances.count, 1);
    // An instance on no list lets go of the record too.
    CInstance unlisted(0, 0, 100900, obj::obj_wall, false);
    // Makes sure the instance was bound first; without this the null check after the delete would
    // pass for an instance that never had an object.
    ASSERT_EQ(unlisted.object, Object_Find(obj::obj_wall));
    ASSERT_TRUE(Object_Delete(obj::obj_wall));
    EXPECT_EQ(unlisted.object, nullptr);
    // All can still be destroyed without touching the deleted records.
    (void)grandchild;
}

TEST_F(ObjectTableTest, InstancesOutlivingTheTableForgetIt)
{
    // One instance on no list and one on the lists, since the table has to reach both kinds. They
    // are on the heap so that they can be deleted after the table is gone.
    auto* kept = new CInstance(0, 0, 100900, obj::obj_base, false);
    auto* listed = new CInstance(0, 0, 100901, obj::obj_child, true);
    // Freed while both instances are alive. Their object pointers must be cleared here, or the
    // deletes at the end would follow them into freed records.
    Object_FreeAll();
    EXPECT_EQ(kept->object, nullptr);
    EXPECT_EQ(listed->object, nullptr);
    EXPECT_EQ(Object_Find(obj::obj_base), nullptr);
    delete kept;
    delete listed;
}

TEST_F(ObjectTableTest, EventObjectListsCountInheritedEvents)
{
    // An object is listed when it or an ancestor has the event. The comparison includes the order
    // of the list.
    EXPECT_EQ(Objects(kEventCreate, 0), (std::vector<int32_t>{obj::obj_base, obj::obj_child, obj::obj_grandchild}));
    EXPECT_EQ(Objects(kEventStep, kStepNormal),
              (std::vector<int32_t>{obj::obj_base, obj::obj_child, obj::obj_grandchild, obj::obj_probe, obj::obj_walker}));
    EXPECT_EQ(Objects(kEventStep, kStepBegin), (std::vector<int32_t>{obj::obj_probe}));
    // Inheritance runs downwards only: the event belongs to obj_grandchild, so its parents
    // obj_child and obj_base are not listed.
    EXPECT_EQ(Objects(kEventStep, kStepEnd), (std::vector<int32_t>{obj::obj_grandchild}));
    EXPECT_EQ(Objects(kEventOther, kOtherUser0),
              (std::vector<int32_t>{obj::obj_base, obj::obj_child, obj::obj_grandchild, obj::obj_probe}));
    EXPECT_EQ(Objects(kEventAlarm, 0), (std::vector<int32_t>{obj::obj_base, obj::obj_child, obj::obj_grandchild}));
    EXPECT_TRUE(Objects(kEventPreCreate, 0).empty());
    EXPECT_TRUE(Objects(kEventCollision, 0).empty()) << "collisions get no lists";
    // Called directly, because Objects would turn null into an empty vector. A type or sub-number
    // out of range gives null, not an empty list.
    EXPECT_EQ(Object_EventObjects(15, 0), nullptr);
    EXPECT_EQ(Object_EventObjects(3, 256), nullptr);
}

TEST_F(ObjectTableTest, CollisionPairsIncludeTheOtherObjectsDescendants)
{
    // Collected in table order, so the comparison below also fixes the order in which pairs are
    // stored.
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t k = 0; k < Object_CollisionPairs.count; ++k) {
        const CollisionPair& p = Object_CollisionPairs.items[k];
        pairs.emplace_back(p.first, p.second);
        // Each pair keeps the indices and the record pointers side by side; they must name the
        // same objects.
        EXPECT_EQ(p.firstObject, Object_Find(p.first));
        EXPECT_EQ(p.secondObject, Object_Find(p.second));
        EXPECT_EQ(p.enabled, 1);
    }
    // The wall's event against obj_base brings in obj_child and obj_grandchild too, which gives
    // three pairs. The walker's event against the wall adds the fourth.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {obj::obj_wall, obj::obj_base}, {obj::obj_wall, obj::obj_child}, {obj::obj_wall, obj::obj_grandchild}, {obj::obj_walker, obj::obj_wall}};
    EXPECT_EQ(pairs, expected);
    for (int32_t i : {obj::obj_base, obj::obj_child, obj::obj_grandchild, obj::obj_wall, obj::obj_walker})
        EXPECT_TRUE(Object_Find(i)->flags & kObjectInCollisionPair) << i;
    // Objects in no pair must not carry the flag, or it would tell nothing about who takes part in
    // collisions.
    for (int32_t i : {obj::obj_probe, obj::obj_body}) EXPECT_FALSE(Object_Find(i)->flags & kObjectInCollisionPair) << i;

    // Each with an event against the other: one entry.
    AddEvent(Object_Find(obj::obj_wall), kEventCollision, obj::obj_walker);
    // AddEvent changes only the object's event array, so the table has to be built again to see
    // it. Wall against walker is the stored walker and wall pair the other way round, so the count
    // stays 4.
    Object_RebuildLists();
    EXPECT_EQ(Object_CollisionPairs.count, 4);
}

TEST_F(ObjectTableTest, WithTheSpatialIndexOnlyTheFlagsAreSet)
{
    // These two are global and outlive the test, so they are kept here and put back at the end.
    const uint64_t classes = Game_Header.functionClasses;
    const bool spatial = g_GameOptions.spatialIndex;
    Game_Header.functionClasses = 0;
    g_GameOptions.spatialIndex = true;
    // The flag was set when the game was loaded. Clearing it first means that only the rebuild
    // below can have set it again.
    Object_Find(obj::obj_walker)->flags &= ~uint32_t(kObjectInCollisionPair);
    // obj_body is the object loaded with physics, and one such object is enough to keep the pair
    // table in use.
    Object_Find(obj::obj_body)->uses_physics = 0;
    Object_RebuildLists();
    // No pairs are stored now, yet the flag still has to be set, since it no longer can be read
    // off the table.
    EXPECT_EQ(Object_CollisionPairs.count, 0);
    EXPECT_TRUE(Object_Find(obj::obj_walker)->flags & kObjectInCollisionPair);
    // Physics anywhere brings the table back.
    Object_Find(obj::obj_body)->uses_physics = 1;
    Object_RebuildLists();
    EXPECT_EQ(Object_CollisionPairs.count, 4);
    // The checks above are EXPECTs, which do not leave the test, so a failed one still reaches the
    // restoring lines.
    Game_Header.functionClasses = classes;
    g_GameOptions.spatialIndex = spatial;
}

TEST_F(ObjectTableTest, ParentCyclesEndEveryWalk)
{
    // base -> grandchild -> child -> base, and probe its own parent.
    Object_Find(obj::obj_base)->parent_index = obj::obj_grandchild;
    Object_Find(obj::obj_probe)->parent_index = obj::obj_probe;
    // Only the indices were changed above; the parent pointers follow when they are linked again.
    Object_LinkParents();
    ASSERT_EQ(Object_Find(obj::obj_base)->parent, Object_Find(obj::obj_grandchild));

    // obj_wall is not in the cycle, so the walk never meets it and never meets a missing parent
    // either. It has to stop by itself.
    EXPECT_FALSE(Object_IsDescendantOf(obj::obj_base, obj::obj_wall));
    // True only through the cycle: base goes to grandchild, and grandchild to child.
    EXPECT_TRUE(Object_IsDescendantOf(obj::obj_base, obj::obj_child));
    EXPECT_TRUE(Object_IsDescendantOf(obj::obj_probe, obj::obj_probe)) << "its own index is in its chain";
    int32_t owner = -1;
    // None of the three objects in the cycle has this event, so the search must go all the way
    // round and then give up with null.
    EXPECT_EQ(Event_Find(obj::obj_base, kEventStep, kStepBegin, &owner), nullptr);
    EXPECT_EQ(Event_Find(obj::obj_wall, kEventCollision, obj::obj_probe, &owner), nullptr);
    EXPECT_NE(Event_Find(obj::obj_child, kEventStep, kStepEnd, &owner), nullptr) << "found through the cycle";
    // From child the search climbs to base and then to grandchild, which holds the event. The
    // owner is the object where it was found, not the one asked about.
    EXPECT_EQ(owner, obj::obj_grandchild);
    // Building the lists looks at inherited events as well, so it too has to end on the cycle.
    Object_RebuildLists();

    // One node per object of the cycle, and all of them leave again.
    CInstance* i = Make(obj::obj_grandchild);
    // The single instance is counted once in each of the three lists, although following the
    // parents would come back to its own object.
    for (int32_t o : {obj::obj_base, obj::obj_child, obj::obj_grandchild}) EXPECT_EQ(Object_Find(o)->instances_all.count, 1) << o;
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    WithIterator it;
    // obj_base has no instance of its own; the loop finds the grandchild's because the cycle puts
    // it below base. It must be visited once, so With_Next then reports the end.
    EXPECT_EQ(With_Begin(&it, &self, &other, obj::obj_base), 1);
    EXPECT_EQ(self, i);
    EXPECT_FALSE(With_Next(&it, &self, &other));
    With_End(&it, &self, &other);
    CInstance* looping = Make(obj::obj_probe);
    // With itself as parent, a walk that did not notice would add the instance a second time.
    EXPECT_EQ(Object_Find(obj::obj_probe)->instances_all.count, 1);
    // Deleting an object of a cycle cuts it without leaving a node behind.
    EXPECT_TRUE(Object_Delete(obj::obj_child));
    // With child gone, grandchild has no parent. base still has grandchild as its parent, but
    // nothing is below base any more, so the instance must have left its list.
    EXPECT_EQ(Object_Find(obj::obj_base)->instances_all.count, 0);
    EXPECT_EQ(Object_Find(obj::obj_grandchild)->parent, nullptr);
    // Removing the instances walks the shortened chains, and the lists checked next must be empty
    // even for the object that is its own parent.
    DropAll();
    for (int32_t o : {obj::obj_base, obj::obj_grandchild, obj::obj_probe}) EXPECT_EQ(Object_Find(o)->instances_all.count, 0) << o;
    (void)looping;
}

// ---- damaged and older entries ----

// A little data file holding one OBJT entry at offset 8 (format version 16
// unless said otherwise), built word by word.
class EntryBytes {
public:
    // Builds an entry that loads cleanly, with no sprite, parent or mask, so that each test needs
    // to set only the words it is about.
    explicit EntryBytes(int version = 16) : version_(version)
    {
        // Filler in front of the entry. It keeps the entry away from offset 0, so a reader that
        // took file offsets as relative to the entry would go wrong.
        bytes_.assign(8, 0xEE);
        // How many words come before the vertices depends on the version. Vertices and event kinds
        // are appended after them, so an older version has them sooner.
        const size_t words = datafile::objt::VerticesWord(version);
        for (size_t w = 0; w < words; ++w) Put(0);
        Set(datafile::objt::kSprite, 0xFFFFFFFF);
        Set(datafile::objt::kVisible, 1);
        Set(datafile::objt::kParent, 0xFFFFFFFF);
        Set(datafile::objt::kMask, 0xFFFFFFFF);
    }
    uint32_t Entry() const { return 8; }
    // Appends a word and returns its byte offset in the file, so that a reference can be written
    // as 0 and filled in by SetAt once its target is known.
    size_t Put(uint32_t v)
    {
        const size_t at = bytes_.size();
        bytes_.resize(at + 4);
        std::memcpy(&bytes_[at], &v, 4);
        return at;
    }
    // Counts in words from the start of the entry: word 2 is byte 16 of the file. SetAt below
    // takes a plain byte offset from the start of the file.
    void Set(size_t word, uint32_t v) { std::memcpy(&bytes_[8 + word * 4], &v, 4); }
    void SetAt(size_t at, uint32_t v) { std::memcpy(&bytes_[at], &v, 4); }
    // The vertices, then the kinds, then one event list per given type with
    // its entries {sub, code index}. Returns where the kind count stands.
    size_t Finish(const std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, int32_t>>>>& lists, uint32_t kinds)
    {
        // Vertices must have been Put before this, as they stand directly before the kind count.
        const size_t kindsAt = Put(kinds);
        std::vector<size_t> refs;
        // One reference per kind, left 0 for a kind without a list. A type given in lists must be
        // below kinds, since it indexes refs unchecked.
        for (uint32_t k = 0; k < kinds; ++k) refs.push_back(Put(0));
        for (const auto& [type, events] : lists) {
            // The list begins at the present end of the file, which is now known and can be
            // written into its reference.
            SetAt(refs[size_t(type)], uint32_t(bytes_.size()));
            Put(uint32_t(events.size()));
            std::vector<size_t> entryRefs;
            // The references are reserved together first, because the list is a count followed by
            // them; the entries they point to come after.
            for (size_t e = 0; e < events.size(); ++e) entryRefs.push_back(Put(0));
            for (size_t e = 0; e < events.size(); ++e) {
                // An entry is three words with its action right behind. For an entry at byte 100
                // the sub-number is at 100, the action's reference at 108, the action at 112, and
                // the code index, after eight zero words, at 144.
                SetAt(entryRefs[e], uint32_t(bytes_.size()));
                Put(uint32_t(events[e].first));
                Put(1);
                const size_t actionRef = Put(0);
                SetAt(actionRef, uint32_t(bytes_.size()));
                for (int w = 0; w < 8; ++w) Put(0);
                Put(uint32_t(events[e].second));
            }
        }
        return kindsAt;
    }
    // The reader points into bytes_, so it must not be used after Put or a resize has moved the
    // storage.
    datafile::Reader Reader() const { return datafile::Reader(bytes_.data(), bytes_.size()); }
    std::vector<uint8_t>& Bytes() { return bytes_; }
    int Version() const { return version_; }

private:
    std::vector<uint8_t> bytes_;
    int version_;
};

class ObjectEntryTest : public ::testing::Test {
protected:
    // Each of the globals changed here is set back in TearDown, so the tests after it do not
    // depend on this fixture.
    void SetUp() override
    {
        compiled_ = Code_IsCompiled;
        Code_IsCompiled = true;
        Object_DataFlag = false;
        object_ = Object_Construct(0);
        // The lambda captures nothing, so it cannot reach the fixture; the text goes to the static
        // string behind Messages instead. That string outlives a test and has to be cleared for
        // the next.
        Console_StdoutSink = [](const char* text, size_t length) { Messages().append(text, length); };
        Messages().clear();
    }
    void TearDown() override
    {
        Object_Destruct(object_);
        Code_IsCompiled = compiled_;
        Console_StdoutSink = nullptr;
        Object_DataFlag = false;
    }
    static std::string& Messages()
    {
        static std::string m;
        return m;
    }
    // Loads into the same object each time. A test that loads twice therefore also checks that the
    // second entry replaces what the first one left.
    bool Load(const EntryBytes& b) { return Object_LoadEntry(object_, b.Reader(), b.Entry(), b.Version()); }
    CGameObject* object_ = nullptr;
    bool compiled_ = false;
};

TEST_F(ObjectEntryTest, SpriteWordsAndFlags)
{
    // The top bit is a mark and not part of the index when bits 28 to 30 are clear: 0x80000003
    // gives sprite 3 and sets Object_DataFlag. All bits set is plainly -1, without the mark.
    struct Case {
        uint32_t word;
        int32_t sprite;
        bool flagged;
    } cases[] = {
        {0xFFFFFFFF, -1, false},
        {0x80000003, 3, true},
        {0x00000003, 3, false},
        {0x90000003, int32_t(0x90000003), false},  // bits 28-30 in use: the word is the index
    };
    for (const Case& c : cases) {
        EntryBytes b;
        b.Set(datafile::objt::kSprite, c.word);
        b.Set(datafile::objt::kVisible, 0);
        // Not 1 on purpose: a nonzero word other than 1 counts as persistent too, and must set
        // just the one flag.
        b.Set(datafile::objt::kPersistent, 7);
        b.Finish({}, 15);
        // Reset for each case, or the flag set by the second one would still be there for the
        // third, which expects it unset.
        Object_DataFlag = false;
        EXPECT_TRUE(Load(b));
        EXPECT_EQ(object_->sprite_index, c.sprite) << std::hex << c.word;
        EXPECT_EQ(Object_DataFlag, c.flagged) << std::hex << c.word;
        EXPECT_EQ(object_->flags, kObjectPersistent | kObjectCollisionsEnabled) << "not visible, persistent";
    }
}

TEST_F(ObjectEntryTest, OlderFormatVersionsLeaveOutWhatTheyDoNotHold)
{
    EntryBytes v5(5);
    v5.Finish({{3, {{2, 7}}}}, 15);
    ASSERT_TRUE(Load(v5));
    // This version has no physics words, so the fields are expected at zero rather than filled
    // from whatever follows.
    EXPECT_EQ(object_->uses_physics, 0);
    EXPECT_EQ(object_->vertex_count, 0);
    ASSERT_NE(Object_GetOwnEvent(object_, 3, 2), nullptr) << "the kinds follow word 8";

    EntryBytes v8(8);
    // The count stands among the fixed words and the vertices follow them, so the two floats of
    // the one vertex are Put before Finish.
    v8.Set(datafile::objt::kVertexCount, 1);
    v8.Put(0x3F800000);  // 1.0f
    v8.Put(0x40000000);  // 2.0f
    v8.Finish({{0, {{0, 3}}}}, 1);
    ASSERT_TRUE(Load(v8));
    // Version 8 entries do not hold these three words, so the loader has to supply the values
    // itself: friction 0.2, awake, and not kinematic.
    EXPECT_FLOAT_EQ(object_->friction, 0.2f);
    EXPECT_EQ(object_->awake, 1);
    EXPECT_EQ(object_->kinematic, 0);
    ASSERT_EQ(object_->vertex_count, 1);
    EXPECT_FLOAT_EQ(object_->vertices[1], 2.0f);
    ASSERT_NE(Object_GetOwnEvent(object_, 0, 0), nullptr);
    EXPECT_EQ(Object_GetOwnEvent(object_, 0, 0)->code->index, 3);
}

TEST_F(ObjectEntryTest, DamagedEntriesAreRefusedWithoutReadingOutsideTheFile)
{
    // Each damage function gets an intact entry and changes one word of it. Damage to the kinds,
    // the list count or the vertices loses the events; damage to one entry loses only that entry.
    struct Case {
        const char* what;
        void (*damage)(EntryBytes&, size_t kindsAt);
        bool eventLoaded;  // the good event (3, 1) still comes through
    } cases[] = {
        {"event kinds beyond the file", [](EntryBytes& b, size_t at) { b.SetAt(at, 0x40000000); }, false},
        {"event list count beyond the file",
         [](EntryBytes& b, size_t at) {
             uint32_t list;
             // Skips the kind count and the references of types 0 to 2 to reach that of type 3:
             // with the count at byte 100 it is read from byte 116.
             std::memcpy(&list, &b.Bytes()[at + 4 + 3 * 4], 4);
             b.SetAt(list, 0x7FFFFFFF);
         },
         false},
        {"huge sub-number",
         [](EntryBytes& b, size_t at) {
             uint32_t list, entry;
             std::memcpy(&list, &b.Bytes()[at + 4 + 3 * 4], 4);
             // A list is its count and then its references, so the second one is 8 bytes in.
             std::memcpy(&entry, &b.Bytes()[list + 8], 4);  // the second entry
             // Taken as it stands, this sub-number would ask for an array of more than a billion
             // slots, so it must be refused before the array is grown.
             b.SetAt(entry, 0x40000000);
         },
         true},
        {"action outside the file",
         [](EntryBytes& b, size_t at) {
             uint32_t list, entry;
             std::memcpy(&list, &b.Bytes()[at + 4 + 3 * 4], 4);
             std::memcpy(&entry, &b.Bytes()[list + 8], 4);
             // The third word of the entry is the action's reference. The new value is far past
             // the end of this small file, so the check must come before the read.
             b.SetAt(entry + 8, 0xFFFFFF00);
         },
         true},
        {"event entry outside the file",
         [](EntryBytes& b, size_t at) {
             uint32_t list;
             std::memcpy(&list, &b.Bytes()[at + 4 + 3 * 4], 4);
             b.SetAt(list + 8, 0xFFFFFF00);
         },
         true},
        {"vertex count beyond the file", [](EntryBytes& b, size_t) { b.Set(datafile::objt::kVertexCount, 0x10000000); },
         false},
        {"negative vertex count", [](EntryBytes& b, size_t) { b.Set(datafile::objt::kVertexCount, 0xFFFFFFFF); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntryBytes b;
        // Two events, (3, 1) with code 4 and (3, 2) with code 5. Damage aimed at an entry hits the
        // second, so the first shows whether loading went on as it should.
        const size_t kindsAt = b.Finish({{3, {{1, 4}, {2, 5}}}}, 15);
        c.damage(b, kindsAt);
        Messages().clear();
        // The result is false even where the first event was loaded: it reports that something was
        // refused, not that nothing was kept.
        EXPECT_FALSE(Load(b));
        EXPECT_NE(Messages().find("OBJT: object 0: "), std::string::npos) << Messages();
        EXPECT_EQ(Object_GetOwnEvent(object_, 3, 1) != nullptr, c.eventLoaded);
        EXPECT_LE(object_->events[3].count, 3) << "no array grown for a damaged sub-number";
    }

    EntryBytes tooShort;
    // Leaves 12 bytes behind the filler, three words, which is less than the fixed part of an
    // entry.
    tooShort.Bytes().resize(20);
    EXPECT_FALSE(Load(tooShort));
    EXPECT_EQ(object_->sprite_index, -1);
}

TEST(ObjectChunkTest, ACountLargerThanTheChunkLoadsNothing)
{
    // Static so that the lambda, which captures nothing, can reach it; cleared because it would
    // keep its text if the test ran again.
    static std::string out;
    out.clear();
    Console_StdoutSink = [](const char* text, size_t length) { out.append(text, length); };
    // This test has no fixture, so it sets up the table itself and frees it at the end.
    Object_Init();
    // Eight bytes of file in front and a chunk body of 12. After the count only 8 bytes are left,
    // far too few for 1000 objects, so the count must be refused before anything is made for it.
    std::vector<uint8_t> chunk(8 + 12, 0);
    const uint32_t count = 1000;
    std::memcpy(&chunk[8], &count, 4);
    EXPECT_FALSE(Object_LoadChunk(chunk.data() + 8, 12, chunk.data()));
    EXPECT_EQ(Object_Count(), 0);
    EXPECT_EQ(out, "OBJT: 1000 objects do not fit in the chunk\n");
    Console_StdoutSink = nullptr;
    Object_FreeAll();
}

}  // namespace
