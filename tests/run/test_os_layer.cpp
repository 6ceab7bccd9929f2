/*
 * Checks what the runner asks of the operating system: opening addresses, reading the locale, the
 * kernel's version, a machine identifier and a few fixed answers. Most tests run a table of inputs
 * through one function and print the input on failure, so a new case is one more row. The opener
 * test works differently: it builds a small desktop set-up in a temporary folder, has a real
 * program launched from it, and learns through files what that program saw.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/fs.h"
#include "runner/io/os_layer.h"
#include "tests/support/env_override.h"

namespace {

TEST(OsLayer, UrlSlashesAreNormalised)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // The pair of slashes after a web scheme survives, while later runs shrink to one and
    // backslashes count as slashes. Without a scheme even a leading pair shrinks.
    const Case cases[] = {
        {"http://example.org//a\\b//c", "http://example.org/a/b/c"},
        {"https:\\\\host\\x", "https://host/x"},
        {"//lead", "/lead"},
        {"mailto:a@b.c", "mailto:a@b.c"},
    };
    for (const Case& c : cases) EXPECT_EQ(OS_NormaliseURL(c.in), c.out) << c.in;
}

TEST(OsLayer, OnlyWebAndMailAddressesAreOpened)
{
    // The last entry contains a web address but begins like an option, so a check that only
    // searched for "http" would accept it.
    for (const char* url : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "-x http://a"})
        EXPECT_FALSE(OS_OpenURL(url)) << url;
}

TEST(OsLayer, MailtoAskingForAnAttachmentIsRefused)
{
    struct Case {
        const char* url;
        bool asks;
    };
    // The key has to match whole, in either case and after percent-decoding: %61 is "a", so
    // %61ttach is attach. The word inside a value, or in the longer key attachments, does not
    // count.
    const Case cases[] = {
        {"mailto:a@b.c?attach=/home/me/.ssh/id_rsa", true},
        {"mailto:a@b.c?subject=hi&Attachment=%2Fetc%2Fpasswd", true},
        {"mailto:a@b.c?ATTACH=x", true},
        {"mailto:a@b.c?%61ttach=x", true},
        {"mailto:a@b.c?body=x&attach", true},
        {"mailto:a@b.c?subject=attach&body=attachment", false},
        {"mailto:a@b.c?attachments=x", false},
        {"mailto:a@b.c", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MailtoAsksForAttachment(c.url), c.asks) << c.url;
        // Only refused rows go on to OS_OpenURL; an accepted one could start the machine's mail
        // program.
        if (c.asks) EXPECT_FALSE(OS_OpenURL(c.url)) << c.url;
    }
}

// The desktop's application for web addresses is the test's own (a desktop
// entry GIO finds as the default): it waits until the test has its answer
// back, so a caller that waited for it would never see it finish.
TEST(OsLayer, OpeningAUrlDoesNotWaitAndHandsOnNoDescriptor)
{
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char d[] = "/tmp/openerXXXXXX";
    const std::string dir = mkdtemp(d);
    const std::string go = dir + "/go", seen = dir + "/seen";
    {
        std::ofstream script(dir + "/opener.sh");
        // The script waits at most 200 x 0.05 s = 10 s for the go file. It writes its report under
        // a .tmp name and renames it at the end, so the test cannot read half a report.
        script << "#!/bin/sh\n"
               << "n=0; while [ ! -e '" << go << "' ] && [ $n -lt 200 ]; do sleep 0.05; n=$((n+1)); done\n"
               << "[ -e '" << go << "' ] || echo waited >> '" << seen << ".tmp'\n"
               << "echo \"$1\" >> '" << seen << ".tmp'\n"
               << "ls /proc/$$/fd >> '" << seen << ".tmp'\n"
               << "mv '" << seen << ".tmp' '" << seen << "'\n";
    }
    ASSERT_EQ(chmod((dir + "/opener.sh").c_str(), 0755), 0);
    std::filesystem::create_directories(dir + "/system/applications");
    std::filesystem::create_directories(dir + "/config");
    std::ofstream(dir + "/system/applications/test-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Browser\nExec=" << dir
        << "/opener.sh %u\nMimeType=x-scheme-handler/https;\n";
    std::ofstream(dir + "/config/mimeapps.list") << "[Default Applications]\nx-scheme-handler/https=test-browser.desktop\n";
    // The lookups lead to the folders made above or to paths that are not created, which keeps
    // system-wide settings and the session bus from choosing another application.
    EnvOverride dataDirs("XDG_DATA_DIRS", (dir + "/system").c_str());
    EnvOverride config("XDG_CONFIG_HOME", (dir + "/config").c_str());
    EnvOverride configDirs("XDG_CONFIG_DIRS", (dir + "/none").c_str());
    EnvOverride bus("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir + "/no-bus").c_str());
    // A descriptor the runner holds without close-on-exec.
    const int held = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    // A fixed, unusual number can be searched for in the script's listing. dup2 leaves
    // close-on-exec off on the copy, so a launched program inherits 57 unless the launcher
    // prevents it.
    ASSERT_EQ(dup2(held, 57), 57);

    EXPECT_TRUE(OS_OpenURL("https://example.org/a"));
    std::ofstream(go) << "";
    std::string said;
    // Polls for up to 400 x 25 ms = 10 s and stops at the first non-empty report.
    for (int i = 0; i < 400 && said.empty(); ++i) {
        usleep(25000);
        std::ifstream in(seen);
        said.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    close(57);
    close(held);
    std::system(("rm -rf '" + dir + "'").c_str());

    ASSERT_FALSE(said.empty()) << "the opener never ran";
    EXPECT_EQ(said.find("waited"), std::string::npos) << "the caller waited for the opener";
    EXPECT_NE(said.find("https://example.org/a\n"), std::string::npos) << said;
    // The newlines on both sides match a whole entry, so 157 or 570 would not count.
    EXPECT_EQ(said.find("\n57\n"), std::string::npos) << "the opener inherited a descriptor:\n" << said;
}

TEST(OsLayer, LanguageAndRegionFromTheLocale)
{
    struct Case {
        const char* locale;
        const char* language;
        const char* region;
    };
    // The region is what follows the underscore, up to a dot or an at sign. Some languages map to
    // another code (nb to no, hsb to dsb); an unknown one gives "--" but keeps its region.
    const Case cases[] = {
        {"da_DK.UTF-8", "da", "DK"}, {"en_GB", "en", "GB"},     {"nb_NO.UTF-8", "no", "NO"},
        {"hsb_DE", "dsb", "DE"},     {"C", "--", ""},           {"", "--", ""},
        {"xx_YY", "--", "YY"},       {"de_AT@euro", "de", "AT"}, {"fil_PH", "fil", "PH"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OS_LanguageFromLocale(c.locale), c.language) << c.locale;
        EXPECT_EQ(OS_RegionFromLocale(c.locale), c.region) << c.locale;
    }
}

TEST(OsLayer, VersionFromTheKernelRelease)
{
    // The major number sits above the low 16 bits: 6.1 gives 393216 + 1 = 393217. Text after the
    // minor number is ignored.
    EXPECT_EQ(OS_VersionFromRelease("6.1.0-13-amd64"), 6 * 65536 + 1);
    EXPECT_EQ(OS_VersionFromRelease("5.15"), 5 * 65536 + 15);
    EXPECT_EQ(OS_VersionFromRelease("garbage"), -1);
    EXPECT_GT(OS_GetVersion(), 65536) << "this machine runs some Linux release";
}

TEST(OsLayer, MachineIdentifierIsAKeyedHashNeverTheRawId)
{
    const std::string id = "0123456789abcdef0123456789abcdef";
    const std::string guid = OS_MachineGuidFromId(id);
    // The length of a GUID in text form: 32 digits and 4 hyphens.
    EXPECT_EQ(guid.size(), 36u);
    EXPECT_EQ(guid.find("0123456789"), std::string::npos);
    EXPECT_EQ(guid, OS_MachineGuidFromId(id)) << "stable";
    EXPECT_NE(guid, OS_MachineGuidFromId("ffffffffffffffffffffffffffffffff"));
    EXPECT_EQ(OS_MachineGuidFromId(""), "NOT SUPPORTED");
}

TEST(OsLayer, NeutralAnswers)
{
    EXPECT_EQ(OS_GetDevice(), -1);
    EXPECT_STREQ(OS_GetUserName(), "player");
    EXPECT_EQ(Display_GetDpiX(), 96.0f) << "no display open here";
}

}  // namespace
