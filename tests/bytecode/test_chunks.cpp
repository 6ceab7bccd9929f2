/*
 * Builds small games given as bytecode into data files and reads the results back byte by byte.
 * The fixture writes a file under the name given to Build, and FileView finds its chunks and reads
 * words and text by file offset. For the reference chains, Records lists the code entries,
 * References scans their instructions, and Follow walks each chain from its table record; the
 * offsets reached must then equal the offsets scanned. Other tests feed the dump back through the
 * build, check the debug file, provoke refusals and dump damaged files. Most of the checks on
 * layout exist for both format 16 and the old format 14.
 */
#include <set>
#include <sstream>

#include "runner/code/vm.h"
#include "tests/bytecode/bytecode_fixture.h"
#include "tools/datafile/bytecode.h"

namespace {

// A code entry as read from the file. The code field is the file offset of the first instruction,
// while start is an offset inside that code and is nonzero for a child function. With the old
// layout, locals, argumentWord and start stay 0.
struct CodeRecord {
    std::string name;
    uint32_t length = 0, code = 0, start = 0;
    uint16_t locals = 0, argumentWord = 0;
};

// The chunk begins with a count and a table of file offsets, one for each record. An old record is
// a name and a length with the instructions directly behind them; a current one holds more fields
// and points to its code.
std::vector<CodeRecord> Records(const FileView& f, bool old)
{
    const datafile::Chunk& c = f.Chunk("CODE");
    std::vector<CodeRecord> out;
    for (uint32_t i = 0, n = f.U32(c.body); i < n; ++i) {
        const uint32_t at = f.U32(c.body + 4 + 4 * i);
        CodeRecord r;
        r.name = f.Text(f.U32(at));
        r.length = f.U32(at + 4);
        r.code = at + 8;
        if (!old) {
            r.locals = f.U16(at + 8);
            r.argumentWord = f.U16(at + 10);
            // The distance is signed and counts from the field that holds it, at + 12, so code can
            // lie before its record. With at 500 and a stored -100 the code starts at 412.
            r.code = uint32_t(int64_t(at) + 12 + int32_t(f.U32(at + 12)));
            r.start = f.U32(at + 16);
        }
        out.push_back(r);
    }
    return out;
}

// File offsets of every instruction naming a variable, and of every call by id.
void References(const FileView& f, const std::vector<CodeRecord>& records, std::set<uint32_t>* variables,
                std::set<uint32_t>* calls)
{
    for (const CodeRecord& r : records) {
        // A child shares its owner's code and length, so the owner's record already covers these
        // instructions.
        if (r.start != 0) continue;
        for (uint32_t o = 0; o < r.length;) {
            const uint32_t word = f.U32(r.code + o);
            if (VM_HasOperand(word) && VM_Type1(word) == kVMVariable) variables->insert(r.code + o);
            // The int32 type also fits push.i, whose word starts with 0xC0. Only the top byte 0xD9
            // marks a call whose operand is a link in a function's chain.
            if (VM_HasOperand(word) && VM_Type1(word) == kVMInt32 && (word >> 24) == 0xD9) calls->insert(r.code + o);
            // Stepping by the instruction's full size keeps operand words from being taken for
            // instructions.
            o += uint32_t(VM_InstructionSize(word));
        }
    }
}

// Follows one chain; every link must land on a reference and none twice.
void Follow(const FileView& f, uint32_t first, uint32_t count, int bits, const std::set<uint32_t>& references,
            std::set<uint32_t>* reached, const std::string& name)
{
    // The table gives the file offset of the first referring instruction; each operand, one word
    // behind its instruction, gives the distance to the next one.
    int64_t at = first;
    for (uint32_t k = 0; k < count; ++k) {
        // Checked before the operand is read, so a broken link does not lead to reading somewhere
        // else in the file. The assertion leaves only this function, and the calling test goes on.
        ASSERT_TRUE(references.count(uint32_t(at))) << name << " link " << k << " at " << at;
        EXPECT_TRUE(reached->insert(uint32_t(at)).second) << name << " reaches " << at << " twice";
        const uint32_t operand = f.U32(size_t(at) + 4);
        const int shift = 32 - bits;
        // Drops the flag bits above the distance and extends its sign. With 28 bits the shift is
        // 4: 0xA0000018 becomes 0x180 and then 0x18, a distance of 24. With 32 bits nothing is
        // dropped.
        const int64_t distance = int32_t(operand << shift) >> shift;
        // Links must run forward through the file. The last operand is left out, since no link
        // follows it.
        if (k + 1 < count) EXPECT_GT(distance, 0) << name;
        at += distance;
    }
}

class Chunks : public BytecodeBuild {};

TEST_F(Chunks, CurrentLayoutChainsEveryReference)
{
    std::string error;
    ASSERT_TRUE(Build(TestGame(), "game", &error)) << error;
    const FileView f(Read("game.dat"));
    EXPECT_EQ(f.bytes[f.Chunk("GEN8").body + 1], 16);
    const std::vector<CodeRecord> records = Records(f, false);
    // Five entries with code of their own and one child, which stands last.
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].name, "tsl_Script_add_up");
    EXPECT_EQ(records[0].locals, 2);
    EXPECT_EQ(records[0].argumentWord, 1);
    const CodeRecord& child = records[5];
    EXPECT_EQ(child.name, "note_step");
    // The child has no copy of the code: it names the same bytes as its owner, entry 3, and begins
    // 8 bytes into them.
    EXPECT_EQ(child.code, records[3].code);
    EXPECT_EQ(child.length, records[3].length);
    EXPECT_EQ(child.start, 8u);
    EXPECT_EQ(child.argumentWord, 1);
    for (const CodeRecord& r : records) EXPECT_EQ(r.code % 4, 0u) << r.name;

    std::set<uint32_t> variables, calls, reached;
    References(f, records, &variables, &calls);
    const datafile::Chunk& vari = f.Chunk("VARI");
    EXPECT_EQ(f.U32(vari.body), 3u);
    EXPECT_EQ(f.U32(vari.body + 4), 3u);
    EXPECT_EQ(f.U32(vari.body + 8), 2u);
    std::map<std::string, std::pair<int32_t, int32_t>> kinds;
    // Behind three header words, each record takes five: name, scope, slot, number of references
    // and the offset of the first. A zero name offset ends the table before the chunk's length
    // does.
    for (size_t at = vari.body + 12; at + 20 <= vari.body + vari.length && f.U32(at); at += 20) {
        const std::string name = f.Text(f.U32(at));
        kinds[name] = {int32_t(f.U32(at + 4)), int32_t(f.U32(at + 8))};
        Follow(f, f.U32(at + 16), f.U32(at + 12), 28, variables, &reached, name);
    }
    // Follow has shown that the links land on references; equality also shows that no reference
    // was left out of the chains.
    EXPECT_EQ(reached, variables);
    EXPECT_EQ(kinds["hp"], std::make_pair(-1, 0));
    EXPECT_EQ(kinds["total"], std::make_pair(-5, 1));
    EXPECT_EQ(kinds["i"], std::make_pair(-7, 1));
    EXPECT_EQ(kinds["x"], std::make_pair(-1, -6));

    const datafile::Chunk& func = f.Chunk("FUNC");
    std::set<uint32_t> called;
    std::set<std::string> names;
    const uint32_t functions = f.U32(func.body);
    for (uint32_t i = 0; i < functions; ++i) {
        const size_t at = func.body + 4 + 12 * i;
        names.insert(f.Text(f.U32(at)));
        // A call's operand carries no flags, so the distance uses all 32 bits.
        Follow(f, f.U32(at + 8), f.U32(at + 4), 32, calls, &called, f.Text(f.U32(at)));
    }
    EXPECT_EQ(called, calls);
    EXPECT_EQ(names, (std::set<std::string>{"add_up", "add_twice", "string", "show_debug_message", "instance_number",
                                            "game_end"}));
    // The code-locals table: one record per code entry, in code order.
    size_t at = func.body + 4 + 12 * functions;
    // After the count, each record holds its number of locals, the entry's name and a pair of
    // index and name for each local. Two locals put the next record at 4 + 8 + 2 * 8 = 28.
    ASSERT_EQ(f.U32(at), 6u);
    EXPECT_EQ(f.U32(at + 4), 2u);
    EXPECT_EQ(f.Text(f.U32(at + 8)), "tsl_Script_add_up");
    EXPECT_EQ(f.U32(at + 12), 0u);
    EXPECT_EQ(f.Text(f.U32(at + 16)), "sum");
    EXPECT_EQ(f.U32(at + 20), 1u);
    EXPECT_EQ(f.Text(f.U32(at + 24)), "i");
    EXPECT_EQ(f.U32(at + 28), 0u);  // add_twice names no local

    // A string constant is an index into STRG.
    const datafile::Chunk& strg = f.Chunk("STRG");
    const uint32_t word = f.U32(records[2].code);
    // 0xC006 is push.s, so the next word is its string index. Both assertions come before that
    // index is used to look into the table.
    ASSERT_EQ(word >> 16, 0xC006u);
    const uint32_t index = f.U32(records[2].code + 4);
    ASSERT_LT(index, f.U32(strg.body));
    // Offsets in the STRG table point four bytes before the characters, whereas the name fields
    // read above point at the characters themselves.
    EXPECT_EQ(f.Text(f.U32(strg.body + 4 + 4 * index) + 4), "sum ");
}

// Builds with format 14 and checks that instruction bytes are translated and that records take
// their shorter form, without child functions or a table of locals.
TEST_F(Chunks, OldLayoutRenumbersAndDropsTheNewFields)
{
    nlohmann::json game = OldTestGame();
    game["bytecode"]["format_version"] = 14;
    // The old layout has no functions inside other code.
    game["bytecode"]["code"]["tsl_Object_obj_main_Step_0"] = "call.i game_end 0\npopz.v\n";
    std::string error;
    ASSERT_TRUE(Build(game, "old", &error)) << error;
    const FileView f(Read("old.dat"));
    EXPECT_EQ(f.bytes[f.Chunk("GEN8").body + 1], 14);
    const std::vector<CodeRecord> records = Records(f, true);
    ASSERT_EQ(records.size(), 5u);
    // Counts the top bytes of the first entry's instructions, so the checks below need not know
    // where each one stands.
    std::multiset<uint32_t> bytes;
    for (uint32_t o = 0; o < records[0].length;) {
        const uint32_t word = f.U32(records[0].code + o);
        bytes.insert(word >> 24);
        o += uint32_t(VM_InstructionSize(word));
    }
    // set lt is the old comparison byte 0x11; popz is 0x9F; b is old index 23.
    EXPECT_EQ(bytes.count(0x11), 1u);
    EXPECT_EQ(bytes.count(0x15), 0u);
    EXPECT_EQ(bytes.count(0xB7), 1u);  // b
    EXPECT_EQ(bytes.count(0xB9), 1u);  // bf
    // The last instruction is a pop with one operand word, so it begins 8 bytes before the end.
    const uint32_t last = f.U32(records[4].code + records[4].length - 8);
    EXPECT_EQ(last >> 24, 0x41u);  // pop (old index 1) ends the counter's create

    std::set<uint32_t> variables, calls, reached;
    References(f, records, &variables, &calls);
    const datafile::Chunk& vari = f.Chunk("VARI");
    // The old table has no header: the chunk is nothing but records of name, count and first
    // reference. The chain distance is 29 bits wide here, one more than in the current layout.
    EXPECT_EQ(vari.length % 12, 0u);
    for (size_t at = vari.body; at + 12 <= vari.body + vari.length; at += 12)
        Follow(f, f.U32(at + 8), f.U32(at + 4), 29, variables, &reached, f.Text(f.U32(at)));
    EXPECT_EQ(reached, variables);
    const datafile::Chunk& func = f.Chunk("FUNC");
    // Six function records and nothing else, neither a count in front nor locals behind.
    EXPECT_EQ(func.length, 12u * 6);
}

// The dump's blocks, by code entry name: what follows each entry's header line.
std::map<std::string, std::string> Blocks(const std::string& dump)
{
    std::map<std::string, std::string> out;
    std::istringstream in(dump);
    std::string line, current;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("code ", 0) == 0) {
            // The entry's name stands between the first two quotes of the header line.
            const size_t a = line.find('"'), b = line.find('"', a + 1);
            current = line.substr(a + 1, b - a - 1);
            // A child's header opens no block. Its instructions are listed with the owner's, so a
            // block of its own would be an entry that the manifest does not have.
            inside = line.find("a function of code") == std::string::npos;
            // Creates the block even if no line follows, so an entry without code is still
            // counted.
            if (inside) out[current];
        } else if (line.empty()) {
            inside = false;
        } else if (inside) {
            out[current] += line + "\n";
        }
    }
    return out;
}

// The parameter is the format version to build, 16 or 14.
class DumpRoundTrip : public BytecodeBuild, public ::testing::WithParamInterface<int> {};

// Builds a game, puts each dumped block in place of the entry's assembly and builds again. Equal
// files show that the dump loses nothing the assembler needs. The code is never run, so its stack
// need not balance.
TEST_P(DumpRoundTrip, AssemblesBackToTheSameFile)
{
    nlohmann::json game = GetParam() == 16 ? TestGame() : OldTestGame();
    game["bytecode"]["format_version"] = GetParam();
    if (GetParam() == 16) {
        // Forms the test game does not use: escapes, popped instances and
        // indices, instances by id, the debugger's break, with by value.
        game["bytecode"]["code"]["tsl_Object_obj_main_Step_0"] =
            ".locals 4\n.local spare\npush.s \"tab\\there \\\"quoted\\\"\\nnext\"\npopz.s\n"
            "push.i.i 3\npush.i 100001\npush.v stacktop.hp[]\npush.v 100005.x\npush.l.v local.spare\n"
            "break 2\npush.i.i 1\npushenv e\nb:\npopenv exit\ne:\npopenv b\nset.v.v eq\nexit.i\n";
    } else {
        game["bytecode"]["code"]["tsl_Object_obj_main_Step_0"] =
            "push.s \"a\\\\b\"\npopz.s\npush.i 3\npush.v stacktop.hp[]\npopz.v\nexit.i\n";
    }
    std::string error;
    ASSERT_TRUE(Build(game, "first", &error)) << error;
    const std::vector<uint8_t> first = Read("first.dat");
    const std::map<std::string, std::string> blocks = Blocks(datafile::DumpBytecode(first.data(), first.size()));
    ASSERT_EQ(blocks.size(), 5u);
    for (const auto& [name, text] : blocks) {
        // Without this check, an unknown name from the dump would quietly add a new entry to the
        // manifest.
        ASSERT_TRUE(game["bytecode"]["code"].contains(name)) << name;
        game["bytecode"]["code"][name] = text;
    }
    ASSERT_TRUE(Build(game, "second", &error)) << error;
    EXPECT_TRUE(Read("second.dat") == first);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DumpRoundTrip, ::testing::Values(16, 14));

TEST_F(Chunks, DumpListsInTheListingFormat)
{
    std::string error;
    ASSERT_TRUE(Build(OneEvent("push.v stacktop.hp\ncall.i show_debug_message 1\npush.d 2.5\nbt 0x00000000\n"),
                      "listed", &error))
        << error;
    const std::vector<uint8_t> bytes = Read("listed.dat");
    const std::string dump = datafile::DumpBytecode(bytes.data(), bytes.size());
    std::istringstream in(dump);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[", 0) == 0) lines.push_back(line.substr(11));  // past the address
    // The instructions take 8, 8, 12 and 4 bytes, which gives the offsets 0, 8, 0x10 and 0x1c.
    ASSERT_EQ(lines.size(), 4u) << dump;
    EXPECT_EQ(lines[0], "00000000 : 000005c000000080         push.v    $unknown$ ; $hp$");
    EXPECT_EQ(lines[1], "00000008 : 010002d900000000         call.i    show_debug_message");
    EXPECT_EQ(lines[2], "00000010 : 000000c00000000000000440 push.d    2.500000");
    // From 0x1c back to 0 is 28 bytes or -7 words, 0x7FFFF9 in 23 bits. The word 0xB77FFFF9 is
    // shown in file order as f9ff7fb7.
    EXPECT_EQ(lines[3], "0000001c : f9ff7fb7                 bt        0x00000000");
}

TEST_F(Chunks, DebugFileHoldsLineTablesAndSources)
{
    std::string error;
    ASSERT_TRUE(Build(TestGame(), "game", &error, true)) << error;
    const FileView f(Read("game.qxdebug"));
    const datafile::Chunk& dbgi = f.Chunk("DBGI");
    const datafile::Chunk& scpt = f.Chunk("SCPT");
    // Both chunks have a slot for each of the six code entries, in code order, whether or not the
    // entry has lines or source.
    ASSERT_EQ(f.U32(dbgi.body), 6u);
    ASSERT_EQ(f.U32(scpt.body), 6u);
    std::ifstream in(Path("add_up.txt"));
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(f.Text(f.U32(scpt.body + 4)), source);
    const uint32_t table = f.U32(dbgi.body + 4);
    // The table starts with the number of words that follow, two for each line: a code offset and
    // a position in the source. At least four words mean two lines, which the checks below read.
    const uint32_t words = f.U32(table);
    ASSERT_GE(words, 4u);
    ASSERT_EQ(words % 2, 0u);
    // Offsets ascend from the first instruction; positions start lines.
    int32_t previous = -1;
    for (uint32_t k = 0; k < words / 2; ++k) {
        const auto offset = int32_t(f.U32(table + 4 + 8 * k));
        const auto position = int32_t(f.U32(table + 8 + 8 * k));
        EXPECT_GT(offset, previous);
        previous = offset;
        EXPECT_TRUE(position == 0 || source[size_t(position) - 1] == '\n') << position;
    }
    EXPECT_EQ(f.U32(table + 4), 0u);
    EXPECT_EQ(f.U32(table + 8), 0u);
    // The second pair's position: one word for the count, two for the first pair and one for the
    // second offset put it at 16.
    EXPECT_EQ(source.compare(f.U32(table + 16), 4, "for "), 0);
    // Code without source or lines has neither.
    EXPECT_EQ(f.U32(dbgi.body + 8), 0u);
    EXPECT_EQ(f.U32(scpt.body + 8), 0u);
}

// The what string picks the change made to a good game, and the message is a part of the error
// expected for it.
struct BuildRefusal {
    const char* what;
    const char* message;
};

class BuildRefusals : public BytecodeBuild, public ::testing::WithParamInterface<BuildRefusal> {};

TEST_P(BuildRefusals, NameWhatIsWrong)
{
    const std::string what = GetParam().what;
    // Cases whose name starts with "old" begin from the game meant for the old layout, so that the
    // change under test is what gets refused.
    nlohmann::json game = what.rfind("old", 0) == 0 ? OldTestGame() : TestGame();
    // A reference into game, so changes made through it reach the manifest written below.
    auto& code = game["bytecode"]["code"];
    datafile::BuildRequest r;
    if (what == "code table") r.codeTable = Path("table.cpp");
    if (what == "missing entry") code.erase("tsl_Script_add_twice");
    if (what == "unknown entry") code["tsl_Script_nothing"] = "exit.i\n";
    if (what == "old push.l") {
        game["bytecode"]["format_version"] = 14;
        code["tsl_Script_add_twice"] = "push.l.v local.a\nret.v\n";
    }
    // The old test game still holds note_step as a child function. Switching the version alone is
    // enough to have it refused.
    if (what == "old child") game["bytecode"]["format_version"] = 14;
    if (what == "old set kind") {
        game["bytecode"]["format_version"] = 14;
        code["tsl_Script_add_twice"] = "set.v.v 0\nret.v\n";
    }
    if (what == "version") game["bytecode"]["format_version"] = 15;
    if (what == "missing file") code["tsl_Script_add_twice"] = {{"file", "nowhere.asm"}};
    if (what == "both") code["tsl_Script_add_twice"] = {{"file", "add_twice.asm"}, {"text", "exit.i"}};
    if (what == "bad text") code["tsl_Script_add_twice"] = "push.v global.hp\n";
    if (what == "debug without bytecode") {
        // Erasing the bytecode leaves the code reference dangling, so this case has to stay behind
        // the others that use it.
        game.erase("bytecode");
        r.debugFile = Path("x.qxdebug");
    }
    WriteText("refused.json", game.dump());
    r.manifest = Path("refused.json");
    r.dataFile = Path("refused.dat");
    std::string error;
    EXPECT_FALSE(datafile::Build(r, &error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    // A refused build must not leave a data file behind.
    EXPECT_FALSE(std::filesystem::exists(Path("refused.dat")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BuildRefusals,
    ::testing::Values(BuildRefusal{"code table", "a game given as bytecode has no code table"},
                      BuildRefusal{"missing entry", "\"tsl_Script_add_twice\" has no bytecode"},
                      BuildRefusal{"unknown entry", "\"tsl_Script_nothing\" names no code entry"},
                      BuildRefusal{"old push.l", "push.l has no form in the old layout"},
                      BuildRefusal{"old child", "note_step: the old layout has no child functions"},
                      BuildRefusal{"old set kind", "comparison kind 1 to 6"},
                      BuildRefusal{"version", "must be 14 (the old layout) or 16"},
                      BuildRefusal{"missing file", "nowhere.asm: cannot be read"},
                      BuildRefusal{"both", "give the assembly as text or as a file"},
                      BuildRefusal{"bad text", "tsl_Script_add_twice: line 1: hp is no global variable"},
                      BuildRefusal{"debug without bytecode", "a debug file needs a game given as bytecode"}));

}  // namespace

namespace {
// Damaged files are listed as far as they go: every word of the bytecode's
// chunks in turn made huge, and the file cut anywhere. Each listing starts
// with its summary or says what is wrong, and lists only instructions that
// lie in the file.
void ExpectListingInside(const std::vector<uint8_t>& file, size_t* lines)
{
    const std::string dump = datafile::DumpBytecode(file.data(), file.size());
    // Damage may leave nothing to list, and an empty dump is accepted.
    if (dump.empty()) return;
    EXPECT_EQ(dump.rfind("bytecode: ", 0), 0u) << dump.substr(0, 80);
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("[", 0) != 0) continue;
        // The eight hex digits behind the bracket are the instruction's file offset. Its word
        // needs four bytes from there, so an address equal to the file's size minus 4 is the last
        // one allowed.
        const unsigned long address = std::stoul(line.substr(1, 8), nullptr, 16);
        EXPECT_LE(address + 4, file.size()) << line;
        // Counts over all calls, so the caller can tell that the address check did run on real
        // lines.
        ++*lines;
    }
}

TEST_F(Chunks, DumpOfDamagedBytecodeStaysInTheFile)
{
    std::string error;
    ASSERT_TRUE(Build(TestGame(), "game", &error)) << error;
    const std::vector<uint8_t> bytes = Read("game.dat");
    const FileView f(bytes);
    // Relies on CODE standing before FUNC in the file, and covers everything from the first to the
    // end of the second.
    const size_t from = f.Chunk("CODE").body, to = f.Chunk("FUNC").body + f.Chunk("FUNC").length;
    size_t lines = 0;
    for (size_t at = from; at + 4 <= to; at += 4) {
        // Read as signed, the first value is -16 and the second the largest positive number, so
        // both backward and far forward offsets are tried.
        for (uint32_t bad : {0xFFFFFFF0u, 0x7FFFFFFFu}) {
            // A fresh copy each time, so that exactly one word is wrong in each file.
            std::vector<uint8_t> damaged = bytes;
            std::memcpy(&damaged[at], &bad, 4);
            ExpectListingInside(damaged, &lines);
        }
    }
    for (size_t cut = from; cut < to; cut += 12)
        ExpectListingInside(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)), &lines);
    // Most damage leaves most of the code to list.
    EXPECT_GT(lines, 1000u);
}
}  // namespace
