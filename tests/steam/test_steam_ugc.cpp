// Workshop items against the stand-in client: requests and their events,
// item folders made readable, update fields and state maps.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "runner/code/array.h"
#include "runner/ds/ds_builders.h"
#include "runner/ds/ds_list.h"
#include "runner/io/loadsave.h"
#include "tests/steam/steam_fixture.h"

namespace {

// Runs the Workshop builtins by name against a fake client whose state the tests set by hand, then
// compares the calls it recorded, the console text and the events. An asynchronous request passes
// through three stages: the builtin returns an id, fake->Complete supplies the client's answer,
// and Steam_FrameUpdate followed by Async_ProcessRequests turns that answer into an entry in
// g_Events. Folders that become readable are kept in lists outside the fixture, so both SetUp and
// TearDown clear them. Subscriptions that start-up should see must be put in the fake before Start
// or StartQuiet is called.
class SteamUgc : public SteamRunning {
protected:
    void SetUp() override
    {
        SteamRunning::SetUp();
        UseSaveArea();
        LoadSave_ClearLists();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the lists are emptied before the base fixture goes, so a folder
        // allowed here cannot make a later test's Readable check pass.
        LoadSave_ClearLists();
        SteamRunning::TearDown();
    }
    // Drops the text and asynchronous calls that start-up itself produced, so a test can compare
    // the whole console text or call list for equality instead of searching in it. ugcCalls is not
    // reset here; tests that compare it clear it themselves. The function returns void because
    // ASSERT_TRUE needs that.
    void StartQuiet()
    {
        Start();
        ASSERT_TRUE(Steam_IsInitialised()) << console_.text;
        console_.text.clear();
        fake->asyncCalls.clear();
    }
    // Asks about a name, not about a file on disk: the tests pass paths such as level.json that
    // they never create. The path goes through File_FullPath first, so the list is asked for a
    // full name.
    bool Readable(const std::string& path) { return LoadSave_NameInList(DialogList::Open, File_FullPath(path.c_str())); }
    // Nested names such as items/1 work because create_directories also makes the missing parents,
    // and a folder that already exists is no error.
    std::string Folder(const char* name)
    {
        const fs::path p = root_ / name;
        fs::create_directories(p);
        return p.string();
    }
    using Lines = std::vector<std::string>;
};

TEST_F(SteamUgc, StartUpMakesSubscribedItemsReadable)
{
    const std::string modern = Folder("items/1");
    const std::string legacy = Folder("items/2");
    // Item 3 is subscribed but gets no install record. It still counts in "Found 3 subscribed
    // items", yet no whitelist line is expected for it and its folder stays unreadable.
    fake->subscribed = {1, 2, 3};
    fake->installed[1] = {100, modern};
    // For a legacy item the install path names a file, not a folder. The state 2 | 4 marks it as
    // legacy and installed, and the folder to allow is then the parent: items/2/old.bin gives
    // items/2, so other.bin beside it becomes readable too.
    fake->installed[2] = {200, legacy + "/old.bin"};
    fake->itemState[2] = 2 | 4;
    // Plain Start, because StartQuiet would throw away the text checked next. That text is
    // searched for and not compared whole, but its lines must follow one another directly, in the
    // order of the subscriptions.
    Start();
    EXPECT_NE(console_.text.find("Logged in steam user id 10597059\nFound 3 subscribed items\n"
                                 "Adding Workshop Item to whitelist: " + modern + "\n"
                                 "Adding Workshop Item to whitelist: " + legacy + "\n"),
              std::string::npos)
        << console_.text;
    EXPECT_TRUE(Readable(modern + "/level.json"));
    EXPECT_TRUE(Readable(legacy + "/other.bin")) << "a legacy item's folder is the file's folder";
    EXPECT_FALSE(Readable(root_.string() + "/items/3/x"));
}

TEST_F(SteamUgc, RequestsTakeIdsFromTheSharedCounterAndPostEvents)
{
    StartQuiet();
    // Looking at the next id does not use it up: create gets this very value, the three later
    // requests get before + 1 to before + 3, and the counter then stands at before + 4.
    const int32_t before = Async_NextId();
    const double create = Real("steam_ugc_create_item", Args().Num(480).Num(0));
    const double submit = Real("steam_ugc_submit_item_update", Args().I64(1007).Text("first"));
    const double sub = Real("steam_ugc_subscribe_item", Args().I64(77));
    const double unsub = Real("steam_ugc_unsubscribe_item", Args().I64(78));
    EXPECT_EQ(create, double(before));
    EXPECT_EQ(unsub, double(before + 3));
    EXPECT_EQ(Async_NextId(), before + 4) << "an HTTP request after these gets a later id";
    EXPECT_EQ(fake->asyncCalls, (Lines{"create_item 480 0", "submit 1007 first", "subscribe 77", "unsubscribe 78"}));

    // The fake numbers its calls in sequence and four were made, so nextCall - 4 is the create
    // call, and + 1, + 2 and + 3 are submit, subscribe and unsubscribe. A request added above
    // would shift these numbers.
    const SteamAPICall_t first = fake->nextCall - 4;
    fake->Complete(first, CreateItemResult_t{1, 5555, true});
    // The last argument marks an I/O failure. The result struct still says 1, so the 0 expected
    // below proves that the failure flag wins over the struct's content.
    fake->Complete(first + 1, SubmitItemUpdateResult_t{1, false, 5555}, true);
    fake->Complete(first + 2, RemoteStorageSubscribePublishedFileResult_t{1, 77});
    // A result other than 1 without an I/O failure is passed on as it is, so the event must show
    // 2.
    fake->Complete(first + 3, RemoteStorageUnsubscribePublishedFileResult_t{2, 78});
    Steam_FrameUpdate();
    Async_ProcessRequests();
    ASSERT_EQ(g_Events.size(), 4u);
    // Indexed by type so that the checks do not depend on the order in which the four events
    // arrive.
    std::map<std::string, EventSeen> byType;
    for (const EventSeen& e : g_Events) byType[e["event_type"]] = e;
    const EventSeen& c = byType["ugc_create_item"];
    // The whole key map is compared, so an extra key fails the test just as a missing one does.
    // The 64-bit item id must arrive as an int64, which the recorder writes with an i64: prefix.
    EXPECT_EQ(c.keys, (std::map<std::string, std::string>{{"id", std::to_string(int(create))},
                                                           {"event_type", "ugc_create_item"},
                                                           {"result", "1"},
                                                           {"legal_agreement_required", "1"},
                                                           {"published_file_id", "i64:5555"}}));
    EXPECT_EQ(byType["ugc_update_item"]["result"], "0") << "an I/O failure reports 0";
    EXPECT_EQ(byType["ugc_update_item"]["id"], std::to_string(int(submit)));
    EXPECT_EQ(byType["ugc_subscribe_item"]["published_file_id"], "i64:77");
    EXPECT_EQ(byType["ugc_subscribe_item"]["id"], std::to_string(int(sub)));
    EXPECT_EQ(byType["ugc_unsubscribe_item"]["result"], "2");
    // Nothing may be left waiting: the four completed calls must have been picked up by the frame
    // update.
    EXPECT_TRUE(fake->waiting.empty());
}

TEST_F(SteamUgc, DownloadStaysInTheSaveArea)
{
    StartQuiet();
    // Worked out with the same resolver the save functions use, so the expectation holds wherever
    // the save area lies.
    const std::string destination = LoadSave_ResolveWritePath("mods/level.bin");
    const double id = Real("steam_ugc_download", Args().I64(4242).Text("mods/level.bin"));
    ASSERT_EQ(fake->asyncCalls.size(), 1u);
    EXPECT_EQ(fake->asyncCalls[0], "download_ugc 4242 " + destination + " 0");
    RemoteStorageDownloadUGCResult_t r{};
    r.result = 1;
    r.file = 4242;
    std::snprintf(r.fileName, sizeof r.fileName, "%s", "level.bin");
    fake->Complete(fake->nextCall - 1, r);
    Steam_FrameUpdate();
    Async_ProcessRequests();
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0]["id"], std::to_string(int(id)));
    EXPECT_EQ(g_Events[0]["original_filename"], "level.bin");
    // The script passed a relative name, but the event reports the resolved path, the same one the
    // client was given. The original name comes from the client's result instead.
    EXPECT_EQ(g_Events[0]["dest_filename"], destination);
    EXPECT_EQ(g_Events[0]["ugc_handle"], "i64:4242");

    // Both records are emptied so that what follows speaks for the refused call alone: a path that
    // climbs out of the save area yields -1 instead of a request id, reaches no client call and
    // leaves one console line.
    fake->asyncCalls.clear();
    console_.text.clear();
    EXPECT_EQ(Real("steam_ugc_download", Args().I64(1).Text("../../escape.bin")), -1.0);
    EXPECT_TRUE(fake->asyncCalls.empty());
    EXPECT_NE(console_.text.find("steam_ugc_download: destination ../../escape.bin is outside the save area\n"),
              std::string::npos)
        << console_.text;
}

TEST_F(SteamUgc, InstalledItemIsReadableBeforeItsEvent)
{
    StartQuiet();
    const std::string folder = Folder("items/9");
    fake->installed[9] = {1, folder};
    // Static so that the lambda below can use them without capturing. A static is initialised only
    // once per process, so the flag is reset by hand for a repeated run.
    static bool readableAtEvent = false;
    static std::string probe;
    readableAtEvent = false;
    probe = File_FullPath((folder + "/a").c_str());
    fake->Queue(ItemInstalled_t{480, 9});
    // App 481 is not the running game, 480. This install must leave no console line and no event,
    // which is why four queued callbacks give three events.
    fake->Queue(ItemInstalled_t{481, 10});
    fake->Queue(RemoteStoragePublishedFileSubscribed_t{9, 480});
    // 0x100000009 is 4294967305, whose low 32 bits are 9. The console line shows only that 9,
    // while the event must carry the full id.
    fake->Queue(RemoteStoragePublishedFileUnsubscribed_t{0x100000009ull, 480});
    Steam_FrameUpdate();
    EXPECT_EQ(console_.text, "SteamUGC - an item was installed (9)\nAdding Workshop Item to whitelist: " + folder +
                                 "\nSteam UGC - an item was subscribed (9)\nSteam UGC - an item was unsubscribed (9)\n");
    // The list is probed from inside the performer, at the moment a script would handle the event.
    // A check after Async_ProcessRequests could not tell whether the folder was allowed before or
    // after it.
    Async_EventPerformer = [](int32_t number) {
        RecordEvent(number);
        if (g_Events.back()["event_type"] == "ugc_item_installed")
            readableAtEvent = LoadSave_NameInList(DialogList::Open, probe);
    };
    Async_ProcessRequests();
    EXPECT_TRUE(readableAtEvent);
    ASSERT_EQ(g_Events.size(), 3u) << "another game's install raises nothing";
    std::vector<std::string> types;
    for (const EventSeen& e : g_Events) types.push_back(e["event_type"] + " " + e["published_file_id"]);
    // Sorted because the order of delivery is not part of what is tested.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (Lines{"ugc_item_installed i64:9", "ugc_item_subscribed i64:9",
                            "ugc_item_unsubscribed i64:4294967305"}));

    // Asking for the install info of an allowed folder adds nothing twice.
    console_.text.clear();
    // Index -1 stands for no map, and the call still answers 1. A second entry for the folder
    // would announce itself with another "Adding Workshop Item" line, so the empty console is the
    // evidence.
    EXPECT_EQ(Real("steam_ugc_get_item_install_info", Args().I64(9).Num(-1)), 1.0);
    EXPECT_EQ(console_.text, "");
}

TEST_F(SteamUgc, UpdateFields)
{
    StartQuiet();
    Value handle = Call("steam_ugc_start_item_update", Args().Num(480).I64(7));
    ASSERT_EQ(Value_Kind(&handle), uint32_t(KIND_INT64));
    EXPECT_EQ(handle.i64, 1007);
    EXPECT_EQ(Real("steam_ugc_set_item_title", Args().I64(1007).Text("Reef")), 1.0);
    EXPECT_EQ(Real("steam_ugc_set_item_description", Args().I64(1007).Text("Deep")), 1.0);
    EXPECT_EQ(Real("steam_ugc_set_item_visibility", Args().I64(1007).Num(2)), 1.0);
    // With the fake refusing, the same builtin must return 0, which shows that the client's answer
    // is handed back and not a fixed 1. It is switched back because the later setters expect
    // success.
    fake->setterAnswer = false;
    EXPECT_EQ(Real("steam_ugc_set_item_title", Args().I64(1007).Text("No")), 0.0);
    fake->setterAnswer = true;

    // Tags: the texts of row 0 in order; none at all calls nothing.
    Value one, text1, text2;
    one.real = 1;
    one.kind = KIND_NUMBER;
    one.flags = 0;
    Value_SetUndefined(&text1);
    Value_SetUndefined(&text2);
    Value_SetString(&text1, "coral");
    Value_SetString(&text2, "night");
    Args numbersArgs;
    numbersArgs.I64(1007).Num(0);
    // The Num(0) above only reserves the argument. The first indexed write turns that number into
    // an array, which the kind check further down confirms for the mixed case.
    Value_WriteIndexed(&numbersArgs.values[1], &one, 0);
    Value_WriteIndexed(&numbersArgs.values[1], &one, 1);
    Args mixedArgs;
    mixedArgs.I64(1007).Num(0);
    // The row is coral, 1, night. The number in the middle is skipped, not converted and not
    // treated as the end, so the client sees two tags.
    Value_WriteIndexed(&mixedArgs.values[1], &text1, 0);
    Value_WriteIndexed(&mixedArgs.values[1], &one, 1);
    Value_WriteIndexed(&mixedArgs.values[1], &text2, 2);
    ASSERT_EQ(Value_Kind(&mixedArgs.values[1]), uint32_t(KIND_ARRAY));
    fake->ugcCalls.clear();
    EXPECT_EQ(Real("steam_ugc_set_item_tags", numbersArgs), 0.0);
    EXPECT_TRUE(fake->ugcCalls.empty());
    EXPECT_EQ(Real("steam_ugc_set_item_tags", mixedArgs), 1.0);
    EXPECT_EQ(fake->ugcCalls, (Lines{"tags 1007 coral night"}));
    Value_Free(&text1);
    Value_Free(&text2);

    // Content folders and previews come from the save area.
    const std::string content = LoadSave_ResolveWritePath("upload");
    // The folder must really exist: "nowhere" is never created, so it gives 0 and an error line.
    // The preview likewise needs its file, which is written through the save functions to land
    // where the builtin looks.
    fs::create_directories(content);
    ASSERT_TRUE(LoadSave_WriteFile("shot.png", "png", 3));
    fake->ugcCalls.clear();
    console_.text.clear();
    EXPECT_EQ(Real("steam_ugc_set_item_content", Args().I64(1007).Text("upload")), 1.0);
    EXPECT_EQ(Real("steam_ugc_set_item_content", Args().I64(1007).Text("nowhere")), 0.0);
    EXPECT_EQ(Real("steam_ugc_set_item_preview", Args().I64(1007).Text("shot.png")), 1.0);
    EXPECT_EQ(Real("steam_ugc_set_item_preview", Args().I64(1007).Text("none.png")), 0.0);
    EXPECT_EQ(console_.text, "Found content directory: " + content + "\nSetItemContent result=1\n"
                             "ERROR:failed to find content directory nowhere\n"
                             "found preview file: " + LoadSave_ResolveWritePath("shot.png") +
                             "\nSetItemPreview result=1\nERROR:failed to find preview file none.png\n");
    // Four requests but two calls: the missing folder and file are turned down before the client
    // is asked, and the accepted ones arrive as resolved paths.
    EXPECT_EQ(fake->ugcCalls, (Lines{"content 1007 " + content, "preview 1007 " + LoadSave_ResolveWritePath("shot.png")}));
}

TEST_F(SteamUgc, StateMapsAndLists)
{
    // The second id needs 63 bits, more than the 53 a double holds exactly, so it survives only if
    // the list stores int64 values.
    fake->subscribed = {11, 0x7000000000000001ll};
    StartQuiet();
    const int32_t map = DsMap_CreateIndex();
    // This entry serves twice: it must survive the call with index -1, and it must be gone after
    // the call with the real map, which shows that the map is cleared before it is filled.
    DsMap_AddReal(map, "stale", 1);
    EXPECT_EQ(Real("steam_ugc_get_item_update_progress", Args().I64(1007).Num(-1)), 1.0);
    EXPECT_EQ(MapSnapshot(map).count("stale"), 1u) << "index -1 leaves maps alone";
    EXPECT_EQ(Real("steam_ugc_get_item_update_progress", Args().I64(1007).Num(map)), 1.0);
    EXPECT_EQ(MapSnapshot(map), (std::map<std::string, std::string>{{"status_code", "3"},
                                                                   {"status_string", "UploadingContent"},
                                                                   {"bytes_processed", "10"},
                                                                   {"bytes_total", "40"}}));
    // A status without a name of its own must give "unknown" and not a failed lookup.
    fake->updateStatus = 9;
    Real("steam_ugc_get_item_update_progress", Args().I64(1007).Num(map));
    EXPECT_EQ(MapSnapshot(map)["status_string"], "unknown");

    // 8 | 16 | 4 sets needs-update, downloading and installed. The legacy bit, 2, is absent, so
    // is_legacy must be 0.
    fake->itemState[11] = 8 | 16 | 4;
    fake->downloads[11] = {5, 50};
    EXPECT_EQ(Real("steam_ugc_get_item_update_info", Args().I64(11).Num(map)), 1.0);
    EXPECT_EQ(MapSnapshot(map), (std::map<std::string, std::string>{{"needs_update", "1"},
                                                                   {"is_downloading", "1"},
                                                                   {"bytes_downloaded", "5"},
                                                                   {"bytes_total", "50"},
                                                                   {"is_legacy", "0"},
                                                                   {"is_download_pending", "0"},
                                                                   {"is_installed", "1"}}));
    EXPECT_EQ(Real("steam_ugc_get_item_update_info", Args().I64(12).Num(map)), 0.0);
    EXPECT_TRUE(MapSnapshot(map).empty()) << "cleared, nothing added";

    const std::string folder = Folder("items/11");
    // Recorded only after start-up, so start-up cannot have allowed this folder. If it is readable
    // below, the install info call did it.
    fake->installed[11] = {4096, folder};
    EXPECT_EQ(Real("steam_ugc_get_item_install_info", Args().I64(11).Num(map)), 1.0);
    EXPECT_EQ(MapSnapshot(map), (std::map<std::string, std::string>{
                                    {"size_on_disk", "4096"}, {"legacy_item", "0"}, {"folder", folder}}));
    EXPECT_TRUE(Readable(folder + "/x"));

    EXPECT_EQ(Real("steam_ugc_num_subscribed_items"), 2.0);
    const int32_t list = DsList_CreateIndex();
    EXPECT_EQ(Real("steam_ugc_get_subscribed_items", Args().Num(-1)), 0.0);
    EXPECT_EQ(Real("steam_ugc_get_subscribed_items", Args().Num(list)), 2.0);
    CDS_List* l = DsList_GetByIndex(list);
    // Pointer and count are asserted before the items are read, since indexing a missing or
    // shorter list would end the whole test program.
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->count, 2);
    EXPECT_EQ(ValueText(l->items[0]), "i64:11");
    EXPECT_EQ(ValueText(l->items[1]), "i64:" + std::to_string(0x7000000000000001ll));
    DsMap_DestroyByIndex(map);
}

}  // namespace
