/*
 * Feeds literal INI text to the reader, queries and edits the IniFile it gives, and compares the
 * text written back. Much of it is round trips: text is parsed, changed, turned into text again by
 * ToText and parsed once more, so the reader and the writer check each other. Order matters
 * throughout, because the reader puts each new section and key at the front of its list and
 * lookups take the first match. The last test goes through a real file under a temporary data
 * folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "runner/core/memory.h"
#include "runner/io/ini.h"
#include "runner/io/loadsave.h"
#include "runner/app/run.h"

namespace {

// Copies the text into a std::string and frees the block Ini_ToText allocated, so callers can
// compare without owning anything.
std::string ToText(IniFile* ini)
{
    char* t = Ini_ToText(ini);
    std::string s = t;
    MEM_FREE(t);
    return s;
}

TEST(Ini, ReadingReversesOrderAndWritingKeepsListOrder)
{
    // A is read before B and x before y, and both pairs come out swapped. Reading and writing once
    // therefore flips the order, and a second round would flip it back. The writer also adds
    // quotes and ends lines with CRLF, whatever the input used.
    IniFile* ini = IniFile_OpenText("[A]\nx=1\ny=2\n[B]\nz=3\n");
    EXPECT_EQ(ToText(ini), "[B]\r\nz=\"3\"\r\n[A]\r\ny=\"2\"\r\nx=\"1\"\r\n");
    IniFile_Free(ini);
}

TEST(Ini, ValuesKeysAndComments)
{
    IniFile* ini = IniFile_OpenText(
        "\xEF\xBB\xBF"
        "lost=1\n"
        "[S]\n"
        "plain = some text   ; a comment\n"
        "quoted=\"a;b # c  \" trailing\n"
        "single='it\"s'\n"
        "empty=\n"
        "next=4\n"
        "  spaced key  =  v\t\n"
        "# whole-line comment\n"
        "truth=True\n"
        "[ T ]\n"
        "k=v\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value;  // null: absent
    };
    const Case cases[] = {
        {"S", "lost", nullptr},           // above the first section
        {"S", "plain", "some text"},
        {"S", "quoted", "a;b # c  "},
        {"S", "single", "it\"s"},
        {"S", "empty", nullptr},          // nothing after '=' on its line
        {"S", "next", "4"},
        {"S", "spaced key", "v"},
        {"S", "truth", "True"},
        {" T ", "k", "v"},                // section names are not trimmed
        {"T", "k", nullptr},
        {"s", "plain", nullptr},          // names are case-sensitive
    };
    for (const Case& c : cases) {
        const char* v = Ini_GetValue(ini, c.section, c.key);
        if (c.value) {
            ASSERT_NE(v, nullptr) << c.key;
            EXPECT_STREQ(v, c.value) << c.key;
        } else {
            EXPECT_EQ(v, nullptr) << c.key;
        }
    }
    // "True" is present but is no number, so it gives 0. The default 9 is for a key that is
    // missing, as the third line shows.
    EXPECT_EQ(Ini_GetInt(ini, "S", "truth", 9), 0);
    EXPECT_EQ(Ini_GetInt(ini, "S", "next", 9), 4);
    EXPECT_EQ(Ini_GetInt(ini, "S", "missing", 9), 9);
    EXPECT_STREQ(Ini_GetString(ini, "S", "missing", "dflt"), "dflt");
    IniFile_Free(ini);
}

TEST(Ini, MalformedTextGivesWhatWasReadBeforeIt)
{
    // With no section to hold it the key is dropped, yet the result is still a usable IniFile that
    // must be freed, not null.
    IniFile* none = IniFile_OpenText("key=value\n");
    EXPECT_TRUE(none->sections.empty());
    IniFile_Free(none);
    // The header of B has no closing bracket, so no section is made for it, while A, read earlier,
    // stays.
    IniFile* open = IniFile_OpenText("[A]\nx=1\n[B\ny=2");
    ASSERT_EQ(open->sections.size(), 1u);
    EXPECT_STREQ(Ini_GetValue(open, "A", "x"), "1");
    IniFile_Free(open);
}

TEST(Ini, WritesDeletesAndValuesWithQuotesReadBack)
{
    IniFile* ini = IniFile_Create();
    EXPECT_FALSE(Ini_WriteString(ini, nullptr, "k", "v"));
    EXPECT_TRUE(Ini_WriteString(ini, "A", "k", "v"));
    // A null value does not delete the key; it stores an empty string, which reads back as "" and
    // not as null.
    EXPECT_TRUE(Ini_WriteString(ini, "A", "k", nullptr));
    EXPECT_STREQ(Ini_GetValue(ini, "A", "k"), "");
    // Each value is hard to write in its own way: double quotes inside, both kinds of quote,
    // comment marks, and outer spaces that an unquoted value would lose.
    const char* tricky[] = {"say \"hi\"", "both ' and \"", "semi;colon # hash", " padded "};
    const char* keys[] = {"k0", "k1", "k2", "k3"};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Ini_WriteString(ini, "Q", keys[i], tricky[i]));
    EXPECT_TRUE(ini->dirty);

    IniFile* back = IniFile_OpenText(ToText(ini).c_str());
    for (int i = 0; i < 4; ++i) {
        const char* got = Ini_GetValue(back, "Q", keys[i]);
        ASSERT_NE(got, nullptr) << tricky[i];
        EXPECT_STREQ(got, tricky[i]);
    }
    IniFile_Free(back);

    EXPECT_TRUE(Ini_DeleteKey(ini, "A", "k"));
    EXPECT_FALSE(Ini_DeleteKey(ini, "A", "k"));
    EXPECT_TRUE(Ini_DeleteSection(ini, "Q"));
    EXPECT_FALSE(Ini_DeleteSection(ini, "Q"));
    // Deleting the last key of A leaves the empty section behind, so its header is still written.
    EXPECT_EQ(ToText(ini), "[A]\r\n");
    IniFile_Free(ini);
}

TEST(Ini, AWriteReadsBackExactlyOrIsRefused)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        bool accepted;
    };
    // The refusals follow from how a line is read: a line break would start a new line, '=' would
    // end the key, and ']' would close a section header early. Position counts too: ';' and '#'
    // pass in the middle of a key but not at its end or start. A value with both kinds of quote
    // passes unless it also holds a comment mark.
    const Case cases[] = {
        {"S", "k", "line one\n[Injected]\nevil=1", false},
        {"S", "k", "carriage\rreturn", false},
        {"S", "k", "both ' and \" with ; after", false},
        {"S", "k", "both ' and \" plain", true},
        {"S", "k=x", "v", false},
        {"S", "k\n[Injected]", "v", false},
        {"S", "k\rx", "v", false},
        {"S", "[k", "v", false},
        {"S", " k", "v", false},
        {"S", "k ", "v", false},
        {"S", "#k", "v", false},
        {"S", "k;", "v", false},
        {"S", "k]", "v", true},
        {"S", "a;b#c", "v", true},
        {"S", "", "empty key", true},
        {"S]x", "k", "v", false},
        {"S\n[T", "k", "v", false},
        {"S[x", "k", "v", true},
        {" S = 1 ", "k", "v", true},
        {"", "k", "", true},
    };
    for (const Case& c : cases) {
        IniFile* ini = IniFile_Create();
        EXPECT_EQ(Ini_WriteString(ini, c.section, c.key, c.value), c.accepted) << c.section << "/" << c.key;
        const std::string text = ToText(ini);
        IniFile* back = IniFile_OpenText(text.c_str());
        // Counting sections and keys, and not just looking one up, shows that nothing extra was
        // slipped into the text by the name or value.
        if (c.accepted) {
            ASSERT_EQ(back->sections.size(), 1u) << text;
            EXPECT_EQ(back->sections[0].name, c.section) << text;
            ASSERT_EQ(back->sections[0].keys.size(), 1u) << text;
            EXPECT_EQ(back->sections[0].keys[0].name, c.key) << text;
            EXPECT_EQ(back->sections[0].keys[0].value, c.value) << text;
        } else {
            EXPECT_TRUE(ini->sections.empty()) << "a refused write changes nothing";
            EXPECT_EQ(text, "");
        }
        IniFile_Free(back);
        IniFile_Free(ini);
    }
}

TEST(Ini, LaterCopiesOfASectionOrKeyWinAndDeleteRemovesTheOneFound)
{
    // The list becomes A(x=4), B, A(x=2, x=1). Lookup finds 4; deleting the first A uncovers 2,
    // and deleting that x uncovers 1.
    IniFile* ini = IniFile_OpenText("[A]\nx=1\nx=2\n[B]\ny=3\n[A]\nx=4\n");
    EXPECT_STREQ(Ini_GetValue(ini, "A", "x"), "4");
    EXPECT_TRUE(Ini_DeleteSection(ini, "A"));
    EXPECT_STREQ(Ini_GetValue(ini, "A", "x"), "2");
    EXPECT_TRUE(Ini_DeleteKey(ini, "A", "x"));
    EXPECT_STREQ(Ini_GetValue(ini, "A", "x"), "1");
    // New entries go to the front as well: z lands before y, and section C before B.
    EXPECT_TRUE(Ini_WriteString(ini, "B", "z", "5"));
    EXPECT_TRUE(Ini_WriteString(ini, "C", "w", "6"));
    EXPECT_EQ(ToText(ini), "[C]\r\nw=\"6\"\r\n[B]\r\nz=\"5\"\r\ny=\"3\"\r\n[A]\r\nx=\"1\"\r\n");
    IniFile_Free(ini);
}

TEST(Ini, FlushCommandSavesWithoutClosingAndReopenReadsIt)
{
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char d[] = "/tmp/iniXXXXXX";
    const std::string dir = mkdtemp(d);
    // The save path is made of this folder, Game_Name and the given name with its backslash turned
    // into a slash, so both must be set before the file is opened.
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    Game_Name = "initest";
    IniFile* ini = IniFile_Open("cfg\\settings.ini", true);
    EXPECT_TRUE(ini->sections.empty());
    Ini_WriteString(ini, "Sound", "volume", "80");
    // This section and key act as a command: the file is written at once, the dirty flag is
    // cleared, and the pair itself is not stored.
    EXPECT_TRUE(Ini_WriteString(ini, "SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"));
    EXPECT_FALSE(ini->dirty);
    EXPECT_EQ(Ini_GetValue(ini, "SYSTEM_COMMAND", "INI_FILE_FLUSH"), nullptr);

    std::ifstream in(dir + "/initest/cfg/settings.ini");
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "[Sound]\r\nvolume=\"80\"\r\n");

    IniFile* again = IniFile_Open("cfg\\settings.ini", true);
    EXPECT_STREQ(Ini_GetValue(again, "Sound", "volume"), "80");
    IniFile_Free(again);
    IniFile_Free(ini);
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
