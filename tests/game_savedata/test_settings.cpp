// The settings half of savedata: "config.sav" read at creation, written by
// User Event 0, and the first-start controller search.
#include <cstring>
#include <random>

#include "platform/gamepad.h"
#include "runner/input/gamepad.h"
#include "tests/game_savedata/save_fixture.h"

namespace {

// The fourteen settings in the order the file holds them.
struct Named {
    Var variable;
    // Used in failure messages only.
    const char* name;
};
// The position in this table is the index into the full value lists below: 0 and 1 are the
// controller, 11 and 12 the volumes, 13 the language. Moving a row means moving the numbers in
// those lists too, and the compiler will not notice if one is forgotten.
const Named kSettings[] = {
    {var::pad_type, "pad_type"},     {var::pad_id, "pad_id"},         {var::key_accept, "key_accept"},
    {var::key_cancel, "key_cancel"}, {var::key_menu, "key_menu"},     {var::key_shot, "key_shot"},
    {var::key_bomb, "key_bomb"},     {var::key_slow, "key_slow"},     {var::full_screen, "full_screen"},
    {var::filter, "filter"},         {var::vsync, "vsync"},           {var::se_volume, "se_volume"},
    {var::bgm_volume, "bgm_volume"}, {var::language, "language"},
};
using Values = std::vector<double>;
// What Read gives with no file and no controller: type 1 with an id of -1, which stands for none
// chosen.
const Values kFirstStart = {1, -1, 32769, 32770, 32778, 32771, 32769, 32774, 0, 0, 0, 14, 16, 1};

// Starts and ends the game around a settings file and compares the variables of savedata with
// lists of values. Controllers have to be connected before Start, because the search runs when
// savedata is created. They live outside the game instance, so TearDown has to take them away or
// the next test would find them.
class Settings : public SaveGame {
protected:
    void TearDown() override
    {
        for (int32_t d : sticks_) Platform_VirtualJoystickDetach(d);
        if (!pads_.empty()) {
            // The slots are emptied before the pads are deleted, so that none points at freed
            // memory. The count drops to 0 only afterwards, since this loop needs it to reach
            // every slot.
            for (int32_t s = 0; s < Gamepad_SlotCount(); ++s) Gamepad_SetSlot(s, nullptr);
            Gamepad_SetCount(0);
            for (CGamepad* p : pads_) delete p;
        }
        Platform_LegacyJoysticksClose();
        SaveGame::TearDown();
    }
    Values Read()
    {
        Values out;
        CInstance* s = Saver();
        // An expectation that stops the test cannot be used in a function that returns a value.
        // Without savedata the list comes back empty, so the caller's comparison fails instead of
        // a null pointer being used.
        EXPECT_NE(s, nullptr);
        if (!s) return out;
        for (const Named& n : kSettings) {
            const Val v = VarOf(s, n.variable);
            EXPECT_EQ(v.kind(), uint32_t(KIND_NUMBER)) << n.name;
            out.push_back(v.real());
        }
        return out;
    }
    // The controller the settings hold: pad_type, then pad_id.
    static Values Pad()
    {
        CInstance* s = Saver();
        if (!s) return {};
        return {VarOf(s, var::pad_type).real(), VarOf(s, var::pad_id).real()};
    }
    void Write(const Values& values)
    {
        // Sets the variables only; the file changes when the settings are next saved. A short list
        // leaves the later settings alone, and a list longer than the table would run past its
        // end.
        for (size_t i = 0; i < values.size(); ++i) Inst(Saver()).my(kSettings[i].variable) = values[i];
    }
    // Slots 0 to 11 with connected pads in the slots given.
    void ConnectPads(std::initializer_list<int32_t> slots)
    {
        Gamepad_SetCount(12);
        for (int32_t s : slots) {
            auto* pad = new CGamepad(16, 4);
            pad->connected = true;
            // The fixture owns the pad from here on; TearDown deletes it through this list.
            pads_.push_back(pad);
            Gamepad_SetSlot(s, pad);
        }
    }
    void AttachSticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            const int32_t d = Platform_VirtualJoystickAttach("Test Stick", false, 2, 4, 0);
            // A negative id is a failed attach and must not enter the list that TearDown detaches.
            ASSERT_GE(d, 0);
            sticks_.push_back(d);
        }
    }

    std::vector<CGamepad*> pads_;
    std::vector<int32_t> sticks_;
};

TEST_F(Settings, AFirstStartTakesTheDefaultsAndWritesNothing)
{
    Start();
    EXPECT_EQ(Read(), kFirstStart);
    EXPECT_FALSE(Saved("config.sav"));
    ExpectNoError();
}

// The file of a first start. The ini writer puts what was written last first.
const std::string kDefaultFile =
    "[language]\r\nnumber=\"1\"\r\n"
    "[volume]\r\nbgm=\"16\"\r\nse=\"14\"\r\n"
    "[window]\r\nvsync=\"0\"\r\nfilter=\"0\"\r\nfull_screen=\"0\"\r\n"
    "[pad]\r\nslow=\"32774\"\r\nbomb=\"32769\"\r\nshot=\"32771\"\r\nmenu=\"32778\"\r\n"
    "cancel=\"32770\"\r\naccept=\"32769\"\r\nid=\"-1\"\r\ntype=\"1\"\r\n";

TEST_F(Settings, UserEventZeroWritesTheFourSectionsAndNothingElse)
{
    Start();
    EXPECT_EQ(Run(tsl_Script_save_config, Saver()).real(), 0);
    // The whole text is compared, so an additional key, another order or a different line ending
    // fails as well.
    EXPECT_EQ(ReadSaved("config.sav"), kDefaultFile);
    ExpectNoError();
}

TEST_F(Settings, WritingThenReadingGivesTheSameValues)
{
    Start();
    // Each value differs from its default, so a setting lost in writing or in reading cannot pass
    // unnoticed.
    const Values chosen = {2, 1, 3, 4, 9, 5, 6, 7, 1, 1, 1, 7.5, 20, 0};
    Write(chosen);
    Run(tsl_Script_save_config, Saver());
    EXPECT_NE(ReadSaved("config.sav").find("se=\"7.50\""), std::string::npos) << "two decimals for a fraction";
    End();
    Start();
    EXPECT_EQ(Read(), chosen);
    ExpectNoError();
}

TEST_F(Settings, MissingSectionsAndKeysTakeTheirDefaults)
{
    WriteSaved("config.sav", "[volume]\r\nse=\"5\"\r\nbgm=\"20\"\r\n");
    Start();
    // Only the two volumes are in the file. The controller is missing as well, but nothing is
    // connected, so the search leaves it at 1 and -1.
    Values expected = kFirstStart;
    expected[11] = 5;
    expected[12] = 20;
    EXPECT_EQ(Read(), expected);
    ExpectNoError();
}

TEST_F(Settings, VolumesOutsideTheirRangeAreClamped)
{
    // 25 is above the range and becomes 20, and -3 is below it and becomes 0. "abc" has no nearest
    // bound, so the language falls back to 1.
    WriteSaved("config.sav", "[volume]\r\nse=\"25\"\r\nbgm=\"-3\"\r\n[language]\r\nnumber=\"abc\"\r\n");
    Start();
    const Values v = Read();
    // Read gives an empty list when there is no savedata, and the indexes below would then run
    // past its end.
    ASSERT_EQ(v.size(), 14u);
    EXPECT_EQ(v[11], 20);
    EXPECT_EQ(v[12], 0);
    EXPECT_EQ(v[13], 1) << "a value that is not a number takes the default";
    EXPECT_NE(stdoutText().find("config.sav: language/number holds no usable value; the default is used"),
              std::string::npos)
        << stdoutText();
}

TEST_F(Settings, AStoredPadIsKeptWhateverIsConnected)
{
    // An id of 3 counts as a choice already made, so no search takes place, although slot 3 is
    // empty and slot 0 has a pad.
    WriteSaved("config.sav", "[pad]\r\ntype=\"1\"\r\nid=\"3\"\r\n");
    ConnectPads({0});
    Start();
    EXPECT_EQ(Pad(), (Values{1, 3}));
}

TEST_F(Settings, TheLowestConnectedGamepadIsChosen)
{
    // Slot 2 is expected over slot 5, and the slot number becomes the id as it is. The joystick is
    // there to show that it loses to a gamepad.
    ConnectPads({2, 5});
    AttachSticks(1);
    Start();
    EXPECT_EQ(Pad(), (Values{1, 2})) << "a gamepad comes before a joystick";
}

// Joysticks go by the ids the joystick builtins take; the first wins.
TEST_F(Settings, WithoutGamepadsAJoystickIsChosen)
{
    // The file gives no id, so the id stays at -1 and the search runs. The type of 0 is replaced
    // by 2 once a joystick is found.
    WriteSaved("config.sav", "[pad]\r\ntype=\"0\"\r\n");
    AttachSticks(1);
    Start();
    EXPECT_EQ(Pad(), (Values{2, 1}));
    End();

    // The game's end wrote the joystick chosen above. With that file in place the next start would
    // keep it and not search.
    std::filesystem::remove(SavePath("config.sav"));
    // The first stick is still attached, so this makes two.
    AttachSticks(1);
    Start();
    EXPECT_EQ(Pad(), (Values{2, 1})) << "joystick 1 wins over joystick 2";
    EXPECT_TRUE(bool(Call("joystick_exists", 2))) << "both were there";
}

TEST_F(Settings, NothingFoundKeepsTheTypeReadAndSearchesAgainNextTime)
{
    WriteSaved("config.sav", "[pad]\r\ntype=\"0\"\r\nid=\"-1\"\r\n");
    Start();
    EXPECT_EQ(Pad(), (Values{0, -1}));
    End();
    // The end of the first run stored the id of -1 again, which is what lets this start search and
    // find the new pad.
    ConnectPads({1});
    Start();
    EXPECT_EQ(Pad(), (Values{1, 1}));
}

// Settings a person may have written by hand, in the game's own layout with
// lines of their own between: comments, blank lines, a key the game does not
// know, tabs, UTF-8 text and a byte-order mark.
const std::string kHandWritten =
    "\xEF\xBB\xBF; my settings \xE2\x80\x94 r\xC3\xA9glages \xE8\xA8\xAD\xE5\xAE\x9A \xF0\x9F\x8E\xAE\r\n"
    "\r\n[pad]\r\ntype=\"2\"\r\nid=\"1\"\r\naccept=\"3\"\r\ncancel=\"4\"\r\nmenu=\"9\"\r\n"
    "# swapped on purpose\r\nshot=\"5\"\r\nbomb=\"6\"\r\nslow=\"7\"\r\nturbo=\"1\"\r\n\r\n"
    "[window]\n\tfull_screen=\"1\"\nfilter=\"1\"\nvsync=\"1\"\n"
    "[volume]\r\nse=\"7.50\"\t; quieter\r\nbgm=\"20\"\r\n"
    "[language]\r\nnumber=\"0\"\r\n[mine]\r\nnote=\"\xC3\xBC\xE2\x82\xAC\"\r\n";
// The key "turbo" and the section "mine" have no place here. The tab before full_screen and the
// comment after the volume do not change the values read.
const Values kHandWrittenValues = {2, 1, 3, 4, 9, 5, 6, 7, 1, 1, 1, 7.5, 20, 0};

// The hand-written file with comment lines after it, to a total length.
std::string PaddedTo(size_t length)
{
    // Each full line adds 64 bytes: the semicolon, 61 letters and the two-byte line end. A length
    // below that of the hand-written text returns it unpadded.
    std::string text = kHandWritten;
    while (text.size() + 64 <= length) text += ";" + std::string(61, 'x') + "\r\n";
    // Between 1 and 63 bytes are left here, so the count of letters runs from 0 to 62 and cannot
    // wrap below zero.
    if (text.size() < length) text += ";" + std::string(length - text.size() - 1, 'y');
    return text;
}

std::string RandomBytes(size_t length)
{
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937_64 random(132);
    std::string bytes(length, '\0');
    // Only whole groups of eight are filled; a length that is not a multiple of 8 would end in
    // zero bytes.
    for (size_t i = 0; i + 8 <= length; i += 8) {
        const uint64_t r = random();
        std::memcpy(&bytes[i], &r, 8);
    }
    return bytes;
}

// Takes out one byte and puts in one or more, so the text may grow. It works on its own copy and
// leaves the caller's text as it was.
std::string Patched(std::string text, size_t at, const std::string& bytes) { return text.replace(at, 1, bytes); }

const char* const kNotText = "it holds bytes that are not text";

// Settings files that neither the game nor a person wrote are set aside
// whole and not read: the run takes the defaults, says so, and writes a new
// file at once.
TEST_F(Settings, AFileNoOneWroteIsSetAsideAndTheDefaultsWritten)
{
    // The search stops at the opening quote, and one further is the digit itself.
    const size_t value = kHandWritten.find("\"9\"") + 1;  // inside the menu binding
    struct Case {
        const char* what;
        std::string bytes;
        // The reason expected in the message. The random bytes are not text either, yet their
        // length is what gets named.
        const char* why;
    } const cases[] = {
        {"64 MiB of random bytes", RandomBytes(64u << 20), "it is 67108864 bytes long"},
        {"text one byte over 1 MiB", PaddedTo((1u << 20) + 1), "it is 1048577 bytes long"},
        {"NUL bytes the size of a good file", std::string(kDefaultFile.size(), '\0'), kNotText},
        {"one NUL in a good file", Patched(kHandWritten, value, std::string(1, '\0')), kNotText},
        {"an escape byte", Patched(kHandWritten, value, "\x1B"), kNotText},
        {"a delete byte", Patched(kHandWritten, value, "\x7F"), kNotText},
        {"a byte that begins no UTF-8", Patched(kHandWritten, value, "\xFF"), kNotText},
        {"a continuation byte alone", Patched(kHandWritten, value, "\x80"), kNotText},
        {"an overlong slash", Patched(kHandWritten, value, "\xC0\xAF"), kNotText},
        {"an overlong three-byte form", Patched(kHandWritten, value, "\xE0\x80\xAF"), kNotText},
        {"a surrogate", Patched(kHandWritten, value, "\xED\xA0\x80"), kNotText},
        {"a code point past U+10FFFF", Patched(kHandWritten, value, "\xF4\x90\x80\x80"), kNotText},
        {"a sequence cut short by the end", kHandWritten + "\xE2\x82", kNotText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSaved("config.sav", c.bytes);
        // An older file under the aside name must not stop the move: it is replaced, and no second
        // name is used.
        WriteSaved("config.sav.bad", "an older one");
        // Messages of the case before would otherwise satisfy the searches below.
        stdoutText().clear();
        Start();
        EXPECT_EQ(Read(), kFirstStart);
        EXPECT_EQ(ReadSaved("config.sav.bad"), c.bytes);
        EXPECT_EQ(ReadSaved("config.sav"), kDefaultFile) << "written at once";
        EXPECT_NE(stdoutText().find(std::string("config.sav is not a settings file the game wrote (") + c.why),
                  std::string::npos)
            << stdoutText();
        EXPECT_NE(stdoutText().find("it is kept as config.sav.bad and the default settings are used"),
                  std::string::npos)
            << stdoutText();
        // A complaint about a single key would mean that the refused file had been read after all.
        EXPECT_EQ(stdoutText().find("no usable value"), std::string::npos) << stdoutText();
        End();
        // The game's end writes the settings again. The small size shows that nothing of the
        // refused file came along, and the next check that the one set aside survives this second
        // write.
        EXPECT_LT(ReadSaved("config.sav").size(), 64u << 10);
        EXPECT_EQ(ReadSaved("config.sav.bad"), c.bytes);
        ExpectNoError();
    }
}

TEST_F(Settings, HandWrittenTextIsReadAsBefore)
{
    // 1 << 20 is 1048576 bytes, the longest text accepted; one byte more is refused in the test
    // above.
    for (const std::string& text : {kHandWritten, PaddedTo(1u << 20)}) {
        SCOPED_TRACE(text.size());
        WriteSaved("config.sav", text);
        stdoutText().clear();
        Start();
        EXPECT_EQ(Read(), kHandWrittenValues);
        // This has to be checked before End, which writes the settings.
        EXPECT_EQ(ReadSaved("config.sav"), text) << "nothing written at the start";
        EXPECT_FALSE(Saved("config.sav.bad"));
        EXPECT_EQ(stdoutText().find("config.sav"), std::string::npos) << stdoutText();
        End();
        ExpectNoError();
    }
}

// Where a file no one wrote cannot be moved, it is neither read nor
// written over.
TEST_F(Settings, AFileNoOneWroteThatCannotBeMovedIsLeftUnread)
{
    const std::string junk = RandomBytes(2u << 20);
    WriteSaved("config.sav", junk);
    // A folder under the aside name keeps the file from being moved there.
    std::filesystem::create_directories(SavePath("config.sav.bad"));
    Start();
    EXPECT_EQ(Read(), kFirstStart);
    EXPECT_NE(stdoutText().find("config.sav is not a settings file the game wrote (it is 2097152 bytes long) and "
                                "could not be set aside as config.sav.bad; it is left as it is, the default "
                                "settings are used and the settings of this run are not saved"),
              std::string::npos)
        << stdoutText();
    // Both ways of saving are tried, the script here and the game's end below, and neither may
    // touch the file.
    Run(tsl_Script_save_config, Saver());
    End();
    EXPECT_EQ(ReadSaved("config.sav"), junk);
    EXPECT_TRUE(std::filesystem::is_directory(SavePath("config.sav.bad")));
    ExpectNoError();
}

}  // namespace
