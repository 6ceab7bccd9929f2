// The _list forms of the collision queries: found instances appended to a
// ds_list as ids, nearest first when asked, in both index modes.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runner/code/variables.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_pool.h"
#include "tests/collision/collision_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

namespace {

// Checks what the _list queries append to a ds_list, how they order it and what they return, with
// the index on and off. SetUp allocates list_ and puts one marker item in it, so a query that
// clears or overwrites the list is noticed. Tests run a query, read the new ids through Appended,
// which also checks the marker, and call Reset before the next query so that results do not pile
// up. TearDown destroys the data structures before the room goes.
class ResultLists : public RoomFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        SetIndex(GetParam());
        Object_RebuildLists();
        list_ = DsList_Alloc();
        Value keep = Num(-7);
        CDS_List_Add(DsList_GetByIndex(list_), &keep);
    }
    void TearDown() override
    {
        Ds_DestroyAll();
        RoomFixture::TearDown();
    }
    // What the query appended after the item the list started with.
    std::vector<double> Appended() const
    {
        const CDS_List* list = DsList_GetByIndex(list_);
        std::vector<double> ids;
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions work only in functions that
        // return void.
        EXPECT_EQ(list->items[0].real, -7) << "earlier items stay";
        for (int32_t i = 1; i < list->count; ++i) {
            EXPECT_EQ(list->items[i].kind, uint32_t(KIND_NUMBER));
            ids.push_back(list->items[i].real);
        }
        return ids;
    }
    // Deletes from the end and stops at one item, so the marker survives for the next check.
    void Reset()
    {
        CDS_List* list = DsList_GetByIndex(list_);
        while (list->count > 1) CDS_List_Delete(list, list->count - 1);
    }
    // Any number of arguments: a flag past the registered count is read too.
    static Value CallAny(const char* name, CInstance* self, std::vector<Value> args)
    {
        Call("place_free", self, {Num(0), Num(0)});  // registers the family
        int32_t index = -1;
        // The entry is looked up by name and called directly, so the function receives the real
        // argument count, whatever count was registered. The caller also serves as other.
        Code_FindFunction(name, &index);
        BuiltinFn fn = nullptr;
        Builtin_GetEntry(index, nullptr, &fn, nullptr, nullptr);
        Value result;
        // Starts as undefined, so a function that sets no result is recognisable by its kind.
        Value_SetUndefined(&result);
        fn(&result, self, self, int32_t(args.size()), args.data());
        return result;
    }
    static double Id(const CInstance* i) { return i->id; }
    int32_t list_ = -1;
};

TEST_P(ResultLists, ACircleListAppendsNearestFirstAndCountsWhatItAppended)
{
    CInstance* self = Make(kWall, 0, 0);
    CInstance* far = Make(kBall, 60, 60);
    CInstance* near = Make(kBall, 20, 20);
    CInstance* middle = Make(kChild, 40, 30);
    Make(kBall, 300, 200);
    // The distances from (0, 0) are 28.3 for near, 50 for middle and 84.9 for far; the ball at
    // (300, 200) is out of reach. The count leaves out the marker.
    const Value count =
        Call("collision_circle_list", self, {Num(0), Num(0), Num(100), Num(kBall), Num(0), Num(1), Num(list_), Num(1)});
    EXPECT_EQ(count.kind, uint32_t(KIND_NUMBER));
    EXPECT_EQ(count.real, 3);
    EXPECT_THAT(Appended(), ElementsAre(Id(near), Id(middle), Id(far)));
    Reset();
    // From (70, 70) far is 14.1 away, middle 50 and near 70.7, which turns the order round.
    Call("collision_circle_list", self, {Num(70), Num(70), Num(100), Num(kBall), Num(0), Num(1), Num(list_), Num(1)});
    EXPECT_THAT(Appended(), ElementsAre(Id(far), Id(middle), Id(near))) << "measured from the circle's centre";
    Reset();
    const Value unordered =
        Call("collision_circle_list", self, {Num(0), Num(0), Num(100), Num(kBall), Num(0), Num(1), Num(list_), Num(0)});
    EXPECT_EQ(unordered.real, 3);
    // Without the ordering flag the sequence is left open, so only membership is checked.
    EXPECT_THAT(Appended(), UnorderedElementsAre(Id(near), Id(middle), Id(far)));
}

TEST_P(ResultLists, EachFormMeasuresFromItsReferencePoint)
{
    CInstance* self = Make(kWall, 0, 0);
    CInstance* a = Make(kBall, 10, 10);
    CInstance* b = Make(kBall, 50, 10);
    CInstance* c = Make(kBall, 90, 10);
    // The rectangle's centre (100, 15) lies nearest c.
    Call("collision_rectangle_list", self,
         {Num(0), Num(0), Num(200), Num(30), Num(kBall), Num(0), Num(0), Num(list_), Num(1)});
    // From (100, 15) the positions of c, b and a are 11.2, 50.2 and 90.1 away.
    EXPECT_THAT(Appended(), ElementsAre(Id(c), Id(b), Id(a)));
    Reset();
    // Corners in reverse: the same centre.
    Call("collision_ellipse_list", self,
         {Num(200), Num(30), Num(0), Num(0), Num(kBall), Num(0), Num(0), Num(list_), Num(1)});
    EXPECT_THAT(Appended(), ElementsAre(Id(c), Id(b), Id(a)));
    Reset();
    // A line is measured from its first end.
    Call("collision_line_list", self,
         {Num(0), Num(15), Num(200), Num(15), Num(kBall), Num(0), Num(0), Num(list_), Num(1)});
    EXPECT_THAT(Appended(), ElementsAre(Id(a), Id(b), Id(c)));
    Reset();
    Call("collision_line_list", self,
         {Num(200), Num(15), Num(0), Num(15), Num(kBall), Num(0), Num(0), Num(list_), Num(1)});
    // The same line from its other end, (200, 15), now has c nearest.
    EXPECT_THAT(Appended(), ElementsAre(Id(c), Id(b), Id(a)));
    Reset();
    // Not me: the caller under the line is left out unless asked for.
    const Value all = Call("collision_line_list", self,
                           {Num(0), Num(12), Num(200), Num(12), Num(kTargetAll), Num(0), Num(0), Num(list_), Num(0)});
    // The caller covers rows 0 to 15, so the line at 12 crosses it as well as the three balls.
    EXPECT_EQ(all.real, 4);
    Reset();
    const Value others =
        Call("collision_line_list", self,
             {Num(0), Num(12), Num(200), Num(12), Num(kTargetAll), Num(0), Num(1), Num(list_), Num(0)});
    EXPECT_EQ(others.real, 3);
    EXPECT_THAT(Appended(), UnorderedElementsAre(Id(a), Id(b), Id(c)));
}

TEST_P(ResultLists, PointPositionAndPlaceForms)
{
    CInstance* self = Make(kWall, 0, 0);
    CInstance* a = Make(kBall, 4, 4);
    CInstance* b = Make(kChild, 8, 8);
    Make(kBall, 100, 100);
    Call("collision_point_list", self, {Num(10), Num(10), Num(kBall), Num(0), Num(0), Num(list_), Num(1)});
    // Both boxes contain (10, 10), so the distance is taken to the instances' positions: 2.8 to b
    // at (8, 8) and 8.5 to a at (4, 4).
    EXPECT_THAT(Appended(), ElementsAre(Id(b), Id(a)));
    Reset();
    const Value others =
        Call("collision_point_list", self, {Num(10), Num(10), Num(kTargetAll), Num(0), Num(1), Num(list_), Num(0)});
    EXPECT_EQ(others.real, 2) << "not me leaves the caller out";
    Reset();
    // Registered with four arguments: without the flag, in the order found.
    EXPECT_EQ(Call("instance_position_list", self, {Num(10), Num(10), Num(kTargetAll), Num(list_)}).real, 3);
    EXPECT_THAT(Appended(), UnorderedElementsAre(Id(self), Id(a), Id(b)));
    Reset();
    EXPECT_EQ(CallAny("instance_position_list", self, {Num(9), Num(9), Num(kTargetAll), Num(list_), Num(1)}).real, 3);
    EXPECT_THAT(Appended(), ElementsAre(Id(b), Id(a), Id(self)));
    Reset();
    // The caller placed at (6, 6) meets both balls, never itself, and goes back.
    EXPECT_EQ(Call("instance_place_list", self, {Num(6), Num(6), Num(kTargetAll), Num(list_), Num(1)}).real, 2);
    // Both lie equally far from (6, 6), 2.8 each, so this also fixes the order of a tie: a stays
    // first.
    EXPECT_THAT(Appended(), ElementsAre(Id(a), Id(b)));
    EXPECT_EQ(self->x, 0);
    EXPECT_EQ(self->y, 0);
}

TEST_P(ResultLists, AMissingListReportsAndLeavesTheResultUndefined)
{
    CInstance* self = Make(kWall, 0, 0);
    Make(kBall, 4, 4);
    // The ball covers (5, 5), so the query would have a match; the list index alone makes it fail.
    const Value r =
        Call("collision_point_list", self, {Num(5), Num(5), Num(kBall), Num(0), Num(0), Num(list_ + 1), Num(1)});
    EXPECT_EQ(r.kind, uint32_t(KIND_UNDEFINED));
    EXPECT_THAT(LastKept(), HasSubstr("Data structure with index does not exist."));
    // Finding nothing is no error: the result is the number 0, not undefined, and the list stays
    // as it was.
    const Value none =
        Call("collision_rectangle_list", self, {Num(200), Num(200), Num(210), Num(210), Num(kBall), Num(0), Num(0),
                                                Num(list_), Num(1)});
    EXPECT_EQ(none.kind, uint32_t(KIND_NUMBER));
    EXPECT_EQ(none.real, 0);
    EXPECT_TRUE(Appended().empty());
}

// Each test runs in both modes, so an expected order must not depend on how the instances were
// found.
INSTANTIATE_TEST_SUITE_P(IndexOnAndOff, ResultLists, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "IndexOn" : "IndexOff"; });

}  // namespace
