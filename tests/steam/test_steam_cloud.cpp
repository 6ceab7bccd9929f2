// Cloud files, sharing and the file-based workshop publish against the
// stand-in client.
#include <string>
#include <vector>

#include "runner/io/loadsave.h"
#include "tests/steam/steam_fixture.h"

namespace {

// Runs the cloud builtins by name and checks three things: the returned value, the calls that
// reached the client, and the exact console text. Setup redirects the save area before starting
// the layer, then clears the console and call list so the tests see only their own traffic.
// Sharing and publishing are asynchronous: a builtin starts a call, the test queues a result under
// that call's number, and Steam_FrameUpdate delivers it. Publishing chains such calls, with the
// shares first and the publish after them.
class SteamCloud : public SteamRunning {
protected:
    void SetUp() override
    {
        SteamRunning::SetUp();
        UseSaveArea();
        Start();
        ASSERT_TRUE(Steam_IsInitialised()) << console_.text;
        console_.text.clear();
        fake->asyncCalls.clear();
    }
    using Lines = std::vector<std::string>;
    // Only queues the result. Nothing reaches the layer until the next Steam_FrameUpdate, so
    // several results can be lined up for one delivery.
    void ShareDone(SteamAPICall_t call, int32_t result, bool ioFailure = false)
    {
        RemoteStorageFileShareResult_t r{};
        r.result = result;
        fake->Complete(call, r, ioFailure);
    }
};

TEST_F(SteamCloud, WriteReadAndAsk)
{
    // The third argument limits the length: 5 of the 11 characters in "hello world" are stored,
    // which leaves "hello".
    EXPECT_EQ(Real("steam_file_write", Args().Text("save.txt").Text("hello world").Num(5)), 1.0);
    EXPECT_EQ(fake->cloud["save.txt"], "hello");
    EXPECT_EQ(fake->storageCalls, (Lines{"forget save.txt", "write save.txt 5", "sync save.txt 4294967295"}));
    // Never past the end of the text.
    EXPECT_EQ(Real("steam_file_write", Args().Text("short.txt").Text("abc").Num(4096)), 1.0);
    EXPECT_EQ(fake->cloud["short.txt"], "abc");

    EXPECT_EQ(Text("steam_file_read", Args().Text("save.txt")), "hello");
    EXPECT_EQ(Real("steam_file_size", Args().Text("save.txt")), 5.0);
    EXPECT_EQ(Real("steam_file_exists", Args().Text("save.txt")), 1.0);
    EXPECT_EQ(Real("steam_file_persisted", Args().Text("save.txt")), 1.0);
    EXPECT_EQ(Real("steam_is_cloud_enabled_for_app"), 1.0);
    EXPECT_EQ(Real("steam_is_cloud_enabled_for_account"), 0.0);
    EXPECT_EQ(Real("steam_get_quota_total"), 1000000.0);
    EXPECT_EQ(Real("steam_get_quota_free"), 999000.0);
    EXPECT_EQ(Real("steam_file_delete", Args().Text("save.txt")), 1.0);
    EXPECT_EQ(Real("steam_file_exists", Args().Text("save.txt")), 0.0);
    // The second delete answers 0 because the first one already removed the file.
    EXPECT_EQ(Real("steam_file_delete", Args().Text("save.txt")), 0.0);
    EXPECT_EQ(console_.text, "");

    // A missing file and an empty one both read as "". Only the console line tells them apart,
    // which is why the text is checked in both cases.
    EXPECT_EQ(Text("steam_file_read", Args().Text("save.txt")), "");
    EXPECT_EQ(console_.text, "File read failed: file does not exist\n");
    fake->cloud["empty.txt"] = "";
    console_.text.clear();
    EXPECT_EQ(Text("steam_file_read", Args().Text("empty.txt")), "");
    EXPECT_EQ(console_.text, "") << "an empty file is read quietly";

    // A refused write still goes through forget and write, but then answers 0 and stops.
    fake->writeAnswer = false;
    fake->storageCalls.clear();
    EXPECT_EQ(Real("steam_file_write", Args().Text("x").Text("y").Num(1)), 0.0);
    EXPECT_EQ(fake->storageCalls, (Lines{"forget x", "write x 1"})) << "no sync after a refused write";
}

TEST_F(SteamCloud, WriteFromALocalFile)
{
    // The explicit length of 4 keeps the bytes after the zero. Built from the literal alone, the
    // string would end after "a".
    const std::string bytes("a\0b\xff", 4);
    // Lands in the save area that UseSaveArea moved into the test's folder, which is where the
    // builtin looks for its local file.
    ASSERT_TRUE(LoadSave_WriteFile("local.bin", bytes.data(), bytes.size()));
    EXPECT_EQ(Real("steam_file_write_file", Args().Text("cloud.bin").Text("local.bin")), 1.0);
    EXPECT_EQ(fake->cloud["cloud.bin"], bytes) << "every byte, zeros too";
    EXPECT_EQ(Real("steam_file_write_file", Args().Text("cloud.bin").Text("absent.bin")), 0.0);
    EXPECT_EQ(console_.text, "Failed to find local file absent.bin\n");
}

TEST_F(SteamCloud, ShareReportsOnlyInTheConsole)
{
    EXPECT_EQ(Real("steam_file_share", Args().Text("none.txt")), 0.0);
    EXPECT_EQ(console_.text, "File share failed: \"none.txt\" does not exist, must write first\n");
    fake->cloud["a.txt"] = "a";
    console_.text.clear();
    // The 1 says that the share was started, not that it succeeded; the outcome comes later
    // through the console. Sharing the same file again while earlier calls are pending is
    // accepted, and each gets its own call.
    EXPECT_EQ(Real("steam_file_share", Args().Text("a.txt")), 1.0);
    EXPECT_EQ(Real("steam_file_share", Args().Text("a.txt")), 1.0);
    EXPECT_EQ(Real("steam_file_share", Args().Text("a.txt")), 1.0);
    EXPECT_EQ(fake->asyncCalls, (Lines{"share a.txt", "share a.txt", "share a.txt"}));
    // nextCall is the number the next call will get, so the three shares hold the three before it.
    // If it now stands at 103, they are 100, 101 and 102. Counting back avoids relying on how many
    // calls came earlier.
    const SteamAPICall_t first = fake->nextCall - 3;
    ShareDone(first, 1);
    ShareDone(first + 1, 15);
    // The result code here is 1, as in the successful share, yet the I/O failure flag decides the
    // outcome.
    ShareDone(first + 2, 1, true);
    Steam_FrameUpdate();
    EXPECT_EQ(console_.text, "Uploading a.txt to cloud...\nUploading a.txt to cloud...\nUploading a.txt to cloud...\n"
                             "File share success\nFile share failed with error: 15\nFile share failed : IO Failure\n");
    // Every delivered result must also release its waiting object, whether the share succeeded or
    // failed.
    EXPECT_TRUE(fake->waiting.empty());
    // The file still exists, so being logged off is the only reason left for the refusal.
    fake->loggedOn = false;
    console_.text.clear();
    EXPECT_EQ(Real("steam_file_share", Args().Text("a.txt")), 0.0);
    EXPECT_EQ(console_.text, "File share failed: must be logged on\n");
}

TEST_F(SteamCloud, PublishSharesThenPublishes)
{
    fake->cloud["item.dat"] = "data";
    fake->cloud["item.png"] = "png";
    EXPECT_EQ(Real("steam_publish_workshop_file", Args().Text("item.dat").Text("item.png").Text("T").Text("D")), 1.0);
    // Refused because the first publish is still running. The call list below shows that it
    // started no share of its own.
    EXPECT_EQ(Real("steam_publish_workshop_file", Args().Text("item.dat").Text("").Text("T").Text("D")), 0.0);
    EXPECT_EQ(console_.text, "workshop publish - uploading to cloud...\nWorkshop publish already in progress...\n");
    EXPECT_EQ(fake->asyncCalls, (Lines{"share item.dat", "share item.png"}));
    const SteamAPICall_t share = fake->nextCall - 2;
    // Only the first of the two shares is answered, to show that one success isn't enough to
    // publish.
    ShareDone(share, 1);
    Steam_FrameUpdate();
    EXPECT_EQ(fake->asyncCalls.size(), 2u) << "waits for the second share";
    ShareDone(share + 1, 1);
    Steam_FrameUpdate();
    ASSERT_EQ(fake->asyncCalls.size(), 3u);
    EXPECT_EQ(fake->asyncCalls[2], "publish item.dat|item.png|480|T|D|0|none|0");
    console_.text.clear();
    // The publish was the latest call started, so its number is nextCall - 1.
    RemoteStoragePublishFileResult_t done{1, 1234, false};
    fake->Complete(fake->nextCall - 1, done);
    Steam_FrameUpdate();
    EXPECT_EQ(console_.text, "workshop publish success\n");

    // Idle again: an empty preview shares one file and publishes without one.
    fake->asyncCalls.clear();
    EXPECT_EQ(Real("steam_publish_workshop_file", Args().Text("item.dat").Text("").Text("T2").Text("D2")), 1.0);
    EXPECT_EQ(fake->asyncCalls, (Lines{"share item.dat"}));
    ShareDone(fake->nextCall - 1, 1);
    Steam_FrameUpdate();
    // The empty preview leaves nothing between the two bars, and a single finished share was
    // enough to go on.
    EXPECT_EQ(fake->asyncCalls.back(), "publish item.dat||480|T2|D2|0|none|0");
    console_.text.clear();
    fake->Complete(fake->nextCall - 1, RemoteStoragePublishFileResult_t{9, 0, false});
    Steam_FrameUpdate();
    EXPECT_EQ(console_.text, "Error publishing to workshop - error code 9\n");
}

TEST_F(SteamCloud, AFailedShareEndsThePublish)
{
    fake->cloud["item.dat"] = "data";
    fake->cloud["item.png"] = "png";
    Real("steam_publish_workshop_file", Args().Text("item.dat").Text("item.png").Text("T").Text("D"));
    const SteamAPICall_t share = fake->nextCall - 2;
    // Both results arrive in one update, the success before the failure, so the layer must not
    // publish on the strength of the first.
    ShareDone(share, 1);
    ShareDone(share + 1, 0, true);
    Steam_FrameUpdate();
    // Searches instead of comparing the whole text, since the uploading line printed at the start
    // is still in the console.
    EXPECT_NE(console_.text.find("File share success\nFile share failed: IO Failure\n"), std::string::npos);
    // rfind with position 0 can match only at the very start, so this checks that no call begins
    // with "publish".
    for (const std::string& call : fake->asyncCalls) EXPECT_EQ(call.rfind("publish", 0), std::string::npos) << call;
    fake->asyncCalls.clear();
    EXPECT_EQ(Real("steam_publish_workshop_file", Args().Text("item.dat").Text("").Text("T").Text("D")), 1.0)
        << "the next publish can start";
}

TEST_F(SteamCloud, PublishRefusals)
{
    // Each case has one reason to be refused. Only item.dat is put in the cloud, so the second
    // case passes the file check and fails on the preview, and the third fails on the login alone.
    struct Case {
        const char* file;
        const char* preview;
        bool loggedOn;
        const char* line;
    } cases[] = {
        {"none.dat", "", true, "Write file \"none.dat\" to remote storage first\n"},
        {"item.dat", "none.png", true, "Write file \"none.png\" to remote storage first\n"},
        {"item.dat", "", false, "Workshop publish error - user must be logged on\n"},
    };
    fake->cloud["item.dat"] = "data";
    for (const Case& c : cases) {
        fake->loggedOn = c.loggedOn;
        console_.text.clear();
        EXPECT_EQ(Real("steam_publish_workshop_file", Args().Text(c.file).Text(c.preview).Text("T").Text("D")), 0.0);
        // The exact line also shows that the refusal before it left the publisher idle; otherwise
        // the "already in progress" line would appear here.
        EXPECT_EQ(console_.text, c.line);
    }
    // Refusals come before any upload: even the second case, whose main file exists, has started
    // no share.
    EXPECT_TRUE(fake->asyncCalls.empty());
}

}  // namespace
