// The settings half of savedata: "config.sav" read at creation, written by
// User Event 0, and the first-start controller search.
#include "platform/gamepad.h"
#include "runner/input/gamepad.h"
#include "tests/game_savedata/save_fixture.h"

namespace {

// The fourteen settings in the order the file holds them.
struct Named {
    Var variable;
    const char* name;
};
const Named kSettings[] = {
    {var::pad_type, "pad_type"},     {var::pad_id, "pad_id"},         {var::key_accept, "key_accept"},
    {var::key_cancel, "key_cancel"}, {var::key_menu, "key_menu"},     {var::key_shot, "key_shot"},
    {var::key_bomb, "key_bomb"},     {var::key_slow, "key_slow"},     {var::full_screen, "full_screen"},
    {var::filter, "filter"},         {var::vsync, "vsync"},           {var::se_volume, "se_volume"},
    {var::bgm_volume, "bgm_volume"}, {var::language, "language"},
};
using Values = std::vector<double>;
const Values kFirstStart = {1, -1, 32769, 32770, 32778, 32771, 32769, 32774, 0, 0, 0, 14, 16, 1};

class Settings : public SaveGame {
protected:
    void TearDown() override
    {
        for (int32_t d : sticks_) Platform_VirtualJoystickDetach(d);
        if (!pads_.empty()) {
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
        for (size_t i = 0; i < values.size(); ++i) Inst(Saver()).my(kSettings[i].variable) = values[i];
    }
    // Slots 0 to 11 with connected pads in the slots given.
    void ConnectPads(std::initializer_list<int32_t> slots)
    {
        Gamepad_SetCount(12);
        for (int32_t s : slots) {
            auto* pad = new CGamepad(16, 4);
            pad->connected = true;
            pads_.push_back(pad);
            Gamepad_SetSlot(s, pad);
        }
    }
    void AttachSticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            const int32_t d = Platform_VirtualJoystickAttach("Test Stick", false, 2, 4, 0);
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

TEST_F(Settings, UserEventZeroWritesTheFourSectionsAndNothingElse)
{
    Start();
    EXPECT_EQ(Run(tsl_Script_save_config, Saver()).real(), 0);
    // The ini writer puts what was written last first.
    EXPECT_EQ(ReadSaved("config.sav"),
              "[language]\r\nnumber=\"1\"\r\n"
              "[volume]\r\nbgm=\"16\"\r\nse=\"14\"\r\n"
              "[window]\r\nvsync=\"0\"\r\nfilter=\"0\"\r\nfull_screen=\"0\"\r\n"
              "[pad]\r\nslow=\"32774\"\r\nbomb=\"32769\"\r\nshot=\"32771\"\r\nmenu=\"32778\"\r\n"
              "cancel=\"32770\"\r\naccept=\"32769\"\r\nid=\"-1\"\r\ntype=\"1\"\r\n");
    ExpectNoError();
}

TEST_F(Settings, WritingThenReadingGivesTheSameValues)
{
    Start();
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
    Values expected = kFirstStart;
    expected[11] = 5;
    expected[12] = 20;
    EXPECT_EQ(Read(), expected);
    ExpectNoError();
}

TEST_F(Settings, VolumesOutsideTheirRangeAreClamped)
{
    WriteSaved("config.sav", "[volume]\r\nse=\"25\"\r\nbgm=\"-3\"\r\n[language]\r\nnumber=\"abc\"\r\n");
    Start();
    const Values v = Read();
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
    WriteSaved("config.sav", "[pad]\r\ntype=\"1\"\r\nid=\"3\"\r\n");
    ConnectPads({0});
    Start();
    EXPECT_EQ(Pad(), (Values{1, 3}));
}

TEST_F(Settings, TheLowestConnectedGamepadIsChosen)
{
    ConnectPads({2, 5});
    AttachSticks(1);
    Start();
    EXPECT_EQ(Pad(), (Values{1, 2})) << "a gamepad comes before a joystick";
}

// Joysticks go by the ids the joystick builtins take; the first wins.
TEST_F(Settings, WithoutGamepadsAJoystickIsChosen)
{
    WriteSaved("config.sav", "[pad]\r\ntype=\"0\"\r\n");
    AttachSticks(1);
    Start();
    EXPECT_EQ(Pad(), (Values{2, 1}));
    End();

    std::filesystem::remove(SavePath("config.sav"));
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
    ConnectPads({1});
    Start();
    EXPECT_EQ(Pad(), (Values{1, 1}));
}

}  // namespace
