// execute_shell and url_open: programs run with their parameters, no shell
// between; documents and addresses open in the desktop's application for
// them, here an opener of the test's own named by a desktop entry.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/gl/adapter_memory.h"
#include "runner/io/os_layer.h"
#include "runner/library/vorn_functions.h"
#include "tests/files/file_fixture.h"
#include "tests/support/wait_until.h"

namespace {

// Children of this process that ended and were never reaped.
int Zombies()
{
    int count = 0;
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    const std::string self = std::to_string(getpid());
    while (dirent* e = readdir(proc)) {
        // Process folders in /proc have numeric names; entries such as "self" or "meminfo" are
        // passed over.
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        // The program's name stands in parentheses and may itself hold spaces or a ')', so the
        // fields are counted from the last one: "12 (a) b) Z 7" gives the state Z and the parent
        // 7.
        const size_t close = line.rfind(')');
        // A process may be gone between the listing and the read. The line is then empty and the
        // entry is skipped.
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state, parent;
        rest >> state >> parent;
        if (state == "Z" && parent == self) ++count;
    }
    closedir(proc);
    return count;
}

// The desktop's defaults come from these folders alone, with no session bus.
// GIO reads the folders once per process, so every test shares them.
class DesktopFolders {
public:
    DesktopFolders()
    {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
        // When it fails, root_ stays empty, which ok() reports and the destructor heeds.
        char pattern[] = "/tmp/desktopXXXXXX";
        if (!mkdtemp(pattern)) return;
        root_ = pattern;
        const std::string system = root_ + "/system";
        fs::create_directories(system + "/applications");
        fs::create_directories(root_ + "/config");
        // XDG_DATA_DIRS is replaced below, so the system's MIME database has to be linked in for a
        // .txt file still to be known as text/plain.
        fs::create_symlink("/usr/share/mime", system + "/mime");
        setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        // This folder is not created, so no configuration of the machine's own can add defaults.
        setenv("XDG_CONFIG_DIRS", (root_ + "/none").c_str(), 1);
        setenv("XDG_DATA_DIRS", system.c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root_ + "/no-bus").c_str(), 1);
        opened_ = root_ + "/opened.txt";
        const std::string opener = root_ + "/opener.sh";
        // The opener writes one argument a line to a .part file and then renames it. A rename
        // within one folder is atomic, so whoever sees opened.txt sees all of it.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << opened_ << ".part' && mv '" << opened_
                              << ".part' '" << opened_ << "'\n";
        chmod(opener.c_str(), 0755);
        // The entry claims text/plain and https alone. Tests that expect a failure for other kinds
        // and schemes depend on that.
        std::ofstream(system + "/applications/shmup-test-opener.desktop")
            << "[Desktop Entry]\nType=Application\nName=Test opener\nExec=" << opener
            << " %u\nMimeType=text/plain;x-scheme-handler/https;\n";
        std::ofstream(root_ + "/config/mimeapps.list") << "[Default Applications]\ntext/plain=shmup-test-opener.desktop\n"
                                                          "x-scheme-handler/https=shmup-test-opener.desktop\n";
    }
    ~DesktopFolders()
    {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }
    bool ok() const { return !root_.empty(); }
    // Where the opener writes the arguments it was given.
    const std::string& opened() const { return opened_; }

private:
    std::string root_, opened_;
};

const DesktopFolders& Desktop()
{
    // Built on the first call, which SetUp makes before a test body runs, and kept until the
    // process exits. The variables are thus set before the first open asks GIO for a default.
    static DesktopFolders folders;
    return folders;
}

class Shell : public FileTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Desktop().ok());
        opened_ = Desktop().opened();
        FileTest::SetUp();
    }
    static void Script(const std::string& path, const std::string& body)
    {
        WriteFile(path, "#!/bin/sh\n" + body);
        chmod(path.c_str(), 0755);
    }
    // What the opener or a script wrote, once it has.
    std::string Arrived(const std::string& path)
    {
        // The caller goes on while the program still runs, so the file has to be waited for. It is
        // removed after the read, so that a second call with the same path waits for new output
        // and doesn't take the old.
        EXPECT_TRUE(WaitUntil([&] { return fs::exists(path); })) << path << " never came";
        const std::string text = ReadFile(path);
        fs::remove(path);
        return text;
    }

    std::string opened_;
};

TEST_F(Shell, AProgramRunsWithItsParametersAndNoShellReadsThem)
{
    const std::string out = game_ + "/argv.txt";
    // $0 comes first to show the path the script was started by, and the quoted "$@" keeps each
    // parameter on a line of its own.
    Script(game_ + "/args.sh", "printf '%s\\n' \"$0\" \"$@\" > '" + out + ".part' && mv '" + out + ".part' '" + out + "'\n");
    // Spaces part the parameters and double quotes group them, while single quotes, $, ;,
    // backticks and | are plain characters. The string gives six parameters, which with $0 make
    // the seven lines expected.
    EXPECT_EQ(CallReal("execute_shell", {Str("args.sh"), Str("one \"two words\"  'three' $HOME;x `id` |y")}), 0);
    EXPECT_EQ(Arrived(out), game_ + "/args.sh\none\ntwo words\n'three'\n$HOME;x\n`id`\n|y\n");
    EXPECT_EQ(CallReal("execute_shell", {Str("args.sh"), Str("")}), 0);
    EXPECT_EQ(Arrived(out), game_ + "/args.sh\n") << "no parameters, none passed";
    EXPECT_EQ(Console(), "");
    // The script's file can appear a moment before the script itself ends and is reaped, hence the
    // wait.
    EXPECT_TRUE(WaitUntil([] { return Zombies() == 0; })) << "every child is reaped";
}

TEST_F(Shell, WhatCannotBeRunOrOpenedFailsWithTheMessage)
{
    struct Case {
        const char* file;
        const char* why;
    };
    // The length is given because the content begins with a zero byte, which would end a C string
    // at once.
    WriteFile(game_ + "/blob.unknownkind", std::string("\x00\x01\x02\x03", 4));
    const Case cases[] = {
        {"no_such_file", "nothing of that name"},
        {"no_such_file; touch pwned", "no shell reads the name"},
        {"blob.unknownkind", "no application for its kind"},
        {"nosuchscheme://x", "no application for the address"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CallReal("execute_shell", {Str(c.file), Str("")}), -1) << c.why;
        // The whole text is compared, so this relies on Console() giving only what was written
        // since the last call.
        EXPECT_EQ(Console(), std::string("Cannot execute ") + c.file + "\n") << c.why;
    }
    // A shell given the second name would have run touch and left this file.
    EXPECT_FALSE(fs::exists(game_ + "/pwned"));
    EXPECT_FALSE(fs::exists(opened_)) << "nothing was opened";
}

TEST_F(Shell, DocumentsAndAddressesOpenInTheDesktopsApplication)
{
    WriteFile(game_ + "/notes.txt", "plain words\n");
    EXPECT_EQ(CallReal("execute_shell", {Str("notes.txt"), Str("ignored")}), 0);
    const std::string document = Arrived(opened_);
    // Only the tail is matched, which holds whether the opener is handed a plain path or a file
    // URI.
    EXPECT_NE(document.find("/game/notes.txt\n"), std::string::npos) << document;
    EXPECT_EQ(document.find("ignored"), std::string::npos) << "parameters go to programs only";

    EXPECT_EQ(CallReal("execute_shell", {Str("https://example.invalid/a?b=c"), Str("")}), 0);
    EXPECT_EQ(Arrived(opened_), "https://example.invalid/a?b=c\n");

    // url_open takes the same road.
    Vorn_Functions_Register();
    // Success is 1 here, where execute_shell answers 0.
    EXPECT_EQ(CallReal("url_open", {Str("https://example.invalid/page")}), 1);
    EXPECT_EQ(Arrived(opened_), "https://example.invalid/page\n");
    // Backslashes turn into slashes, and the doubled slash in the path becomes one, while the two
    // after the scheme stay.
    EXPECT_TRUE(OS_OpenURL("https:\\\\example.invalid\\x//y"));
    EXPECT_EQ(Arrived(opened_), "https://example.invalid/x/y\n");
    EXPECT_FALSE(OS_OpenURL("mailto:a@example.invalid")) << "no mail application here";
    EXPECT_TRUE(WaitUntil([] { return Zombies() == 0; }));
}

// The kernel's DRM devices, from a sysfs of the test's own.
TEST(VideoAdapters, DrmCardsAreReadInCardOrderWithTheirPciNumbers)
{
    char pattern[] = "/tmp/drmXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string sys = pattern;
    // Builds one card's sysfs folder. A null vram or driver leaves that entry out, as for a card
    // whose driver doesn't report it or that has no driver bound.
    const auto Card = [&](const std::string& name, const char* vendor, const char* device, const char* vram,
                          const char* driver) {
        const std::string dev = sys + "/class/drm/" + name + "/device";
        fs::create_directories(dev);
        std::ofstream(dev + "/vendor") << vendor << "\n";
        std::ofstream(dev + "/device") << device << "\n";
        std::ofstream(dev + "/subsystem_vendor") << "0x1458\n";
        std::ofstream(dev + "/subsystem_device") << "0x2313\n";
        std::ofstream(dev + "/revision") << "0xc1\n";
        if (vram) std::ofstream(dev + "/mem_info_vram_total") << vram << "\n";
        if (driver) {
            fs::create_directories(sys + "/bus/pci/drivers/" + driver);
            // The driver's name is not in a file: it is the last part of the link's target, here
            // "amdgpu" or "i915".
            fs::create_symlink(sys + "/bus/pci/drivers/" + driver, dev + "/driver");
        }
    };
    // The cards are made in the order 10, 1, 0, so the order 0, 1, 10 expected below is not that
    // of their making.
    Card("card10", "0x10de", "0x2684", nullptr, nullptr);
    Card("card1", "0x8086", "0x46a6", nullptr, "i915");
    Card("card0", "0x1002", "0x73bf", "17163091968", "amdgpu");
    fs::create_directories(sys + "/class/drm/card0-DP-1");
    fs::create_directories(sys + "/class/drm/renderD128");

    const std::vector<PlatformDrmCard> cards = Platform_DrmCards(sys);
    ASSERT_EQ(cards.size(), 3u) << "connectors and render nodes are no cards";
    EXPECT_EQ(cards[0].node, "/dev/dri/card0");
    EXPECT_EQ(cards[0].vendor, 0x1002u);
    EXPECT_EQ(cards[0].device, 0x73bfu);
    EXPECT_EQ(cards[0].revision, 0xc1u);
    // The size doesn't fit in 32 bits, so a narrower type on the way would show here.
    EXPECT_EQ(cards[0].vramBytes, 17163091968ull);
    EXPECT_EQ(cards[0].driver, "amdgpu");
    EXPECT_EQ(cards[1].node, "/dev/dri/card1");
    // Without the mem_info_vram_total file the size is 0.
    EXPECT_EQ(cards[1].vramBytes, 0u);
    EXPECT_EQ(cards[2].node, "/dev/dri/card10");
    EXPECT_EQ(cards[2].driver, "");

    // Without a GL context every card is an adapter of its own.
    const std::vector<PlatformVideoAdapter> adapters = Platform_VideoAdapters(sys);
    ASSERT_EQ(adapters.size(), 3u);
    EXPECT_EQ(adapters[0].name, "amdgpu");
    const std::string id = OS_AdapterIdentifier(adapters[0]);
    // The identifier opens with vendor and device, then the subsystem's two numbers, then the
    // revision. Its 38 characters are 32 hex digits, 4 hyphens and 2 braces.
    EXPECT_EQ(id.rfind("{100273BF-1458-2313-C1", 0), 0u) << id;
    EXPECT_EQ(id.size(), 38u);
    EXPECT_EQ(id, OS_AdapterIdentifier(adapters[0])) << "the same adapter, the same identifier";
    // The first 20 characters hold the PCI numbers up to the last hyphen before the revision. Both
    // cards have revision C1, so a difference past that point comes from the digest.
    EXPECT_NE(id.substr(20), OS_AdapterIdentifier(adapters[1]).substr(20)) << "another adapter, another digest";
    fs::remove_all(sys);
}

TEST(VideoAdapters, DriverVersionIsReadFromTheGlVersionText)
{
    struct Case {
        const char* text;
        bool found;
        uint32_t high, low;
    };
    // The version's first two numbers are packed into high and the next two into low, 16 bits
    // each; missing ones count as 0. 31.0.101.2111 gives high 31 << 16 and low 101 << 16 | 2111. A
    // number too large for its half is held at 0xffff, and a text with only the GL version has no
    // driver version.
    const Case cases[] = {
        {"4.5 (Core Profile) Mesa 22.3.6", true, 22u << 16 | 3, 6u << 16},
        {"4.6.0 NVIDIA 535.54.03", true, 535u << 16 | 54, 3u << 16},
        {"3.3.0 - Build 31.0.101.2111", true, 31u << 16, 101u << 16 | 2111},
        {"4.6 (Compatibility Profile) Mesa 23.1.0-devel (git-abc)", true, 23u << 16 | 1, 0},
        {"4.5", false, 0, 0},
        {"", false, 0, 0},
        {"4.6 Vendor 99999999.1", true, 0xffffu << 16 | 1, 0},
    };
    for (const Case& c : cases) {
        // Both start at 7, so an expected 0 passes only if it was really written.
        uint32_t high = 7, low = 7;
        EXPECT_EQ(Platform_DriverVersionFromGl(c.text, &high, &low), c.found) << c.text;
        if (!c.found) continue;
        EXPECT_EQ(high, c.high) << c.text;
        EXPECT_EQ(low, c.low) << c.text;
    }
}

}  // namespace
