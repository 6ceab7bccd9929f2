/*
 * Checks the ini, zip and csv builtins end to end, and then the table in which the whole file
 * family is registered. Each test puts files in the game folder or the save area, calls builtins
 * by name or the C++ functions directly, and compares the results, the reported errors and the
 * files left on disk. Game files serve as input, while output must land in the save area. An ini
 * stays in memory between its open and its close, so the order of those calls decides what reaches
 * the disk. The archives are built with libzip inside the test, which allows entry names that
 * point out of the target folder.
 */
#include <zip.h>

#include <deque>

#include "runner/ds/ds_grid.h"
#include "tests/files/file_fixture.h"

namespace {

class IniBuiltins : public FileTest {};

// A numeric default passed to the string read comes back as text: 5 gives "5", while 2.5 gives
// "2.50" with two decimals. Closing returns an empty text, and since nothing was written no
// settings.ini is made.
TEST_F(IniBuiltins, AMissingFileGivesAnEmptyIniAndTheDefaults)
{
    Call("ini_open", {Str("settings.ini")});
    EXPECT_EQ(Text("ini_read_string", {Str("s"), Str("k"), Num(5)}), "5");
    EXPECT_EQ(Text("ini_read_string", {Str("s"), Str("k"), Num(2.5)}), "2.50");
    EXPECT_DOUBLE_EQ(CallReal("ini_read_real", {Str("s"), Str("k"), Num(2.5)}), 2.5);
    EXPECT_EQ(CallReal("ini_section_exists", {Str("s")}), 0);
    EXPECT_EQ(Text("ini_close"), "");
    EXPECT_FALSE(fs::exists(save_ + "/settings.ini")) << "an unchanged ini writes nothing";
}

// New keys go to the front of their section, so "name", written second, comes out before "volume".
// A real is stored as text with six decimals, which the string read shows even before the close.
// The close returns the same text that it puts in the file.
TEST_F(IniBuiltins, WritesReachTheSaveAreaWhenClosed)
{
    Call("ini_open", {Str("settings.ini")});
    Call("ini_write_real", {Str("audio"), Str("volume"), Num(1)});
    Call("ini_write_string", {Str("audio"), Str("name"), Str("Pulse")});
    EXPECT_EQ(Text("ini_read_string", {Str("audio"), Str("volume"), Str("")}), "1.000000");
    EXPECT_FALSE(fs::exists(save_ + "/settings.ini"));
    const std::string text = Text("ini_close");
    EXPECT_EQ(text, "[audio]\r\nname=\"Pulse\"\r\nvolume=\"1.000000\"\r\n");
    EXPECT_EQ(ReadFile(save_ + "/settings.ini"), text);
    EXPECT_FALSE(fs::exists(game_ + "/settings.ini"));
}

TEST_F(IniBuiltins, LargeNumbersAreWrittenWhole)
{
    Ini_OpenFromText("");
    Ini_WriteReal("n", "big", 1e300);
    const std::string text = Text("ini_close");
    const size_t at = text.find("big=\"1");
    ASSERT_NE(at, std::string::npos);
    // The match starts at the b of big, and big=" takes five characters, so the digits begin at at
    // + 5. 1e300 has 301 digits before the point, which puts the point at at + 5 + 301, the same
    // as at + 6 + 300.
    EXPECT_EQ(text.find(".000000\"", at), at + 6 + 300) << "301 digits, then the decimals";
}

// Parsing puts each section and key in front of those before it, so one, two, Sound comes back as
// Sound, two, one, and a, b as b, a. Names match by exact case: "sound" misses "Sound" and yields
// the default of -1, and the later write makes a separate [sound] section at the very front. That
// write is also what causes the file to be saved.
TEST_F(IniBuiltins, ReadingBackReversesTheOrderAndNamesKeepTheirCase)
{
    WriteFile(game_ + "/o.ini", "[one]\r\na=1\r\nb=2\r\n[two]\r\nc=3\r\n[Sound]\r\nv=9\r\n");
    Ini_Open("o.ini");
    EXPECT_DOUBLE_EQ(Ini_ReadReal("two", "c", 0), 3);
    EXPECT_DOUBLE_EQ(Ini_ReadReal("sound", "v", -1), -1);
    EXPECT_EQ(CallReal("ini_section_exists", {Str("Sound")}), 1);
    EXPECT_EQ(CallReal("ini_section_exists", {Str("sound")}), 0);
    EXPECT_EQ(CallReal("ini_key_exists", {Str("one"), Str("B")}), 0);
    Call("ini_write_string", {Str("sound"), Str("v"), Str("1")});
    EXPECT_EQ(Text("ini_close"),
              "[sound]\r\nv=\"1\"\r\n[Sound]\r\nv=\"9\"\r\n[two]\r\nc=\"3\"\r\n[one]\r\nb=\"2\"\r\na=\"1\"\r\n");
    EXPECT_TRUE(fs::exists(save_ + "/o.ini"));
}

// Only one ini is open at a time, so opening second.ini first saves the pending changes of
// first.ini. The three words SYSTEM_COMMAND, INI_FILE_FLUSH and NOW act as a command: the file is
// written while still open, and no section of that name is stored.
TEST_F(IniBuiltins, ASecondOpenWritesTheFirstAndTheFlushCommandWritesAtOnce)
{
    Call("ini_open", {Str("first.ini")});
    Call("ini_write_string", {Str("a"), Str("b"), Str("c")});
    Call("ini_open", {Str("second.ini")});
    EXPECT_EQ(ReadFile(save_ + "/first.ini"), "[a]\r\nb=\"c\"\r\n");
    Call("ini_write_string", {Str("x"), Str("y"), Str("z")});
    Call("ini_write_string", {Str("SYSTEM_COMMAND"), Str("INI_FILE_FLUSH"), Str("NOW")});
    EXPECT_EQ(ReadFile(save_ + "/second.ini"), "[x]\r\ny=\"z\"\r\n");
    EXPECT_EQ(CallReal("ini_section_exists", {Str("SYSTEM_COMMAND")}), 0);
    Call("ini_open_from_string", {Str("[m]\nk=v\n")});
    // Deleting the last key leaves its section behind, so the text still holds the bare [m]
    // header.
    Call("ini_key_delete", {Str("m"), Str("k")});
    EXPECT_EQ(Text("ini_close"), "[m]\r\n");
    Call("ini_open", {Str("late.ini")});
    Call("ini_write_string", {Str("a"), Str("b"), Str("c")});
    File_CloseAll();
    EXPECT_FALSE(fs::exists(save_ + "/late.ini")) << "an ini open at the end is not written";
}

// The two reads differ without an open ini: the string read returns undefined and ignores its
// default "c", while the real read still returns its default of 4. Both report the same error.
// Closing with nothing open just returns an empty text.
TEST_F(IniBuiltins, WithoutAnOpenIniTheBuiltinsReport)
{
    EXPECT_EQ(Call("ini_read_string", {Str("a"), Str("b"), Str("c")}).kind, uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(Reported(), "Trying to read from undefined INI file");
    EXPECT_DOUBLE_EQ(CallReal("ini_read_real", {Str("a"), Str("b"), Num(4)}), 4);
    EXPECT_EQ(Reported(), "Trying to read from undefined INI file");
    Call("ini_section_delete", {Str("a")});
    EXPECT_EQ(Reported(), "Trying to change undefined INI file");
    EXPECT_EQ(Text("ini_close"), "");
}

// Adds an archive builder and a grid cell reader to the file fixture. A failed ASSERT inside
// MakeArchive leaves only that helper, so the calling test would carry on without its archive.
class ZipAndCsv : public FileTest {
protected:
    // Each entry: name and contents; a name ending in '/' is a folder.
    void MakeArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
    {
        int error = 0;
        zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        for (const auto& [name, body] : entries) {
            if (name.back() == '/') {
                // The trailing slash only marks a folder in the test's list. It is cut off here
                // because zip_dir_add appends its own.
                ASSERT_GE(zip_dir_add(z, name.substr(0, name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8), 0);
                continue;
            }
            // libzip reads the buffer only when zip_close runs, and with 0 as the last argument it
            // neither copies nor frees it. The bytes must therefore outlive the loop. A deque
            // keeps its elements in place on push_back, whereas a growing vector would move the
            // strings and leave earlier sources pointing at old memory.
            bodies_.push_back(body);
            zip_source_t* s = zip_source_buffer(z, bodies_.back().data(), bodies_.back().size(), 0);
            ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE), 0) << name;
        }
        ASSERT_EQ(zip_close(z), 0);
    }
    // Gives one cell as text, with x as the column and y as the row. A string cell gives its
    // contents, and a cell without text gives its number in a marked form such as "<number
    // 0.000000>", so an unset cell cannot be mistaken for an empty string. The grid is not checked
    // here, so callers assert a valid id first.
    std::string Cell(int32_t grid, int x, int y)
    {
        CDS_Grid* g = DsGrid_GetByIndex(grid);
        const Value* v = CDS_Grid_Cell(g, x, y);
        return v->kind == KIND_STRING && TextOf(*v) ? TextOf(*v) : "<number " + std::to_string(v->real) + ">";
    }
    std::deque<std::string> bodies_;
};

// The archive is found in the game folder but unpacked below the save area, with the sub folder
// made on the way. The result is 2 for two entries, and 0 when the archive cannot be found.
TEST_F(ZipAndCsv, AnArchiveUnpacksIntoTheSaveArea)
{
    MakeArchive(game_ + "/pack.zip", {{"a.txt", "A"}, {"sub/b.txt", "B"}});
    EXPECT_EQ(CallReal("zip_unzip", {Str("pack.zip"), Str("out")}), 2);
    EXPECT_EQ(ReadFile(save_ + "/out/a.txt"), "A");
    EXPECT_EQ(ReadFile(save_ + "/out/sub/b.txt"), "B");
    EXPECT_FALSE(fs::exists(game_ + "/out"));
    EXPECT_EQ(CallReal("zip_unzip", {Str("missing.zip"), Str("out")}), 0);
}

TEST_F(ZipAndCsv, EntriesThatLeaveTheTargetWriteNothing)
{
    // libzip does not make missing folders, so the save folder has to exist before the archive is
    // written into it.
    fs::create_directories(save_);
    MakeArchive(save_ + "/evil.zip",
                {{"../x.txt", "1"}, {"/abs.txt", "2"}, {"a/../../y.txt", "3"}, {"ok.txt", "4"}});
    EXPECT_EQ(CallReal("zip_unzip", {Str("evil.zip"), Str("out")}), 4);
    EXPECT_EQ(ReadFile(save_ + "/out/ok.txt"), "4");
    EXPECT_FALSE(fs::exists(save_ + "/x.txt"));
    EXPECT_FALSE(fs::exists(save_ + "/y.txt"));
    EXPECT_FALSE(fs::exists("/abs.txt"));
    EXPECT_FALSE(fs::exists(save_ + "/out/abs.txt"));
    size_t files = 0;
    // Counting every regular file below the root also catches a stray entry written to a place
    // that the checks above do not name.
    for (const auto& e : fs::recursive_directory_iterator(root_)) files += e.is_regular_file();
    EXPECT_EQ(files, 2u) << "the archive and ok.txt only";
    EXPECT_EQ(CallReal("zip_unzip", {Str("evil.zip"), Str("../escape")}), 0);
    EXPECT_FALSE(fs::exists(root_ + "/escape"));
}

TEST_F(ZipAndCsv, QuotedFieldsKeepCommasAndDoubledQuotes)
{
    WriteFile(game_ + "/t.csv", "a,b\r\nc,\"d,e\"\r\n");
    const int32_t grid = int32_t(CallReal("load_csv", {Str("t.csv")}));
    ASSERT_GE(grid, 0);
    CDS_Grid* g = DsGrid_GetByIndex(grid);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width, 2);
    EXPECT_EQ(g->height, 2);
    EXPECT_EQ(Cell(grid, 0, 0), "a");
    EXPECT_EQ(Cell(grid, 1, 0), "b");
    EXPECT_EQ(Cell(grid, 0, 1), "c");
    EXPECT_EQ(Cell(grid, 1, 1), "d,e");
}

// The save area's copy wins over the game folder's. Both \n and \r\n end a line, and the blank
// line counts as a row, which makes five rows. The first line fixes the width at 3, so the "4" in
// row 1 is lost and short rows keep number cells of 0. The blank line still sets its first cell to
// an empty string.
TEST_F(ZipAndCsv, TheLastLineIsReadWithoutABreakAndRowsFollowTheFirstLinesWidth)
{
    WriteFile(save_ + "/u.csv", "x,y,z\n\"say \"\"hi\"\"\",2,3,4\r\nonly\n\nlast,one");
    WriteFile(game_ + "/u.csv", "from the game folder");
    const int32_t grid = int32_t(CallReal("load_csv", {Str("u.csv")}));
    ASSERT_GE(grid, 0);
    CDS_Grid* g = DsGrid_GetByIndex(grid);
    EXPECT_EQ(g->width, 3);
    ASSERT_EQ(g->height, 5);
    EXPECT_EQ(Cell(grid, 0, 1), "say \"hi\"");
    EXPECT_EQ(Cell(grid, 2, 1), "3") << "the fourth field is dropped";
    EXPECT_EQ(Cell(grid, 0, 2), "only");
    EXPECT_EQ(Cell(grid, 1, 2), "<number 0.000000>") << "missing fields stay 0";
    EXPECT_EQ(Cell(grid, 0, 3), "");
    EXPECT_EQ(Cell(grid, 0, 4), "last");
    EXPECT_EQ(Cell(grid, 1, 4), "one");
}

TEST_F(ZipAndCsv, ANumberArgumentAndAMissingFileGiveMinusOne)
{
    EXPECT_EQ(CallReal("load_csv", {Num(3)}), -1);
    EXPECT_EQ(Reported(), "load_csv - parameter should be a filename");
    EXPECT_EQ(CallReal("load_csv", {Str("nothing.csv")}), -1);
    EXPECT_EQ(Csv_Load("../outside.csv"), -1);
    WriteFile(root_ + "/outside.csv", "a,b\n");
    // Asked once before and once after the file exists, so the -1 is shown to come from the name
    // and not from a missing file.
    EXPECT_EQ(Csv_Load("../outside.csv"), -1) << "only the two places are read";
    WriteFile(game_ + "/empty.csv", "");
    const int32_t grid = Csv_Load("empty.csv");
    ASSERT_GE(grid, 0) << "an empty text is an empty grid";
    EXPECT_EQ(DsGrid_GetByIndex(grid)->height, 0);
}

// Compares by index, so a builtin added, removed or moved in the registration needs the same
// change at the same place in this list.
TEST(FileRegistration, TheFamilyRegistersInItsOrder)
{
    // The table is shared by the whole process, so it is emptied first to make index 0 and the
    // count belong to this family alone, and emptied again at the end.
    Builtin_FreeAll();
    Function_File_Register();
    const std::vector<std::pair<const char*, int>> expected = {
        {"file_bin_open", 2}, {"file_bin_rewrite", 1}, {"file_bin_close", 1}, {"file_bin_position", 1},
        {"file_bin_size", 1}, {"file_bin_seek", 2}, {"file_bin_read_byte", 1}, {"file_bin_write_byte", 2},
        {"file_text_open_from_string", 1}, {"file_text_open_read", 1}, {"file_text_open_write", 1},
        {"file_text_open_append", 1}, {"file_text_close", 1}, {"file_text_read_string", 1},
        {"file_text_read_real", 1}, {"file_text_readln", 1}, {"file_text_eof", 1}, {"file_text_eoln", 1},
        {"file_text_write_string", 2}, {"file_text_write_real", 2}, {"file_text_writeln", 1},
        {"file_open_read", 1}, {"file_open_write", 1}, {"file_open_append", 1}, {"file_close", 0},
        {"file_read_string", 0}, {"file_read_real", 0}, {"file_readln", 0}, {"file_eof", 0},
        {"file_write_string", 1}, {"file_write_real", 1}, {"file_writeln", 0}, {"file_exists", 1},
        {"file_delete", 1}, {"file_rename", 2}, {"file_copy", 2}, {"directory_exists", 1},
        {"directory_create", 1}, {"directory_destroy", 1}, {"file_find_first", 2}, {"file_find_next", 0},
        {"file_find_close", 0}, {"file_attributes", 2}, {"filename_name", 1}, {"filename_path", 1},
        {"filename_dir", 1}, {"filename_drive", 1}, {"filename_ext", 1}, {"filename_change_ext", 2},
        {"execute_program", 3}, {"execute_shell", 2}, {"parameter_count", 0}, {"parameter_string", 1},
        {"environment_get_variable", 1}, {"ini_open_from_string", 1}, {"ini_open", 1}, {"ini_close", 0},
        {"ini_read_string", 3}, {"ini_read_real", 3}, {"ini_write_string", 3}, {"ini_write_real", 3},
        {"ini_key_exists", 2}, {"ini_section_exists", 1}, {"ini_key_delete", 2}, {"ini_section_delete", 1},
        {"http_post_string", 2}, {"http_get", 1}, {"http_get_file", 2}, {"http_request", 4},
        {"json_encode", 1}, {"json_decode", 1}, {"zip_unzip", 2}, {"load_csv", 1},
    };
    // Asserted, not merely expected, because the loop below uses the table's index to read the
    // list.
    ASSERT_EQ(Builtin_Count(), int32_t(expected.size()));
    for (int32_t i = 0; i < Builtin_Count(); ++i) {
        BuiltinFunction* e = nullptr;
        BuiltinFn fn = nullptr;
        // No expected count or flag is -9, so a value that Builtin_GetEntry leaves unset fails the
        // comparison.
        int32_t count = -9, flag = -9;
        Builtin_GetEntry(i, &e, &fn, &count, &flag);
        EXPECT_STREQ(e->name, expected[size_t(i)].first) << i;
        EXPECT_EQ(count, expected[size_t(i)].second) << e->name;
        // The flag is 1 on the last entry, load_csv, and 0 on those before it.
        EXPECT_EQ(flag, i + 1 == Builtin_Count() ? 1 : 0) << e->name;
        EXPECT_NE(fn, nullptr) << e->name;
    }
    Builtin_FreeAll();
}

}  // namespace
