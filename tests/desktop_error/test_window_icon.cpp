// The icon the desktop shows for the game's window and for the bare runner's,
// read back from the window on an X server of the test's own.
#include <png.h>

#include <map>
#include <utility>

#include "tests/bytecode/bytecode_fixture.h"
#include "tests/desktop_error/x_desktop.h"

namespace {

using Pixels = std::vector<uint32_t>;  // 0xAARRGGBB, rows top to bottom
using IconSizes = std::map<std::pair<int, int>, Pixels>;

// The sizes of _NET_WM_ICON: width, height, then the pixels, one long each.
IconSizes ParseIcon(const std::vector<unsigned long>& data)
{
    IconSizes out;
    for (size_t at = 0; at + 2 <= data.size();) {
        const size_t w = data[at], h = data[at + 1];
        at += 2;
        if (w == 0 || h == 0 || w * h > data.size() - at) break;
        Pixels& p = out[{int(w), int(h)}];
        for (size_t i = 0; i < w * h; ++i) p.push_back(uint32_t(data[at + i] & 0xffffffffu));
        at += w * h;
    }
    return out;
}

Pixels ReadPng(const char* path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return {};
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
    Pixels out(bytes.size() / 4);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = uint32_t(bytes[i * 4]) | uint32_t(bytes[i * 4 + 1]) << 8 | uint32_t(bytes[i * 4 + 2]) << 16 |
                 uint32_t(bytes[i * 4 + 3]) << 24;
    return out;
}

class WindowIcon : public BytecodeBuild {
protected:
    // Starts the program and waits for its window to carry an icon.
    IconSizes IconOf(const std::string& program, const std::vector<std::string>& args)
    {
        EXPECT_TRUE(server_.ok()) << server_.error();
        EXPECT_TRUE(client_.ok()) << "cannot reach the test's X server " << server_.display();
        if (!server_.ok() || !client_.ok()) return {};
        DesktopProgram run(program, args, server_.display(), dir_);
        std::vector<unsigned long> data;
        // The game loads its data file first: a generous wait.
        const bool shown = WaitUntil(
            [&] {
                for (Window w : client_.WindowsOf(run.pid()))
                    if (!(data = client_.Cardinals(w, "_NET_WM_ICON")).empty()) return true;
                return !run.Running();
            },
            120);
        EXPECT_TRUE(shown && !data.empty()) << "no window with an icon\n" << run.Output();
        output_ = run.Output();
        return ParseIcon(data);
    }

    // The icon has the sizes the desktop asks for, the 32-pixel one as drawn.
    void ExpectIcon(const IconSizes& icon, const char* drawn32)
    {
        EXPECT_TRUE(icon.count({16, 16})) << "no small icon";
        ASSERT_TRUE(icon.count({32, 32})) << "no 32 x 32 icon";
        const Pixels expected = ReadPng(drawn32);
        ASSERT_EQ(expected.size(), 32u * 32u) << drawn32;
        EXPECT_TRUE(icon.at({32, 32}) == expected) << "the window's 32 x 32 icon is not " << drawn32;
        for (const auto& [size, pixels] : icon) EXPECT_EQ(pixels.size(), size_t(size.first * size.second));
        EXPECT_EQ(output_.find("Unable to load"), std::string::npos) << output_;
    }

    XvfbServer server_;
    XClient client_{server_.display()};
    std::string output_;
};

TEST_F(WindowIcon, TheBareRunnersWindowShowsTheRunnersIcon)
{
    const nlohmann::json game = nlohmann::json::parse(R"({
      "header": {"game_name": "plain"},
      "room_order": ["rm"],
      "rooms": [{"index": 0, "name": "rm"}]
    })");
    std::string error;
    ASSERT_TRUE(Build(game, "game", &error)) << error;
    ExpectIcon(IconOf(RUNNER_PROGRAM, {"-game", Path("game.dat")}), RUNNER_ICON_32);
}

TEST_F(WindowIcon, TheGamesWindowShowsTheGamesOwnIcon)
{
    ExpectIcon(IconOf(GAME_PROGRAM, {}), GAME_ICON_32);
    EXPECT_FALSE(ReadPng(GAME_ICON_32) == ReadPng(RUNNER_ICON_32)) << "the game's icon is the runner's";
}

}  // namespace
