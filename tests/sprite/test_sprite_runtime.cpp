// Sprites added, replaced, copied, merged and deleted while the game runs,
// from files in the save area and the game folder, from URLs, and from
// bitmaps, on a recording device.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "graphics/image_files.h"
#include "graphics/recording_fixture.h"
#include "runner/code/errors.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/graphics/texture.h"
#include "runner/io/async_requests.h"
#include "runner/object/action_services.h"
#include "runner/app/game_data.h"
#include "runner/app/run.h"
#include "runner/sprite/sprite_runtime.h"
#include "runner/sprite/vector_sprite.h"
#include "sprite/sprite_fixture.h"
#include "sprite/vector_block.h"

namespace fs = std::filesystem;

namespace {

// A PNG whose column x has colour (x * 2, y, 200) and full alpha, except
// alpha 0 where clear(x, y).
std::vector<uint8_t> StripPng(int w, int h, bool (*clear)(int, int) = nullptr)
{
    // The image is built row by row as R, G, B, A bytes, the order an 8-bit RGBA PNG stores them
    // in.
    imagefiles::PngSpec png{w, h, PNG_COLOR_TYPE_RGBA, 8};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A null clear makes the whole image opaque. A cleared pixel loses only its alpha; its
            // colour bytes are still written.
            const uint8_t a = clear && clear(x, y) ? 0 : 255;
            // Red is cut to a byte, so it repeats every 128 columns: column 128 has red 0 again.
            // Strips up to 128 wide have a different colour in each column.
            png.rows.insert(png.rows.end(), {uint8_t(x * 2), uint8_t(y), 200, a});
        }
    return imagefiles::MakePng(png);
}

// The value StripPng's opaque pixel has once decoded, packed as alpha, red, green, blue from the
// top byte down. Column 32 of row 0 gives red 64 and blue 200, so 0xFF4000C8.
uint32_t StripPixel(int x, int y) { return 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y) << 8 | 200u; }

// Serves one body for every path ("/missing" gives 404).
class ImageServer {
public:
    // Everything the loop reads is set before the thread starts, and the socket already listens by
    // then. A request made right after construction waits in the backlog until the loop accepts
    // it.
    explicit ImageServer(std::string body) : body_(std::move(body))
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays 0 from the zeroed address, so the system picks a free one and test runs
        // side by side do not clash. getsockname then reads the chosen port back for Url().
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener_, 8);
        socklen_t len = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Loop(); });
    }
    // The order matters: the flag ends the loop, the join waits for it, and only then is the
    // listener closed, so the thread never polls a closed descriptor.
    ~ImageServer()
    {
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void Loop()
    {
        while (!stop_) {
            // The 20 ms limit lets the loop look at stop_ again when no client comes. A timeout
            // (0) and an error (-1) both just go round again.
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            std::string in;
            char chunk[2048];
            // A request may arrive in several pieces, so reading goes on until the blank line that
            // ends the headers. A client that closes early or fails ends the reading too, and what
            // came so far is answered.
            while (in.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(c, chunk, sizeof chunk, 0);
                if (n <= 0) break;
                in.append(chunk, size_t(n));
            }
            // The space after the path makes the match exact: "/missing.png" would get the normal
            // body.
            const bool missing = in.find("GET /missing ") != std::string::npos;
            const std::string body = missing ? "" : body_;
            // The length and the close header tell the client where the body ends, also for the
            // empty 404 body.
            const std::string reply = std::string(missing ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK") +
                                      "\r\nContent-Length: " + std::to_string(body.size()) +
                                      "\r\nConnection: close\r\n\r\n" + body;
            // MSG_NOSIGNAL turns a client that has already hung up into an error return; otherwise
            // SIGPIPE would end the whole test program.
            send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(c);
        }
    }
    std::string body_;
    int listener_ = -1;
    int port_ = 0;
    // Set by the test's thread and read by the server's, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The values of one event, copied out of the async map while the event is being performed, so that
// a test can check them afterwards. They are doubles because the map holds its numbers as reals.
struct ImageLoaded {
    int32_t event;
    double id, status, httpStatus;
};
// Filled by the performer that SetUp installs and watched by WaitForEvent. A test that waits more
// than once must clear it before each further request.
std::vector<ImageLoaded> g_Events;

// Reads one number from the async map of the event being performed. A missing map or key gives
// -999, which no test here expects, so an absent entry shows up as a failed comparison.
double MapNumber(const char* key)
{
    const CDS_Map* map = DsMap_GetByIndex(g_AsyncLoadMap);
    if (!map) return -999;
    Value k;
    Value_SetString(&k, key);
    const DsMapNode* n = DsMap_FindValue(map, &k);
    // The key is needed only for the search. The node found belongs to the map, so it can still be
    // read after the key is freed.
    Value_Free(&k);
    return n ? n->value.real : -999;
}

// Gives each test an empty sprite table, a game folder and a save area of its own under a
// temporary root, with console text, errors and image events caught for checking. The process-wide
// settings it changes are saved in SetUp and put back in TearDown.
class RuntimeSprites : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        // Tests expect their first sprite at index 0, so nothing may be left over from an earlier
        // one.
        Sprite_FreeAll();
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char d[] = "/tmp/sprrtXXXXXX";
        ASSERT_NE(mkdtemp(d), nullptr);
        root_ = d;
        game_ = root_ + "/game";
        // The last two parts must agree with XDG_DATA_HOME and Game_Name set below, since the save
        // area is looked for under those.
        save_ = root_ + "/data/Starling";
        fs::create_directories(game_);
        fs::create_directories(save_);
        oldCwd_ = fs::current_path().string();
        fs::current_path(game_);
        // The old value is copied before setenv, which may invalidate the pointer. hadXdg_ tells a
        // variable that was unset from one that was set but empty, so TearDown can restore either
        // state.
        const char* xdg = std::getenv("XDG_DATA_HOME");
        oldXdg_ = xdg ? xdg : "";
        hadXdg_ = xdg != nullptr;
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        oldName_ = Game_Name;
        Game_Name = "Starling";
        oldGameFile_ = Run_GameFile;
        Run_GameFile = game_ + "/game.dat";
        oldWorking_ = Game_WorkingDirectory;
        Game_WorkingDirectory = game_ + "/";
        // These calls come after the environment and the game's name and folders are changed, so
        // that paths remembered from the earlier values are not used for this test.
        Win32_ForgetSavePrefix();
        Win32_ResetCaches();
        // With catching on, an error raised by a sprite call is kept in Error_Last and the test
        // goes on to inspect it.
        Error_Catching = true;
        Console_BeginCapture();
        g_Events.clear();
        // Download progress (62) may come first; only image loads count.
        Async_EventPerformer = [](int32_t event) {
            // The map is read here, inside the event, and not later by the test. Other event
            // numbers are dropped, so the tests can expect exactly one entry for each image.
            if (event == 60) g_Events.push_back({event, MapNumber("id"), MapNumber("status"), MapNumber("http_status")});
        };
    }
    void TearDown() override
    {
        // Requests go first, while the test's performer and sprites are still there; a request
        // left over from one test must not reach the next.
        Async_DestroyAll();
        Async_EventPerformer = Async_PerformEvent;
        console_ += Console_TakeCapture();
        ForgetError();
        Error_Catching = false;
        // Sprites hold textures, so they are freed before RecordingTest::TearDown takes its turn
        // at the end.
        Sprite_FreeAll();
        // The process leaves the temporary folder before that folder is removed below.
        fs::current_path(oldCwd_);
        if (hadXdg_) setenv("XDG_DATA_HOME", oldXdg_.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        Game_Name = oldName_;
        Run_GameFile = oldGameFile_;
        Game_WorkingDirectory = oldWorking_;
        // Repeated once the old values are back, so that nothing remembered from the temporary
        // folders outlives the test.
        Win32_ForgetSavePrefix();
        Win32_ResetCaches();
        fs::remove_all(root_);
        RecordingTest::TearDown();
    }
    // Makes any missing parent folders first, so a test can write "/thumb/3" directly. The stream
    // is a temporary, so the file is flushed and closed when the statement ends and can be read at
    // once.
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   std::streamsize(bytes.size()));
    }
    // Taking the capture ends it, so a new one is started and the text is gathered in console_.
    // Repeated calls therefore return everything printed since SetUp, not just the latest part.
    std::string Console()
    {
        console_ += Console_TakeCapture();
        Console_BeginCapture();
        return console_;
    }
    // Shorthand for a sprite that is not precise and has its origin at (0, 0). The result is the
    // new index, or -1 when the file cannot be used.
    static int32_t Add(const char* name, int32_t frames, bool transparent = false)
    {
        return Sprite_AddFromFile(name, frames, false, transparent, false, true, 0, 0);
    }
    // Runs asynchronous passes until an event arrives or five seconds pass.
    static void WaitForEvent()
    {
        // Reaching the deadline is not reported here; callers check the size of g_Events
        // themselves. The steady clock keeps the limit right if the system time is changed
        // meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (g_Events.empty() && std::chrono::steady_clock::now() < deadline) {
            Async_ProcessRequests();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Clearing the pointer after the release keeps a second call from releasing the same string
    // again and makes LastError() return an empty text.
    static void ForgetError()
    {
        SharedString_Release(Error_Last);
        Error_Last = nullptr;
    }
    static std::string LastError() { return Error_Last && Error_Last->text ? Error_Last->text : ""; }

    std::string root_, game_, save_, oldCwd_, oldXdg_, oldName_, oldGameFile_, oldWorking_, console_;
    bool hadXdg_ = false;
};

TEST_F(RuntimeSprites, AStripIsCutIntoEqualFrames)
{
    Write(game_ + "/strip.png", StripPng(128, 32));
    // 128 columns in 4 frames give 32 each. Counts of 0 and -3 are taken as one frame of the full
    // width. Three frames give 128 / 3 = 42, and the last two columns belong to no frame.
    const struct {
        int32_t frames, count, width;
    } cases[] = {{4, 4, 32}, {0, 1, 128}, {-3, 1, 128}, {3, 3, 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        const int32_t index = Add("strip.png", c.frames);
        // Each case adds one more sprite at the end of the table, so the indices and generated
        // names run on from case to case.
        ASSERT_EQ(index, Sprite_Count() - 1);
        const CSprite* s = Sprite_Data(index);
        ASSERT_EQ(s->frameCount, c.count);
        EXPECT_EQ(s->width, c.width);
        EXPECT_EQ(s->height, 32);
        ASSERT_EQ(s->bitmaps.size(), size_t(c.count));
        for (int32_t f = 0; f < c.count; ++f) {
            const CBitmap32* b = s->bitmaps[size_t(f)];
            ASSERT_EQ(b->width, c.width);
            // Frame f starts at column f * width of the file.
            EXPECT_EQ(b->pixels[0], StripPixel(f * c.width, 0));
            // The last pixel of the frame. With width 42 it is element 31 * 42 + 41 = 1343, and
            // for frame 2 it comes from column 2 * 42 + 41 = 125, which shows that columns 126 and
            // 127 are left out.
            EXPECT_EQ(b->pixels[size_t(31 * c.width + c.width - 1)], StripPixel(f * c.width + c.width - 1, 31));
            EXPECT_GE(s->textures[size_t(f)], 0);
            EXPECT_EQ(s->pages[size_t(f)]->width, c.width);
        }
        char name[32];
        // The generated name carries the table index, and it must be found by name straight away.
        std::snprintf(name, sizeof name, "__newsprite%d", index);
        EXPECT_STREQ(Sprite_GetName(index), name);
        EXPECT_EQ(Sprite_Find(name), index);
    }
}

TEST_F(RuntimeSprites, MissingOrUndecodableFilesLeaveTheTableAsItWas)
{
    Write(game_ + "/junk.png", {1, 2, 3, 4, 5, 6, 7, 8});
    Write(game_ + "/narrow.png", StripPng(4, 4));
    // One slot exists beforehand, so a failed add that still grew the table would show as a count
    // of 2 and as the name "__newsprite1", both checked below.
    Sprite_AddEmpty();
    for (const char* name : {"nowhere.png", "junk.png", "narrow.png"}) {
        SCOPED_TRACE(name);
        // Five frames cannot be cut from four columns.
        EXPECT_EQ(Add(name, 5), -1);
        EXPECT_EQ(Sprite_Count(), 1);
    }
    // A null file name is refused in the same way as a file that is not there.
    EXPECT_EQ(Sprite_AddFromFile(nullptr, 1, false, false, false, true, 0, 0), -1);
    EXPECT_EQ(Sprite_AddAlpha("nowhere.png", 1, false, true, 0, 0), -1);
    EXPECT_EQ(Sprite_AddAlpha("junk.png", 1, false, true, 0, 0), -1);
    EXPECT_EQ(Sprite_Count(), 1);
    EXPECT_EQ(Sprite_Find("__newsprite1"), -1);
}

TEST_F(RuntimeSprites, VectorFilesAddVectorSprites)
{
    vectorblock::Block b;
    b.shapes.push_back({});
    b.frames = {{{}}, {{}}};
    // The bounds are in twentieths of a pixel: 300 / 20 = 15 wide and 100 / 20 = 5 high, as
    // expected below.
    b.right = 300, b.bottom = 100;
    // The extension is in capitals on purpose: it must be recognised in either case.
    Write(game_ + "/emblem.QXS", vectorblock::Write(b));
    std::vector<uint8_t> damaged = vectorblock::Write(b);
    // Eight bytes short, the block ends before its data does, so reading it has to fail.
    damaged.resize(damaged.size() - 8);
    Write(game_ + "/broken.qxs", damaged);
    const int32_t index = Sprite_AddFromFile("emblem.QXS", 1, false, false, false, true, 5, 6);
    ASSERT_EQ(index, 0);
    const CSprite* s = Sprite_Data(index);
    EXPECT_EQ(s->kind, kSpriteVector);
    // The frame count comes from the two frames in the file; the count of 1 passed to the add has
    // no effect.
    EXPECT_EQ(s->frameCount, 2);
    EXPECT_EQ(s->width, 15);
    EXPECT_EQ(s->height, 5);
    EXPECT_EQ(s->xorigin, 5);
    EXPECT_STREQ(s->name, "__newsprite0");
    EXPECT_EQ(Sprite_AddFromFile("broken.qxs", 1, false, false, false, true, 0, 0), -1);
    EXPECT_EQ(Sprite_Count(), 1);
    // A damaged file leaves a sprite as it was.
    CSprite* kept = Sprite_Data(index);
    EXPECT_FALSE(CSprite_LoadVectorFile(kept, "broken.qxs", 0, 0));
    EXPECT_EQ(kept->frameCount, 2);
    EXPECT_NE(kept->vector, nullptr);
}

TEST_F(RuntimeSprites, ImagesWiderThanTheLargestTextureAreRefused)
{
    const int widest = g_Display.device->Caps().maxTextureWidth;
    // A clear function that always answers false gives the same fully opaque picture as none at
    // all.
    Write(game_ + "/wide.png", StripPng(widest + 1, 1, [](int, int) { return false; }));
    Write(game_ + "/fits.png", StripPng(widest, 1, [](int, int) { return false; }));
    // The limit applies to the whole strip: each third would fit in a texture, yet the image is
    // refused.
    EXPECT_EQ(Add("wide.png", 3), -1);
    EXPECT_NE(Console().find("larger than the largest texture"), std::string::npos);
    const int32_t index = Add("fits.png", 2);
    ASSERT_GE(index, 0);
    EXPECT_EQ(Sprite_Data(index)->width, widest / 2);
}

TEST_F(RuntimeSprites, TheSaveAreaComesBeforeTheGameFolder)
{
    // Both files have the same name but different sizes, so the sprite's size tells which one was
    // read.
    Write(game_ + "/pic.png", StripPng(8, 8));
    Write(save_ + "/pic.png", StripPng(16, 2));
    const CSprite* s = Sprite_Data(Add("pic.png", 1));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 16);
    EXPECT_EQ(s->height, 2);
}

TEST_F(RuntimeSprites, AlphaIsKeptOnlyWhenAskedFor)
{
    // Column 0 is clear in every row, but green is the row number, so its four pixels still differ
    // in colour. That lets the test tell the keyed-out pixel from the others.
    Write(game_ + "/holes.png", StripPng(4, 4, [](int x, int) { return x == 0; }));
    // A sprite that is not transparent keeps the file's alpha; a transparent
    // one is made opaque and loses the bottom-left pixel's colour.
    const CSprite* kept = Sprite_Data(Add("holes.png", 1, false));
    const CSprite* keyed = Sprite_Data(Add("holes.png", 1, true));
    const CSprite* alpha = Sprite_Data(Sprite_AddAlpha("holes.png", 1, true, true, 2, 3));
    ASSERT_TRUE(kept && keyed && alpha);
    EXPECT_EQ(kept->bitmaps[0]->pixels[0] >> 24, 0u);
    // The top-left pixel was clear in the file but is opaque now. Its colour (0, 0, 200) differs
    // from the key colour (0, 3, 200), so it is not removed again.
    EXPECT_EQ(keyed->bitmaps[0]->pixels[0] >> 24, 0xFFu);
    EXPECT_EQ(keyed->bitmaps[0]->pixels[3 * 4 + 1] >> 24, 0xFFu);
    // Element 3 * 4 is the bottom-left pixel of the 4 x 4 frame, the one whose colour is taken as
    // transparent.
    EXPECT_EQ(keyed->bitmaps[0]->pixels[3 * 4] >> 24, 0u);
    EXPECT_EQ(alpha->bitmaps[0]->pixels[0] >> 24, 0u);
    EXPECT_EQ(alpha->bitmaps[0]->pixels[1] >> 24, 0xFFu);
    EXPECT_EQ(alpha->xorigin, 2);
    EXPECT_EQ(alpha->yorigin, 3);
    // The clear column is outside the automatic box.
    EXPECT_EQ(alpha->bboxLeft, 1);
    // Only the bottom pixel of column 0 was removed; the three above it are opaque, so the box
    // still starts at 0.
    EXPECT_EQ(keyed->bboxLeft, 0);
}

TEST_F(RuntimeSprites, ASavedPictureWithoutExtensionReplacesBySignature)
{
    // Six by four pixels of one strong red, so that JPEG's losses cannot change which channel is
    // the largest.
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 6 * 4; ++i) rgb.insert(rgb.end(), {250, 10, 10});
    Write(save_ + "/thumb/3", imagefiles::MakeJpeg(6, 4, 3, rgb));
    Write(game_ + "/ship.png", StripPng(8, 8));
    const int32_t index = Add("ship.png", 1);
    // The file was written as thumb/3, so this also checks that a backslash in a game's path works
    // as a folder separator.
    ASSERT_TRUE(Sprite_Replace(index, "thumb\\3", 1, false, false, false, true, 1, 1));
    const CSprite* s = Sprite_Data(index);
    EXPECT_EQ(s->width, 6);
    EXPECT_EQ(s->height, 4);
    // A replace changes the picture only: the slot keeps its index and name, and the search by
    // name still leads to it.
    EXPECT_EQ(s->index, index);
    EXPECT_STREQ(s->name, Sprite_GetName(index));
    EXPECT_EQ(Sprite_Find(s->name), index);
    const uint32_t p = s->bitmaps[0]->pixels[0];
    EXPECT_GT((p >> 16) & 0xFF, 200u);  // red survives the lossy round trip
    EXPECT_LT(p & 0xFF, 60u);
}

TEST_F(RuntimeSprites, AFailedReplaceKeepsTheOldSprite)
{
    Write(game_ + "/ship.png", StripPng(8, 8));
    // The GIF signature is right but nothing usable follows, so the file is recognised and then
    // fails to decode.
    Write(game_ + "/junk.gif", {'G', 'I', 'F', '8', '9', 'a', 0, 0});
    // Two frames of width 4. A replace that went through even partly would give one frame, so the
    // checks at the end would notice it.
    const int32_t index = Add("ship.png", 2);
    EXPECT_FALSE(Sprite_Replace(index, "junk.gif", 1, false, false, false, true, 0, 0));
    EXPECT_FALSE(Sprite_Replace(index, "absent.png", 1, false, false, false, true, 0, 0));
    // The file is good in this call and the next, so only the index can make them fail: one past
    // the end of the table, then negative.
    EXPECT_FALSE(Sprite_Replace(index + 1, "ship.png", 1, false, false, false, true, 0, 0));
    EXPECT_FALSE(Sprite_ReplaceAlpha(-1, "ship.png", 1, false, true, 0, 0));
    const CSprite* s = Sprite_Data(index);
    EXPECT_EQ(s->frameCount, 2);
    EXPECT_EQ(s->width, 4);
    EXPECT_EQ(Sprite_Count(), 1);
}

TEST_F(RuntimeSprites, TheActionReplaceKeepsFlagsAndOrigin)
{
    Write(game_ + "/ship.png", StripPng(8, 8));
    Write(game_ + "/wide.png", StripPng(12, 3, [](int x, int) { return x < 2; }));
    // Precise and an origin of (3, 4) differ from the usual false and (0, 0), so it is visible
    // whether they carry over.
    const int32_t index = Sprite_AddFromFile("ship.png", 1, true, false, false, true, 3, 4);
    // The short form takes no flags or origin and uses those the sprite already has. Twelve
    // columns in two frames make the width 6.
    ASSERT_TRUE(Sprite_Replace(index, "wide.png", 2));
    const CSprite* s = Sprite_Data(index);
    EXPECT_EQ(s->frameCount, 2);
    EXPECT_EQ(s->width, 6);
    EXPECT_EQ(s->xorigin, 3);
    EXPECT_EQ(s->yorigin, 4);
    EXPECT_TRUE(s->precise);
    EXPECT_FALSE(s->transparent);
    EXPECT_EQ(s->bitmaps[0]->pixels[0] >> 24, 0u);  // not transparent: the file's alpha is kept
    EXPECT_FALSE(Sprite_Replace(index + 1, "wide.png", 2));
}

TEST_F(RuntimeSprites, DeletedIndicesAreNotReusedButCanBeFilledAgain)
{
    Write(game_ + "/ship.png", StripPng(8, 8));
    const int32_t a = Add("ship.png", 1), b = Add("ship.png", 1);
    // The name is copied because the sprite's own text cannot be relied on after the delete.
    const std::string nameA = Sprite_GetName(a);
    ASSERT_TRUE(Sprite_Delete(a));
    // A second delete finds the slot empty and reports failure.
    EXPECT_FALSE(Sprite_Delete(a));
    EXPECT_FALSE(Sprite_Exists(a));
    EXPECT_EQ(Sprite_Find(nameA.c_str()), -1);
    EXPECT_EQ(Sprite_Find(Sprite_GetName(b)), b);
    // New sprites go to the end even though slot a is free, so an index a game still holds never
    // starts to mean a different new sprite.
    EXPECT_EQ(Add("ship.png", 1), b + 1);
    EXPECT_EQ(Sprite_AddEmpty(), b + 2);
    // A replace fills the deleted slot; it keeps no name.
    ASSERT_TRUE(Sprite_ReplaceAlpha(a, "ship.png", 2, false, true, 0, 0));
    EXPECT_EQ(Sprite_Data(a)->frameCount, 2);
    EXPECT_EQ(Sprite_Data(a)->index, a);
    EXPECT_EQ(Sprite_Data(a)->name, nullptr);
}

TEST_F(RuntimeSprites, AssignCopiesDeeplyAndRefusesEmptySources)
{
    Write(game_ + "/ship.png", StripPng(8, 8));
    // The three differ in frame count and width: 2 frames of 4, 1 of 8 and 4 of 2. The values
    // found after an assign thus show where they came from.
    const int32_t src = Add("ship.png", 2), dst = Add("ship.png", 1), gone = Add("ship.png", 4);
    Sprite_Delete(gone);
    // This pointer is used again after the successful assign, which fills the existing sprite
    // object and does not put another in its place.
    CSprite* d = Sprite_Data(dst);
    EXPECT_FALSE(Sprite_Assign(dst, gone));
    EXPECT_FALSE(Sprite_Assign(dst, 99));
    EXPECT_FALSE(Sprite_Assign(99, src));
    EXPECT_EQ(d->frameCount, 1);
    EXPECT_EQ(d->width, 8);

    ASSERT_TRUE(Sprite_Assign(dst, src));
    EXPECT_EQ(d->frameCount, 2);
    EXPECT_EQ(d->width, 4);
    // The copied sprite keeps its own identity: index and name stay those of the destination.
    EXPECT_EQ(d->index, dst);
    EXPECT_STREQ(d->name, Sprite_GetName(dst));
    const CSprite* s = Sprite_Data(src);
    // The pixels are equal but the bitmaps and textures are separate, so changing or freeing one
    // sprite leaves the other whole.
    EXPECT_NE(d->bitmaps[0], s->bitmaps[0]);
    EXPECT_NE(d->textures[0], s->textures[0]);
    EXPECT_EQ(d->bitmaps[1]->pixels[0], s->bitmaps[1]->pixels[0]);
    ASSERT_TRUE(Sprite_Assign(gone, src));  // fills the empty slot
    EXPECT_EQ(Sprite_Data(gone)->frameCount, 2);
}

TEST_F(RuntimeSprites, DuplicatingAPageSpriteReadsItsFramesBack)
{
    // A 12 x 12 frame trimmed to 8 x 8 at (2, 2), stored at half size on its page.
    CBitmap32 page(8, 8, 0);
    // The low byte of each pixel is its position, so a copied pixel tells where on the page it
    // came from.
    for (int i = 0; i < 64; ++i) page.pixels[i] = 0xFF000000u | uint32_t(i);
    const int texture = Texture_CreateFromBitmap(&page);
    ASSERT_GE(texture, 0);
    // In order: place on the page (4, 4), stored size 4 x 4, offset (2, 2) in the frame, drawn
    // size 8 x 8, full size 12 x 12, texture. The scale is 8 / 4 = 2, so the copy is 12 / 2 = 6
    // pixels wide and its offset is 2 / 2 = 1.
    TPageEntry entry{4, 4, 4, 4, 2, 2, 8, 8, 12, 12, int16_t(texture)};
    auto* s = new CSprite();
    s->width = s->height = 12;
    s->frameCount = 1;
    s->pages.push_back(&entry);
    const int32_t src = Sprite_Append(s, "page_sprite");

    const int32_t copy = Sprite_Duplicate(src);
    ASSERT_EQ(copy, src + 1);
    const CSprite* c = Sprite_Data(copy);
    ASSERT_EQ(c->bitmaps.size(), 1u);
    const CBitmap32* b = c->bitmaps[0];
    ASSERT_EQ(b->width, 6);
    ASSERT_EQ(b->height, 6);
    // The stored 4 x 4 lands at (1, 1); the margin stays clear.
    EXPECT_EQ(b->pixels[0], 0u);
    // Pixel (1, 1) of the copy is page pixel (4, 4), which holds 4 * 8 + 4 = 36. The opposite
    // corner (4, 4) is page pixel (7, 7), which holds 63.
    EXPECT_EQ(b->pixels[1 * 6 + 1], 0xFF000000u | (4 * 8 + 4));
    EXPECT_EQ(b->pixels[4 * 6 + 4], 0xFF000000u | (7 * 8 + 7));
    EXPECT_EQ(b->pixels[5 * 6 + 5], 0u);
    // The copy gets a page entry of its own, so it no longer depends on the source's entry or page
    // texture.
    ASSERT_TRUE(c->ownsPageEntries);
    EXPECT_NE(c->pages[0], &entry);
    // Six pixels are stored but drawn over twelve, so the copy appears at the same size as the
    // original.
    EXPECT_EQ(c->pages[0]->width, 6);
    EXPECT_EQ(c->pages[0]->targetWidth, 12);
    EXPECT_EQ(c->pages[0]->fullHeight, 12);
    EXPECT_EQ(c->pages[0]->texture, c->textures[0]);
    EXPECT_EQ(Sprite_Find(c->name), copy);
    EXPECT_EQ(Sprite_Duplicate(42), -1);
    Texture_Free(texture);
}

TEST_F(RuntimeSprites, ADegeneratePageScaleCountsAsOne)
{
    CBitmap32 page(4, 4, 0xFFFFFF);
    const int texture = Texture_CreateFromBitmap(&page);
    // A target narrower than the stored size.
    TPageEntry entry{0, 0, 4, 4, 0, 0, 2, 2, 4, 4, int16_t(texture)};
    auto* s = new CSprite();
    s->width = s->height = 4;
    s->frameCount = 1;
    s->pages.push_back(&entry);
    const CSprite* c = Sprite_Data(Sprite_Duplicate(Sprite_Append(s, "thin")));
    ASSERT_EQ(c->bitmaps.size(), 1u);
    // A ratio of 2 / 4 is below one. It is treated as 1, so the bitmap is the full 4 pixels wide
    // and not enlarged to 8.
    EXPECT_EQ(c->bitmaps[0]->width, 4);
    EXPECT_EQ(c->pages[0]->targetWidth, 4);
    Texture_Free(texture);
}

TEST_F(RuntimeSprites, MergeAndAlphaRefusePageSprites)
{
    // No texture is needed (-1), because the calls must refuse this sprite before reading any
    // page.
    TPageEntry entry{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, -1};
    auto* pageSprite = new CSprite();
    pageSprite->frameCount = 1;
    pageSprite->pages.push_back(&entry);
    const int32_t p = Sprite_Append(pageSprite, "on_page");
    const int32_t r = Sprite_Append(MakeSprite({Solid(3, 3)}), "made");
    CSprite_BuildPageEntries(Sprite_Data(r));
    // Each operation is tried with the page sprite on either side, since the message names the
    // side at fault.
    const struct {
        int32_t dst, src;
        bool merge;
        const char* message;
    } cases[] = {
        {p, r, true, "sprite_merge() requires the destination sprite to have been duplicated"},
        {r, p, true, "sprite_merge() requires the source sprite to have been duplicated"},
        {p, r, false, "sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated"},
        {r, p, false, "sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The earlier error is dropped first, so the text checked below can only come from this
        // case.
        ForgetError();
        if (c.merge) CSprite_Merge(Sprite_Data(c.dst), Sprite_Data(c.src));
        else CSprite_SetAlphaFromSprite(Sprite_Data(c.dst), Sprite_Data(c.src));
        EXPECT_NE(LastError().find(c.message), std::string::npos) << LastError();
        EXPECT_EQ(Sprite_Data(p)->frameCount, 1);
        EXPECT_EQ(Sprite_Data(r)->frameCount, 1);
    }
}

TEST_F(RuntimeSprites, MergeAppendsResizedFramesAndAlphaCyclesTheSource)
{
    const int32_t a = Sprite_Append(MakeSprite({Solid(4, 4), Solid(4, 4)}), "a");
    const int32_t b = Sprite_Append(MakeSprite({Solid(2, 2), Solid(2, 2)}), "b");
    CSprite* sa = Sprite_Data(a);
    CSprite* sb = Sprite_Data(b);
    // Pixel 1 of source frame 1 is black, so only the second destination frame should lose alpha
    // there; frame 0 of the source stays solid.
    sb->bitmaps[1]->pixels[1] = 0xFF000000u;  // black: no alpha to give
    CSprite_BuildPageEntries(sa);
    CSprite_BuildPageEntries(sb);

    CSprite_SetAlphaFromSprite(sa, sb);
    EXPECT_EQ(sa->bitmaps[0]->pixels[1] >> 24, 0xFFu);
    EXPECT_EQ(sa->bitmaps[1]->pixels[1] >> 24, 0u);
    EXPECT_EQ(sa->bitmaps[1]->pixels[0] >> 24, 0xFFu);
    // A three-frame destination takes frame 2's alpha from source frame 0.
    CSprite* three = Sprite_Data(Sprite_Append(MakeSprite({Solid(2, 2), Solid(2, 2), Solid(2, 2)}), "three"));
    CSprite_BuildPageEntries(three);
    // After the swap the black pixel is in source frame 0. Three destination frames take source
    // frames 0, 1 and 2 % 2 = 0, so the first and third lose alpha and the second does not.
    std::swap(sb->bitmaps[0], sb->bitmaps[1]);
    CSprite_SetAlphaFromSprite(three, sb);
    EXPECT_EQ(three->bitmaps[0]->pixels[1] >> 24, 0u);
    EXPECT_EQ(three->bitmaps[1]->pixels[1] >> 24, 0xFFu);
    EXPECT_EQ(three->bitmaps[2]->pixels[1] >> 24, 0u);

    // Two frames plus two give four. The 2 x 2 source frames are brought to the destination's 4 x
    // 4, and bitmaps, textures and pages must keep one element per frame.
    CSprite_Merge(sa, sb);
    ASSERT_EQ(sa->frameCount, 4);
    ASSERT_EQ(sa->bitmaps.size(), 4u);
    for (const CBitmap32* bm : sa->bitmaps) {
        EXPECT_EQ(bm->width, 4);
        EXPECT_EQ(bm->height, 4);
    }
    EXPECT_EQ(sa->textures.size(), 4u);
    EXPECT_EQ(sa->pages.size(), 4u);
    EXPECT_EQ(sb->frameCount, 2);

    // Source and destination are the same list here, so the merge must not go on reading the
    // frames it has just added: 2 becomes 4 and stops.
    CSprite_Merge(sb, sb);  // a sprite merged with itself doubles
    EXPECT_EQ(sb->frameCount, 4);
}

TEST_F(RuntimeSprites, SpritesFromBitmapsKeepTheirNameAndSize)
{
    // The empty slot already has a name and an index; filling it from a bitmap must leave both
    // alone.
    const int32_t index = Sprite_AddEmpty();
    CSprite* s = Sprite_Data(index);
    CBitmap32 grab(5, 3, 0x0000FF);
    grab.pixels[0] = 0x00000000u;
    // The last argument asks for the bitmap's own alpha, so the clear first pixel set above stays
    // 0.
    CSprite_CreateFromBitmap(s, &grab, true, false, false, true, 2, 1, true);
    EXPECT_STREQ(s->name, Sprite_GetName(index));
    EXPECT_EQ(s->index, index);
    EXPECT_EQ(s->frameCount, 1);
    EXPECT_EQ(s->width, 5);
    EXPECT_EQ(s->xorigin, 2);
    EXPECT_EQ(s->bitmaps[0]->pixels[0], 0u);  // alpha kept

    CBitmap32 bigger(10, 6, 0x00FF00);
    // A sprite that has frames keeps its size, and the 10 x 6 bitmap is scaled down to 5 x 3.
    CSprite_AddFrameFromBitmap(s, &bigger, false, false, false);
    ASSERT_EQ(s->frameCount, 2);
    EXPECT_EQ(s->bitmaps[1]->width, 5);
    EXPECT_EQ(s->bitmaps[1]->height, 3);
    EXPECT_EQ(s->pages.size(), 2u);
    EXPECT_GE(s->textures[1], 0);

    CSprite* fresh = Sprite_Data(Sprite_AddEmpty());
    // With no frames yet there is no size to keep, so the first bitmap sets it.
    CSprite_AddFrameFromBitmap(fresh, &bigger, false, false, false);
    EXPECT_EQ(fresh->width, 10);
    EXPECT_EQ(fresh->frameCount, 1);
}

TEST_F(RuntimeSprites, AUrlSpriteIsEmptyUntilItsImageLoadedEvent)
{
    const std::vector<uint8_t> png = StripPng(16, 4);
    ImageServer server(std::string(png.begin(), png.end()));
    const std::string url = server.Url("/ship.png");
    const int32_t index = Sprite_AddFromFile(url.c_str(), 2, false, false, false, true, 0, 0);
    ASSERT_EQ(index, 0);
    // The index and name are taken at once, so a game can hold on to the sprite while its picture
    // is still on the way.
    EXPECT_EQ(Sprite_Data(index)->frameCount, 0);
    EXPECT_EQ(Sprite_Find("__newsprite0"), 0);
    WaitForEvent();
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0].event, 60);
    // The event names the sprite by index. A status of 0 means that the image loaded; failure
    // gives -1, as the next test shows.
    EXPECT_EQ(g_Events[0].id, 0);
    EXPECT_EQ(g_Events[0].status, 0);
    EXPECT_EQ(g_Events[0].httpStatus, 200);
    const CSprite* s = Sprite_Data(index);
    EXPECT_EQ(s->frameCount, 2);
    EXPECT_EQ(s->width, 8);
    EXPECT_STREQ(s->name, "__newsprite0");

    // A replace from a URL answers false at once and fills the sprite later.
    g_Events.clear();
    // The events were cleared just before; otherwise the wait would end at once on the first
    // sprite's event.
    const int32_t other = Sprite_AddEmpty();
    // False does not mean failure here: the request has been started, and the event below reports
    // how it ended.
    EXPECT_FALSE(Sprite_Replace(other, url.c_str(), 4, false, false, false, true, 0, 0));
    WaitForEvent();
    ASSERT_EQ(g_Events.size(), 1u) << Console();
    EXPECT_EQ(g_Events[0].id, other);
    EXPECT_EQ(Sprite_Data(other)->frameCount, 4) << Console();
}

TEST_F(RuntimeSprites, AUrlThatGivesNoImageLeavesTheSpriteEmpty)
{
    // "/bad.png" is answered with 200 and a body that does not decode, "/missing" with 404, so
    // both the decoding and the download failure are covered.
    ImageServer server("not a picture");
    for (const char* path : {"/bad.png", "/missing"}) {
        SCOPED_TRACE(path);
        g_Events.clear();
        const std::string url = server.Url(path);
        // The index stays valid after a failure: the event carries it, and the slot remains with
        // no frames.
        const int32_t index = Sprite_AddFromFile(url.c_str(), 1, false, false, false, true, 0, 0);
        WaitForEvent();
        ASSERT_EQ(g_Events.size(), 1u);
        EXPECT_EQ(g_Events[0].id, index);
        EXPECT_EQ(Sprite_Data(index)->frameCount, 0);
    }
    // The list is cleared for each path, so what is left here is the event of the last one,
    // "/missing".
    EXPECT_EQ(g_Events[0].httpStatus, 404);
    EXPECT_EQ(g_Events[0].status, -1);
    EXPECT_NE(Console().find("Failed to decode data in Sprite_Add " + server.Url("/bad.png")), std::string::npos);
}

}  // namespace
