/*
 * Exercises the list of asynchronous requests and the buffer saves and loads built on it. Posting
 * a map or queuing a file operation adds a record to the list, and nothing is raised until
 * Async_ProcessRequests walks it. The fixture turns each event's map into JSON as the event is
 * raised, because the map is freed with its record and could not be read after the pass. Tests
 * therefore queue work, run a pass, and compare raised() with the expected events, files and
 * buffers. The later tests reach the list through the script builtins and also cover the rules for
 * grouping saves or loads.
 */
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <thread>

#include "runner/core/memory.h"
#include "runner/ds/ds_builders.h"
#include "runner/io/json.h"
#include "tests/io/buffer_builtins_fixture.h"

namespace {

// Shared by the list tests and the buffer tests. It plugs a JSON snapshot into the base fixture,
// so a raised event can still be inspected once its map is gone.
class AsyncList : public BufferBuiltinTest {
protected:
    void SetUp() override
    {
        BufferBuiltinTest::SetUp();
        // The hook needs the base set-up to have run first. Json_EncodeMap hands over a block that
        // is released here after being copied into the string, and a null result becomes a visible
        // marker instead of being used to build a string.
        snapshot() = [](int32_t map) {
            char* text = Json_EncodeMap(map);
            std::string s = text ? text : "<no map>";
            MEM_FREE(text);
            return s;
        };
    }
    void TearDown() override
    {
        // The hook is cleared before the base tear-down, so nothing raised from there on is
        // encoded through it.
        snapshot() = nullptr;
        BufferBuiltinTest::TearDown();
    }
    // Builds a map with one numeric entry. The returned index is handed on to the posted record,
    // which frees the map, so callers do not delete it themselves.
    static int32_t Map(const char* key, double value) { return DsMap_CreateFromPairs({{key, value, nullptr}}); }
    static int32_t ListLength()
    {
        // Counts by following the next links from the head, so an empty list gives 0.
        int32_t n = 0;
        for (HTTP_REQ_CONTEXT* r = Async_ListHead(); r; r = r->next) ++n;
        return n;
    }
};

TEST_F(AsyncList, PostedMapsRaiseInPostingOrderAndAreFreed)
{
    const int32_t a = Map("n", 1);
    const int32_t b = Map("n", 2);
    // The returned records are valid only until the pass, which is why their ids are compared
    // before Async_ProcessRequests runs.
    HTTP_REQ_CONTEXT* first = Async_PostMap(a, 62);
    HTTP_REQ_CONTEXT* second = Async_PostMap(b, 75);
    EXPECT_EQ(second->id, first->id + 1);
    EXPECT_TRUE(raised().empty()) << "nothing until the pass";
    Async_ProcessRequests();
    ASSERT_EQ(raised().size(), 2u);
    EXPECT_EQ(raised()[0].event, 62);
    EXPECT_EQ(raised()[0].map, a);
    EXPECT_EQ(raised()[0].json, "{ \"n\": 1.000000 }");
    EXPECT_EQ(raised()[1].event, 75);
    EXPECT_EQ(raised()[1].map, b);
    EXPECT_FALSE(MapExists(a));
    EXPECT_FALSE(MapExists(b));
    // The global map index goes back to -1 after the pass, so no event's map stays current.
    EXPECT_EQ(g_AsyncLoadMap, -1);
    EXPECT_EQ(Async_ListHead(), nullptr);
    Async_ProcessRequests();
    EXPECT_EQ(raised().size(), 2u) << "each is raised once";
}

TEST_F(AsyncList, AMapPostedDuringAnEventIsRaisedInTheSamePass)
{
    // A replaced performer has to call Record itself, or raised() would stay empty. Event 63 posts
    // a second map while the walk is on its own record, and the walk still reaches that new
    // record.
    Async_EventPerformer = [](int32_t event) {
        Record(event);
        if (event == 63) Async_PostMap(Map("late", 1), 70);
    };
    Async_PostMap(Map("early", 1), 63);
    Async_ProcessRequests();
    ASSERT_EQ(raised().size(), 2u);
    EXPECT_EQ(raised()[1].event, 70);
    EXPECT_EQ(raised()[1].json, "{ \"late\": 1.000000 }");
}

int32_t g_ProgressPosts = 0;

int32_t NeverUsed(HTTP_REQ_CONTEXT*, void*, int32_t*) { return 62; }

TEST_F(AsyncList, AReceivingRequestRaisesProgressEveryPass)
{
    // The constructor links the request into the list, so no separate add call is needed. The
    // 16-byte buffer starts out filled with 0xff, checked here at its last byte.
    auto* receiving = new HTTP_REQ_CONTEXT("http://host/file", 16, NeverUsed, nullptr, nullptr, true);
    EXPECT_EQ(receiving->buffer[15], 0xff);
    receiving->status = kAsyncReceiving;
    receiving->contentLength = 100;
    receiving->received = 40;
    g_ProgressPosts = 0;
    Async_EventPerformer = [](int32_t event) {
        Record(event);
        // Posting on the first event alone keeps the count predictable. Without the counter each
        // progress event would add another map and the expected totals would not hold.
        if (g_ProgressPosts++ == 0) Async_PostMap(Map("posted", 1), 72);
    };
    Async_ProcessRequests();
    ASSERT_EQ(raised().size(), 1u) << "a map posted during the last record's progress event waits";
    EXPECT_EQ(raised()[0].event, 62);
    // Numbers are encoded as doubles with six decimals, so id and status are matched in that form,
    // and the slashes of the address come out escaped.
    for (const std::string part : {"\"id\": " + std::to_string(receiving->id) + ".000000", std::string("\"status\": 1.000000"),
                                   std::string("\"url\": \"http:\\/\\/host\\/file\""),
                                   std::string("\"contentLength\": 100.000000"), std::string("\"sizeDownloaded\": 40.000000")})
        EXPECT_THAT(raised()[0].json, ::testing::HasSubstr(part));
    Async_ProcessRequests();
    // The second pass adds three events to the first one: progress (62), the waiting map (72),
    // then progress again, because finishing the map's record restarts the walk at the head. That
    // makes 1 + 3 = 4.
    ASSERT_EQ(raised().size(), 4u);
    EXPECT_EQ(raised()[1].event, 62) << "still receiving";
    EXPECT_EQ(raised()[2].event, 72);
    EXPECT_EQ(raised()[3].event, 62) << "the walk starts again after a finished record";
    // A request left in the receiving state is not finished by a pass, so the test has to take it
    // off the list itself.
    Async_RemoveRequest(receiving);
    EXPECT_EQ(Async_ListHead(), nullptr);
}

int32_t g_Cleanups = 0;

// Supplies a map but returns 0, the value that means no event. The pass must still finish the
// request and run its cleanup.
int32_t NoEvent(HTTP_REQ_CONTEXT*, void*, int32_t* map)
{
    *map = DsMap_CreateFromPairs({{"x", 1, nullptr}});
    return 0;
}

TEST_F(AsyncList, ACallbackReturningZeroRaisesNothingButIsFinished)
{
    g_Cleanups = 0;
    auto* r = new HTTP_REQ_CONTEXT(nullptr, 0, NoEvent, [](HTTP_REQ_CONTEXT*) { ++g_Cleanups; }, nullptr, false);
    // The header index is copied out because the record is gone after the pass, yet the test still
    // has to ask whether that map exists.
    const int32_t header = r->headerMap;
    EXPECT_TRUE(MapExists(header)) << "every request holds a map index";
    EXPECT_NE(NewMap(), header) << "script maps skip it";
    // Setting the status by hand stands in for a finished transfer, so no network is involved.
    r->status = kAsyncComplete;
    Async_ProcessRequests();
    EXPECT_TRUE(raised().empty());
    EXPECT_EQ(g_Cleanups, 1);
    EXPECT_EQ(Async_ListHead(), nullptr);
    EXPECT_FALSE(MapExists(header));
    // The map made by NewMap took the index after the header. A size of 0 at header + 1 shows that
    // freeing the header map left its neighbour alone.
    EXPECT_EQ(CallReal("ds_map_size", {Num(header + 1)}), 0) << "the script map is untouched";
}

TEST_F(AsyncList, InactiveAndUnfinishedRequestsStay)
{
    // Each request fails a different condition: this one is active but not complete, the next is
    // complete but switched off. Neither may be raised or dropped.
    auto* idle = new HTTP_REQ_CONTEXT(nullptr, 0, NeverUsed, nullptr, nullptr, false);
    auto* off = new HTTP_REQ_CONTEXT(nullptr, 0, NeverUsed, nullptr, nullptr, false);
    off->status = kAsyncComplete;
    off->active = 0;
    Async_ProcessRequests();
    EXPECT_TRUE(raised().empty());
    EXPECT_EQ(ListLength(), 2);
    Async_RemoveRequest(idle);
    Async_RemoveRequest(off);
    Async_RemoveRequest(off);  // no longer listed: nothing
    EXPECT_EQ(ListLength(), 0);
}

TEST_F(AsyncList, IdsCountUpAcrossKinds)
{
    // The id is read straight from the posted record, before the pass can free it. The save queued
    // below must then get the next number, since both kinds draw on one counter.
    const int32_t posted = Async_PostMap(Map("k", 1), 62)->id;
    const int32_t b = NewBuffer(4, kBufferFixed);
    const double saved = CallReal("buffer_save_async", {Num(b), Str("ids.bin"), Num(0), Num(4)});
    SavePath("default/ids.bin");
    EXPECT_EQ(saved, posted + 1);
    Async_ProcessRequests();
}

TEST_F(AsyncList, PostingFromAnotherThread)
{
    std::thread worker([] {
        for (int i = 0; i < 20; ++i) Async_PostMap(Map("i", i), 75);
    });
    // Joining before the pass makes all 20 records present when the walk begins. They keep the
    // worker's order, so the last one carries 19.
    worker.join();
    Async_ProcessRequests();
    ASSERT_EQ(raised().size(), 20u);
    EXPECT_EQ(raised()[19].json, "{ \"i\": 19.000000 }");
}

TEST_F(AsyncList, PostWithABufferDeletesItAfterTheEvent)
{
    const int32_t b = NewBuffer(4, kBufferFixed);
    // The buffer index is passed twice: once as the map's value for the event to see, and once as
    // the buffer the record deletes after its event.
    Async_PostMapEx(Map("b", b), b, 62);
    EXPECT_TRUE(Buffer_GetByIndex(b));
    Async_ProcessRequests();
    EXPECT_EQ(raised().size(), 1u);
    EXPECT_FALSE(Buffer_GetByIndex(b));
}

TEST_F(AsyncList, ShutdownDestroysTheRecords)
{
    const int32_t m = Map("k", 1);
    Async_PostMap(m, 62);
    // The pointer is not kept, because the list holds the request and Async_DestroyAll has to
    // release it together with the posted map.
    new HTTP_REQ_CONTEXT("http://x", 8, NeverUsed, nullptr, nullptr, false);
    Async_DestroyAll();
    EXPECT_EQ(Async_ListHead(), nullptr);
    EXPECT_FALSE(MapExists(m)) << "the posted map went with its record";
    Async_ProcessRequests();
    EXPECT_TRUE(raised().empty());
}

// ---- asynchronous buffer saves and loads ----

using AsyncBuffers = AsyncList;

TEST_F(AsyncBuffers, SaveOutsideAGroupGoesToTheDefaultFolder)
{
    const int32_t b = NewBuffer(4, kBufferFixed);
    Call("buffer_write", {Num(b), Num(kBufferText), Str("data")});
    const std::string path = SavePath("default/slot.bin");
    // The last two arguments are offset 1 and size 2, so of the four bytes "data" just "at"
    // reaches the file.
    const double id = CallReal("buffer_save_async", {Num(b), Str("slot.bin"), Num(1), Num(2)});
    EXPECT_GE(id, 0);
    struct stat st;
    EXPECT_NE(stat(path.c_str(), &st), 0) << "written by the pass, not the call";
    Async_ProcessRequests();
    EXPECT_EQ(ReadWhole(path), "at");
    ASSERT_EQ(raised().size(), 1u);
    EXPECT_EQ(raised()[0].event, 72);
    for (const std::string part : {"\"id\": " + std::to_string(int(id)) + ".000000", std::string("\"status\": 1.000000"),
                                   std::string("\"error\": 0.000000")})
        EXPECT_THAT(raised()[0].json, ::testing::HasSubstr(part));
}

// The same name exists in both folders with different text, which shows that the group folder
// wins. The bare name is tried when the group folder has no such file.
TEST_F(AsyncBuffers, LoadLooksInTheGroupFolderThenForTheBareName)
{
    WriteWhole(SavePath("default/both.bin"), "GROUP");
    WriteWhole(SavePath("both.bin"), "BARE");
    WriteWhole(SavePath("bare.bin"), "ONLY");
    const int32_t b = NewBuffer(2, kBufferGrow);
    // Size -1 loads the whole file, and the grow buffer goes from 2 bytes to the 5 of "GROUP".
    CallReal("buffer_load_async", {Num(b), Str("both.bin"), Num(0), Num(-1)});
    Async_ProcessRequests();
    const IBuffer* buffer = Buffer_GetByIndex(b);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer->data), size_t(buffer->size)), "GROUP");
    // Two bytes from the start of "ONLY" land at buffer offset 1, so "GROUP" becomes G, ON, UP.
    CallReal("buffer_load_async", {Num(b), Str("bare.bin"), Num(1), Num(2)});
    Async_ProcessRequests();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer->data), size_t(buffer->size)), "GONUP");
    CallReal("buffer_load_async", {Num(b), Str("none.bin"), Num(0), Num(-1)});
    Async_ProcessRequests();
    ASSERT_EQ(raised().size(), 3u);
    EXPECT_THAT(raised()[1].json, ::testing::HasSubstr("\"status\": 1.000000"));
    EXPECT_THAT(raised()[2].json, ::testing::HasSubstr("\"status\": 0.000000")) << "a missing file";
}

TEST_F(AsyncBuffers, ABufferDeletedBeforeTheLoadIsNotTouched)
{
    WriteWhole(SavePath("gone.bin"), "X");
    const int32_t b = NewBuffer(2, kBufferGrow);
    CallReal("buffer_load_async", {Num(b), Str("gone.bin"), Num(0), Num(-1)});
    // The delete falls between queuing and the pass. The load must look the index up again at that
    // point, find nothing, and still raise its event with status 0.
    Call("buffer_delete", {Num(b)});
    Async_ProcessRequests();
    ASSERT_EQ(raised().size(), 1u);
    EXPECT_THAT(raised()[0].json, ::testing::HasSubstr("\"status\": 0.000000"));
}

// The steps share one group state, so their order matters: each block relies on the one before it
// having closed or refused its group.
TEST_F(AsyncBuffers, GroupRules)
{
    const int32_t b = NewBuffer(2, kBufferFixed);
    Call("buffer_async_group_begin", {Str("bad name")});
    EXPECT_EQ(VmError(), "Group name should not contain whitespace or slash characters.");
    EXPECT_EQ(CallReal("buffer_async_group_end"), -1);
    EXPECT_EQ(VmError(), "no matching buffer_group_begin") << "no group was opened";

    Call("buffer_async_group_begin", {Str("empty")});
    // The second begin is refused and "empty" stays open. The end call that follows reports
    // failure for lack of content but still closes the group, so "g1" can be opened next.
    Call("buffer_async_group_begin", {Str("again")});
    EXPECT_EQ(VmError(), "only one buffer group at a time");
    EXPECT_EQ(CallReal("buffer_async_group_end"), -1);
    EXPECT_EQ(VmError(), "no content in group to save");

    Call("buffer_async_group_begin", {Str("g1")});
    EXPECT_EQ(VmError(), "") << "the empty group was closed";
    EXPECT_EQ(CallReal("buffer_async_group_option", {Str("subtitle"), Str("Saving")}), 1);
    EXPECT_EQ(CallReal("buffer_async_group_option", {Str("showdialog"), Num(1)}), 1);
    EXPECT_EQ(CallReal("buffer_async_group_option", {Str("saveslotsize"), Num(64)}), 0);
    EXPECT_EQ(CallReal("buffer_async_group_option", {Str("nonsense"), Num(64)}), 0);
    // Inside a group the single calls return -1, and the usable id comes from the end call. The
    // load is then refused because the group already holds saves, while the two saves stay queued.
    EXPECT_EQ(CallReal("buffer_save_async", {Num(b), Str("one.bin"), Num(0), Num(-1)}), -1);
    EXPECT_EQ(CallReal("buffer_save_async", {Num(b), Str("two.bin"), Num(0), Num(-1)}), -1);
    EXPECT_EQ(CallReal("buffer_load_async", {Num(b), Str("one.bin"), Num(0), Num(-1)}), -1);
    EXPECT_EQ(VmError(), "mixing async save and loads in the same group");
    const double id = CallReal("buffer_async_group_end");
    EXPECT_GE(id, 0);
    const std::string one = SavePath("g1/one.bin");
    const std::string two = SavePath("g1/two.bin");
    Async_ProcessRequests();
    ASSERT_EQ(raised().size(), 1u) << "one event for the group";
    EXPECT_THAT(raised()[0].json, ::testing::HasSubstr("\"status\": 1.000000"));
    // Size -1 saves the whole buffer, which here is 2 bytes.
    EXPECT_EQ(ReadWhole(one).size(), 2u);
    EXPECT_EQ(ReadWhole(two).size(), 2u);

    Call("buffer_save_async", {Num(17), Str("x"), Num(0), Num(1)});
    EXPECT_EQ(VmError(), "Illegal Buffer Index 17");
    Call("buffer_load_async", {Num(17), Str("x"), Num(0), Num(1)});
    EXPECT_EQ(VmError(), "Illegal Buffer Index 17");
}

TEST_F(AsyncBuffers, LoadsMayNotMixBundleAndSaveData)
{
    // The first file exists in the game folder and the second does not, so the two loads resolve
    // to different places. The conflict is reported when the group ends, and no request reaches
    // the list.
    WriteWhole(GamePath("bundled.bin"), "B");
    const int32_t b = NewBuffer(2, kBufferGrow);
    Call("buffer_async_group_begin", {Str("mixed")});
    Call("buffer_load_async", {Num(b), Str("bundled.bin"), Num(0), Num(-1)});
    Call("buffer_load_async", {Num(b), Str("saved.bin"), Num(0), Num(-1)});
    EXPECT_EQ(CallReal("buffer_async_group_end"), -1);
    EXPECT_EQ(VmError(), "Do not mix buffer loads from bundle and savedata in one group.");
    EXPECT_EQ(Async_ListHead(), nullptr);
}

}  // namespace
