// Leaderboards against the stand-in client: searches, the queue of requests
// waiting for a board, uploads with details and downloads as events.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "tests/steam/steam_fixture.h"

namespace {

class SteamBoards : public SteamRunning {
protected:
    void SetUp() override
    {
        SteamRunning::SetUp();
        Start();
        ASSERT_TRUE(Steam_IsInitialised()) << console_.text;
        // Some tests compare the whole console text, so the start-up lines must be gone.
        console_.text.clear();
        fake->asyncCalls.clear();
    }
    // The board is found under that handle when the search of that call
    // returns.
    void Found(SteamAPICall_t search, uint64_t handle, const char* name)
    {
        fake->boardNames[handle] = name;
        // The 1 says that the board exists; the tests for a failed search pass 0 for both fields.
        // Nothing reaches the layer until the frame update on the next line.
        fake->Complete(search, LeaderboardFindResult_t{handle, 1});
        Steam_FrameUpdate();
    }
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls = std::move(fake->asyncCalls);
        // A moved-from vector may hold anything, so it is emptied explicitly before more calls are
        // recorded.
        fake->asyncCalls.clear();
        return calls;
    }
    using Calls = std::vector<std::string>;
};

TEST_F(SteamBoards, FirstUploadWaitsForTheSearchAndKeepsTheBest)
{
    // The last argument asks for a forced upload, and 1500.8 is cut to 1500. The answer is a post
    // id counted from 1, given before the board is known.
    EXPECT_EQ(Real("steam_upload_score_ext", Args().Text("hiscores").Num(1500.8).Num(1)), 1.0) << "post id at once";
    EXPECT_EQ(TakeCalls(), (Calls{"find hiscores"}));
    const SteamAPICall_t search = fake->nextCall - 1;
    Found(search, 77, "hiscores");
    EXPECT_NE(console_.text.find("found leaderboard: hiscores\nSending queued LB post: hiscores, 1500 \n"),
              std::string::npos)
        << console_.text;
    // The fields are handle, method, score and number of details. Method 1 keeps the best score
    // and 2 forces the new one, so the queued upload lost its force flag.
    EXPECT_EQ(TakeCalls(), (Calls{"upload 77 1 1500 0"})) << "keep-best although forced";

    // With the board known, the force flag is honoured and nothing waits.
    EXPECT_EQ(Real("steam_upload_score_ext", Args().Text("hiscores").Num(9).Num(1)), 2.0);
    EXPECT_EQ(Real("steam_upload_score", Args().Text("hiscores").Num(-3.9)), 3.0);
    // 9 goes out with method 2 because it was forced; -3.9 is cut toward zero to -3 and uses
    // method 1.
    EXPECT_EQ(TakeCalls(), (Calls{"upload 77 2 9 0", "upload 77 1 -3 0"}));
    // A score past the 32-bit range is still a well-defined upload.
    EXPECT_EQ(Real("steam_upload_score", Args().Text("hiscores").Num(1e20)), 4.0);
    // Downloads are numbered by the asynchronous system and not by the post counter. Reading the
    // next id does not use it up, so the call below must return this very number.
    const int32_t nextId = Async_NextId();
    EXPECT_EQ(Real("steam_download_scores", Args().Text("hiscores").Num(-2.7).Num(3.9)), double(nextId));
    Calls more = TakeCalls();
    ASSERT_EQ(more.size(), 2u);
    // Only the start is compared, because the score that 1e20 turns into is left open.
    EXPECT_EQ(more[0].rfind("upload 77 1 ", 0), 0u) << more[0];
    // The fields are handle, kind of request, first and last. Kind 0 is the plain download, and
    // both bounds are cut toward zero: -2.7 to -2 and 3.9 to 3.
    EXPECT_EQ(more[1], "download 77 0 -2 3");

    // The upload's result becomes an event.
    const SteamAPICall_t upload = fake->nextCall - 4;
    // Four requests followed the queued one: 9, -3, 1e20 and the download. Four back from nextCall
    // is therefore the upload of 9, and the next number is the upload of -3. The fourth field says
    // whether the score changed.
    fake->Complete(upload, LeaderboardScoreUploaded_t{1, 77, 9, 1, 4, 8});
    fake->Complete(upload + 1, LeaderboardScoreUploaded_t{1, 77, -3, 0, 4, 4});
    Steam_FrameUpdate();
    EXPECT_NE(console_.text.find("uploaded score 9 to lb hiscores - score was updated\n"
                                 "uploaded score -3 to lb hiscores - score was not updated\n"),
              std::string::npos)
        << console_.text;
    // The frame update wrote the log lines, but the events are raised only by this pass.
    Async_ProcessRequests();
    ASSERT_EQ(g_Events.size(), 2u);
    std::vector<std::string> seen;
    for (const EventSeen& e : g_Events)
        seen.push_back(e["event_type"] + " " + e["lb_name"] + " " + e["success"] + " " + e["updated"] + " " +
                       e["post_id"] + " " + e["score"]);
    // The order of the two events is not part of the rule, so they are sorted before comparing.
    // Post ids 2 and 3 tie each event to its upload above.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (Calls{"leaderboard_upload hiscores 1 0 3 -3", "leaderboard_upload hiscores 1 1 2 9"}));
}

// Requests for a board that is still being searched for wait in a list that is emptied from its
// newest end: the upload was asked first, yet the download goes out first.
TEST_F(SteamBoards, TwoRequestsShareOneSearchAndGoOutNewestFirst)
{
    const double post = Real("steam_upload_score", Args().Text("daily").Num(10));
    const double id = Real("steam_download_scores", Args().Text("daily").Num(1).Num(10));
    EXPECT_EQ(post, 1.0);
    EXPECT_EQ(TakeCalls(), (Calls{"find daily"}));
    Found(fake->nextCall - 1, 5, "daily");
    EXPECT_EQ(TakeCalls(), (Calls{"download 5 0 1 10", "upload 5 1 10 0"}));
    // After the name come the asynchronous id, the request kind 0 and the range 1 to 10.
    EXPECT_NE(console_.text.find("Sending queued LB get: daily, " + std::to_string(int(id)) + ", 0, 1, 10 \n"),
              std::string::npos)
        << console_.text;
}

TEST_F(SteamBoards, AnUnknownBoardFailsDownloadsAndDropsUploads)
{
    const double id = Real("steam_download_scores_around_user", Args().Text("ghost").Num(-2).Num(2));
    Real("steam_upload_score", Args().Text("ghost").Num(10));
    // Both fields are zero but there is no IO failure: the search worked and the board does not
    // exist, so it is not repeated.
    fake->Complete(fake->nextCall - 1, LeaderboardFindResult_t{0, 0});
    Steam_FrameUpdate();
    EXPECT_NE(console_.text.find("Failed to find leaderboard \"ghost\"\n"), std::string::npos);
    Async_ProcessRequests();
    ASSERT_EQ(g_Events.size(), 1u) << "the upload raises nothing";
    EXPECT_EQ(g_Events[0]["event_type"], "leaderboard_download");
    EXPECT_EQ(g_Events[0]["id"], std::to_string(int(id)));
    EXPECT_EQ(g_Events[0]["status"], "-1");
    // A failed download still carries the keys of a good one, with 0 in place of the name, the
    // count and the entries.
    EXPECT_EQ(g_Events[0]["lb_name"], "0");
    EXPECT_EQ(g_Events[0]["num_entries"], "0");
    EXPECT_EQ(g_Events[0]["entries"], "0");
    // The record went with the failure: the next request searches again.
    TakeCalls();
    Real("steam_upload_score", Args().Text("ghost").Num(1));
    EXPECT_EQ(TakeCalls(), (Calls{"find ghost"}));
}

TEST_F(SteamBoards, ASearchThatFailsOnIoIsRepeated)
{
    // Both calls answer 1 although only the first sends a request; the second finds the search
    // already running.
    EXPECT_EQ(Real("steam_create_leaderboard", Args().Text("weekly").Num(2).Num(1)), 1.0);
    EXPECT_EQ(Real("steam_create_leaderboard", Args().Text("weekly").Num(2).Num(1)), 1.0);
    EXPECT_EQ(TakeCalls(), (Calls{"create weekly 2 1"})) << "one request while it runs";
    // The third argument marks an IO failure, which says nothing about whether the board exists.
    fake->Complete(fake->nextCall - 1, LeaderboardFindResult_t{0, 0}, true);
    Steam_FrameUpdate();
    EXPECT_NE(console_.text.find("IO Error finding leaderboard \"weekly\" - retrying\n"), std::string::npos);
    // The retry is sent within the frame update and keeps the original arguments 2 and 1. It has a
    // new call number, which the next line picks up.
    EXPECT_EQ(TakeCalls(), (Calls{"create weekly 2 1"}));
    Found(fake->nextCall - 1, 9, "weekly");
    EXPECT_NE(console_.text.find("found leaderboard: weekly\n"), std::string::npos);
}

TEST_F(SteamBoards, DetailsComeFromTheBuffer)
{
    Real("steam_upload_score", Args().Text("b").Num(1));
    Found(fake->nextCall - 1, 3, "b");
    // Drops the search and the first upload, so that the three uploads below are calls[0] to
    // calls[2].
    TakeCalls();

    const int32_t big = Buffer_Create(300, kBufferFixed, 1);
    IBuffer* buffer = Buffer_GetByIndex(big);
    ASSERT_NE(buffer, nullptr);
    for (int i = 0; i < 300; ++i) buffer->data[i] = uint8_t(i);
    // Writing straight into data does not move the used size, so it is set by hand.
    buffer->usedSize = 300;
    const int32_t small = Buffer_Create(8, kBufferFixed, 1);
    IBuffer* five = Buffer_GetByIndex(small);
    const uint8_t bytes[5] = {1, 0, 0, 0, 0xAB};
    std::memcpy(five->data, bytes, 5);
    five->usedSize = 5;

    console_.text.clear();
    Real("steam_upload_score_buffer", Args().Text("b").Num(7).Num(big));
    EXPECT_EQ(console_.text,
              "steam_upload_score_buffer: requested upload of 300 bytes was truncated to max of 256 bytes\n");
    // The closing 0 turns the force flag off, so this variant also goes out with method 1.
    Real("steam_upload_score_buffer_ext", Args().Text("b").Num(8).Num(small).Num(0));
    console_.text.clear();
    // No buffer has this index. The score is still uploaded, just with 0 details.
    Real("steam_upload_score_buffer", Args().Text("b").Num(9).Num(4321));
    EXPECT_EQ(console_.text, "buffer index 4321 does not exist - no data will be uploaded\n");
    const Calls calls = TakeCalls();
    ASSERT_EQ(calls.size(), 3u);
    // Details are 32-bit numbers, so the limit of 256 bytes gives 64 of them. The 16 characters
    // compared end just before the first detail.
    EXPECT_EQ(calls[0].substr(0, 16), "upload 3 1 7 64 ");
    int32_t last = 0;
    // The last detail starts at byte 63 * 4 = 252. Its bytes FC FD FE FF read as -66052 on a
    // little-endian machine, and the copy avoids an unaligned read.
    std::memcpy(&last, buffer->data + 252, 4);
    EXPECT_EQ(calls[0].substr(calls[0].rfind(' ') + 1), std::to_string(last));
    // Five bytes round up to two details: 1 0 0 0 gives 1, and AB 0 0 0 gives 171.
    EXPECT_EQ(calls[1], "upload 3 1 8 2 1 171") << "the fifth byte with three zero bytes";
    EXPECT_EQ(calls[2], "upload 3 1 9 0");
    // The buffers sit in a table outside the fixture and would otherwise outlive the test.
    Buffer_DeleteByIndex(big);
    Buffer_DeleteByIndex(small);
}

TEST_F(SteamBoards, DownloadsBecomeEntriesText)
{
    Real("steam_download_friends_scores", Args().Text("b"));
    Found(fake->nextCall - 1, 4, "b");
    EXPECT_EQ(TakeCalls(), (Calls{"find b", "download 4 2 0 0"})) << "friends, always 0 to 0";
    g_Events.clear();

    const double first = Real("steam_download_scores", Args().Text("b").Num(1).Num(3));
    const double second = Real("steam_download_scores", Args().Text("b").Num(4).Num(4));
    EXPECT_NE(first, second);
    // The quotes and the backslash are there to show that names are escaped inside the entries
    // text.
    fake->friendNames[11] = "Ace \"One\" \\";
    fake->friendNames[12] = "Bee";
    fake->friendNames[13] = "Cid";
    // Each row holds user, rank, score, number of details and a last field of 0, followed by the
    // details themselves.
    fake->downloaded = {{{11, 1, 900, 3, 0}, {1, 2, 3}}, {{12, 2, 800, 1, 0}, {0x41}}, {{13, 3, 700, 0, 0}, {}}};
    fake->Complete(fake->nextCall - 2, LeaderboardScoresDownloaded_t{4, 55, 3});
    // The third argument makes this one an IO failure, so two downloads of the same board end
    // differently in one frame.
    fake->Complete(fake->nextCall - 1, LeaderboardScoresDownloaded_t{4, 56, 0}, true);
    Steam_FrameUpdate();
    EXPECT_NE(console_.text.find("got scores for lb:b 3 entries\nDownload leaderboard scores: IO Failure\n"),
              std::string::npos)
        << console_.text;
    Async_ProcessRequests();
    ASSERT_GE(g_Events.size(), 2u);
    // The events are picked by id and not by position. The pointers hold only while g_Events is
    // left unchanged.
    const EventSeen* ok = nullptr;
    const EventSeen* failed = nullptr;
    for (const EventSeen& e : g_Events) {
        if (e["id"] == std::to_string(int(first))) ok = &e;
        if (e["id"] == std::to_string(int(second))) failed = &e;
    }
    ASSERT_TRUE(ok && failed);
    EXPECT_EQ((*ok)["status"], "0");
    EXPECT_EQ((*ok)["lb_name"], "b");
    EXPECT_EQ((*ok)["num_entries"], "3");
    // Details are written as little-endian 32-bit numbers in base64. 1, 2, 3 make 12 bytes and
    // need no padding; 0x41 makes the bytes 41 00 00 00, which become QQAAAA==. A row without
    // details has no data key at all.
    EXPECT_EQ((*ok)["entries"], "{\n\"entries\": [\n"
                                "{ \"name\":\"Ace \\\"One\\\" \\\\\" , \"score\":900 , \"rank\":1, "
                                "\"data\":\"AQAAAAIAAAADAAAA\" },\n"
                                "{ \"name\":\"Bee\" , \"score\":800 , \"rank\":2, \"data\":\"QQAAAA==\" },\n"
                                "{ \"name\":\"Cid\" , \"score\":700 , \"rank\":3 }\n"
                                "]}");
    EXPECT_EQ((*failed)["status"], "-1");
    EXPECT_EQ((*failed)["entries"], "0");
}

TEST_F(SteamBoards, EmptyDownloadAndLongNames)
{
    const std::string longName(200, 'n');
    Real("steam_download_scores", Args().Text(longName.c_str()).Num(1).Num(2));
    EXPECT_EQ(TakeCalls(), (Calls{"find " + longName.substr(0, 127)})) << "cut to the field";
    // The client's own name for the board differs from the requested one. Later requests still
    // find it, because the layer looks boards up by the shortened name it asked for.
    Found(fake->nextCall - 1, 8, "long");
    TakeCalls();
    // Another name with the same first 127 bytes is the same board.
    Real("steam_download_scores", Args().Text((longName + "x").c_str()).Num(1).Num(2));
    // A download without a "find" before it shows that the known handle 8 was reused.
    EXPECT_EQ(TakeCalls(), (Calls{"download 8 0 1 2"}));
    // Only the second download is completed, so exactly one event is expected below.
    fake->Complete(fake->nextCall - 1, LeaderboardScoresDownloaded_t{8, 1, 0});
    g_Events.clear();
    Steam_FrameUpdate();
    Async_ProcessRequests();
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0]["entries"], "{\n\"entries\": [\n]}");
}

TEST_F(SteamBoards, LoggedOffRefusesWithoutTakingIds)
{
    fake->loggedOn = false;
    const int32_t next = Async_NextId();
    EXPECT_EQ(Real("steam_upload_score", Args().Text("b").Num(1)), -1.0);
    EXPECT_EQ(Real("steam_download_scores", Args().Text("b").Num(1).Num(2)), -1.0);
    // Creating a board answers 0 when refused, while uploads and downloads answer -1.
    EXPECT_EQ(Real("steam_create_leaderboard", Args().Text("b").Num(1).Num(1)), 0.0);
    EXPECT_EQ(console_.text, "Upload score failed: must be logged on\nDownload scores failed: must be logged on\n"
                             "Create leaderboard failed: must be logged on\n");
    // A refused download leaves the asynchronous counter where it was, just as the last check
    // shows for post ids.
    EXPECT_EQ(Async_NextId(), next);
    EXPECT_TRUE(TakeCalls().empty());
    fake->loggedOn = true;
    EXPECT_EQ(Real("steam_upload_score", Args().Text("b").Num(1)), 1.0) << "post ids did not advance";
}

}  // namespace
