/*
 * Builds small games from JSON descriptions and bytecode assembly, plays them headless, and judges
 * a run by its exit code and the text it printed. A test gets a game object, may alter its header
 * or code, hands it to Build under a name, then passes the same name to Play. Build is asserted,
 * since nothing after it means anything without a built game, while the checks on the run are
 * expectations that print the output when they fail. Table-driven suites push several bad programs
 * or altered expectations through one test body.
 */
#include "runner/code/vm.h"
#include "tests/bytecode/bytecode_fixture.h"

namespace {

// The parameter is the bytecode layout: 16 takes TestGame, any other value takes OldTestGame, so
// one body covers both.
class TestGamePlays : public BytecodeGame, public ::testing::WithParamInterface<int> {};

TEST_P(TestGamePlays, HeadlessToExitZero)
{
    nlohmann::json game = GetParam() == 16 ? TestGame() : OldTestGame();
    // In the 14 layout the Step event is replaced as a whole: it calls game_end with no arguments
    // and drops the result, so the run ends from that event. The key must be the exact code entry
    // name, because a misspelt one would add a new entry and leave the old event in place.
    if (GetParam() == 14) game["bytecode"]["code"]["tsl_Object_obj_main_Step_0"] = "call.i game_end 0\npopz.v\n";
    std::string error, output;
    ASSERT_TRUE(Build(game, "game", &error)) << error;
    EXPECT_EQ(Play("game", &output), 0) << output;
    // Scripts calling scripts, with over three instances and its early way
    // out, globals and locals, the integer quotient, builtins.
    ExpectInOrder(output, {"sum 90", "total 21", "seen 1", "quotient -3", "counters 3"});
}

// Both values must print the same five results, so a difference between the layouts shows up as a
// failure of one instance.
INSTANTIATE_TEST_SUITE_P(Layouts, TestGamePlays, ::testing::Values(16, 14));

// A game whose header makes objects values: its scripts reach the libraries
// through the global object and call their functions as values.
TEST_F(BytecodeGame, ObjectsAsValuesGameUsesTheLibrariesHeadless)
{
    std::string error, output;
    // The object is kept in a variable because the end of the test changes one header flag and
    // builds it a second time.
    nlohmann::json game = GameFrom(VALUES_GAME);
    ASSERT_TRUE(Build(game, "values", &error)) << error;
    EXPECT_EQ(Play("values", &output), 0) << output;
    ExpectInOrder(output, {"parsed 255", "float 3.25", "joined 4,5,6", "number 31", "not a number 1",
                           "kinds object function object"});
    // The methods of the library objects, reached by property reads: every
    // check the bytecode makes passed.
    ExpectInOrder(output, {"right 3", "right -3", "right x", "right 2", "right 3", "right 2-4-6", "right 2",
                           "right 1,q,3", "right 7", "right 1", "right undefined", "right a,a,", "right 1",
                           "right undefined", "right 2", "right 1", "right 5", "right 11", "right 42", "right 42",
                           "right undefined", "right 0", "right 30", "said through the library", "right 8 z", "right 1", "right 3", "right 1",
                           "right 0", "libraries done"});
    // A check that fails prints text starting with "wrong:", as the LibraryChecks table shows, so
    // its absence is tested apart from the expected lines.
    EXPECT_EQ(output.find("wrong:"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;

    // The same scripts without the header's setting find no libraries.
    game["header"]["objects_as_values"] = false;
    // A second name keeps this build apart from the first one. Just the header flag differs, so
    // the non-zero exit can be put down to that setting.
    ASSERT_TRUE(Build(game, "plain", &error)) << error;
    std::string plain;
    EXPECT_NE(Play("plain", &plain), 0) << plain;
}

// The fixture's checks can fail: a wrong expectation ends the run with the
// value the bytecode computed.
struct WrongExpectation {
    // The literal as it stands in libraries.asm, the literal put in its place, and the text the
    // failing check must then print.
    const char* expected;
    const char* wrong;
    const char* message;
};

class LibraryChecks : public BytecodeGame, public ::testing::WithParamInterface<WrongExpectation> {};

// Changes one expected literal in the assembly source and rebuilds, which shows that the checks
// passed by the test above are able to fail.
TEST_P(LibraryChecks, FailOnAWrongResult)
{
    nlohmann::json game = GameFrom(VALUES_GAME);
    const std::string path = Path("libraries.asm");
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Closed before WriteText below rewrites the same file.
    in.close();
    // Both quotes belong to the search text, so an expected 3 matches push.s "3" but not push.s
    // "30" or push.s "3.25".
    const std::string from = std::string("push.s \"") + GetParam().expected + "\"";
    // find gives the first match and just that one is replaced. With several checks for the same
    // value, such as the many for 1, the earliest in the file would be the one changed.
    const size_t at = text.find(from);
    // Must stop the test here: replace throws out_of_range when its position is npos.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), std::string("push.s \"") + GetParam().wrong + "\"");
    WriteText("libraries.asm", text);
    std::string error, output;
    ASSERT_TRUE(Build(game, "wrong", &error)) << error;
    EXPECT_NE(Play("wrong", &output), 0) << output;
    EXPECT_NE(output.find(GetParam().message), std::string::npos) << output;
    // The closing line must be missing, which shows that the run stopped at the failed check and
    // did not carry on past it.
    EXPECT_EQ(output.find("libraries done"), std::string::npos) << output;
}

// The message names the computed value first and the altered literal second: changing 3 to 4 gives
// "wrong: 3 where 4 was expected".
INSTANTIATE_TEST_SUITE_P(
    Table, LibraryChecks,
    ::testing::Values(WrongExpectation{"3", "4", "wrong: 3 where 4 was expected"},
                      WrongExpectation{"x", "y", "wrong: x where y was expected"},
                      WrongExpectation{"2-4-6", "1-2-3", "wrong: 2-4-6 where 1-2-3 was expected"},
                      WrongExpectation{"a,a,", "a,a", "wrong: a,a, where a,a was expected"},
                      WrongExpectation{"5", "6", "wrong: 5 where 6 was expected"},
                      WrongExpectation{"42", "40", "wrong: 42 where 40 was expected"},
                      WrongExpectation{"30", "60", "wrong: 30 where 60 was expected"},
                      WrongExpectation{"8 z", "8 9", "wrong: 8 z where 8 9 was expected"}));

// Property, element and with forms on values that are no objects.
struct BadTarget {
    // A fragment of assembly that becomes the single event of a game, and a part of the error text
    // it must end with.
    const char* code;
    const char* message;
};

class BadTargets : public BytecodeGame, public ::testing::WithParamInterface<BadTarget> {};

TEST_P(BadTargets, EndTheRunWithTheError)
{
    nlohmann::json game = OneEvent(GetParam().code);
    // Needed for the forms under test, since OneEvent takes just the code and the header decides
    // whether objects are values.
    game["header"]["objects_as_values"] = true;
    std::string error, output;
    ASSERT_TRUE(Build(game, "bad", &error)) << error;
    EXPECT_NE(Play("bad", &output), 0) << output;
    EXPECT_NE(output.find(GetParam().message), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadTargets,
    ::testing::Values(
        // An unset object: a reference error.
        BadTarget{"push.v -14.hp\npush.v -9.hp\npopz.v\n",
                  "ReferenceError: Variable <unknown_object>.hp(100000, -2147483648) cannot be resolved."},
        // An undefined container of an element read (an absent property): a type error.
        BadTarget{"push.i.i 0\nconv.i.v\ncall.i @@NewObject@@ 0\npush.v -9.hp\npush.v -10.hp\npopz.v\n",
                  "TypeError: Variable <unknown_object>.hp(100000, -2147483648) cannot be resolved."},
        // A value that converts to no object.
        BadTarget{"call.i @@Null@@ 0\npush.v -9.hp\npopz.v\n", "TypeError: unable to convert to object"},
        // A number as the target of a with over a value.
        BadTarget{"push.i.i 3\nconv.i.v\npushenv e object\ne:\npopenv e\n", "FOo"},
        // Storing an unset value.
        BadTarget{"push.v -14.hp\npop.v.v self.hp\n",
                  "ReferenceError: Attempting to set variable hp to an invalid value"},
        // Deleting a property of an unset container.
        BadTarget{"push.v -14.hp\npop.v.~ -9.hp\n", "Cannot find variable to delete"}));

// With bad references ignored an unresolvable property reads as undefined,
// but an undefined element container still throws.
TEST_F(BytecodeGame, IgnoredBadReferencesReadAsUndefined)
{
    // A prefix for both programs below: it pushes the setting's name, converts it to a variant,
    // calls debug_event with that one argument and drops the result. It has to run before the bad
    // read it is meant to affect.
    const std::string ignore = "push.s \"VMBadRefsIgnore\"\nconv.s.v\ncall.i debug_event 1\npopz.v\n";
    // "read " is pushed first and waits on the stack while the property of the unset object is
    // read and its type name taken. The add then joins the two into "read undefined".
    nlohmann::json game = OneEvent(ignore +
                                   "push.s \"read \"\nconv.s.v\npush.v -14.hp\npush.v -9.hp\ncall.i @@typeof@@ 1\n"
                                   "add.v.v\ncall.i show_debug_message 1\npopz.v\n");
    game["header"]["objects_as_values"] = true;
    std::string error, output;
    ASSERT_TRUE(Build(game, "ignored", &error)) << error;
    EXPECT_EQ(Play("ignored", &output), 0) << output;
    EXPECT_NE(output.find("read undefined"), std::string::npos) << output;

    // The 0 is pushed first and stays under the new object. Reading the absent hp turns the object
    // into undefined, and the second push then takes undefined as its container and 0 as its
    // index.
    game = OneEvent(ignore + "push.i.i 0\nconv.i.v\ncall.i @@NewObject@@ 0\npush.v -9.hp\npush.v -10.hp\npopz.v\n");
    game["header"]["objects_as_values"] = true;
    ASSERT_TRUE(Build(game, "element", &error)) << error;
    // Emptied so that text from the first run cannot satisfy the search below.
    output.clear();
    EXPECT_NE(Play("element", &output), 0) << output;
    EXPECT_NE(output.find("TypeError: Variable <unknown_object>.hp"), std::string::npos) << output;
}

struct UnknownName {
    const char* code;
    const char* message;
};

class UnknownNames : public BytecodeGame, public ::testing::WithParamInterface<UnknownName> {};

// Unknown names are found while the game loads, before the event runs: the exit code is exactly 1
// and the output says "Error on load".
TEST_P(UnknownNames, EndTheRunWithTheMessage)
{
    std::string error, output;
    ASSERT_TRUE(Build(OneEvent(GetParam().code), "unknown", &error)) << error;
    EXPECT_EQ(Play("unknown", &output), 1) << output;
    EXPECT_NE(output.find("Error on load"), std::string::npos) << output;
    EXPECT_NE(output.find(GetParam().message), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Table, UnknownNames,
                         ::testing::Values(UnknownName{"call.i no_such_function 0\npopz.v\n",
                                                       "Unable to find function no_such_function"},
                                           UnknownName{"push.v self.no_such_variable\npopz.v\n",
                                                       "Unable to find variable no_such_variable"}));

TEST_F(BytecodeGame, ErrorReportsCarryTheSourceLine)
{
    nlohmann::json game = TestGame();
    std::ifstream in(Path("add_up.asm"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string line3 = ".line 3\n";
    text.insert(text.find(line3) + line3.size(), "    push.i.i 1\n    push.i.i 0\n    div.i.i\n    popz.i\n");
    game["bytecode"]["code"]["tsl_Script_add_up"] = {{"text", text}, {"source_file", "add_up.txt"}};
    std::string error, output;
    ASSERT_TRUE(Build(game, "faulty", &error, true)) << error;
    EXPECT_NE(Play("faulty", &output), 0);
    EXPECT_NE(output.find("DoDiv :: Divide by zero\n at tsl_Script_add_up (line 3) -     sum += i;"),
              std::string::npos)
        << output;
    // Without the debug file the report knows no line.
    std::filesystem::remove(Path("faulty.qxdebug"));
    output.clear();
    EXPECT_NE(Play("faulty", &output), 0);
    EXPECT_NE(output.find("DoDiv :: Divide by zero"), std::string::npos) << output;
    EXPECT_EQ(output.find("(line 3)"), std::string::npos) << output;
}

// Builds a sound game, patches one branch in the bytes of its data file, and expects the loader to
// refuse the copy with exit code 1.
TEST_F(BytecodeGame, DamagedBytecodeIsRefusedAtLoad)
{
    std::string error, output;
    ASSERT_TRUE(Build(TestGame(), "game", &error)) << error;
    std::vector<uint8_t> bytes = Read("game.dat");
    const FileView f(bytes);
    const datafile::Chunk& code = f.Chunk("CODE");
    // The chunk body starts with a four-byte count, so the offset of the first code record is the
    // word behind it.
    const uint32_t record = f.U32(code.body + 4);
    // The word at record + 12 is a signed distance counted from its own position. With a record at
    // 1000 and a stored -400, the code starts at 1000 + 12 - 400 = 612. The sum is made in 64 bits
    // so that a negative distance works.
    const uint32_t start = uint32_t(int64_t(record) + 12 + int32_t(f.U32(record + 12)));
    // The loop's bf: its target moved two words past the end of the script.
    uint32_t at = start;
    while ((f.U32(at) >> 24) != 0xB8) at += uint32_t(VM_InstructionSize(f.U32(at)));
    // The top nine bits are kept and the low 23 receive a distance in words from the branch
    // itself. For a code length of 100 and a branch at 40 that is (100 + 8 - 40) / 4 = 17 words,
    // which lands at 108, eight bytes past the end.
    const uint32_t word = (f.U32(at) & 0xFF800000u) | ((f.U32(record + 4) + 8 - (at - start)) / 4);
    std::memcpy(&bytes[at], &word, 4);
    // Built from an iterator pair, so zero bytes in the data do not cut the string short. Play
    // finds the file by its name, without a Build.
    WriteText("damaged.dat", std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(Play("damaged", &output), 1) << output;
    EXPECT_NE(output.find("Bytecode chunk CODE, entry 0 (tsl_Script_add_up): a branch leads outside its code's "
                          "instructions"),
              std::string::npos)
        << output;
}

}  // namespace
