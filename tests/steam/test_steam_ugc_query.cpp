// Workshop queries and item details against the stand-in client.
#include <cstring>
#include <string>
#include <vector>

#include "runner/ds/ds_list.h"
#include "tests/steam/steam_fixture.h"

namespace {

// Checks Workshop queries from building to delivery. Builders return int64 handles, setters act on
// a handle, and sending returns a request id. Once the fake completes the call, Steam_FrameUpdate
// takes in the answer and releases the query handle, and Async_ProcessRequests raises the event,
// with a list of item maps when there are results to show. Item supplies the details used by the
// result tests; its values are chosen so that a wrong width or sign shows up in the event text.
class SteamQuery : public SteamRunning {
protected:
    void SetUp() override
    {
        SteamRunning::SetUp();
        Start();
        ASSERT_TRUE(Steam_IsInitialised()) << console_.text;
        fake->ugcCalls.clear();
        fake->asyncCalls.clear();
    }
    static SteamUGCDetails_t Item(uint64_t id, const char* title)
    {
        // Zeroed first, so fields left unset, such as the update time and the votes down, have a
        // known value and appear as 0 in the expected event.
        SteamUGCDetails_t d{};
        d.item = id;
        d.result = 1;
        d.fileType = 0;
        d.creatorApp = 480;
        // Above 2147483647, the largest signed 32-bit number, as is timeCreated below. Either
        // would turn negative in the event if it passed through an int32.
        d.consumerApp = 3000000000u;
        std::snprintf(d.title, sizeof d.title, "%s", title);
        std::snprintf(d.description, sizeof d.description, "%s", "about");
        // The low half is 0xFFFFFFFE, which reads as -2 in a signed 32-bit number. That is the
        // account_id_owner the details test expects, while steam_id_owner keeps all 64 bits.
        d.owner = 0x01100001FFFFFFFEull;
        d.timeCreated = 4000000000u;
        d.visibility = 2;
        d.banned = true;
        std::snprintf(d.tags, sizeof d.tags, "%s", "coral,night");
        d.file = 31;
        d.previewFile = 32;
        std::snprintf(d.fileName, sizeof d.fileName, "%s", "reef.bin");
        d.fileSize = 1234;
        std::snprintf(d.url, sizeof d.url, "%s", "https://example.invalid/");
        d.votesUp = 7;
        d.score = 0.5f;
        d.numChildren = 3;
        return d;
    }
    using Lines = std::vector<std::string>;
};

TEST_F(SteamQuery, BuildersPassTheirArgumentsInOrder)
{
    auto handle = [](const Value& v) {
        EXPECT_EQ(Value_Kind(&v), uint32_t(KIND_INT64));
        return v.i64;
    };
    // The short forms fill in what the _ex forms take as arguments: the logged-in user, 0 and the
    // running app 480. The fourth argument, 4, moves to the end of the client call, so 1 2 3 4
    // becomes "1 2 3 0 480 4", and with 55 66 77 it becomes "55 1 2 3 66 77 4".
    Value a = Call("steam_ugc_create_query_user", Args().Num(1).Num(2).Num(3).Num(4));
    Value b = Call("steam_ugc_create_query_user_ex", Args().Num(1).Num(2).Num(3).Num(4).Num(55).Num(66).Num(77));
    Value c = Call("steam_ugc_create_query_all", Args().Num(5).Num(6).Num(7));
    Value d = Call("steam_ugc_create_query_all_ex", Args().Num(5).Num(6).Num(7).Num(88).Num(99));
    EXPECT_EQ(handle(a), 9001);
    // The fake hands out handles in sequence from 9001, so the fourth query gets 9004.
    EXPECT_EQ(handle(d), 9004);
    (void)handle(b);
    (void)handle(c);
    EXPECT_EQ(fake->ugcCalls, (Lines{"query_user 10597059 1 2 3 0 480 4", "query_user 55 1 2 3 66 77 4",
                                     "query_all 5 6 0 480 7", "query_all 5 6 88 99 7"}));

    fake->ugcCalls.clear();
    const Value q = a;
    Args h;
    h.I64(q.i64);
    // One row per setter call: text chooses between the string "x" and number as the second
    // argument. For the switches 2, 1 and -1 must all arrive as true and only 0 as false.
    struct Case {
        const char* builtin;
        bool text;
        double number;
        const char* call;
    } cases[] = {
        {"steam_ugc_query_set_cloud_filename_filter", true, 0, "cloud 9001 x"},
        {"steam_ugc_query_set_match_any_tag", false, 2, "any 9001 true"},
        {"steam_ugc_query_set_match_any_tag", false, 0, "any 9001 false"},
        {"steam_ugc_query_set_search_text", true, 0, "search 9001 x"},
        {"steam_ugc_query_set_ranked_by_trend_days", false, 7, "trend 9001 7"},
        {"steam_ugc_query_add_required_tag", true, 0, "required 9001 x"},
        {"steam_ugc_query_add_excluded_tag", true, 0, "excluded 9001 x"},
        {"steam_ugc_query_set_return_long_description", false, -1, "long 9001 true"},
        {"steam_ugc_query_set_return_total_only", false, 1, "total 9001 true"},
        {"steam_ugc_query_set_allow_cached_response", false, 60, "cached 9001 60"},
    };
    for (const Case& c : cases) {
        Args args;
        args.I64(q.i64);
        if (c.text) args.Text("x");
        else args.Num(c.number);
        EXPECT_EQ(Real(c.builtin, args), 1.0) << c.builtin;
        // The second round has the client refuse, and the builtin must pass that on as 0.
        fake->setterAnswer = false;
        EXPECT_EQ(Real(c.builtin, args), 0.0) << c.builtin;
        fake->setterAnswer = true;
    }
    // A refused setter still reaches the client, so each row's call is expected twice in a row: 10
    // rows make 20 calls.
    std::vector<std::string> expected;
    for (const Case& c : cases) expected.insert(expected.end(), {c.call, c.call});
    EXPECT_EQ(fake->ugcCalls, expected);
}

TEST_F(SteamQuery, ResultsBecomeAListOfItemMaps)
{
    const int32_t before = Async_NextId();
    const double id = Real("steam_ugc_send_query", Args().I64(9001));
    EXPECT_EQ(id, double(before));
    EXPECT_EQ(fake->asyncCalls, (Lines{"send_query 9001"}));
    fake->queryResults[0] = Item(501, "Reef");
    fake->queryResults[2] = Item(503, "Trench");  // index 1 cannot be read
    // Announces 3 results out of 40 matches, served from the cache, although only two of the three
    // can be read.
    fake->Complete(fake->nextCall - 1, SteamUGCQueryCompleted_t{9001, 1, 3, 40, true});
    Steam_FrameUpdate();
    // The handle is released before the event is performed, so the event has to bring its own copy
    // of the items.
    EXPECT_EQ(fake->released, (std::vector<uint64_t>{9001}));

    // The list and its maps are followed inside the performer, while g_AsyncLoadMap refers to this
    // event's map. The titles and ids are copied into the recorded keys so that they can be
    // checked afterwards.
    Async_EventPerformer = [](int32_t number) {
        RecordEvent(number);
        const DsMapNode* list = nullptr;
        const CDS_Map* map = DsMap_GetByIndex(g_AsyncLoadMap);
        for (const DsMapNode* n = DsMap_FirstNode(map); n; n = DsMap_NextNode(map, n))
            if (ValueText(n->key) == "results_list") list = n;
        if (!list) return;
        // Two steps lead to an item: the event value is the index of a list, and each list entry
        // is the index of a map. Both are stored as reals and cast back.
        const CDS_List* l = DsList_GetByIndex(int32_t(list->value.real));
        for (int32_t i = 0; l && i < l->count; ++i)
            g_Events.back().keys["item" + std::to_string(i)] = MapSnapshot(int32_t(l->items[i].real))["title"] + " " +
                                                                 MapSnapshot(int32_t(l->items[i].real))["published_file_id"];
    };
    Async_ProcessRequests();
    ASSERT_EQ(g_Events.size(), 1u);
    const EventSeen& e = g_Events[0];
    EXPECT_EQ(e["id"], std::to_string(int(id)));
    EXPECT_EQ(e["event_type"], "ugc_query");
    EXPECT_EQ(e["result"], "1");
    // The count is the one the client announced, 3, not the length of the list, which is 2.
    EXPECT_EQ(e["num_results"], "3");
    EXPECT_EQ(e["total_matching"], "40");
    EXPECT_EQ(e["ugc_query_handle"], "i64:9001");
    EXPECT_EQ(e["cached_data"], "1");
    EXPECT_EQ(e["item0"], "Reef i64:501");
    EXPECT_EQ(e["item1"], "Trench i64:503") << "the unreadable item is skipped";
    EXPECT_EQ(e["item2"], "<none>");
}

TEST_F(SteamQuery, NoListWithoutResultsAndTheHandleIsReleasedAlways)
{
    // Three reasons for no list: a failed result despite 5 items, a success with 0 items, and an
    // I/O failure, which reports 0 although the struct says 1.
    struct Case {
        int32_t result;
        uint32_t count;
        bool io;
        const char* reported;
    } cases[] = {{2, 5, false, "2"}, {1, 0, false, "1"}, {1, 5, true, "0"}};
    // Goes up by one each round, so released.back() can match only if this round's handle was
    // released, not an earlier one.
    uint64_t handle = 7000;
    for (const Case& c : cases) {
        g_Events.clear();
        Real("steam_ugc_send_query", Args().I64(int64_t(handle)));
        // An item is readable in all three rounds, so a missing list comes from the outcome and
        // not from missing data.
        fake->queryResults[0] = Item(1, "x");
        fake->Complete(fake->nextCall - 1, SteamUGCQueryCompleted_t{handle, c.result, c.count, 9, false}, c.io);
        Steam_FrameUpdate();
        Async_ProcessRequests();
        ASSERT_EQ(g_Events.size(), 1u);
        EXPECT_EQ(g_Events[0]["result"], c.reported);
        EXPECT_EQ(g_Events[0]["results_list"], "<none>") << c.result << " " << c.count;
        EXPECT_EQ(fake->released.back(), handle);
        ++handle;
    }
}

TEST_F(SteamQuery, ItemDetails)
{
    const double id = Real("steam_ugc_request_item_details", Args().I64(501).Num(30));
    EXPECT_EQ(fake->asyncCalls, (Lines{"details 501 30"}));
    SteamUGCRequestUGCDetailsResult_t ok{};
    ok.details = Item(501, "Reef");
    ok.cachedData = false;
    // Completed before the second request is sent, because nextCall - 1 means the latest call and
    // would then point at the other one.
    fake->Complete(fake->nextCall - 1, ok);
    const double failedId = Real("steam_ugc_request_item_details", Args().I64(502).Num(0));
    SteamUGCRequestUGCDetailsResult_t failed{};
    // With a failed result the event must stop at four keys, without zeroed item fields.
    failed.details.result = 9;
    fake->Complete(fake->nextCall - 1, failed);
    Steam_FrameUpdate();
    Async_ProcessRequests();
    ASSERT_EQ(g_Events.size(), 2u);
    const EventSeen* good = &g_Events[0];
    const EventSeen* bad = &g_Events[1];
    // Either event may come first. Only the pointers are swapped, so good ends up on the event
    // with the first request's id.
    if ((*good)["id"] != std::to_string(int(id))) std::swap(good, bad);
    EXPECT_EQ((*bad)["id"], std::to_string(int(failedId)));
    EXPECT_EQ(bad->keys, (std::map<std::string, std::string>{{"id", std::to_string(int(failedId))},
                                                            {"event_type", "ugc_item_details"},
                                                            {"result", "9"},
                                                            {"cached_data", "0"}}));
    const std::map<std::string, std::string> expected = {
        {"id", std::to_string(int(id))},
        {"event_type", "ugc_item_details"},
        {"result", "1"},
        {"cached_data", "0"},
        {"published_file_id", "i64:501"},
        {"file_type", "0"},
        {"creator_app_id", "480"},
        {"consumer_app_id", "3000000000"},
        {"title", "Reef"},
        {"description", "about"},
        {"steam_id_owner", "i64:" + std::to_string(int64_t(0x01100001FFFFFFFEull))},
        {"time_created", "4000000000"},
        {"time_updated", "0"},
        {"time_added_to_user_list", "0"},
        {"visibility", "2"},
        {"banned", "1"},
        {"accepted_for_use", "0"},
        {"tags_truncated", "0"},
        {"tags", "coral,night"},
        {"handle_file", "i64:31"},
        {"handle_preview_file", "i64:32"},
        {"filename", "reef.bin"},
        {"file_size", "1234"},
        {"preview_file_size", "0"},
        {"url", "https://example.invalid/"},
        {"votes_up", "7"},
        {"votes_down", "0"},
        {"score", "0.5"},
        {"num_children", "3"},
        {"account_id_owner", "-2"},
    };
    EXPECT_EQ(good->keys, expected);
}

}  // namespace
