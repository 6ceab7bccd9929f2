/*
 * Checks the three ways a game reads and writes files: text slots and binary slots, both addressed
 * by a number, and the older single file that needs none. Opening for writing works in memory, and
 * the disk changes when the slot is closed, always in the save area even if the contents came from
 * the game folder. At shutdown, File_CloseAll drops open text slots but writes out open binary
 * ones. Misuse does not stop the game: the call gives a default result and an error that the tests
 * collect.
 */
#include "tests/files/file_fixture.h"

namespace {

// Slot ids travel as doubles because the builtins take and return numbers; an open that fails
// gives -1.
class TextFiles : public FileTest {
protected:
    double Open(const char* builtin, const char* name) { return CallReal(builtin, {Str(name)}); }
    double FromString(const std::string& text) { return CallReal("file_text_open_from_string", {Str(text.c_str())}); }
    void Close(double id) { Call("file_text_close", {Num(id)}); }
};

// A lone \n becomes \r\n, while a \r\n already in the text is not doubled: "a\nb" then "\r\nc"
// gives three lines with single breaks. Each real is written with six significant digits and a
// space after it, so 3.14159265 becomes "3.14159 " and 1e20 becomes "1e+20 ".
TEST_F(TextFiles, LineFeedsGoOutAsCarriageReturnLineFeedAtClose)
{
    const double id = Open("file_text_open_write", "out.txt");
    ASSERT_GE(id, 1);
    Call("file_text_write_string", {Num(id), Str("a\nb")});
    Call("file_text_write_string", {Num(id), Str("\r\nc")});
    Call("file_text_writeln", {Num(id)});
    Call("file_text_write_real", {Num(id), Num(3.14159265)});
    Call("file_text_write_real", {Num(id), Num(1e20)});
    Call("file_text_write_real", {Num(id), Num(-0.0000125)});
    EXPECT_FALSE(fs::exists(save_ + "/out.txt")) << "nothing reaches the disk before the close";
    Close(id);
    EXPECT_EQ(ReadFile(save_ + "/out.txt"), "a\r\nb\r\nc\r\n3.14159 1e+20 -1.25e-05 ");
    EXPECT_FALSE(fs::exists(game_ + "/out.txt"));
}

TEST_F(TextFiles, OpeningForWritingStartsEmptyAndLeavesTheOldFileUntilClosed)
{
    WriteFile(save_ + "/keep.txt", "old text");
    const double id = Open("file_text_open_write", "keep.txt");
    Call("file_text_write_string", {Num(id), Str("new")});
    EXPECT_EQ(ReadFile(save_ + "/keep.txt"), "old text");
    Close(id);
    EXPECT_EQ(ReadFile(save_ + "/keep.txt"), "new");
}

// Reading a string stops in front of the line break and leaves it there, which is why eoln is 1
// and eof still 0. Only readln steps over the break, and it returns the characters it passed.
TEST_F(TextFiles, ReadingWalksLinesBreaksAndTheEnd)
{
    const double id = FromString("a\r\nb");
    EXPECT_EQ(Text("file_text_read_string", {Num(id)}), "a");
    EXPECT_EQ(CallReal("file_text_eoln", {Num(id)}), 1);
    EXPECT_EQ(CallReal("file_text_eof", {Num(id)}), 0);
    EXPECT_EQ(Text("file_text_readln", {Num(id)}), "\r\n");
    EXPECT_EQ(Text("file_text_read_string", {Num(id)}), "b");
    EXPECT_EQ(CallReal("file_text_eof", {Num(id)}), 1);
    // Reading on at the end must stay harmless: every round gives empty texts and eof stays 1.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Text("file_text_read_string", {Num(id)}), "");
        EXPECT_EQ(Text("file_text_readln", {Num(id)}), "");
        EXPECT_EQ(CallReal("file_text_eof", {Num(id)}), 1);
    }
    Close(id);
}

TEST_F(TextFiles, TheSaveAreaCopyWinsAndTheByteOrderMarkIsSkipped)
{
    // A hex escape takes in all hex digits that follow it. The g ends it here, but a text starting
    // with a to f would become part of the last byte.
    WriteFile(game_ + "/s.txt", "\xEF\xBB\xBFgame");
    double id = Open("file_text_open_read", "s.txt");
    EXPECT_EQ(Text("file_text_read_string", {Num(id)}), "game");
    Close(id);
    WriteFile(save_ + "/s.txt", "saved");
    id = Open("file_text_open_read", "s.txt");
    EXPECT_EQ(Text("file_text_read_string", {Num(id)}), "saved");
    Close(id);
    id = FromString("\xEF\xBB\xBFx");
    EXPECT_EQ(Text("file_text_read_string", {Num(id)}), "\xEF\xBB\xBFx") << "a string keeps its mark";
    Close(id);
}

// White space and line breaks before the number are skipped, then the longest plain decimal is
// taken. Hexadecimal, inf and nan are not numbers here: 0x1A reads as 0 and leaves "x1A". An e
// without digits is not an exponent, so 7e gives 7 and leaves the e.
TEST_F(TextFiles, NumbersReadInTheirDecimalFormOnly)
{
    struct Case {
        const char* text;
        double value;
        // What the next string read returns. For the text with line breaks it is empty, because
        // the number is followed directly by a break.
        const char* rest;
    } cases[] = {
        {"  12.5e1x", 125, "x"},
        {"abc", 0, "abc"},
        {"\r\n-3.25\r\nz", -3.25, ""},
        {"0x1A", 0, "x1A"},
        {"inf", 0, "inf"},
        {"nan", 0, "nan"},
        {"7e", 7, "e"},
        {"+.5,", 0.5, ","},
    };
    for (const Case& c : cases) {
        const double id = FromString(c.text);
        EXPECT_DOUBLE_EQ(CallReal("file_text_read_real", {Num(id)}), c.value) << c.text;
        EXPECT_EQ(Text("file_text_read_string", {Num(id)}), c.rest) << c.text;
        Close(id);
    }
}

// Appending loads the existing text into the slot and saves all of it at the close, so the save
// area gets "first+second", not just the added part, and the game's file stays as it was.
TEST_F(TextFiles, AppendingCopiesTheGameFoldersFileIntoTheSaveArea)
{
    WriteFile(game_ + "/log.txt", "first");
    const double id = Open("file_text_open_append", "log.txt");
    Call("file_text_write_string", {Num(id), Str("+second")});
    Close(id);
    EXPECT_EQ(ReadFile(save_ + "/log.txt"), "first+second");
    EXPECT_EQ(ReadFile(game_ + "/log.txt"), "first");
}

// Ids run from 1 to 31, so 0 is never a valid slot. The limit counts slots open at the same time,
// and closing one makes its number available again.
TEST_F(TextFiles, TheThirtySecondOpenFails)
{
    for (int i = 1; i <= 31; ++i) EXPECT_EQ(FromString("x"), i);
    EXPECT_EQ(FromString("x"), -1);
    EXPECT_EQ(Reported(), "Cannot open another file (maximum exceeded).");
    Close(5);
    EXPECT_EQ(FromString("y"), 5) << "the lowest free slot is reused";
}

// Failures show up in two ways: failed opens print to the console and return -1, while calls on a
// wrong slot report an error. Ids outside the range, such as 0 and 40, are reported like unopened
// slots, and a slot opened in one direction refuses the other.
TEST_F(TextFiles, WrongIdsAndStatesAreReported)
{
    EXPECT_EQ(Open("file_text_open_read", "missing.txt"), -1);
    EXPECT_NE(Console().find("ERROR!!! :: Failed to open file: missing.txt"), std::string::npos);
    EXPECT_EQ(CallReal("file_text_open_from_string", {Num(3)}), -1);
    EXPECT_EQ(Console(), "ERROR!!! :: wrong type for filename\n");
    Call("file_text_close", {Num(0)});
    EXPECT_EQ(Reported(), "Trying to close text file that has not been opened.");
    const double r = FromString("x");
    Call("file_text_write_string", {Num(r), Str("y")});
    EXPECT_EQ(Reported(), "File not opened for writing.");
    const double w = Open("file_text_open_write", "w.txt");
    Call("file_text_read_string", {Num(w)});
    EXPECT_EQ(Reported(), "File is not opened for reading.");
    Call("file_text_eof", {Num(40)});
    EXPECT_EQ(Reported(), "File is not opened for reading.");
    EXPECT_EQ(Open("file_text_open_write", "../out.txt"), -1) << "a refused name opens nothing";
}

// Text that was not closed is lost at shutdown, the opposite of the binary slots further down.
TEST_F(TextFiles, TextSlotsOpenAtShutdownAreNotWritten)
{
    const double id = Open("file_text_open_write", "late.txt");
    Call("file_text_write_string", {Num(id), Str("x")});
    File_CloseAll();
    EXPECT_FALSE(fs::exists(save_ + "/late.txt"));
}

// The mode decides what a slot may do: 0 reads, 1 writes and starts empty, 2 does both and starts
// with the existing contents. A missing file fails in mode 0 but opens empty in mode 2.
class BinaryFiles : public FileTest {
protected:
    double Open(const char* name, int mode) { return CallReal("file_bin_open", {Str(name), Num(mode)}); }
    void Byte(double id, int b) { Call("file_bin_write_byte", {Num(id), Num(b)}); }
};

// The size is 0 right after opening although the old file has ten bytes, and those bytes stay on
// disk until the close. Only the low eight bits of a value are kept, so 0x1FF is stored as 0xFF.
TEST_F(BinaryFiles, WritingReplacesTheFileAtClose)
{
    WriteFile(save_ + "/b.bin", "0123456789");
    const double id = Open("b.bin", 1);
    ASSERT_GE(id, 1);
    EXPECT_EQ(CallReal("file_bin_size", {Num(id)}), 0);
    for (int b : {1, 2, 0x1FF}) Byte(id, b);
    EXPECT_EQ(ReadFile(save_ + "/b.bin"), "0123456789");
    Call("file_bin_close", {Num(id)});
    EXPECT_EQ(ReadFile(save_ + "/b.bin"), std::string("\x01\x02\xFF", 3));
}

// Seeking beyond the end is allowed and changes nothing by itself. Writing at 8 in a file of five
// bytes fills positions 5 to 7 with zeros and makes the size 9. A negative position becomes 0.
TEST_F(BinaryFiles, SizePositionAndSeekingPastTheEnd)
{
    const double id = Open("s.bin", 2);
    for (int i = 0; i < 5; ++i) Byte(id, 'a' + i);
    Call("file_bin_seek", {Num(id), Num(2)});
    EXPECT_EQ(CallReal("file_bin_size", {Num(id)}), 5);
    EXPECT_EQ(CallReal("file_bin_position", {Num(id)}), 2) << "asking the size keeps the position";
    EXPECT_EQ(CallReal("file_bin_read_byte", {Num(id)}), 'c');
    Call("file_bin_seek", {Num(id), Num(8)});
    Byte(id, 'z');
    EXPECT_EQ(CallReal("file_bin_size", {Num(id)}), 9);
    Call("file_bin_seek", {Num(id), Num(-4)});
    EXPECT_EQ(CallReal("file_bin_position", {Num(id)}), 0);
    Call("file_bin_close", {Num(id)});
    // The length is given because the text holds zero bytes, at the first of which a plain C
    // string would end.
    EXPECT_EQ(ReadFile(save_ + "/s.bin"), std::string("abcde\0\0\0z", 9));
}

// A failed read returns 0, which is also a valid byte, so only the reported error or the size
// tells the two apart. A write to a slot opened for reading leaves the contents alone.
TEST_F(BinaryFiles, ReadingPastTheEndAndInWriteModeIsAnError)
{
    WriteFile(game_ + "/g.bin", "A");
    const double id = Open("g.bin", 0);
    EXPECT_EQ(CallReal("file_bin_read_byte", {Num(id)}), 'A');
    EXPECT_EQ(CallReal("file_bin_read_byte", {Num(id)}), 0);
    EXPECT_EQ(Reported(), "Error reading byte.");
    Byte(id, 'B');
    Call("file_bin_close", {Num(id)});
    EXPECT_EQ(ReadFile(game_ + "/g.bin"), "A");
    EXPECT_FALSE(fs::exists(save_ + "/g.bin")) << "a read slot never writes";

    const double w = Open("w.bin", 1);
    EXPECT_EQ(CallReal("file_bin_read_byte", {Num(w)}), 0);
    EXPECT_EQ(Reported(), "Error reading byte.");
    EXPECT_EQ(Open("missing.bin", 0), -1);
    EXPECT_NE(Console().find("Error opening binary file missing.bin"), std::string::npos);
    // Slot 31 is within range but not open, and the close reports it just as an unknown id would
    // be.
    Call("file_bin_close", {Num(31)});
    EXPECT_EQ(Reported(), "Trying to close unopened file.");
    Call("file_bin_rewrite", {Num(0)});
    EXPECT_EQ(Reported(), "Trying to rewrite unopened file.");
    Call("file_bin_size", {Num(9)});
    EXPECT_EQ(Reported(), "File is not opened.");
}

// Reading and writing share one position: reading x moves it to 1, so Y replaces the y and the z
// survives.
TEST_F(BinaryFiles, UpdatingAGameFolderFileWritesTheSaveArea)
{
    WriteFile(game_ + "/u.bin", "xyz");
    const double id = Open("u.bin", 2);
    EXPECT_EQ(CallReal("file_bin_read_byte", {Num(id)}), 'x');
    Byte(id, 'Y');
    Call("file_bin_close", {Num(id)});
    EXPECT_EQ(ReadFile(save_ + "/u.bin"), "xYz");
    EXPECT_EQ(ReadFile(game_ + "/u.bin"), "xyz");
}

// A rewrite saves the current contents, then carries on under the same id with an empty file. The
// a therefore reaches the disk first, and the b replaces it when File_CloseAll writes the slot
// that is still open.
TEST_F(BinaryFiles, RewriteEmptiesAndShutdownWrites)
{
    const double id = Open("r.bin", 2);
    Byte(id, 'a');
    Call("file_bin_rewrite", {Num(id)});
    EXPECT_EQ(ReadFile(save_ + "/r.bin"), "a") << "the rewrite closes, writing what was there";
    EXPECT_EQ(CallReal("file_bin_size", {Num(id)}), 0);
    Byte(id, 'b');
    File_CloseAll();
    EXPECT_EQ(ReadFile(save_ + "/r.bin"), "b") << "binary slots are written at shutdown";
}

// These builtins take no id, as there is a single current file, which must be closed before its
// contents are checked.
class LegacyFile : public FileTest {};

// Reals are padded to ten characters with four decimals, so 3.5 gets four leading spaces. A longer
// number is not cut: -12345678.25 takes fourteen. No space follows the number, unlike in the text
// slots.
TEST_F(LegacyFile, WritesLandInTheSaveAreaWithCarriageReturns)
{
    Call("file_open_write", {Str("legacy.txt")});
    Call("file_write_string", {Str("line")});
    Call("file_writeln");
    Call("file_write_real", {Num(3.5)});
    Call("file_close");
    EXPECT_EQ(ReadFile(save_ + "/legacy.txt"), "line\r\n    3.5000");
    EXPECT_FALSE(fs::exists(game_ + "/legacy.txt"));
    Call("file_open_append", {Str("legacy.txt")});
    Call("file_write_real", {Num(-12345678.25)});
    Call("file_close");
    EXPECT_EQ(ReadFile(save_ + "/legacy.txt"), "line\r\n    3.5000-12345678.2500");
    // The refused open leaves no current file, so it is the write after it that reports the error.
    Call("file_open_write", {Str("../escape.txt")});
    Call("file_write_string", {Str("x")});
    EXPECT_EQ(Reported(), "File not opened for writing.");
    Call("file_close");
    EXPECT_FALSE(fs::exists(root_ + "/escape.txt"));
}

// The readln after the number takes the rest of that line and returns its \r\n as a single "\n",
// where a text slot gives back both characters. At the end it returns an empty text.
TEST_F(LegacyFile, ReadsLinesNumbersAndTheEnd)
{
    WriteFile(game_ + "/in.txt", "abc\r\n 2.5\r\nlast");
    Call("file_open_read", {Str("in.txt")});
    EXPECT_EQ(Text("file_read_string"), "abc");
    EXPECT_DOUBLE_EQ(CallReal("file_read_real"), 2.5);
    EXPECT_EQ(Text("file_readln"), "\n");
    EXPECT_EQ(CallReal("file_eof"), 0);
    EXPECT_EQ(Text("file_read_string"), "last");
    EXPECT_EQ(CallReal("file_eof"), 1);
    EXPECT_EQ(Text("file_readln"), "");
    Call("file_close");
    // After the close, eof and the string read report slightly different wording, and both are
    // compared exactly.
    Call("file_eof");
    EXPECT_EQ(Reported(), "File is not opened for reading.");
    Call("file_read_string");
    EXPECT_EQ(Reported(), "File not opened for reading.");
}

// One call returns at most 1024 bytes, and the next continues in the same line: 1500 is 1024 plus
// 476. A caller that needs whole lines has to join the pieces.
TEST_F(LegacyFile, LongLinesComeIn1024BytePieces)
{
    WriteFile(game_ + "/long.txt", std::string(1500, 'q') + "\n");
    Call("file_open_read", {Str("long.txt")});
    EXPECT_EQ(Text("file_read_string"), std::string(1024, 'q'));
    EXPECT_EQ(Text("file_read_string"), std::string(476, 'q'));
    Call("file_close");
}

}  // namespace
