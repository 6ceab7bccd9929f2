/*
 * Checks the assembler that turns bytecode text into units of code bytes, with tables of
 * variables, strings and local names beside them. Each test hands a fresh assembler a Bytecode to
 * fill, adds one or more named units and compares the words and tables that come out. Add gives
 * false and fills the error string when it refuses a text. Tables grow across the units of one
 * assembler, so later expectations in a test depend on what earlier Add calls brought in. Child
 * functions are checked after Finish, which has to follow the last Add.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "runner/code/vm.h"
#include "tools/datafile/bytecode.h"

namespace {

using datafile::Bytecode;
using datafile::BytecodeAssembler;
using datafile::BytecodeNames;
using datafile::BytecodeVariable;

// The slots the tests expect: hp is instance variable 0 and score is global variable 1. A name
// missing here, such as x, is still accepted under self but gets slot -6, while global.hp is
// refused because hp is listed only with the instances.
BytecodeNames Names()
{
    BytecodeNames n;
    n.instances = {{"hp", 0}};
    n.globals = {{"score", 1}};
    return n;
}

// Copies the four bytes out instead of casting the pointer, since a byte vector's contents may not
// be read through a uint32_t pointer. The word comes in the host's byte order, and the caller must
// make sure that four bytes remain from at.
uint32_t WordAt(const std::vector<uint8_t>& code, size_t at)
{
    uint32_t w;
    std::memcpy(&w, &code[at], 4);
    return w;
}

// One row of the table: a short text and the words it must give. Operands of two words stand low
// word first, so 5000000000, which is 0x12A05F200, becomes 0x2A05F200 and then 1. Branches count
// in words from the branch itself: "b top" behind one push.i.i goes back one word, and -1 in the
// low 23 bits gives 0xB67FFFFF.
struct Encoding {
    const char* text;
    std::vector<uint32_t> words;  // the instruction word and its operand words
};

class AssemblerEncodings : public ::testing::TestWithParam<Encoding> {};

TEST_P(AssemblerEncodings, GivesTheInstructionWords)
{
    const Encoding& e = GetParam();
    Bytecode b;
    BytecodeAssembler a(&b, Names());
    std::string error;
    ASSERT_TRUE(a.Add("unit", e.text, std::nullopt, &error)) << error;
    const std::vector<uint8_t>& code = b.units.at(0).code;
    // The size has to match before the loop runs, as WordAt would otherwise read past the end of
    // code that came out too short.
    ASSERT_EQ(code.size(), e.words.size() * 4) << e.text;
    for (size_t i = 0; i < e.words.size(); ++i)
        EXPECT_EQ(WordAt(code, i * 4), e.words[i]) << e.text << " word " << i;
}

// References leave their operand to the chain: only the flag bits stand.
INSTANTIATE_TEST_SUITE_P(
    Table, AssemblerEncodings,
    ::testing::Values(Encoding{"push.d 1.5", {0xC0000000u, 0x00000000u, 0x3FF80000u}},
                      Encoding{"push.f 2", {0xC0010000u, 0x40000000u}},
                      Encoding{"push.i 70000", {0xC0020000u, 70000u}},
                      Encoding{"push.l 5000000000", {0xC0030000u, 0x2A05F200u, 1u}},
                      Encoding{"push.b true", {0xC0040000u, 1u}},
                      Encoding{"push.i.i -3", {0x8402FFFDu}},
                      Encoding{"push.s \"a\"", {0xC0060000u, 0u}},
                      Encoding{"pop.v.i self.hp", {0x4525FFFFu, 0xA0000000u}},
                      Encoding{"push.v stacktop.hp[]", {0xC0050000u, 0u}},
                      Encoding{"push.v 100003.hp", {0xC0050003u, 0xE0000000u}},
                      Encoding{"push.v 7.x", {0xC0050007u, 0xA0000000u}},
                      Encoding{"push.v global.score[]", {0xC005FFFBu, 0x20000000u}},
                      Encoding{"set.v.v ge", {0x15550500u}},
                      Encoding{"set.i.d 2", {0x15020002u}},
                      Encoding{"conv.i.v", {0x07520000u}},
                      Encoding{"add.i.v", {0x0C520000u}},
                      Encoding{"dup.v 1", {0x86050001u}},
                      Encoding{"call.i show 2", {0xD9020002u, 0u}},
                      Encoding{"call.v 3", {0x99050003u}},
                      Encoding{"call.v", {0x99050000u}},
                      Encoding{"call.i @@typeof@@ 1", {0xD9020001u, 0u}},
                      Encoding{"ret.v", {0x9C050000u}},
                      Encoding{"exit.i", {0x9D020000u}},
                      Encoding{"popz.v", {0x9E050000u}},
                      Encoding{"break 3", {0xFFFF0003u}},
                      Encoding{"popenv exit", {0xBBF00000u}},
                      Encoding{"top:\npush.i.i 1\nb top", {0x84020001u, 0xB67FFFFFu}},
                      Encoding{"bt ahead\npush.i.i 1\nahead:", {0xB7000002u, 0x84020001u}},
                      // A with over an object value: bit 23 beside the branch.
                      Encoding{"pushenv e object\ne:\npopenv e", {0xBA800001u, 0xBB000000u}},
                      Encoding{"push.v -9.hp", {0xC005FFF7u, 0xA0000000u}},
                      Encoding{"pop.v.v -10.hp", {0x4555FFF6u, 0xA0000000u}}));

TEST(Assembler, ListingLineKeepsItsBytes)
{
    Bytecode b;
    BytecodeAssembler a(&b, Names());
    std::string error;
    ASSERT_TRUE(a.Add("unit",
                      "[00001000] 00000000 : 07000284                 push.i.i\n"
                      "[00001004] 00000004 : ffff5545180000a0         pop.v.v   $hp$\n"
                      "[0000100c] 0000000c : 000006c007000000         push.s    \"say \\\"hi\\\"\"\n",
                      std::nullopt, &error))
        << error;
    const auto& u = b.units[0];
    // One word for push.i.i and two each for pop.v.v and push.s: 4 + 8 + 8 bytes.
    ASSERT_EQ(u.code.size(), 20u);
    // The listing shows bytes in file order, so 07 00 02 84 reads as the little-endian word
    // 0x84020007.
    EXPECT_EQ(WordAt(u.code, 0), 0x84020007u);
    // The chain distance is the writer's: the flags stay, the rest is cleared.
    EXPECT_EQ(WordAt(u.code, 8), 0xA0000000u);
    ASSERT_EQ(u.variables.size(), 1u);
    EXPECT_EQ(u.variables[0].at, 4u);
    EXPECT_EQ(b.variables.at(0), (BytecodeVariable{"hp", -1, 0}));
    ASSERT_EQ(b.strings.size(), 1u);
    EXPECT_EQ(b.strings[0], "say \"hi\"");
    // The listing's operand was 7, an index into the strings of the file it was dumped from. Here
    // the text is the first string added, so the operand becomes 0.
    EXPECT_EQ(WordAt(u.code, 16), 0u);
}

// Variables are merged by name, scope and slot. Eight pushes in the first unit give seven entries,
// because other.hp falls together with self.hp, while builtin.hp stays apart through its slot of
// -6.
TEST(Assembler, VariablesByScopeAndName)
{
    Bytecode b;
    BytecodeAssembler a(&b, Names());
    std::string error;
    ASSERT_TRUE(a.Add("first",
                      "push.v self.hp\npush.v global.score\npush.v local.n\npush.v self.x\npush.v self.arguments\n"
                      "push.v other.hp\npush.l.v local.m\npush.b.v builtin.hp\n",
                      std::nullopt, &error))
        << error;
    // Declaring k takes local slot 2 without adding a variable, since no instruction refers to it.
    // local.m finds slot 1 from the first unit again.
    ASSERT_TRUE(a.Add("second", ".local k\npush.v local.m\n", std::nullopt, &error)) << error;
    const std::vector<BytecodeVariable> expected = {
        {"hp", -1, 0}, {"score", -5, 1}, {"n", -7, 0}, {"x", -1, -6}, {"arguments", -1, -6}, {"m", -7, 1},
        {"hp", -1, -6},
    };
    EXPECT_EQ(b.variables, expected);
    // Locals share one slot table across units; each unit lists its own.
    EXPECT_EQ(b.localNames, (std::vector<std::string>{"n", "m", "k"}));
    EXPECT_EQ(b.units[0].locals, (std::vector<std::string>{"n", "m"}));
    EXPECT_EQ(b.units[1].locals, (std::vector<std::string>{"k", "m"}));
    EXPECT_EQ(b.units[0].localCount, 2);
    // The local scope chain names locals; property scopes name instance variables.
    ASSERT_TRUE(a.Add("third", "push.v -12.m\npush.v -12.q\npush.v -9.hp\n", std::nullopt, &error)) << error;
    EXPECT_EQ(b.variables.at(b.units[2].variables.at(0).target), (BytecodeVariable{"m", -7, 1}));
    // q is new and gets slot 3, as n, m and k hold 0 to 2.
    EXPECT_EQ(b.variables.at(b.units[2].variables.at(1).target), (BytecodeVariable{"q", -7, 3}));
    EXPECT_EQ(b.variables.at(b.units[2].variables.at(2).target), (BytecodeVariable{"hp", -1, 0}));
    // self.hp twice (the other's is the same variable) in the first unit.
    int hp = 0;
    for (const auto& l : b.units[0].variables) hp += l.target == 0;
    EXPECT_EQ(hp, 2);
}

TEST(Assembler, EntryFieldsAndChildren)
{
    Bytecode b;
    BytecodeAssembler a(&b, Names());
    std::string error;
    ASSERT_TRUE(a.Add("outer", ".args 2\n.flags 5\n.locals 9\n.child inner body args=1 locals=3 flags=2\n"
                               "exit.i\nbody:\npush.v self.argument0\nret.v\n",
                      std::nullopt, &error))
        << error;
    ASSERT_TRUE(a.Add("later", "exit.i\n", std::nullopt, &error)) << error;
    a.Finish();
    ASSERT_EQ(b.units.size(), 3u);
    // The flags sit above the low 13 bits that hold the argument count: 5 << 13 is 40960, and two
    // arguments make it 40962.
    EXPECT_EQ(b.units[0].argumentWord, (5 << 13) | 2);
    // An explicit .locals sets the count even though the unit names no local at all.
    EXPECT_EQ(b.units[0].localCount, 9);
    // Children stand after every owner.
    EXPECT_EQ(b.units[1].name, "later");
    EXPECT_EQ(b.units[2].name, "inner");
    EXPECT_EQ(b.units[2].parent, 0);
    // The label body stands behind exit.i, which takes four bytes. The child's start is counted
    // from the beginning of its parent's code.
    EXPECT_EQ(b.units[2].start, 4u);
    EXPECT_EQ(b.units[2].argumentWord, (2 << 13) | 1);
    EXPECT_EQ(b.units[2].localCount, 3);
}

TEST(Assembler, LinesCountInTheSource)
{
    Bytecode b;
    BytecodeAssembler a(&b, Names());
    std::string error;
    ASSERT_TRUE(a.Add("unit", ".line 1\nexit.i\n.line 3\npush.i.i 1\n.line 2\n.line 1\npopz.i\n",
                      std::string("a = 1;\nb = 2;\nc = 3;\n"), &error))
        << error;
    // A later directive at the same offset replaces the earlier one.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 0}, {4, 14}, {8, 0}};
    EXPECT_EQ(b.units[0].lines, expected);
}

// A text that must be refused and a part of the message it must give.
struct Refusal {
    const char* text;
    const char* message;
};

class AssemblerRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(AssemblerRefusals, NameTheLine)
{
    Bytecode b;
    BytecodeAssembler a(&b, Names());
    std::string error;
    EXPECT_FALSE(a.Add("unit", std::string("exit.i\n") + GetParam().text, std::nullopt, &error));
    EXPECT_NE(error.find("unit: line 2: "), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Scopes are stored in 16 signed bits, which is why 40000 does not fit. The .line row fails
// because the test passes no source, and the listing row for push.d because its bytes lack the two
// operand words.
INSTANTIATE_TEST_SUITE_P(
    Table, AssemblerRefusals,
    ::testing::Values(Refusal{"bogus.v", "unknown instruction bogus.v"}, Refusal{"push.q 1", "unknown instruction"},
                      Refusal{"b nowhere", "no label nowhere"}, Refusal{"b 0x00000002", "bad branch target"},
                      Refusal{"push.v global.hp", "hp is no global variable"},
                      Refusal{"push.v self", "a variable is SCOPE.NAME"},
                      Refusal{"push.v near.hp", "unknown scope near"},
                      Refusal{"push.v 40000.hp", "does not fit"}, Refusal{".line 1", "needs the code's source"},
                      Refusal{"push.d abc", "bad number abc"}, Refusal{"push.s abc", "needs \"text\""},
                      Refusal{"push.e 1", "has no operand"}, Refusal{".args x", ".args needs a number"},
                      Refusal{".flags 8", "0 to 7"}, Refusal{".child f 0x00000000", "its start is no instruction"},
                      Refusal{".wobble", "unknown directive"}, Refusal{"call.i 12", "needs a function name"},
                      Refusal{"call.i a-b 1", "needs a function name"},
                      Refusal{"[0] 0 : 0500 push.i.i", "bad instruction bytes"},
                      Refusal{"[0] 0 : 000000c0 push.d", "not one instruction"},
                      Refusal{"pushenv e objects\ne:", "bad target e objects"},
                      Refusal{"b e object\ne:", "bad target e object"}));

}  // namespace

namespace {
TEST(Assembler, BranchesAndChildrenStartOnInstructions)
{
    // push.d takes 12 bytes, its own word and a two-word number, so offset 4 lies inside the
    // operand in both texts. Neither a branch nor a child may start there.
    for (const char* text : {"push.d 1\nb 0x00000004\n", ".child f 0x00000004\npush.d 1\nexit.i\n"}) {
        Bytecode b;
        BytecodeAssembler a(&b, Names());
        std::string error;
        EXPECT_FALSE(a.Add("unit", text, std::nullopt, &error)) << text;
        EXPECT_NE(error.find("no instruction"), std::string::npos) << error;
    }
    Bytecode b;
    BytecodeAssembler a(&b, Names());
    std::string error;
    // With exit.i in front, push.d itself begins at offset 4, and the same target is accepted both
    // as a number and as the label here.
    EXPECT_TRUE(a.Add("unit", "exit.i\nhere:\npush.d 1\nb 0x00000004\nb here\n", std::nullopt, &error)) << error;
}
}  // namespace
