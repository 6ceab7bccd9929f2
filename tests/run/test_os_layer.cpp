#include <gtest/gtest.h>

#include <string>

#include "runner/run/os_layer.h"

namespace {

TEST(OsLayer, UrlSlashesAreNormalised)
{
    struct Case {
        const char* in;
        const char* out;
    };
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
    for (const char* url : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "-x http://a"})
        EXPECT_FALSE(OS_OpenURL(url)) << url;
}

TEST(OsLayer, LanguageAndRegionFromTheLocale)
{
    struct Case {
        const char* locale;
        const char* language;
        const char* region;
    };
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
    EXPECT_EQ(OS_VersionFromRelease("6.1.0-13-amd64"), 6 * 65536 + 1);
    EXPECT_EQ(OS_VersionFromRelease("5.15"), 5 * 65536 + 15);
    EXPECT_EQ(OS_VersionFromRelease("garbage"), -1);
    EXPECT_GT(OS_GetVersion(), 65536) << "this machine runs some Linux release";
}

TEST(OsLayer, MachineIdentifierIsAKeyedHashNeverTheRawId)
{
    const std::string id = "0123456789abcdef0123456789abcdef";
    const std::string guid = OS_MachineGuidFromId(id);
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
