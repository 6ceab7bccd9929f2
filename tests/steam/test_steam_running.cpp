// The layer against a started client: the stand-in library is scripted
// through its state and its callbacks are delivered by the frame service.
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/io/loadsave.h"
#include "runner/app/run.h"
#include "tests/steam/steam_fixture.h"

namespace {

// Follows one run from start to shutdown: the exact log, the interfaces asked for, the callbacks
// registered, one frame, and the return to the off state.
TEST_F(SteamRunning, StartsWithEveryInterfaceAndTheSubLayers)
{
    Start();
    ASSERT_TRUE(Steam_IsInitialised()) << console_.text;
    // The user number in the log is the low 32 bits of the Steam id: 0x00A1B2C3 is 10597059. The
    // whole text is compared, so an extra or reordered line fails.
    EXPECT_EQ(console_.text, "steamfile:" + root_.string() +
                                 "/steam_appid.txt\nSteam_Init\nLogged in steam user id 10597059\nFound 0 subscribed items\n"
                                 "Steam_Init\nLoadSteamLib and _steamInit both ok\n");
    // The exact count matters as much as the loop: an interface asked for twice would make the
    // list longer.
    ASSERT_EQ(fake->interfacesAsked.size(), size_t(kSteamInterfaceCount));
    for (int i = 0; i < kSteamInterfaceCount; ++i) {
        EXPECT_EQ(fake->interfacesAsked[size_t(i)].second, kSteamInterfaceVersions[i]);
        EXPECT_EQ(fake->interfacesAsked[size_t(i)].first, i == kSteamUtils ? 0 : 1) << "utils are asked by pipe alone";
    }
    // One name is spelled out because the loop compares with the layer's own table and would not
    // notice a change made there.
    EXPECT_EQ(fake->interfacesAsked[5].second, "STEAMUSERSTATS_INTERFACE_VERSION011");
    EXPECT_EQ(fake->requestStatsCalls, 1);
    EXPECT_TRUE(fake->hooked) << "the screenshot key raises requests";
    // One registration per callback: none would lose the event and two would handle it twice.
    EXPECT_EQ(fake->Registered(UserStatsReceived_t::kCallback), 1);
    EXPECT_EQ(fake->Registered(UserStatsStored_t::kCallback), 1);
    EXPECT_EQ(fake->Registered(UserAchievementStored_t::kCallback), 1);
    EXPECT_EQ(fake->Registered(ScreenshotRequested_t::kCallback), 1);
    EXPECT_EQ(fake->Registered(GameOverlayActivated_t::kCallback), 1);
    EXPECT_EQ(Real("steam_initialised"), 1.0);

    // The warning hook writes the client's text as it stands.
    ASSERT_NE(fake->warningHook, nullptr);
    console_.text.clear();
    // The text holds a lone percent sign and a %s with no argument, which would be garbled if it
    // were used as a format.
    fake->warningHook(1, "load 50% %s\n");
    EXPECT_EQ(console_.text, "load 50% %s\n");

    // Every frame runs the callbacks; shutdown lets go of every callback.
    const int runs = fake->calls[1];
    Steam_FrameUpdate();
    EXPECT_EQ(fake->calls[1], runs + 1);
    console_.text.clear();
    Steam_Shutdown();
    EXPECT_EQ(console_.text, "Steam_Shutdown\n");
    // Slot 2 counts the client's shutdowns and slot 1 the callback runs.
    EXPECT_EQ(fake->calls[2], 1);
    EXPECT_TRUE(fake->registered.empty());
    EXPECT_FALSE(Steam_IsInitialised());
    EXPECT_EQ(Real("steam_stats_ready"), -1.0) << "defaults again after shutdown";
    // A frame after shutdown must not reach the client, so the run count stays where the earlier
    // frame left it.
    Steam_FrameUpdate();
    EXPECT_EQ(fake->calls[1], runs + 1);
}

TEST_F(SteamRunning, AMissingInterfaceFailsTheStart)
{
    fake->missingInterface = "STEAMSCREENSHOTS_INTERFACE_VERSION002";
    Start();
    EXPECT_FALSE(Steam_IsInitialised());
    EXPECT_NE(console_.text.find("SteamInit failed: SteamInterfaces_Init() failed\n"), std::string::npos)
        << console_.text;
    // Interfaces are asked for only after the client has started, so a missing one means that the
    // start has to be undone.
    EXPECT_EQ(fake->calls[2], 1) << "the started client is shut down again";
    EXPECT_TRUE(fake->registered.empty());
    // -1 is the answer of a layer that is off; a running one with no request pending answers 0.
    EXPECT_EQ(Real("steam_is_screenshot_requested"), -1.0);
}

TEST_F(SteamRunning, NothingIsReadOrChangedBeforeTheStatsArrive)
{
    Start();
    EXPECT_EQ(Real("steam_stats_ready"), 0.0);
    // A running layer that still waits for the stats answers 0, which sets it apart from the -1 of
    // a layer that is off.
    EXPECT_EQ(Real("steam_set_achievement", Args().Text("ACH_FIRST")), 0.0);
    EXPECT_EQ(Real("steam_set_stat_int", Args().Text("kills").Num(3)), 0.0);
    EXPECT_EQ(Real("steam_get_stat_int", Args().Text("kills")), 0.0);
    Call("steam_reset_all_stats");
    EXPECT_TRUE(fake->changeCalls.empty()) << "the client is not asked";
    EXPECT_TRUE(fake->resets.empty());

    // A failed receive and one for another game leave the layer waiting.
    fake->Queue(UserStatsReceived_t{480, 2});
    // The low 32 bits are 480 but bit 32 is set as well, so the id has to be compared in its full
    // 64 bits.
    fake->Queue(UserStatsReceived_t{480 | (uint64_t(1) << 32), 1});
    fake->Queue(UserStatsReceived_t{481, 1});
    Steam_FrameUpdate();
    // "both ok\n" is 8 characters long, so the substring is everything written since the start. A
    // single line there proves that the two foreign callbacks were ignored silently.
    EXPECT_EQ(console_.text.substr(console_.text.find("both ok\n") + 8), "RequestStats - failed: 2\n");
    EXPECT_EQ(Real("steam_stats_ready"), 0.0);
    EXPECT_EQ(fake->storeCalls, 0) << "nothing was stored for the refused changes";

    fake->Queue(UserStatsReceived_t{480, 1});
    Steam_FrameUpdate();
    EXPECT_NE(console_.text.find("Received stats and achievements from Steam\n"), std::string::npos);
    EXPECT_EQ(Real("steam_stats_ready"), 1.0);
    // One more frame gives a remembered change the chance to be stored, which the next line rules
    // out.
    Steam_FrameUpdate();
    EXPECT_EQ(fake->storeCalls, 0) << "the early set is not stored later";
}

TEST_F(SteamRunning, ChangesOfAFrameAreStoredOnce)
{
    StartWithStats();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Real("steam_set_stat_int", Args().Text("kills").Num(i + 0.9)), 1.0);
    // The last pass sends 9.9, which arrives as 9.
    EXPECT_EQ(fake->intStats["kills"], 9) << "the value is truncated toward zero";
    EXPECT_EQ(Real("steam_set_stat_int", Args().Text("depth").Num(-2.7)), 1.0);
    // -2 and not -3: the value is cut toward zero and not rounded down.
    EXPECT_EQ(fake->intStats["depth"], -2);
    EXPECT_EQ(fake->storeCalls, 0);
    Steam_FrameUpdate();
    // Eleven accepted changes lead to one store, because a set only marks the stats as changed and
    // the frame update does the storing.
    EXPECT_EQ(fake->storeCalls, 1);
    EXPECT_EQ(Count(console_.text, "StoreStats called\n"), 1u);
    Steam_FrameUpdate();
    EXPECT_EQ(fake->storeCalls, 1) << "nothing changed since";
}

TEST_F(SteamRunning, ARefusedStoreIsRepeatedUntilAccepted)
{
    StartWithStats();
    // The client now refuses to store, so the change must stay pending and be tried again in each
    // frame.
    fake->storeAnswer = false;
    EXPECT_EQ(Real("steam_set_achievement", Args().Text("ACH_BOSS")), 1.0);
    Steam_FrameUpdate();
    Steam_FrameUpdate();
    EXPECT_EQ(fake->storeCalls, 2);
    fake->storeAnswer = true;
    Steam_FrameUpdate();
    Steam_FrameUpdate();
    // The third try is accepted and clears the pending mark, so the fourth frame stores nothing.
    EXPECT_EQ(fake->storeCalls, 3);

    // The stored callbacks report what the client did.
    console_.text.clear();
    fake->Queue(UserStatsStored_t{480, 1});
    // Result 8 is reported as a failed validation and 2 as a plain error. The callback for game
    // 999 is dropped.
    fake->Queue(UserStatsStored_t{480, 8});
    fake->Queue(UserStatsStored_t{480, 2});
    fake->Queue(UserStatsStored_t{999, 2});
    // The empty braces zero the fields that are not set here.
    UserAchievementStored_t ach{};
    ach.gameId = 480;
    fake->Queue(ach);
    ach.gameId = 999;
    fake->Queue(ach);
    Steam_FrameUpdate();
    // Six callbacks give four lines; the two for game 999 leave no trace.
    EXPECT_EQ(console_.text,
              "StoreStats - success\nStoreStats - some failed to validate\nError storing stats\n"
              "achievement store SUCCESS\n");
}

TEST_F(SteamRunning, ReadsWritesAndRefusals)
{
    StartWithStats();
    // An achievement the client does not know reads the same as one that is not yet reached.
    EXPECT_EQ(Real("steam_get_achievement", Args().Text("ACH_BOSS")), 0.0) << "unknown";
    EXPECT_EQ(Real("steam_set_achievement", Args().Text("ACH_BOSS")), 1.0);
    EXPECT_EQ(Real("steam_get_achievement", Args().Text("ACH_BOSS")), 1.0);
    EXPECT_EQ(Real("steam_clear_achievement", Args().Text("ACH_BOSS")), 1.0);
    EXPECT_EQ(Real("steam_get_achievement", Args().Text("ACH_BOSS")), 0.0);

    EXPECT_EQ(Real("steam_set_stat_float", Args().Text("accuracy").Num(0.1)), 1.0);
    // The value passes through a float, so it comes back as 0.1f widened to double, which is not
    // equal to 0.1.
    EXPECT_EQ(Real("steam_get_stat_float", Args().Text("accuracy")), double(0.1f)) << "single precision";
    EXPECT_EQ(Real("steam_set_stat_avg_rate", Args().Text("rate").Num(30).Num(60)), 1.0);
    // 30 over a length of 60 is 0.5, which a float holds exactly. The next line shows that the
    // average is read back like a plain float stat.
    EXPECT_EQ(Real("steam_get_stat_avg_rate", Args().Text("rate")), 0.5);
    EXPECT_EQ(Real("steam_get_stat_avg_rate", Args().Text("rate")), Real("steam_get_stat_float", Args().Text("rate")));
    // Set in the client behind the layer's back, so reading 42 shows that the layer asks the
    // client and keeps no copy.
    fake->intStats["kills"] = 42;
    EXPECT_EQ(Real("steam_get_stat_int", Args().Text("kills")), 42.0);
    EXPECT_EQ(Real("steam_get_stat_int", Args().Text("missing")), 0.0);

    // Stores the changes made so far; otherwise the pending store would be counted against the
    // refused changes below.
    Steam_FrameUpdate();
    const int stores = fake->storeCalls;
    fake->acceptChanges = false;
    EXPECT_EQ(Real("steam_set_achievement", Args().Text("ACH_X")), 0.0);
    EXPECT_EQ(Real("steam_set_stat_int", Args().Text("kills").Num(1)), 0.0);
    Steam_FrameUpdate();
    EXPECT_EQ(fake->storeCalls, stores) << "refused changes store nothing";

    Value r = Call("steam_reset_all_stats_achievements");
    EXPECT_EQ(Value_Kind(&r), uint32_t(KIND_UNDEFINED)) << "no result";
    Call("steam_reset_all_stats");
    // The flag says whether achievements are reset too: true for the first call, false for the
    // second.
    EXPECT_EQ(fake->resets, (std::vector<bool>{true, false}));
    Steam_FrameUpdate();
    // Both resets count as changes, and together they need one store.
    EXPECT_EQ(fake->storeCalls, stores + 1);
}

TEST_F(SteamRunning, OverlayFollowsTheClient)
{
    Start();
    EXPECT_EQ(Real("steam_is_overlay_activated"), 0.0);
    fake->Queue(GameOverlayActivated_t{1});
    Steam_FrameUpdate();
    EXPECT_EQ(Real("steam_is_overlay_activated"), 1.0);
    fake->Queue(GameOverlayActivated_t{0});
    Steam_FrameUpdate();
    EXPECT_EQ(Real("steam_is_overlay_activated"), 0.0);
    EXPECT_NE(console_.text.find("Steam overlay now active\nSteam overlay now inactive\n"), std::string::npos);

    // Types 4 and 5 are accepted, while 6 and -1 lie outside the range and answer 0. Only three
    // dialogs appear in overlayCalls, so the refused types never reach the client.
    struct Case {
        double type;
        double answer;
    } cases[] = {{0, 1}, {4, 1}, {5, 1}, {6, 0}, {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(Real("steam_activate_overlay", Args().Num(c.type)), c.answer) << c.type;
    EXPECT_EQ(Real("steam_activate_overlay_browser", Args().Text("https://example.invalid/")), 1.0);
    // The user id is passed as a 64-bit value, since a number argument is a double and holds whole
    // numbers exactly only up to 53 bits.
    EXPECT_EQ(Real("steam_activate_overlay_user", Args().Text("chat").I64(77)), 1.0);
    EXPECT_EQ(Real("steam_activate_overlay_store", Args().Num(1234.9)), 1.0);
    // The store's app id 1234.9 is cut to 1234.
    EXPECT_EQ(fake->overlayCalls, (std::vector<std::string>{"dialog Friends", "dialog OfficialGameGroup",
                                                            "dialog Achievements", "web https://example.invalid/",
                                                            "user chat 77", "store 1234 0"}));
    fake->overlayEnabled = false;
    EXPECT_EQ(Real("steam_is_overlay_enabled"), 0.0);
}

TEST_F(SteamRunning, UserAndLanguages)
{
    Start();
    EXPECT_EQ(Real("steam_is_user_logged_on"), 1.0);
    Value id = Call("steam_get_user_steam_id");
    ASSERT_EQ(Value_Kind(&id), uint32_t(KIND_INT64));
    EXPECT_EQ(uint64_t(id.i64), fake->steamId);
    EXPECT_EQ(Real("steam_get_user_account_id"), double(0x00A1B2C3u));
    // The low half is 0xFFFFFFFE, which is 4294967294 unsigned but would turn into -2 as a signed
    // number.
    fake->steamId = 0x01100001FFFFFFFEull;
    EXPECT_EQ(Real("steam_get_user_account_id"), 4294967294.0) << "unsigned";
    fake->appId = 0xFFFFFFF0u;
    // 0xFFFFFFF0 is 4294967280; going through a signed 32-bit value would give -16.
    EXPECT_EQ(Real("steam_get_app_id"), 4294967280.0);
    EXPECT_EQ(Text("steam_get_persona_name"), "Pilot");
    EXPECT_EQ(Text("steam_current_game_language", Args().Num(0)), "english");
    EXPECT_EQ(Text("steam_available_languages", Args().Num(0)), "english,german");
}

TEST_F(SteamRunning, PersonaNameAtHandIsPostedWithItsId)
{
    Start();
    fake->friendNames[555] = "Wing \"Two\"";
    const double id = Real("steam_get_user_persona_name", Args().I64(555));
    // From here on the client says that it still has to fetch the name. The call still hands out
    // an id, but no event follows in this pass.
    fake->fetchUserInformation = true;
    const double later = Real("steam_get_user_persona_name", Args().I64(556));
    EXPECT_NE(id, later);
    ASSERT_TRUE(g_Events.empty()) << "raised in the next asynchronous pass";
    Async_ProcessRequests();
    ASSERT_EQ(g_Events.size(), 1u) << "a name being fetched posts nothing";
    EXPECT_EQ(g_Events[0].number, 69);
    EXPECT_EQ(g_Events[0]["event_type"], "user_persona_name");
    EXPECT_EQ(g_Events[0]["id"], std::to_string(int(id)));
    // The quotes arrive as they are: this is an event value of its own, not text inside an entries
    // list, so nothing is escaped.
    EXPECT_EQ(g_Events[0]["persona_name"], "Wing \"Two\"");
    // The id is posted as a 64-bit value, which the recorder marks with the i64 prefix.
    EXPECT_EQ(g_Events[0]["steamid"], "i64:555");
    EXPECT_EQ(g_Events[0].keys.size(), 4u);
    EXPECT_GT(double(Async_NextId()), later) << "the next request gets a later id";
}

TEST_F(SteamRunning, ScreenshotRequestsAndSending)
{
    UseSaveArea();
    Start();
    EXPECT_EQ(Real("steam_is_screenshot_requested"), 0.0);
    fake->Queue(ScreenshotRequested_t{});
    fake->Queue(ScreenshotRequested_t{});
    Steam_FrameUpdate();
    // Reading the answer also clears it, so two requests in one frame leave one answer for the
    // first reader and 0 for the next.
    EXPECT_EQ(Real("steam_is_screenshot_requested"), 1.0);
    EXPECT_EQ(Real("steam_is_screenshot_requested"), 0.0) << "two presses, one answer";

    // The three bytes are not a real picture; the builtin only needs the file to exist.
    ASSERT_TRUE(LoadSave_WriteFile("shot.png", "png", 3));
    const std::string resolved = LoadSave_ResolveWritePath("shot.png");
    // The client's handle 3000000000 is above 2147483647, so it must come back as an unsigned
    // number. The width 640.7 is cut to 640.
    EXPECT_EQ(Real("steam_send_screenshot", Args().Text("shot.png").Num(640.7).Num(480)), 3000000000.0);
    ASSERT_EQ(fake->screenshots.size(), 1u);
    // The client gets the resolved path and not the short name the caller passed.
    EXPECT_EQ(fake->screenshots[0], resolved + " 640x480");
    EXPECT_EQ(Real("steam_send_screenshot", Args().Text("none.png").Num(1).Num(1)), -1.0);
    EXPECT_NE(console_.text.find("steam_send_screenshot: failed to find file none.png\n"), std::string::npos);
    // The count has not moved, so the missing file was noticed before the client was asked.
    EXPECT_EQ(fake->screenshots.size(), 1u);
}

}  // namespace
