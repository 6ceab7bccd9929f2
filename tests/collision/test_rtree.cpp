// The R-tree against a brute-force scan of the same rectangles, and the
// spatial index's removal of an instance whose box moved unannounced.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "runner/object/rtree.h"
#include "tests/collision/collision_fixture.h"

namespace {

// The tree never looks inside the instances it holds: addresses suffice.
std::vector<char> g_Slots(2000);
// Takes k from 0 to 1999, the size of g_Slots. The same k gives the same address every time, and
// neighbours lie one byte apart, so the results are keys to compare and must not be dereferenced.
CInstance* Entry(int k) { return reinterpret_cast<CInstance*>(&g_Slots[size_t(k)]); }

// Search callback that keeps what it is handed. context must point to a std::vector<CInstance*>,
// and the true it returns lets the search go on.
bool Collect(CInstance* i, void* context)
{
    static_cast<std::vector<CInstance*>*>(context)->push_back(i);
    return true;
}

// Gathers the hits in a vector before making the set, because a set alone would hide an entry
// reported twice. count, when given, receives Search's own return value, so a caller can compare
// it with the number of hits.
std::set<CInstance*> Found(const RTree& tree, const RTreeRect& r, int32_t* count = nullptr)
{
    std::vector<CInstance*> found;
    const int32_t n = tree.Search(r, Collect, &found);
    if (count) *count = n;
    std::set<CInstance*> unique(found.begin(), found.end());
    EXPECT_EQ(unique.size(), found.size()) << "an entry was met twice";
    return unique;
}

// The reference answer comes from a linear pass over the map, so it does not depend on how the
// tree has split or merged its nodes.
std::set<CInstance*> Scan(const std::map<CInstance*, RTreeRect>& all, const RTreeRect& r)
{
    std::set<CInstance*> hits;
    for (const auto& [instance, rect] : all)
        if (RTreeRect_Overlap(rect, r)) hits.insert(instance);
    return hits;
}

RTreeRect RandomRect(std::mt19937& random, int32_t span, int32_t largest)
{
    // A size of 0 is allowed, so single points occur too. With span 500 and largest 60,
    // coordinates run from -500 to 560.
    std::uniform_int_distribution<int32_t> at(-span, span), size(0, largest);
    const int32_t x = at(random), y = at(random);
    return {{x, y}, {x + size(random), y + size(random)}};
}

TEST(RTreeTest, SearchesMatchABruteForceScanThroughInsertsMovesAndRemovals)
{
    std::mt19937 random(1234);
    RTree tree(16);  // small blocks: the free list and new blocks both get used
    std::map<CInstance*, RTreeRect> all;
    int next = 0;
    for (int round = 0; round < 40; ++round) {
        for (int k = 0; k < 30 && next < 2000; ++k) {
            const RTreeRect r = RandomRect(random, 500, 60);
            tree.Insert(r, Entry(next));
            all[Entry(next++)] = r;
        }
        // Move some: out under the old rectangle, in under the new one.
        std::vector<CInstance*> keys;
        // The keys are copied out because the loops below change and erase map entries. Map order
        // is address order within g_Slots, so the shuffle starts from the same sequence on each
        // run.
        for (const auto& kv : all) keys.push_back(kv.first);
        std::shuffle(keys.begin(), keys.end(), random);
        // The first fifth of the shuffled keys is moved and the next quarter removed, so the two
        // groups do not overlap. In the first round 30 keys give 6 moves and 7 removals, which
        // leaves 23 entries.
        for (size_t k = 0; k < keys.size() / 5; ++k) {
            // Removal has to come before the map is overwritten: the tree still files the entry
            // under the old rectangle.
            ASSERT_TRUE(tree.Remove(all[keys[k]], keys[k]));
            all[keys[k]] = RandomRect(random, 500, 60);
            tree.Insert(all[keys[k]], keys[k]);
        }
        // Remove others, some under a rectangle that only touches theirs.
        for (size_t k = keys.size() / 5; k < keys.size() / 5 + keys.size() / 4; ++k) {
            RTreeRect r = all[keys[k]];
            // Odd k ask with a rectangle that shares one corner point with the stored one:
            // {0,0}-{10,10} is removed through {10,10}-{15,15}. Remove is thus expected to go by
            // overlap and instance, not by equal rectangles.
            if (k % 2) r = {{r.max[0], r.max[1]}, {r.max[0] + 5, r.max[1] + 5}};
            ASSERT_TRUE(tree.Remove(r, keys[k]));
            all.erase(keys[k]);
        }
        for (int q = 0; q < 25; ++q) {
            // Queries reach beyond the area the entries fill and can be larger than they are, so
            // both empty and crowded answers can come up.
            const RTreeRect r = RandomRect(random, 550, 200);
            int32_t count = 0;
            const std::set<CInstance*> expected = Scan(all, r);
            EXPECT_EQ(Found(tree, r, &count), expected) << "round " << round << ", query " << q;
            EXPECT_EQ(count, int32_t(expected.size()));
        }
    }
    // Whatever is left lies inside the root's cover.
    EXPECT_EQ(Found(tree, tree.Cover()).size(), all.size());
    // At most 40 * 30 = 1200 entries were ever inserted, so Entry(1999) is unknown to the tree.
    // The rectangle covers every possible entry, which means a false here comes from the instance
    // not matching.
    EXPECT_FALSE(tree.Remove({{-600, -600}, {600, 600}}, Entry(1999)));
}

TEST(RTreeTest, UnderflowReinsertsTheSiblingsAndTheRootShrinks)
{
    RTree tree;
    // Seven entries in a row split the root leaf in two.
    for (int k = 0; k < 7; ++k) tree.Insert({{k * 10, 0}, {k * 10 + 5, 5}}, Entry(k));
    ASSERT_EQ(tree.RootLevel(), 1);
    ASSERT_EQ(tree.Root()->count, 2);
    const RTreeNode* a = tree.Root()->branches[0].child;
    const RTreeNode* b = tree.Root()->branches[1].child;
    // How the seven are divided is left to the split, so the test picks the leaf with fewer
    // entries instead of assuming one.
    const RTreeNode* leaf = a->count <= b->count ? a : b;
    std::vector<CInstance*> small;
    // The instances are copied before the first removal, since Remove may rearrange or drop the
    // node that leaf points to.
    for (int32_t k = 0; k < leaf->count; ++k) small.push_back(leaf->branches[k].instance);
    // With a single entry the loop below would remove nothing and the leaf would not underflow.
    ASSERT_GE(small.size(), 2u);
    // Taking all but one of the smaller leaf leaves it below the minimum: the
    // last one is entered again and the root, left with one branch, gives way.
    for (size_t k = 0; k + 1 < small.size(); ++k) ASSERT_TRUE(tree.Remove({{-100, -100}, {100, 100}}, small[k]));
    EXPECT_EQ(tree.RootLevel(), 0);
    const std::set<CInstance*> rest = Found(tree, {{-100, -100}, {100, 100}});
    // If the smaller leaf held 3 entries, 2 were removed and 7 - 2 = 5 must remain, the re-entered
    // one among them.
    EXPECT_EQ(rest.size(), 7u - (small.size() - 1));
    EXPECT_EQ(rest.count(small.back()), 1u);
    for (size_t k = 0; k + 1 < small.size(); ++k) EXPECT_EQ(rest.count(small[k]), 0u);
}

TEST(RTreeTest, SearchStopsWhenTheCallbackSaysSoAndCountsWhatItMet)
{
    RTree tree;
    // Twenty entries under one identical rectangle: they fill several nodes, yet every one of them
    // matches the point query.
    for (int k = 0; k < 20; ++k) tree.Insert({{0, 0}, {10, 10}}, Entry(k));
    int calls = 0;
    // The callback returns true on calls 1 and 2 and false on call 3. The result is 3, so the
    // entry that stopped the search is counted as met.
    const int32_t met = tree.Search(
        {{5, 5}, {5, 5}},
        [](CInstance*, void* c) { return ++*static_cast<int*>(c) < 3; }, &calls);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(met, 3);
    // Touching edges meet.
    EXPECT_EQ(tree.Search({{10, 10}, {20, 20}}, nullptr, nullptr), 20);
    // With no callback the search just counts. Here x starts at 11, past the right edge at 10, so
    // nothing meets although the y ranges overlap.
    EXPECT_EQ(tree.Search({{11, 0}, {20, 20}}, nullptr, nullptr), 0);
}

// The check runs one way: the segment search may report rectangles the segment misses, but leaving
// out a crossed one is an error.
TEST(RTreeTest, SegmentSearchNeverDropsACrossedRectangle)
{
    std::mt19937 random(99);
    RTree tree;
    std::map<CInstance*, RTreeRect> all;
    for (int k = 0; k < 300; ++k) {
        all[Entry(k)] = RandomRect(random, 300, 30);
        tree.Insert(all[Entry(k)], Entry(k));
    }
    std::uniform_int_distribution<int32_t> at(-320, 320);
    for (int q = 0; q < 200; ++q) {
        const int32_t x1 = at(random), y1 = at(random), x2 = at(random), y2 = at(random);
        std::vector<CInstance*> found;
        tree.SearchSegment(x1, y1, x2, y2, Collect, &found);
        const std::set<CInstance*> got(found.begin(), found.end());
        // Every rectangle a fine walk along the segment enters must be met.
        for (const auto& [instance, r] : all) {
            bool crossed = false;
            // Both end points are sampled. The ends differ by at most 640 on an axis, so one step
            // moves at most 0.32 and is finer than a pixel.
            for (int s = 0; s <= 2000 && !crossed; ++s) {
                const double x = x1 + (double(x2) - x1) * s / 2000, y = y1 + (double(y2) - y1) * s / 2000;
                // Rectangle bounds are inclusive whole pixels, so the area runs up to max + 1: a
                // box from 0 to 5 contains x = 5.9 but not 6.0.
                crossed = x >= r.min[0] && x < r.max[0] + 1 && y >= r.min[1] && y < r.max[1] + 1;
            }
            if (crossed) {
                EXPECT_EQ(got.count(instance), 1u) << "query " << q;
            }
        }
    }
}

using SpatialIndexTest = RoomFixture;

TEST_F(SpatialIndexTest, ABoxChangedWithoutMarkingIsStillRemovedThroughTheRootCover)
{
    SetIndex(true);
    std::vector<CInstance*> made;
    for (int k = 0; k < 40; ++k) made.push_back(Make(kWall, float(k * 20), float((k % 5) * 30)));
    // The update puts the boxes into the tree, which gives the later removal an old box to miss.
    SpatialIndex_Update();
    CInstance* moved = made[7];
    // Behind the index's back: the tree still holds the old box.
    moved->bbox_left = moved->bbox_right = 5000;
    moved->bbox_top = moved->bbox_bottom = 5000;
    // The instance's current box at 5000 overlaps nothing stored, so a lookup by that box alone
    // would fail and leave the pointer in the tree for later searches to meet.
    SpatialIndex_RemoveInstance(moved);
    std::vector<CInstance*> found;
    SpatialIndex->Search(SpatialIndex->Cover(), Collect, &found);
    EXPECT_EQ(found.size(), 39u);
    EXPECT_EQ(std::count(found.begin(), found.end(), moved), 0);
}

TEST_F(SpatialIndexTest, MovedInstancesAreFoundWhereTheyAreAfterTheUpdate)
{
    SetIndex(true);
    CInstance* a = Make(kWall, 0, 0);
    CInstance* b = Make(kWall, 100, 100);
    // This first update files both boxes at their starting places; without it the second one would
    // have no old entry to replace.
    SpatialIndex_Update();
    CInstance_SetPosition(a, 200, 200);
    SpatialIndex_Update();
    EXPECT_TRUE(InstanceLinkList_Empty(&SpatialDirtyList));
    std::vector<CInstance*> found;
    SpatialIndex->Search({{200, 200}, {200, 200}}, Collect, &found);
    EXPECT_EQ(found, std::vector<CInstance*>{a});
    found.clear();
    // An empty result at the starting place shows that the old entry was taken out and not merely
    // joined by a new one. b at 100,100 lies outside both queries.
    SpatialIndex->Search({{0, 0}, {15, 15}}, Collect, &found);
    EXPECT_TRUE(found.empty());
    (void)b;
}

TEST_F(SpatialIndexTest, MassRemovalRebuildsTheTreeFromTheRoom)
{
    SetIndex(true);
    for (int k = 0; k < 300; ++k) Make(kWall, float(k), 0);
    CInstance* keep = Make(kBall, 50, 50);
    // The loop reads i->next after Instance_Destroy(i), so it relies on destroyed instances
    // staying linked until Room_RemoveMarkedInstances runs.
    for (CInstance* i = Run_CurrentRoom->activeInstances.head; i; i = i->next)
        if (i != keep) Instance_Destroy(i);
    ASSERT_GT(PendingDestroyCount, 250);
    Room_RemoveMarkedInstances();
    EXPECT_EQ(Run_CurrentRoom->activeInstances.count, 1);
    ASSERT_NE(SpatialIndex, nullptr);
    std::vector<CInstance*> found;
    SpatialIndex->Search({{-1000, -1000}, {1000, 1000}}, Collect, &found);
    EXPECT_EQ(found, std::vector<CInstance*>{keep});
}

TEST_F(SpatialIndexTest, ThePassKeepsAnimatedPreciseMasksAndNothingElseOnTheDirtyList)
{
    SetIndex(true);
    CInstance* still = Make(kWall, 0, 0);
    CInstance* animated = Make(kWall, 100, 0);
    CInstance_SetSprite(animated, kPreciseSprite);  // precise, two frames
    CInstance* single = Make(kWall, 200, 0);
    // The appended sprite is addressed as 3 on the next line, so the fixture must hold exactly
    // three sprites before this.
    World_Bare().sprites.push_back({MakeShape(16, 16, 0, 0, 1, 1)});
    CInstance_SetSprite(single, 3);  // precise, one frame
    Collision_EventPass();
    EXPECT_EQ(CollisionDirtyList.count, 1);
    EXPECT_EQ(InstanceLinkList_First(&CollisionDirtyList), animated);
    // The pass number has already moved on when the pass returns, so a mark one below it means the
    // instance was handled in the pass just finished.
    EXPECT_EQ(still->collision_mark, CollisionPassNumber - 1);
    Collision_EventPass();
    EXPECT_EQ(InstanceLinkList_First(&CollisionDirtyList), animated);
    EXPECT_EQ(animated->collision_mark, CollisionPassNumber - 1);
    // Still was handled in the first pass and not in the second: if its mark is N, the number is N
    // + 1 after the first pass and N + 2 now.
    EXPECT_EQ(still->collision_mark, CollisionPassNumber - 2);
}

TEST_F(SpatialIndexTest, WithTheIndexOffNoTreeAndNoDirtyListsExist)
{
    SetIndex(false);
    CInstance* a = Make(kWall, 0, 0);
    // A move is what would mark the instance when the index is on, so the lists are checked after
    // one.
    CInstance_SetPosition(a, 10, 10);
    EXPECT_EQ(SpatialIndex, nullptr);
    EXPECT_TRUE(InstanceLinkList_Empty(&SpatialDirtyList));
    EXPECT_TRUE(InstanceLinkList_Empty(&CollisionDirtyList));
}

}  // namespace
