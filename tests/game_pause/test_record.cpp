// The input record: one character per stage frame holding the frame's
// inputs, and the playback that feeds them back.
#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

#include "runner/input/gamepad.h"
#include "tests/game_pause/pause_fixture.h"

namespace {

// Drives the stage's input object one frame at a time with chosen keys, pad buttons and frame
// rates, and reads the character each frame adds to rep_string. The playback tests go the other
// way: Playback writes a record into a replay file, starts it and enters stage 1, and the tests
// then look at the input variables frame by frame. A character's code is 2048 plus one bit per
// held input, plus 1024 when the second ran slow. Keys, Run_Fps and the pad slots are shared by
// the whole runner, so each step sets them before it calls Frame.
class Record : public PauseGame {
protected:
    void TearDown() override
    {
        // The slots hold plain pointers to the pad, so they are emptied before the delete;
        // otherwise a slot would point at freed memory during the fixture's own teardown.
        if (pad_) {
            for (int32_t s = 0; s < Gamepad_SlotCount(); ++s) Gamepad_SetSlot(s, nullptr);
            Gamepad_SetCount(0);
            delete pad_;
        }
        PauseGame::TearDown();
    }
    static Val Rep(CInstance* input) { return VarOf(input, var::rep_string); }
    static int Length(const Val& record) { return Call("string_length", record).i32(); }
    // The code point of character n, as the string builtins read it.
    static int CodeAt(const Val& record, int n) { return Call("string_ord_at", record, n).i32(); }
    // The string builtins count from 1, so the length is also the index of the last character. It
    // needs a record that is not empty.
    static int LastCode(CInstance* input) { return CodeAt(Rep(input), Length(Rep(input))); }

    // A record made with chr from frame codes.
    static Val Made(const std::vector<int>& codes)
    {
        // Starting from a string value makes each + join text; an empty list of codes gives the
        // empty string.
        Val out = "";
        for (int c : codes) out = out + Call("chr", c);
        return out;
    }
    // A playback of stage 1 whose recorded input is `record`.
    CInstance* Playback(const Val& record)
    {
        // The process id in the name keeps test processes that run at the same time from writing
        // each other's file.
        const std::string file = "record" + std::to_string(getpid()) + ".rpy";
        WriteReplay(Saver(), file.c_str(), {{"mode", Val(0)}, {"def", Val(1)}, {"chara", Val(0)}, {"input1", record}});
        EXPECT_EQ(Run(tsl_Script_replay_play, Saver(), file.c_str(), 0).real(), 0);
        Call("instance_destroy", obj::fade_out);
        // The room that leaving the playback leads to; the test of the viewer's keys expects it
        // again in next_room.
        SetGlobal(gvar::back_room, rm::rm_replay);
        Enter(rm::rm_stage_1);
        return AfterEnter(false);
    }
    // Owned by the test and null unless it made a pad, in which case TearDown frees it.
    CGamepad* pad_ = nullptr;
};

// Every input variable a reader may look at, in one row per frame.
constexpr Var kWatched[] = {
    var::up, var::down, var::left, var::right, var::accept, var::cancel, var::menu, var::shot, var::bomb,
    var::slow, var::sub, var::push_up, var::push_down, var::push_left, var::push_right, var::push_accept,
    var::push_cancel, var::push_menu, var::push_shot, var::push_bomb, var::push_slow, var::push_sub,
    var::release_up, var::release_down, var::release_left, var::release_right, var::release_accept,
    var::release_cancel, var::release_menu, var::release_shot, var::release_bomb, var::release_slow,
    var::release_sub, var::count_up, var::count_down, var::count_left, var::count_right, var::repeat_up,
    var::repeat_down, var::repeat_left, var::repeat_right};

// The values come in the order of kWatched, so two rows can be compared as whole vectors, exactly
// and without a tolerance.
std::vector<double> Row(CInstance* input)
{
    std::vector<double> row;
    for (Var v : kWatched) row.push_back(Inst(input).my(v).real());
    return row;
}

TEST_F(Record, EachFrameIsOneCharacterOfItsHeldInputs)
{
    // The codes are sums of bits: up 1, right 2, down and left 12 together, shot 16, bomb 32,
    // accept 128, cancel 256. Up, right and Z give 2048 + 1 + 2 + 16 + 128 = 2195, and at 55
    // frames a second 1024 more, 3219. The pair 55 and 56 pins the limit below which a second
    // counts as slow.
    const struct {
        std::vector<int> keys;
        int fps;
        int code;
    } cases[] = {
        {{}, 60, 2048},
        {{kZ}, 60, 2192},                       // accept and shot
        {{kUp, kRight, kZ}, 60, 2195},
        {{kUp, kRight, kZ}, 55, 3219},          // a slow second marks its frames
        {{kUp, kRight, kZ}, 56, 2195},
        {{kX}, 60, 2336},                       // cancel and bomb
        {{kShift}, 60, 2112},
        {{kEscape}, 60, 2560},
        {{kDown, kLeft}, 60, 2060},
        {{kUp, kDown, kLeft, kRight}, 60, 2048},  // opposites give neither
    };
    CInstance* input = EnterStage();
    ASSERT_NE(input, nullptr);
    int frames = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Run_Fps = c.fps;
        // Without this the keys of the previous case would stay down and add their bits to this
        // one.
        IO_ClearKeys();
        for (int k : c.keys) IO_OnKeyDown(k, false);
        Frame();
        ++frames;
        ASSERT_EQ(Length(Rep(input)), frames);
        EXPECT_EQ(LastCode(input), c.code);
        // Codes from 2048 to 4095 take three bytes each in UTF-8, so the byte length also shows
        // that no shorter character slipped in.
        EXPECT_EQ(Call("string_byte_length", Rep(input)).i32(), 3 * frames);
    }
    EXPECT_EQ(Of(input, var::reply_count), frames);
    ExpectNoError();
}

// The shot alone comes from a pad whose shot button is not its accept button.
TEST_F(Record, UpRightAndShotFromAPad)
{
    constexpr int kFace3 = 32771;
    Gamepad_SetCount(12);
    pad_ = new CGamepad(16, 4);
    pad_->connected = true;
    Gamepad_SetSlot(0, pad_);
    Inst(Saver()).my(var::pad_type) = 1;
    Inst(Saver()).my(var::pad_id) = 0;
    Inst(Saver()).my(var::key_shot) = kFace3;
    CInstance* input = EnterStage();
    ASSERT_NE(input, nullptr);
    const int button = Gamepad_ButtonIndex(0, kFace3);
    // A negative index would turn into a huge size_t below and write outside the button buffer.
    ASSERT_GE(button, 0);
    Press({});  // keys reach the room from its second frame on
    for (int fps : {60, 55}) {
        std::vector<float> buttons(size_t(pad_->buttonCount), 0.0f), axes(size_t(pad_->axisCount), 0.0f);
        buttons[size_t(button)] = 1.0f;
        pad_->Update(buttons.data(), axes.data());
        Run_Fps = fps;
        Hold({kUp, kRight});
        Frame();
        // 2048 + 1 + 2 + 16 = 2067, without the accept bit 128 that Z would bring along; the slow
        // second adds 1024 and gives 3091.
        EXPECT_EQ(LastCode(input), fps == 60 ? 2067 : 3091) << fps;
    }
    ExpectNoError();
}

TEST_F(Record, ARoomWithoutAStageRecordsNothing)
{
    StartRun(0, 1, 0);
    Enter(rm::rm_title);
    CInstance* input = AfterEnter(false);
    ASSERT_NE(input, nullptr);
    for (int k = 0; k < 5; ++k) Press({kZ, kUp});
    EXPECT_EQ(Text(Rep(input)), "");
    // The frame counter runs on although no character is written, so outside a stage it does not
    // match the record's length.
    EXPECT_EQ(Of(input, var::reply_count), 5);
    EXPECT_EQ(Of(input, var::replay_mode), 0);
}

// Played back, the record gives every frame the inputs and pulses it had.
TEST_F(Record, APlaybackGivesTheRecordedFramesAgain)
{
    std::vector<std::vector<int>> script;
    for (int k = 0; k < 40; ++k) script.push_back({kUp});  // repeats on held frames 1, 30, 38
    // The empty frame lets go of up, so the release variables get a pulse to compare too.
    script.push_back({});
    script.push_back({kZ, kLeft});
    script.push_back({kZ, kLeft, kShift});
    script.push_back({kX});
    script.push_back({kEscape});
    script.push_back({kDown, kRight});
    for (int k = 0; k < 3; ++k) script.push_back({kRight});
    CInstance* input = EnterStage();
    ASSERT_NE(input, nullptr);
    std::vector<std::vector<double>> recorded;
    std::vector<double> slow;
    for (size_t f = 0; f < script.size(); ++f) {
        // Frames 3, 10, 17 and so on, counted from 0, run at 50 and are marked slow; the others
        // run at 60.
        Run_Fps = f % 7 == 3 ? 50 : 60;
        IO_ClearKeys();
        for (int k : script[f]) IO_OnKeyDown(k, false);
        Frame();
        recorded.push_back(Row(input));
        slow.push_back(f % 7 == 3 ? 1 : 0);
    }
    const Val record = Rep(input);
    ASSERT_EQ(Length(record), int(script.size()));
    Release();

    CInstance* player = Playback(record);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(Of(player, var::replay_mode), 1);
    for (size_t f = 0; f < script.size(); ++f) {
        SCOPED_TRACE(f + 1);
        Frame();
        // The record holds only which inputs were down. The push, release, count and repeat values
        // in the row have to come out of the sequence of frames again, which is why whole rows are
        // compared and not just the held inputs.
        EXPECT_EQ(Row(player), recorded[f]);
        EXPECT_EQ(G(gvar::slow_flag), slow[f]);
    }
    ExpectNoError();
}

TEST_F(Record, PastTheEndNothingIsHeld)
{
    // Three frames: up in a slow second, up alone, then up with shot and bomb. Frames 4 to 6 of
    // the loop lie past the end, where every input and the slow flag must read 0.
    CInstance* input = Playback(Made({2049 + 1024, 2049, 2049 + 16 + 32}));
    ASSERT_NE(input, nullptr);
    const double upHeld[] = {1, 1, 1, 0, 0, 0};
    const double bombHeld[] = {0, 0, 1, 0, 0, 0};
    const double slowFlag[] = {1, 0, 0, 0, 0, 0};
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f + 1);
        Frame();
        EXPECT_EQ(Of(input, var::up), upHeld[f]);
        EXPECT_EQ(Of(input, var::bomb), bombHeld[f]);
        // Shot and bomb are both set in the third frame only, so one table serves for the two.
        EXPECT_EQ(Of(input, var::shot), bombHeld[f]);
        for (Var v : {var::down, var::left, var::right, var::accept, var::cancel, var::menu, var::slow})
            EXPECT_EQ(Of(input, v), 0);
        EXPECT_EQ(G(gvar::slow_flag), slowFlag[f]);
    }
    ExpectNoError();
}

TEST_F(Record, ADamagedRecordPlaysAsEmptyWithOneConsoleLine)
{
    // A number instead of a string, plain text, and two strings with a single code below 2048,
    // once at the end and once at the start. One bad character discards the whole record,
    // including its good frames.
    const Val damaged[] = {Val(12345), Val("not a record"), Made({2048, 65}), Made({1, 2049})};
    for (const Val& record : damaged) {
        SCOPED_TRACE(Text(Call("string", record)));
        TErrStreamConsole capture;
        tagIConsole* const kept = g_MainConsole;
        g_MainConsole = &capture;
        CInstance* input = Playback(record);
        // Put back before the first check that can return from the test, since the global would
        // otherwise keep pointing at a local object that is gone.
        g_MainConsole = kept;
        ASSERT_NE(input, nullptr);
        const std::string console(capture.Text(), capture.Length());
        EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
        EXPECT_NE(console.find("stage 1"), std::string::npos) << console;
        EXPECT_EQ(Text(VarOf(input, var::rep_string)), "");
        for (int f = 0; f < 3; ++f) {
            Frame();
            for (Var v : {var::up, var::down, var::left, var::right, var::accept, var::cancel, var::menu,
                          var::shot, var::bomb, var::slow})
                EXPECT_EQ(Of(input, v), 0);
        }
    }
}

TEST_F(Record, TheViewersKeysSteerSpeedAndLeaving)
{
    // Twenty frames without input outlast the four presses below, so the playback does not end by
    // itself in the middle of the test.
    CInstance* input = Playback(Made(std::vector<int>(20, 2048)));
    ASSERT_NE(input, nullptr);
    Press({});  // keys reach the room from its second frame on
    Press({kZ});
    Val speed;
    Variable_Get(nullptr, Variable_FindBuiltin("room_speed"), ARRAY_INDEX_NONE, speed.get());
    EXPECT_EQ(speed.real(), 400);
    EXPECT_EQ(Of(input, var::accept), 0);  // the record, not the viewer, plays
    Press({});
    Variable_Get(nullptr, Variable_FindBuiltin("room_speed"), ARRAY_INDEX_NONE, speed.get());
    EXPECT_EQ(speed.real(), 60);

    // A value other than the expected -4, so the last check shows that leaving the playback
    // changed it.
    SetGlobal(gvar::playing_bgm, 61);
    Press({kEscape});
    EXPECT_EQ(Run_CurrentRoomIndex, rm::room_fadeout);
    EXPECT_EQ(G(gvar::next_room), rm::rm_replay);
    EXPECT_EQ(G(gvar::playing_bgm), -4);
}

}  // namespace
