// The icon table a program carries, decoded for its window, and the lines
// the main console gets when a size cannot be had.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/app/window_icon.h"
#include "runner/graphics/image_codecs.h"
#include "tests/support/console_capture.h"

namespace {

// A table as the build lays it out: {offset, size} pairs, a zero size, then
// the files.
std::vector<unsigned char> Table(const std::vector<std::vector<unsigned char>>& files)
{
    // Each pair takes 8 bytes and the closing one is counted too: two files give a head of 24
    // bytes, so the first file starts at offset 24. The vector starts out zeroed, which already
    // provides the zero size at the end.
    const size_t head = (files.size() + 1) * 8;
    std::vector<unsigned char> out(head);
    uint32_t offset = uint32_t(head);
    for (size_t i = 0; i < files.size(); ++i) {
        const uint32_t size = uint32_t(files[i].size());
        // The insert below can move the vector's storage, so the address is taken afresh on each
        // pass.
        std::memcpy(&out[i * 8], &offset, 4);
        std::memcpy(&out[i * 8 + 4], &size, 4);
        out.insert(out.end(), files[i].begin(), files[i].end());
        offset += size;
    }
    return out;
}

std::vector<unsigned char> Png(int side)
{
    std::vector<unsigned char> pixels(size_t(side) * side * 4, 0x80);
    unsigned char* data = nullptr;
    size_t size = 0;
    EXPECT_TRUE(PNG_Encode(pixels.data(), side, side, &data, &size));
    // The encoder's buffer has to be released with free, so the bytes are copied into a vector
    // first.
    std::vector<unsigned char> out(data, data + size);
    std::free(data);
    return out;
}

// Points the global main console at a capturing one for the length of a scope. The destructor puts
// the old pointer back even when a test returns early, so the global does not outlive the console
// it points to.
class MainConsoleCapture {
public:
    MainConsoleCapture() : saved_(g_MainConsole) { g_MainConsole = &console_; }
    ~MainConsoleCapture() { g_MainConsole = saved_; }
    const std::string& Text() const { return console_.text; }

private:
    CapturedConsole console_;
    tagIConsole* saved_;
};

// One row of the parameterised test: the icon sides put into the table, in order, and the exact
// console text expected.
struct IconCase {
    const char* name;
    std::vector<int> sides;  // 0: a damaged file
    const char* lines;
};

class IconTable : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconTable, SaysWhichIconCannotBeHad)
{
    std::vector<std::vector<unsigned char>> files;
    // A damaged file still has a size of 4, so it does not end the table early; it fails when it
    // is decoded as an image.
    for (int side : GetParam().sides) files.push_back(side ? Png(side) : std::vector<unsigned char>{'n', 'o', 'p', 'e'});
    const std::vector<unsigned char> table = Table(files);
    MainConsoleCapture console;
    // The window is null, so the test sees the choice of icons and the messages without opening
    // one.
    Window_SetIcon(nullptr, table.data());
    EXPECT_EQ(console.Text(), GetParam().lines);
}

// The cases show that 32 serves as the big icon and 16 as the small one. A table of 32 and 64
// still lacks the small icon, and a missing big icon is reported before a missing small one.
INSTANTIATE_TEST_SUITE_P(
    Sizes, IconTable,
    ::testing::Values(IconCase{"BigAndSmall", {16, 32, 48}, ""},
                      IconCase{"SmallOnly", {16}, "Unable to load icon\n"},
                      IconCase{"BigOnly", {32, 64}, "Unable to load small icon\n"},
                      IconCase{"DamagedSmall", {0, 32}, "Unable to load small icon\n"},
                      IconCase{"Empty", {}, "Unable to load icon\nUnable to load small icon\n"}),
    [](const ::testing::TestParamInfo<IconCase>& info) { return info.param.name; });

// A null table has to give the same two lines as a table that holds no files.
TEST(IconTable, NoTableAtAllGivesBothLines)
{
    MainConsoleCapture console;
    Window_SetIcon(nullptr, nullptr);
    EXPECT_EQ(console.Text(), "Unable to load icon\nUnable to load small icon\n");
}

// Every program of the runner carries the runner's own icon, with both.
TEST(IconTable, TheProgramCarriesAWholeIcon)
{
    // A null table would itself produce console lines below, so this check tells a missing icon
    // apart from one with sizes lacking.
    ASSERT_NE(Window_BuiltInIcon(), nullptr);
    MainConsoleCapture console;
    Window_SetIcon(nullptr, Window_BuiltInIcon());
    EXPECT_EQ(console.Text(), "");
}

}  // namespace
