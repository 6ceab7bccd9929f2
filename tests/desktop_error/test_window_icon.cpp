// The icon the desktop shows for the game's window and for the bare runner's,
// read back from the window on an X server of the test's own.
#include <png.h>
#include <poll.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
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

// The sizes the desktop picks from.
const std::pair<int, int> kSizes[] = {{16, 16}, {32, 32}, {48, 48}, {64, 64}};

bool HasEverySize(const IconSizes& icon)
{
    for (const auto& size : kSizes)
        if (!icon.count(size)) return false;
    return true;
}

// An X client that watches every top-level window from its creation and
// counts the changes of its icon, as a panel that reads on each change sees
// them. It answers on a thread of its own: a window's first properties come
// within milliseconds of its creation.
class IconWatcher : public XClient {
public:
    explicit IconWatcher(const std::string& display) : XClient(display)
    {
        if (!d_) return;
        icon_ = AtomOf("_NET_WM_ICON");
        XSelectInput(d_, root_, SubstructureNotifyMask);
        XSync(d_, False);
        thread_ = std::thread([this] { Run(); });
    }
    ~IconWatcher()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

    // Takes every event the server has sent so far; false when the thread
    // did not answer in time.
    bool Catch()
    {
        const int asked = ++syncAsked_;
        return WaitUntil([&] { return syncDone_ >= asked; }, 10);
    }

    struct Watched {
        int changes = 0;           // of _NET_WM_ICON
        bool fromCreation = true;  // so every change was seen
    };
    // What was seen of the window; nothing when its creation went unseen.
    Watched Of(Window w)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = windows_.find(w);
        return it == windows_.end() ? Watched{0, false} : it->second;
    }

private:
    void Run()
    {
        pollfd p{ConnectionNumber(d_), POLLIN, 0};
        while (!stop_) {
            const int asked = syncAsked_;
            if (asked > syncDone_) XSync(d_, False);
            Take();
            syncDone_ = asked;
            poll(&p, 1, 5);
        }
    }

    void Take()
    {
        while (XPending(d_)) {
            XEvent e;
            XNextEvent(d_, &e);
            std::lock_guard<std::mutex> lock(mutex_);
            if (e.type == CreateNotify && e.xcreatewindow.parent == root_) {
                const Window w = e.xcreatewindow.window;
                XSelectInput(d_, w, PropertyChangeMask);
                // Read after the selection: when empty, no change can have
                // come before it unseen.
                windows_[w].fromCreation = Cardinals(w, "_NET_WM_ICON").empty();
            } else if (e.type == PropertyNotify && e.xproperty.atom == icon_ &&
                       e.xproperty.state == PropertyNewValue) {
                auto watched = windows_.find(e.xproperty.window);
                if (watched != windows_.end()) ++watched->second.changes;
            }
        }
    }

    Atom icon_ = None;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> syncAsked_{0}, syncDone_{0};
    std::mutex mutex_;
    std::map<Window, Watched> windows_;
};

class WindowIcon : public BytecodeBuild {
protected:
    struct Seen {
        IconSizes icon;        // as the window has it at last
        int changes = 0;       // of _NET_WM_ICON, from the window's creation on
        bool watched = false;  // every change was seen
    };

    // Starts the program and waits for its window to carry every size of its
    // icon (or for the program to end), then watches a while longer for a
    // later change.
    Seen IconOf(const std::string& program, const std::vector<std::string>& args)
    {
        Seen seen;
        EXPECT_TRUE(server_.ok()) << server_.error();
        EXPECT_TRUE(client_.ok()) << "cannot reach the test's X server " << server_.display();
        if (!server_.ok() || !client_.ok()) return seen;
        IconWatcher watcher(server_.display());
        EXPECT_TRUE(watcher.ok()) << "the watcher cannot reach " << server_.display();
        if (!watcher.ok()) return seen;
        DesktopProgram run(program, args, server_.display(), dir_);
        Window window = 0;
        const auto read = [&] {
            for (Window w : client_.WindowsOf(run.pid())) {
                IconSizes icon = ParseIcon(client_.Cardinals(w, "_NET_WM_ICON"));
                if (icon.empty()) continue;
                window = w;
                seen.icon = std::move(icon);
                if (HasEverySize(seen.icon)) return true;
            }
            return false;
        };
        // The game loads its data file first: a generous wait.
        const bool shown = WaitUntil([&] { return read() || !run.Running(); }, 120) && !seen.icon.empty();
        EXPECT_TRUE(shown) << "no window with an icon\n" << run.Output();
        if (shown && run.Running()) WaitUntil([&] { return !read() || !run.Running(); }, 1);
        EXPECT_TRUE(watcher.Catch()) << "the watcher did not take its events";
        const IconWatcher::Watched watched = watcher.Of(window);
        seen.changes = watched.changes;
        seen.watched = watched.fromCreation;
        output_ = run.Output();
        return seen;
    }

    // The icon has the sizes the desktop asks for, the 32-pixel one as drawn.
    void ExpectIcon(const IconSizes& icon, const char* drawn32)
    {
        for (const auto& size : kSizes)
            EXPECT_TRUE(icon.count(size)) << "no " << size.first << " x " << size.second << " icon";
        ASSERT_TRUE(icon.count({32, 32}));
        const Pixels expected = ReadPng(drawn32);
        ASSERT_EQ(expected.size(), 32u * 32u) << drawn32;
        EXPECT_TRUE(icon.at({32, 32}) == expected) << "the window's 32 x 32 icon is not " << drawn32;
        for (const auto& [size, pixels] : icon) EXPECT_EQ(pixels.size(), size_t(size.first * size.second));
        EXPECT_EQ(output_.find("Unable to load"), std::string::npos) << output_;
    }

    // The bare runner's arguments for a game of one empty room.
    std::vector<std::string> PlainGame()
    {
        const nlohmann::json game = nlohmann::json::parse(R"({
          "header": {"game_name": "plain"},
          "room_order": ["rm"],
          "rooms": [{"index": 0, "name": "rm"}]
        })");
        std::string error;
        EXPECT_TRUE(Build(game, "game", &error)) << error;
        return {"-game", Path("game.dat")};
    }

    XvfbServer server_;
    XClient client_{server_.display()};
    std::string output_;
};

TEST_F(WindowIcon, TheBareRunnersWindowShowsTheRunnersIcon)
{
    ExpectIcon(IconOf(RUNNER_PROGRAM, PlainGame()).icon, RUNNER_ICON_32);
}

TEST_F(WindowIcon, TheGamesWindowShowsTheGamesOwnIcon)
{
    ExpectIcon(IconOf(GAME_PROGRAM, {}).icon, GAME_ICON_32);
    EXPECT_FALSE(ReadPng(GAME_ICON_32) == ReadPng(RUNNER_ICON_32)) << "the game's icon is the runner's";
}

// A desktop that reads the icon on its first change must get every size: the
// window's icon is written once, never first as one picture.
TEST_F(WindowIcon, TheIconReachesTheServerInOneChangeWithEverySize)
{
    const struct {
        const char* name;
        std::string program;
        std::vector<std::string> args;
    } cases[] = {{"the bare runner", RUNNER_PROGRAM, PlainGame()}, {"the game", GAME_PROGRAM, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        // On a busy machine the watcher can come to a new window too late to
        // count its changes; it starts the program again then.
        for (int attempt = 0; attempt < 3 && !seen.watched; ++attempt) seen = IconOf(c.program, c.args);
        ASSERT_TRUE(seen.watched) << "the window was never watched from its creation\n" << output_;
        EXPECT_EQ(seen.changes, 1);
        EXPECT_TRUE(HasEverySize(seen.icon));
    }
}

}  // namespace
