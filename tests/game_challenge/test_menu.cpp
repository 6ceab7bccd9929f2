// The challenge menu entered from the fixture's start room: its list from
// the language's "sp_list", counted in tens then ones, the clear marks and
// list lines, the character row, moving through rows and pages, leaving,
// starting a card, the thumbnails of the page and their files.
#include <filesystem>
#include <set>
#include <unistd.h>

#include "game_names.h"
#include "tests/game_challenge/challenge_play.h"

namespace {
using namespace challenge_test;

// A list file of these sections, each card named after its number.
std::string SpList(const std::vector<int>& numbers)
{
    // With no numbers the text is this one line. That still makes a list file holding no cards,
    // which differs from passing no language file at all, where the menu reads the game's own
    // list.
    std::string text = "; cards\n";
    // Each key's value starts with different words, so a text seen on the screen tells which key
    // it was read from.
    for (int n : numbers)
        text += "[No." + std::to_string(n) + "]\nname_eng=\"Card " + std::to_string(n) + "\"\nname=\"Full Card " +
                std::to_string(n) + "\"\nuser=\"User " + std::to_string(n) + "\"\ncomment=\"About " +
                std::to_string(n) + "\"\ndisable=\"Closed " + std::to_string(n) + "\"\n";
    return text;
}

// Both ends are included. The default skip of 0 leaves out nothing for a range that starts at 1 or
// later.
std::vector<int> Numbers(int first, int last, int skip = 0)
{
    std::vector<int> out;
    for (int n = first; n <= last; ++n)
        if (n != skip) out.push_back(n);
    return out;
}

std::vector<std::string> Menu(std::vector<std::string> more) { return Plus({"room=rm_challenge"}, more); }

// The list lines of a frame (x 408) and the marks (x 392), top to bottom.
std::vector<std::string> Lines(const HarnessTrace& t, long frame, double x = 408)
{
    // Argument 2 of the recorded text call is the string. The result has one entry per drawn row,
    // so index 0 is the top row, and callers check the size before they index.
    std::vector<std::string> out;
    for (const Call& c : TextsAt(t, frame, x)) out.push_back(Text(c, 2));
    return out;
}

// Each name needs its own "-watch" in front of it. PlayMenu adds these to its runs, so a test adds
// only what it needs beyond them, such as a global or icon_gap.
const std::vector<std::string> kState = {"-watch", "challenge_select.now",      "-watch", "challenge_select.now_page",
                                         "-watch", "challenge_select.chara",    "-watch", "challenge_select.active",
                                         "-watch", "challenge_select.now_num",  "-watch", "challenge_select.total_num",
                                         "-watch", "challenge_select.page_num", "-watch", "challenge_select.chara_num"};

// Leaving language empty keeps the game's own list, which the tests below expect to hold 59 cards
// on 6 pages. Tests that depend on another length pass an "sp_list" built by SpList.
HarnessTrace PlayMenu(int frames, std::vector<std::string> more, const Files& language = {},
                      const std::vector<Tap>& taps = {})
{
    std::vector<std::string> args = Plus(Menu(std::move(more)), kState);
    if (!taps.empty()) args = Plus(args, Presses(taps));
    return PlayChallenge(frames, args, language);
}

// The totals tell the two counting passes apart. With 9 missing, 10 and 20 are found and 30 is
// not, then 21 to 25 follow: 25 cards, the gap included. With 10 missing the tens stop at once and
// the ones end at 9, so 11 and 12 do not count. Pages are the total over ten, rounded up: 25 gives
// 3, 9 gives 1, 0 gives 0.
TEST(ChallengeMenu, CountsTheListInTensThenOnesFromTheFirstCard)
{
    struct Case {
        const char* name;
        std::vector<int> sections;
        double total, pages;
    };
    std::vector<int> gapAtNine = Numbers(1, 8);
    for (int n : Numbers(10, 25)) gapAtNine.push_back(n);
    const Case cases[] = {
        {"1 to 59", Numbers(1, 59), 59, 6},
        {"1 to 30", Numbers(1, 30), 30, 3},
        {"1 to 8 and 10 to 25", gapAtNine, 25, 3},
        {"1 to 12 without 10", Numbers(1, 12, 10), 9, 1},
        {"none", {}, 0, 0},
    };
    for (const Case& c : cases) {
        const HarnessTrace t = PlayMenu(2, {"save=challenge_open9:1"}, {{"sp_list", SpList(c.sections)}});
        ASSERT_EQ(t.status, 0) << c.name << t.errors;
        EXPECT_EQ(Number(t, 1, "challenge_select.total_num"), c.total) << c.name;
        EXPECT_EQ(Number(t, 1, "challenge_select.page_num"), c.pages) << c.name;
    }
    // The missing section 9 reads as empty names, and its notes as "error".
    const HarnessTrace t =
        PlayMenu(2, {"save=challenge_open9:1", "save=challenge_clear9:1", "cursor=chall_cur:8", "-calls", "draw_text"},
                 {{"sp_list", SpList(gapAtNine)}});
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(Lines(t, 1).size(), 10u);
    EXPECT_EQ(Lines(t, 1)[8], "No. 9 ");
    std::vector<std::string> details;
    // Argument 1 is the y and argument 10 one of the four corner colours. Together they pick out
    // the chosen card's details and leave out the list lines; the cursor on row 8 makes that card
    // number 9.
    for (const Call& c : CallsOf(t, 1, "draw_text_ext_transformed_colour"))
        if (c.num(10) == 4210752 && c.num(1) >= 408) details.push_back(Text(c, 2));
    EXPECT_EQ(details, (std::vector<std::string>{"", "", "error"}));
}

// Every key of the menu is tried in a step of its own before cancel, so state that is unchanged at
// frame 8 covers all of them at once.
TEST(ChallengeMenu, AnEmptyListShowsNoRowsAndOnlyLetsThePlayerOut)
{
    const HarnessTrace t = PlayMenu(50, {"-calls", "draw_text"}, {{"sp_list", SpList({})}},
                                    {{3, vk_down}, {4, vk_right}, {5, vk_z}, {6, vk_shift}, {7, vk_left}, {9, vk_x}});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(Number(t, 8, "challenge_select.now_num"), 0);
    EXPECT_TRUE(Lines(t, 8).empty());
    // Silence is part of the rule here: with no row to act on, accept does not even give the
    // refusing sound that a closed card gives.
    for (long f = 3; f <= 8; ++f) EXPECT_TRUE(SoundsOf(t, f).empty()) << f;
    EXPECT_EQ(Number(t, 8, "challenge_select.now"), 0);
    EXPECT_EQ(Number(t, 8, "challenge_select.now_page"), 0);
    EXPECT_EQ(Number(t, 8, "challenge_select.chara"), 0);
    EXPECT_EQ(Number(t, 8, "challenge_select.active"), 1);
    EXPECT_EQ(SoundCount(t, 9, "se_cancel"), 1);
    EXPECT_EQ(Number(t, 9, "challenge_select.active"), 0);
    EXPECT_EQ(t.room.at(38), "rm_challenge");
    // The room changes 30 steps after the cancel at frame 9, and frame 38 is the last one in the
    // menu.
    EXPECT_EQ(t.room.at(39), "rm_title");
}

// Card n stands on page (n - 1) / 10 and row (n - 1) % 10, both counted from 0. Cards 7 and 17
// therefore share row 6 on pages 0 and 1, and a page offset that was lost would show the wrong
// name.
TEST(ChallengeMenu, ListLinesNameTheOpenCardsWithTheirNumbersAligned)
{
    const HarnessTrace first = PlayMenu(2, {"save=challenge_open7:1", "save=challenge_open17:1", "-calls", "draw_text"});
    ASSERT_EQ(first.status, 0) << first.errors;
    const std::vector<std::string> lines = Lines(first, 1);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[6], "No. 7 Pebbles of the Dry Brook");
    EXPECT_EQ(lines[7], "No. 8 ????????");
    EXPECT_EQ(lines[9], "No.10 ????????");
    const HarnessTrace second =
        PlayMenu(2, {"save=challenge_open7:1", "save=challenge_open17:1", "cursor=chall_page:1", "-calls", "draw_text"});
    ASSERT_EQ(second.status, 0) << second.errors;
    ASSERT_EQ(Lines(second, 1).size(), 10u);
    EXPECT_EQ(Lines(second, 1)[6], "No.17 Loom of Falling Stars");
    const std::vector<Call> page = TextsAt(second, 1, 740);
    ASSERT_EQ(page.size(), 1u);
    // The page is kept from 0 but shown from 1, and both numbers are padded to two places like the
    // card numbers.
    EXPECT_EQ(Text(page[0], 2), "<  Page 2/ 6  >");
}

// The saved value is a mask with one bit per character, and the mark follows from how many bits
// are set: 1 has one, 3 has two, 7 has three and 15 has four. Card 5 has nothing saved and gets
// the blank as well.
TEST(ChallengeMenu, MarksCountTheCharactersWhoClearedACard)
{
    const HarnessTrace t = PlayMenu(2, {"save=challenge_clear1:1", "save=challenge_clear2:3", "save=challenge_clear3:7",
                                        "save=challenge_clear4:15", "-calls", "draw_text"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<std::string> marks = Lines(t, 1, 392);
    ASSERT_EQ(marks.size(), 10u);
    EXPECT_EQ(marks[0], "`");
    EXPECT_EQ(marks[1], "`");
    // The literal is raw, so both backslashes are characters that the recorded text has to
    // contain.
    EXPECT_EQ(marks[2], R"(\\#)");
    EXPECT_EQ(marks[3], " ") << "four characters is more than there are";
    EXPECT_EQ(marks[4], " ");
}

TEST(ChallengeMenu, TheThirdCharacterIsChosenOnlyOnceOpened)
{
    const HarnessTrace closed = PlayMenu(2, {"-calls", "draw_sprite_ext"});
    ASSERT_EQ(closed.status, 0) << closed.errors;
    EXPECT_EQ(Number(closed, 1, "challenge_select.chara_num"), 2);
    int icons = 0;
    // Argument 0 is the sprite. Other sprites are drawn through the same function, so only the
    // icon's own index is counted.
    for (const Call& c : CallsOf(closed, 1, "draw_sprite_ext")) icons += c.num(0) == spr::s_challenge_icon;
    EXPECT_EQ(icons, 2);
    const HarnessTrace open = PlayMenu(2, {"save=chara_open_flag:1"});
    ASSERT_EQ(open.status, 0) << open.errors;
    EXPECT_EQ(Number(open, 1, "challenge_select.chara_num"), 3);
}

// The list of 59 leaves nine cards on page 5, rows 0 to 8. Going left from page 0 wraps there, and
// row 9 has to drop to 8 in the same step, or the cursor would stand on card 60, which does not
// exist.
TEST(ChallengeMenu, ALeftTurnOntoAShorterLastPageTakesItsLastRow)
{
    const HarnessTrace t = PlayMenu(8, {"cursor=chall_cur:9"}, {}, {{5, vk_left}});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(Number(t, 4, "challenge_select.now"), 9);
    EXPECT_EQ(Number(t, 5, "challenge_select.now_page"), 5);
    EXPECT_EQ(Number(t, 5, "challenge_select.now_num"), 9);
    EXPECT_EQ(Number(t, 5, "challenge_select.now"), 8);
    EXPECT_EQ(SoundCount(t, 5, "se_cursor"), 1);
    // And right from the last page wraps to the first.
    const HarnessTrace back = PlayMenu(8, {"cursor=chall_page:5"}, {}, {{5, vk_right}});
    ASSERT_EQ(back.status, 0) << back.errors;
    EXPECT_EQ(Number(back, 5, "challenge_select.now_page"), 0);
}

// The page is limited first and the row then by what that page holds. With 30 cards page 9 becomes
// 2; with 25 cards page 2 holds 21 to 25, so row 9 becomes 4.
TEST(ChallengeMenu, RememberedCursorsAreKeptInsideAShorterList)
{
    const HarnessTrace t = PlayMenu(2, {"cursor=chall_page:9"}, {{"sp_list", SpList(Numbers(1, 30))}});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(Number(t, 1, "challenge_select.now_page"), 2);
    const HarnessTrace row = PlayMenu(2, {"cursor=chall_page:9", "cursor=chall_cur:9"}, {{"sp_list", SpList(Numbers(1, 25))}});
    ASSERT_EQ(row.status, 0) << row.errors;
    EXPECT_EQ(Number(row, 1, "challenge_select.now_page"), 2);
    EXPECT_EQ(Number(row, 1, "challenge_select.now"), 4);
}

TEST(ChallengeMenu, CancelLeavesBeforeAcceptIsSeenAndRemembersTheCursors)
{
    // Remembering character 2 needs the open flag, since without it the choice is 0 or 1. The down
    // at frame 3 makes the row differ from the remembered one, which shows when the cursors are
    // written: still 3 at frame 5, 4 at the cancel. Both keys go down at frame 6 to test their
    // order, and the down at frame 8 comes during the 30 steps before the title opens.
    const HarnessTrace t = PlayMenu(
        40, {"save=chara_open_flag:1", "cursor=chall_cur:3", "cursor=chall_page:1", "cursor=chall_chara:2",
             "cursor_keys=5:chall_cur,chall_page,chall_chara", "cursor_keys=6:chall_cur,chall_page,chall_chara"},
        {}, {{3, vk_down}, {6, vk_x}, {6, vk_z}, {8, vk_down}});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(NotedNumber(t, 5, "cursor", "chall_cur"), 3) << "not written while browsing";
    EXPECT_EQ(Number(t, 6, "challenge_select.active"), 0);
    EXPECT_EQ(SoundCount(t, 6, "se_cancel"), 1);
    EXPECT_EQ(SoundCount(t, 6, "se_accept"), 0);
    EXPECT_EQ(NotedNumber(t, 6, "cursor", "chall_cur"), 4);
    EXPECT_EQ(NotedNumber(t, 6, "cursor", "chall_page"), 1);
    EXPECT_EQ(NotedNumber(t, 6, "cursor", "chall_chara"), 2);
    EXPECT_EQ(Number(t, 8, "challenge_select.now"), 4) << "nothing moves once it left";
    EXPECT_EQ(t.room.at(35), "rm_challenge");
    EXPECT_EQ(t.room.at(36), "rm_title");
}

// A fresh save has card 1 closed. The run goes on to frame 70, well past the 30 steps a cancel
// takes to leave, so a room change that was started by mistake would be seen.
TEST(ChallengeMenu, AClosedCardOnlyRefuses)
{
    const HarnessTrace t = PlayMenu(70, {}, {}, {{5, vk_z}});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(SoundsOf(t, 5), (std::vector<std::string>{"se_cancel"}));
    EXPECT_EQ(Number(t, 6, "challenge_select.active"), 1);
    EXPECT_EQ(t.room.at(70), "rm_challenge");
}

// Page 1 and row 2 count from 0, so the card is 1 * 10 + 2 + 1 = 13.
TEST(ChallengeMenu, AcceptingRowTwoOfPageTwoStartsChallenge13OnLunatic)
{
    const HarnessTrace t = PlayMenu(
        70, {"save=challenge_open13:1", "cursor=chall_page:1", "cursor=chall_cur:2", "cursor=chall_chara:1",
             "cursor_keys=5:chall_cur,chall_page,chall_chara", "-watch", "global.challenge_id", "-watch",
             "global.mode", "-watch", "global.def", "-watch", "global.chara", "-watch", "global.back_room"},
        {}, {{5, vk_z}});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(SoundsOf(t, 5), (std::vector<std::string>{"se_accept"}));
    // The value tells the ways out apart: 1 while browsing, 0 after a cancel, 2 once a card is
    // accepted.
    EXPECT_EQ(Number(t, 5, "challenge_select.active"), 2);
    EXPECT_EQ(Number(t, 5, "global.challenge_id"), 13);
    EXPECT_EQ(Number(t, 5, "global.mode"), 3);
    EXPECT_EQ(Number(t, 5, "global.def"), 3);
    EXPECT_EQ(Number(t, 5, "global.chara"), 1);
    EXPECT_EQ(Number(t, 5, "global.back_room"), rm::rm_challenge);
    EXPECT_EQ(NotedNumber(t, 5, "cursor", "chall_cur"), 2);
    EXPECT_EQ(NotedNumber(t, 5, "cursor", "chall_page"), 1);
    EXPECT_EQ(NotedNumber(t, 5, "cursor", "chall_chara"), 1);
    EXPECT_GT(t.FirstFrameIn("rm_stage_challenge"), 5);
}

// The slow key turns the character and the direction moves the row, and neither blocks the other
// when both go down in one step. Both changes ask for the same sound, yet one is recorded.
TEST(ChallengeMenu, SlowWithADirectionChangesTheCharacterAndTheRowTogether)
{
    const HarnessTrace t =
        PlayMenu(8, {"-watch", "challenge_select.icon_gap"}, {}, {{5, vk_shift}, {5, vk_down}});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(Number(t, 5, "challenge_select.chara"), 1);
    EXPECT_EQ(Number(t, 5, "challenge_select.now"), 1);
    EXPECT_EQ(Number(t, 5, "challenge_select.icon_gap"), 4);
    EXPECT_EQ(SoundCount(t, 5, "se_cursor"), 1) << "a sound is not restarted within its three steps";
}

// ---- thumbnails ----

// A 320 by 320 picture of one colour (R, G, B).
std::string PictureFile(uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> pixels(size_t(320) * 320 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        // Full alpha keeps the background from showing through, so the colours read from the frame
        // come from the picture alone.
        pixels[i + 3] = 255;
    }
    unsigned char* png = nullptr;
    size_t size = 0;
    // A failed encoding gives an empty string. On success the buffer belongs to this function,
    // which copies it by its size, since a PNG holds zero bytes, and then frees it.
    if (!PNG_Encode(pixels.data(), 320, 320, &png, &size)) return "";
    std::string out(reinterpret_cast<char*>(png), size);
    std::free(png);
    return out;
}

Test_FolderHook Thumb(const std::string& bytes)
{
    // The bytes are captured by value because the hook runs after Thumb has returned and its
    // argument may be gone.
    return [bytes](const std::string& folder) {
        // The file is named after the card's number, without an extension: 1 is the card on the
        // first row of the first page.
        std::filesystem::create_directories(folder + "/shmup/thumb");
        std::ofstream(folder + "/shmup/thumb/1", std::ios::binary) << bytes;
    };
}

// The watch gives the sprite index of the first row. The tests need it to pick that row's calls
// out of those made for the other nine.
const std::vector<std::string> kThumbs = {
    "-watch", "challenge_select.thumb[0]", "-calls", "sprite_,draw_sprite_ext", "keys=1:bullet_score1"};

// A file for the main console's lines, removed with the test.
class ConsoleFile {
public:
    ConsoleFile()
    {
        // An array and not a pointer to a literal, because mkstemp writes the unique name over the
        // X's. The descriptor is closed at once, as only the path is passed on.
        char name[] = "/tmp/challenge_consoleXXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        path_ = name;
    }
    ~ConsoleFile() { std::remove(path_.c_str()); }
    std::vector<std::string> Args() const { return {"-output", path_}; }
    // Reads the whole file at each call, so it belongs after the run. A file without any output
    // gives 0.
    int Count(const std::string& text) const
    {
        std::stringstream s;
        s << std::ifstream(path_).rdbuf();
        const std::string all = s.str();
        int n = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
        return n;
    }

private:
    std::string path_;
};

// The sprite's origin is put at (160, 160), the middle of a picture 320 wide and high, so drawing
// it at (176, 240) places its corner at (16, 80).
TEST(ChallengeMenuThumbnails, AnOpenCardWithAPictureShowsItCentredOnTheSquare)
{
    Picture frame;
    const HarnessTrace t = PlayChallenge(
        40, Plus(Menu({"save=challenge_open1:1", "save=bullet_score1:500", "--shot", "40"}), kThumbs), {},
        Thumb(PictureFile(240, 40, 40)),
        [&frame](const std::string& folder) { frame = ReadPicture(folder + "/frame40.png"); });
    ASSERT_EQ(t.status, 0) << t.errors;
    const double thumb = Number(t, 0, "challenge_select.thumb[0]");
    std::vector<Call> replaced;
    for (const Call& c : CallsOf(t, 0, "sprite_replace"))
        if (c.num(0) == thumb) replaced.push_back(c);
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(Text(replaced[0], 1), R"(thumb\\1)");
    EXPECT_EQ(replaced[0].num(5), 160);
    EXPECT_EQ(replaced[0].num(6), 160);
    EXPECT_EQ(NotedNumber(t, 1, "save", "bullet_score1"), 500) << "a picture keeps its bullet score";
    std::vector<Call> shown;
    for (const Call& c : CallsOf(t, 40, "draw_sprite_ext"))
        if (c.num(0) == thumb) shown.push_back(c);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].num(2), 176);
    EXPECT_EQ(shown[0].num(3), 240);
    // The picture covers x 16 to 336, y 80 to 400 inside the dark square.
    ASSERT_EQ(frame.width, 960);
    // The middle and two points one pixel inside opposite corners. The limits leave room for the
    // dimming of each frame: 240 * 247 / 255 is about 232, still above 200, and 40 becomes about
    // 39, below 60.
    for (const auto& [x, y] : {std::pair{176, 240}, {17, 81}, {335, 399}}) {
        EXPECT_GT(frame.Red(x, y), 200) << x << "," << y;
        EXPECT_LT(frame.Green(x, y), 60) << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{12, 240}, {176, 76}, {340, 240}})
        EXPECT_LT(frame.Red(x, y), 120) << x << "," << y << ": the square's margin";
}

// Each case meets one of the two conditions and fails the other, so neither an open card nor a
// file is enough alone. Clearing the score matters to the capturer, which keeps a picture only
// above nine tenths of the stored best: were 500 to stay, a clear worth 450 or less would leave
// the card without a picture.
TEST(ChallengeMenuThumbnails, WithoutAPictureOrClosedTheRowShowsNoImageAndLosesItsBulletScore)
{
    struct Case {
        const char* name;
        bool open, file;
    };
    const Case cases[] = {{"open without a file", true, false}, {"closed with a file", false, true}};
    for (const Case& c : cases) {
        std::vector<std::string> args{"save=bullet_score1:500"};
        if (c.open) args.push_back("save=challenge_open1:1");
        const HarnessTrace t = PlayChallenge(2, Plus(Menu(args), kThumbs), {},
                                             c.file ? Thumb(PictureFile(240, 40, 40)) : Test_FolderHook{});
        ASSERT_EQ(t.status, 0) << c.name << t.errors;
        const double thumb = Number(t, 0, "challenge_select.thumb[0]");
        int placeholders = 0;
        for (const Call& c2 : CallsOf(t, 0, "sprite_assign"))
            placeholders += c2.num(0) == thumb && c2.num(1) == spr::s_no_image;
        EXPECT_EQ(placeholders, 1) << c.name;
        for (const Call& c2 : CallsOf(t, 0, "sprite_replace")) EXPECT_NE(c2.num(0), thumb) << c.name;
        EXPECT_EQ(NotedNumber(t, 1, "save", "bullet_score1"), 0) << c.name;
    }
}

// The bytes start with a real PNG signature, so the failure comes from what follows it. Unlike a
// missing file, a damaged one leaves the bullet score at 500.
TEST(ChallengeMenuThumbnails, ADamagedPictureLeavesNoImageAndSaysSoOnce)
{
    // Declared before the run and kept until the end of the test, because its destructor removes
    // the file that Count reads.
    const ConsoleFile console;
    const HarnessTrace t = PlayChallenge(
        2, Plus(Plus(Menu({"save=challenge_open1:1", "save=bullet_score1:500"}), kThumbs), console.Args()), {},
        Thumb("\x89PNG\r\n\x1a\nnot a picture at all"));
    ASSERT_EQ(t.status, 0) << t.errors;
    const double thumb = Number(t, 0, "challenge_select.thumb[0]");
    int placeholders = 0;
    for (const Call& c : CallsOf(t, 0, "sprite_assign")) placeholders += c.num(0) == thumb && c.num(1) == spr::s_no_image;
    EXPECT_EQ(placeholders, 1);
    EXPECT_EQ(NotedNumber(t, 1, "save", "bullet_score1"), 500);
    EXPECT_EQ(console.Count("is no picture"), 1);
}

// Cancel at frame 3 leads to the title 30 steps later, within the 40 played.
TEST(ChallengeMenuThumbnails, TheTenPicturesAreFreedWhenTheMenuIsLeft)
{
    std::vector<std::string> args = Menu({});
    for (int i = 0; i < 10; ++i) args = Plus(args, {"-watch", "challenge_select.thumb[" + std::to_string(i) + "]"});
    args = Plus(Plus(args, {"-calls", "sprite_delete"}), Presses({{3, vk_x}}));
    const HarnessTrace t = PlayChallenge(40, args);
    ASSERT_EQ(t.status, 0) << t.errors;
    std::set<double> made;
    for (int i = 0; i < 10; ++i) made.insert(Number(t, 1, "challenge_select.thumb[" + std::to_string(i) + "]"));
    // Ten different indices show that each row has a sprite of its own; a shared one would make
    // the set smaller.
    ASSERT_EQ(made.size(), 10u);
    std::set<double> freed;
    long when = -1;
    for (const auto& [frame, calls] : t.calls)
        for (const Call& c : CallsOf(t, frame, "sprite_delete")) {
            freed.insert(c.num(0));
            when = frame;
        }
    // Equality works both ways: a picture left behind fails, and so does the deletion of a sprite
    // that is not one of the ten.
    EXPECT_EQ(freed, made);
    // The deletions are recorded in the first frame of the title, so the frame before them still
    // belongs to the menu.
    EXPECT_EQ(t.room.at(when - 1), "rm_challenge") << "as the menu's room ends";
    EXPECT_EQ(t.room.at(when), "rm_title");
}

}  // namespace
