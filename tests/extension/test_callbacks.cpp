// A library that asks for the runner's callbacks receives them when its
// function is defined, and can raise asynchronous events from its own threads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "extension/dll_fixture.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/io/async_requests.h"
#include "runner/io/loadsave.h"
#include "runner/app/run.h"

namespace {

// Checks the path from the probe library's callbacks to the runner's asynchronous events, with
// Record standing in as the event performer. Record copies the fields out of the map at
// g_AsyncLoadMap while the event runs, because the map is destroyed afterwards, and the tests then
// read g_Raised. The last test points the save area at a temporary folder and expects definitions
// from a library inside it to fail.
struct Raised {
    int32_t event;
    std::string source;
    double count;
    double extra;
    std::string note;
};
std::vector<Raised> g_Raised;

// Gives null when there is no current map or the key is absent. The node belongs to the map, so it
// may only be read while the event runs; the temporary key is freed here.
const DsMapNode* Node(const char* key)
{
    CDS_Map* m = DsMap_GetByIndex(g_AsyncLoadMap);
    if (!m) return nullptr;
    Value k = Str(key);
    const DsMapNode* n = DsMap_FindValue(m, &k);
    Value_Free(&k);
    return n;
}
// -999 marks a missing or non-numeric entry, which neither posted number (3 and 7.5) can be
// mistaken for.
double NumberAt(const char* key)
{
    const DsMapNode* n = Node(key);
    return n && Value_Kind(&n->value) == KIND_NUMBER ? n->value.real : -999;
}
std::string TextAt(const char* key)
{
    const DsMapNode* n = Node(key);
    return n && Value_Kind(&n->value) == KIND_STRING && n->value.str->text ? n->value.str->text : "<none>";
}

void Record(int32_t number)
{
    g_Raised.push_back({number, TextAt("source"), NumberAt("count"), NumberAt("extra"), TextAt("note")});
}

class Callbacks : public DllFixture {
protected:
    void SetUp() override
    {
        DllFixture::SetUp();
        g_Raised.clear();
        // The performer is a global, so the old one is kept for TearDown to put back.
        savedPerformer_ = Async_EventPerformer;
        Async_EventPerformer = Record;
    }
    void TearDown() override
    {
        Async_EventPerformer = savedPerformer_;
        Async_DestroyAll();
        Ds_DestroyAll();
        DllFixture::TearDown();
    }
    void (*savedPerformer_)(int32_t) = nullptr;
};

TEST_F(Callbacks, RegisterCallbacksIsCalledOnceAtDefinition)
{
    // The counter lives in the library and can outlast a single test, so only the difference from
    // this first reading counts.
    const double before = CallId(Define("probe_register_calls", {}, 0), {}).real;
    const double id = Define("probe_RegisterCallbacks", {}, 0);
    ASSERT_GE(id, 0);
    // The id was never called, so the one extra registration came from the definition itself.
    EXPECT_EQ(CallId(Define("probe_register_calls", {}, 0), {}).real, before + 1);
}

TEST_F(Callbacks, AMapPostedFromAThreadRaisesItsEventInTheNextPass)
{
    ASSERT_GE(Define("probe_RegisterCallbacks", {}, 0), 0);
    const double post = Define("probe_post_from_thread", {0}, 0);
    // The library joins its thread before returning, so the map is complete and posted by now, and
    // only the pass is still to come.
    const Outcome map = CallId(post, {Num(75)});
    ASSERT_GE(map.real, 0) << "the library built a map";
    EXPECT_TRUE(g_Raised.empty()) << "nothing is raised before the pass";
    Async_ProcessRequests();
    ASSERT_EQ(g_Raised.size(), 1u);
    const Raised& r = g_Raised[0];
    EXPECT_EQ(r.event, 75);
    EXPECT_EQ(r.source, "probe");
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.extra, 7.5);
    EXPECT_EQ(r.note, "from a thread");
    EXPECT_EQ(DsMap_GetByIndex(int32_t(map.real)), nullptr) << "the map is destroyed after its event";
    Async_ProcessRequests();
    EXPECT_EQ(g_Raised.size(), 1u) << "raised once";
}

// Libraries load from the game folder or as named, never from the save area,
// where downloads and unpacked archives land.
TEST_F(Callbacks, ALibraryInTheSaveAreaIsRefused)
{
    char d[] = "/tmp/extsaveXXXXXX";
    const std::string home = mkdtemp(d);
    const char* oldHome = std::getenv("XDG_DATA_HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    const std::string savedName = Game_Name;
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    Game_Name = "extsave";
    // Has to follow the changes to both the folder and the game name, so that the prefix is worked
    // out from the new values.
    Win32_ForgetSavePrefix();
    const std::string prefix = Win32_GetSavePrefix();
    ASSERT_FALSE(prefix.empty());
    std::filesystem::create_directories(prefix + "sub");
    const std::string inSave = prefix + "sub/libcopy.so";
    std::filesystem::copy_file(kLibrary, inSave);

    stdoutText().clear();
    EXPECT_EQ(Call("external_define0", {Str(inSave.c_str()), Str("mix_r"), Num(0)}).real, -1);
    EXPECT_NE(stdoutText().find("LoadLibraryA failed with error code "), std::string::npos) << stdoutText();
    // The same bytes elsewhere load.
    const std::string outside = home + "/libcopy.so";
    std::filesystem::copy_file(kLibrary, outside);
    EXPECT_GE(Call("external_define0", {Str(outside.c_str()), Str("mix_r"), Num(0)}).real, 0);
    // A link in the game folder that leads into the save area is refused too.
    const std::string link = "ext_link_" + std::to_string(getpid()) + ".so";
    // The link's name is relative, so it lands in the working directory; the process id in it
    // keeps parallel runs apart.
    std::filesystem::create_symlink(inSave, link);
    EXPECT_EQ(Call("external_define0", {Str(link.c_str()), Str("mix_r"), Num(0)}).real, -1);
    std::filesystem::remove(link);

    // A variable that was set but empty ends up unset, which the XDG rules treat alike.
    if (savedHome.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", savedHome.c_str(), 1);
    Game_Name = savedName;
    Win32_ForgetSavePrefix();
    std::filesystem::remove_all(home);
}

}  // namespace
