/*
 * Feeds key, text and mouse messages into the input code and checks what its query functions
 * answer. Messages change a live state, IO_Update turns that into the snapshot in IO_Frame, and
 * the queries read the snapshot, so nearly every check needs an update after its messages. Some
 * setters write only the snapshot and are undone by the next update, others reach the live state
 * too. Table-driven tests call IO_Clear before each case that sends messages, because flags, keys
 * and text otherwise carry over from one case to the next.
 */
#include <iterator>
#include <string>

#include "tests/input/state_fixture.h"

namespace {

struct KeyFlags {
    // Flags() and the case tables fill these by position, so the order held, pressed, released
    // must not change.
    bool held, pressed, released;
};
KeyFlags Flags(int key) { return {IO_KeyHeld(key), IO_KeyPressed(key), IO_KeyReleased(key)}; }
// Uses EXPECT rather than ASSERT, so one wrong flag doesn't hide the other two; what names the
// case in the failure text.
void ExpectFlags(int key, KeyFlags want, const char* what)
{
    const KeyFlags got = Flags(key);
    EXPECT_EQ(got.held, want.held) << what << " held";
    EXPECT_EQ(got.pressed, want.pressed) << what << " pressed";
    EXPECT_EQ(got.released, want.released) << what << " released";
}

// Held describes the end of the frame, while pressed and released record that the event happened
// at all. Down and up between two updates therefore gives held false with both pressed and
// released true, and the second update drops both again.
TEST_F(InputStateTest, KeyFlagsFollowTheMessagesOfTheFrameBefore)
{
    // Each case: messages between two updates, then the flags of key 65.
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can't capture; each runs inside the loop, after
        // IO_Clear.
        void (*messages)();
        KeyFlags frame1, frame2;  // after the update that takes them, and the one after
    };
    const Case cases[] = {
        {"down", [] { KeyDown(65); }, {true, true, false}, {true, false, false}},
        {"down and up", [] { KeyDown(65); KeyUp(65); }, {false, true, true}, {false, false, false}},
        {"down, up, down", [] { KeyDown(65); KeyUp(65); KeyDown(65); }, {true, true, true}, {true, false, false}},
        {"repeats only", [] { KeyDown(65, true); KeyDown(65, true); }, {true, false, false}, {true, false, false}},
        {"nothing", [] {}, {false, false, false}, {false, false, false}},
    };
    for (const Case& c : cases) {
        // The "down" case ends with 65 still held, which would fail the all-false check of the
        // next case without this.
        IO_Clear();
        c.messages();
        ExpectFlags(65, {false, false, false}, c.what);  // nothing shows before the update
        IO_Update();
        ExpectFlags(65, c.frame1, c.what);
        IO_Update();
        ExpectFlags(65, c.frame2, c.what);
    }
}

TEST_F(InputStateTest, RepeatsMoveTheKeysButNeverPressAgain)
{
    KeyDown(65);
    IO_Update();
    KeyDown(66);
    // The repeat is sent after key 66 goes down, so last and current key both go back to 65. Key
    // 65 isn't pressed again: its press was used up by the first update.
    KeyDown(65, true);
    IO_Update();
    EXPECT_EQ(IO_GetLastKey(), 65);
    EXPECT_EQ(IO_GetCurrentKey(), 65);
    EXPECT_FALSE(IO_KeyPressed(65));
    EXPECT_TRUE(IO_KeyPressed(66));
}

// The last key is the one that most recently went down and survives releases; the current key must
// still be held. After A, B, release B the current key is 65 and the last is 66. With A released
// before B there is nothing to fall back to, so the current key is 0.
TEST_F(InputStateTest, ReleasingTheCurrentKeyFallsBackToThePreviousOneStillHeld)
{
    struct Case {
        const char* what;
        void (*messages)();
        int current, last;
    };
    const Case cases[] = {
        {"A, B, release B", [] { KeyDown(65); KeyDown(66); KeyUp(66); }, 65, 66},
        {"A, B, release A, release B", [] { KeyDown(65); KeyDown(66); KeyUp(65); KeyUp(66); }, 0, 66},
        {"A, B, release A", [] { KeyDown(65); KeyDown(66); KeyUp(65); }, 66, 66},
        {"A, release A", [] { KeyDown(65); KeyUp(65); }, 0, 65},
        {"A, A repeated, release A", [] { KeyDown(65); KeyDown(65, true); KeyUp(65); }, 0, 65},
    };
    for (const Case& c : cases) {
        IO_Clear();
        IO_OnKeyDown(0, false);  // forget the previous key of the last case
        IO_OnKeyUp(0);
        c.messages();
        IO_Update();
        EXPECT_EQ(IO_GetCurrentKey(), c.current) << c.what;
        EXPECT_EQ(IO_GetLastKey(), c.last) << c.what;
    }
}

std::u16string Units()
{
    std::u16string s;
    // Stops at a zero unit or at the end of the array, whichever comes first, so a string that
    // fills the array isn't read past its end.
    for (int i = 0; i < kStringUnits && IO_Frame.keyboardString[i]; ++i) s += char16_t(IO_Frame.keyboardString[i]);
    return s;
}

TEST_F(InputStateTest, TypedTextBuildsTheKeyboardString)
{
    struct Case {
        const char16_t* typed;
        const char16_t* string;
        // The last unit sent, even if it never reaches the string: "a", tab, escape, Ctrl+A leaves
        // the text "a" but the last character 1.
        uint16_t lastChar;
    };
    const Case cases[] = {
        {u"abc", u"abc", 'c'},
        {u"ab\bc", u"ac", 'c'},
        {u"\b", u"", 8},              // backspace on an empty string
        {u"a\b\b", u"", 8},
        {u"a\r", u"a", 13},           // enter, tab, escape and Ctrl+letter are not text
        {u"a\t\x1b\x01", u"a", 1},
        {u"\xD83D\xDE00", u"\xD83D\xDE00", 0xDE00},  // two units, stored as two
    };
    // In "ab\bc" the string grows to "ab", shrinks to "a" and ends as "ac". A backspace on an
    // empty string must leave the length at 0.
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        IO_Clear();
        Type(c.typed);
        IO_Update();
        EXPECT_TRUE(Units() == c.string) << "case " << n;
        EXPECT_EQ(IO_GetLastChar(), c.lastChar) << "case " << n;
        // Lengths count UTF-16 units, so the surrogate pair counts as 2.
        EXPECT_EQ(IO_Frame.keyboardStringLength, int32_t(std::char_traits<char16_t>::length(c.string))) << "case " << n;
    }
}

TEST_F(InputStateTest, TheStringStartsAgainFromItsLastUnitWhenFull)
{
    // 1022 times x and one y make 1023 units. The y differs from the rest to show which unit is
    // kept: typing z then leaves "yz", length 2.
    std::u16string full(1022, u'x');
    full += u'y';
    Type(full.c_str());
    IO_Update();
    EXPECT_TRUE(Units() == full) << "1023 units fit";
    Type(u"z");
    IO_Update();
    EXPECT_TRUE(Units() == u"yz");
    EXPECT_EQ(IO_Frame.keyboardStringLength, 2);
}

TEST_F(InputStateTest, KeyboardStringReadsAndWritesUtf8)
{
    // Six bytes of UTF-8 for three characters of one, two and three bytes, which become three
    // units and must come back as the same bytes.
    IO_SetKeyboardString("h\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(IO_Frame.keyboardStringLength, 3);
    EXPECT_STREQ(IO_GetKeyboardString(), "h\xC3\xA9\xE2\x82\xAC");
    Type(u"!");  // the live string took the assignment
    IO_Update();
    EXPECT_STREQ(IO_GetKeyboardString(), "h\xC3\xA9\xE2\x82\xAC!");

    // Each unit of a pair is encoded by itself.
    IO_Clear();
    Type(u"\xD83D\xDE00");
    IO_Update();
    // 0xD83D becomes ED A0 BD and 0xDE00 becomes ED B8 80: six bytes, where standard UTF-8 would
    // use four for the whole character.
    EXPECT_STREQ(IO_GetKeyboardString(), "\xED\xA0\xBD\xED\xB8\x80");

    std::string longText(1500, 'q');
    IO_SetKeyboardString(longText.c_str());
    // Assignment cuts 1500 characters to 1024, one more than typing can reach before the string
    // starts again.
    EXPECT_EQ(IO_Frame.keyboardStringLength, 1024);
    EXPECT_EQ(std::string(IO_GetKeyboardString()), std::string(1024, 'q'));
    IO_SetKeyboardString(nullptr);
    EXPECT_STREQ(IO_GetKeyboardString(), "");
    EXPECT_EQ(IO_Frame.keyboardStringLength, 0);
}

TEST_F(InputStateTest, AssignedKeysLastUntilTheNextSnapshot)
{
    KeyDown(65);
    IO_Update();
    // Writes only the snapshot: key 65 is still down in the live state, so the next update brings
    // it back.
    IO_SetCurrentKey(90);
    EXPECT_EQ(IO_GetCurrentKey(), 90);
    IO_Update();
    EXPECT_EQ(IO_GetCurrentKey(), 65) << "the live key comes back";

    IO_SetCurrentKey(300);
    IO_SetCurrentKey(-1);
    EXPECT_EQ(IO_GetCurrentKey(), 65) << "out of range: ignored";

    // Unlike the current key, this one survives the update. It also costs key 65 its place as
    // current key although no key-up was sent; the next key-down sets a current key again.
    IO_SetLastKey(77);
    EXPECT_EQ(IO_GetLastKey(), 77);
    IO_Update();
    EXPECT_EQ(IO_GetLastKey(), 77);
    EXPECT_EQ(IO_GetCurrentKey(), 0) << "assigning the last key drops the live current key";
    KeyDown(66);
    IO_Update();
    EXPECT_EQ(IO_GetCurrentKey(), 66);

    IO_SetLastChar(0x41);
    IO_Update();
    EXPECT_EQ(IO_GetLastChar(), 0x41) << "stored in the live state too";
}

TEST_F(InputStateTest, MouseButtonSettersTakeOnlyRealButtonsAndDevices)
{
    struct Case {
        int value, device;
        bool stored;
    };
    const Case cases[] = {{1, 0, true}, {3, 9, true}, {0, 0, false}, {4, 0, false}, {-1, 0, false}, {2, 10, false}, {2, -1, false}};
    for (const Case& c : cases) {
        // The accepted cases store 1 and 3, which differ from this fill of 2, so a store is
        // visible.
        for (int d = 0; d < kMouseDevices; ++d) IO_Frame.mouseButton[d] = IO_Frame.mouseLastButton[d] = 2;
        IO_SetMouseButton(c.value, c.device);
        IO_SetMouseLastButton(c.value, c.device);
        // An out-of-range device reads as 0 whatever was stored, so for those cases the check
        // looks at device 0, which must still hold 2.
        const int device = c.device >= 0 && c.device < 10 ? c.device : 0;
        EXPECT_EQ(IO_MouseButton(device), c.stored ? c.value : 2) << c.value << " " << c.device;
        EXPECT_EQ(IO_MouseLastButton(device), c.stored ? c.value : 2) << c.value << " " << c.device;
    }
    EXPECT_EQ(IO_MouseButton(10), 0);
    EXPECT_EQ(IO_MouseLastButton(-1), 0);
}

TEST_F(InputStateTest, MouseButtonsOfTheFrame)
{
    IO_OnMouseDown(1, 10, 20);
    // Both buttons go down in one frame, and the later one, 2, becomes current and last button.
    IO_OnMouseDown(2, 10, 20);
    IO_Update();
    EXPECT_TRUE(IO_MouseButtonHeld(1, 0));
    EXPECT_TRUE(IO_MouseButtonPressed(1, 0));
    EXPECT_EQ(IO_MouseButton(0), 2);
    EXPECT_EQ(IO_MouseLastButton(0), 2);
    EXPECT_EQ(IO_State[0].flags, 0x80000003u);

    // A click inside one frame shows only as a release.
    IO_OnMouseDown(3, 0, 0);
    IO_OnMouseUp(3, 0, 0);
    // Button 2 stays down through this frame. It still reads as held, yet the current button
    // becomes 0 because of the releases.
    IO_OnMouseUp(1, 30, 40);
    IO_Update();
    EXPECT_FALSE(IO_MouseButtonPressed(3, 0));
    EXPECT_FALSE(IO_MouseButtonHeld(3, 0));
    EXPECT_TRUE(IO_MouseButtonReleased(3, 0));
    EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
    EXPECT_FALSE(IO_MouseButtonHeld(1, 0));
    EXPECT_TRUE(IO_MouseButtonHeld(2, 0));
    EXPECT_EQ(IO_MouseButton(0), 0) << "any release leaves no button";
    EXPECT_EQ(IO_MouseLastButton(0), 3);
    EXPECT_EQ(IO_State[0].flags, 0u);

    bool handled = false;
    IO_OnWheelUp(&handled);
    EXPECT_TRUE(handled);
    IO_Update();
    EXPECT_TRUE(IO_MouseWheelUp(0));
    EXPECT_FALSE(IO_MouseWheelDown(0));
    IO_Update();
    EXPECT_FALSE(IO_MouseWheelUp(0)) << "one frame only";

    for (int b : {0, 4, -1}) EXPECT_FALSE(IO_MouseButtonHeld(b, 0)) << b;
    // Button 2 is still held on device 0 here, so these false answers come from the device
    // argument.
    EXPECT_FALSE(IO_MouseButtonHeld(2, 10));
    EXPECT_FALSE(IO_MouseButtonHeld(2, 1)) << "only device 0 is fed";
    EXPECT_FALSE(IO_MouseWheelUp(10));
}

TEST_F(InputStateTest, MouseClearTakesTheButtonOffFrameAndLive)
{
    IO_OnMouseDown(1, 0, 0);
    IO_Update();
    IO_MouseClear(1, 0);
    EXPECT_FALSE(IO_MouseButtonHeld(1, 0));
    EXPECT_FALSE(IO_MouseButtonPressed(1, 0));
    IO_Update();
    EXPECT_FALSE(IO_MouseButtonHeld(1, 0)) << "the live button was cleared too";

    // Messages reach only device 0, so other devices are set in the frame directly. The second
    // index is the button number less one: [4][1] is button 2 of device 4.
    IO_Frame.mouseHeld[4][1] = 1;
    IO_MouseClear(2, 4);
    EXPECT_FALSE(IO_MouseButtonHeld(2, 4));
}

TEST_F(InputStateTest, PositionsComeFromTheLastMoveAndTheSystemCursor)
{
    IO_OnMouseMove(-5, 300);
    IO_Update();
    EXPECT_EQ(IO_MouseRawX(0), -5);
    EXPECT_EQ(IO_MouseRawY(0), 300);
    EXPECT_EQ(IO_Frame.mouseWindowX, -5);
    EXPECT_EQ(IO_Frame.mouseWindowY, 300);
    EXPECT_EQ(IO_Frame.cursorScreenX, 1234);
    EXPECT_EQ(IO_Frame.cursorScreenY, -56);
    EXPECT_EQ(IO_State[0].x, -5);
    EXPECT_EQ(IO_State[0].y, 300);
    // Raw positions have one more slot than the mouse buttons: index 10 is readable here, while
    // IO_MouseButton(10) answers 0.
    IO_Frame.deviceWindowX[10] = 7;
    EXPECT_EQ(IO_MouseRawX(10), 7);
    EXPECT_EQ(IO_MouseRawX(11), 0);
    EXPECT_EQ(IO_MouseRawY(-1), 0);
}

TEST_F(InputStateTest, TheKeyMapRedirectsMessages)
{
    IO_KeyMapSet(65, 66);
    EXPECT_EQ(IO_KeyMapGet(65), 66);
    // A key outside the map comes back unchanged, not as 0 or an error.
    EXPECT_EQ(IO_KeyMapGet(300), 300);
    EXPECT_EQ(IO_KeyMapGet(-3), -3);
    KeyDown(65);
    IO_Update();
    EXPECT_TRUE(IO_KeyHeld(66));
    EXPECT_FALSE(IO_KeyHeld(65));

    // A target above 255 drops the key's messages.
    IO_KeyMapSet(67, 256);
    KeyDown(67);
    IO_Update();
    EXPECT_FALSE(IO_KeyHeld(67));
    // Target 256 must not wrap round to key 0, and the dropped message leaves the last key at 66.
    EXPECT_FALSE(IO_KeyPressed(0));
    EXPECT_EQ(IO_GetLastKey(), 66);

    IO_KeyMapSet(300, 1);  // ignored
    IO_KeyMapReset();
    EXPECT_EQ(IO_KeyMapGet(65), 65);
    EXPECT_EQ(IO_KeyMapGet(67), 67);
}

TEST_F(InputStateTest, ClearKeepsOtherDevicesPositionsAndTheKeyMap)
{
    KeyDown(65);
    Type(u"ab");
    IO_OnMouseDown(1, 0, 0);
    IO_OnMouseMove(40, 50);
    IO_Update();
    // Sets up device 3 by hand so that it can be seen to survive; IO_Clear resets the buttons of
    // device 0 only.
    IO_Frame.mouseButton[3] = 2;
    IO_Frame.mouseHeld[3][1] = 1;
    IO_Frame.wheelUp[3] = 1;
    IO_KeyMapSet(70, 71);

    IO_Clear();
    EXPECT_FALSE(IO_KeyHeld(65));
    EXPECT_EQ(IO_GetLastKey(), 0);
    EXPECT_STREQ(IO_GetKeyboardString(), "");
    EXPECT_FALSE(IO_MouseButtonHeld(1, 0));
    EXPECT_EQ(IO_MouseLastButton(0), 0);
    EXPECT_EQ(IO_MouseButton(3), 2);
    EXPECT_TRUE(IO_MouseButtonHeld(2, 3));
    EXPECT_TRUE(IO_MouseWheelUp(3));
    EXPECT_EQ(IO_MouseRawX(0), 40);
    EXPECT_EQ(IO_KeyMapGet(70), 71);

    // The key still down reads as up until its next key-down.
    IO_Update();
    EXPECT_FALSE(IO_KeyHeld(65));
    KeyDown(65, true);
    IO_Update();
    EXPECT_TRUE(IO_KeyHeld(65));
    EXPECT_FALSE(IO_KeyPressed(65)) << "a repeat is no press";
}

TEST_F(InputStateTest, ShiftSidesArePolledBesideTheGenericKey)
{
    // IO_Update polls this, so it must be set before the call. Keys 160 and 161 get their flags by
    // comparing one poll with the next, whereas key 16 follows its messages.
    s_leftShift = true;
    KeyDown(16);
    IO_Update();
    ExpectFlags(160, {true, true, false}, "left down");
    ExpectFlags(16, {true, true, false}, "generic down");
    ExpectFlags(161, {false, false, false}, "right");
    IO_Update();
    ExpectFlags(160, {true, false, false}, "left still down");
    s_leftShift = false;
    KeyUp(16);
    IO_Update();
    ExpectFlags(160, {false, false, true}, "left up");
    IO_Update();
    ExpectFlags(160, {false, false, false}, "left stays up");

    // Up and down again between polls: the poll sees only the state now.
    s_rightShift = true;
    // No KeyDown is sent, so the press of 161 comes from the poll alone.
    IO_Update();
    ExpectFlags(161, {true, true, false}, "right down");
}

TEST_F(InputStateTest, KeyClearAndOutOfRangeKeys)
{
    KeyDown(65);
    KeyDown(66);
    IO_Update();
    // Takes effect at once in the snapshot, without an update, and must leave key 66 and its press
    // alone.
    IO_KeyClear(65);
    ExpectFlags(65, {false, false, false}, "cleared");
    ExpectFlags(66, {true, true, false}, "other key");
    IO_Update();
    EXPECT_FALSE(IO_KeyHeld(65)) << "live flag cleared too";
    IO_KeyClear(256);
    IO_KeyClear(-1);
    for (int k : {256, -1, 1000}) {
        EXPECT_FALSE(IO_KeyHeld(k));
        EXPECT_FALSE(IO_KeyPressed(k));
        EXPECT_FALSE(IO_KeyReleased(k));
    }
}

TEST_F(InputStateTest, KeyboardCheckAnswersFromTheFrame)
{
    struct Case {
        int key;
        bool noKeyHeld, zHeld;  // the answer with no key held, and with Z held
    };
    // Key 0 asks whether no key is held and key 1 whether any is; 90 and 65 ask about themselves.
    // 2, 256 and -1 are false in both states.
    const Case cases[] = {{0, true, false}, {1, false, true}, {90, false, true}, {65, false, false},
                          {2, false, false}, {256, false, false}, {-1, false, false}};
    for (const Case& c : cases) EXPECT_EQ(IO_KeyboardCheck(c.key), c.noKeyHeld) << c.key;
    KeyDown(90);
    EXPECT_TRUE(IO_KeyboardCheck(0)) << "not before the update";
    IO_Update();
    for (const Case& c : cases) EXPECT_EQ(IO_KeyboardCheck(c.key), c.zHeld) << c.key;
}

}  // namespace
