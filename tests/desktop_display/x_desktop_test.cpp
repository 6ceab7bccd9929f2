// The window's system handle, the desktop's DPI, its modes and the video
// adapters, on an X server of the test's own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>


#include "platform/gl/adapter_memory.h"
#include "platform/gl/device.h"
#include "platform/window.h"
#include "platform/x11_window.h"
#include "runner/app/main_window.h"
#include "runner/app/run.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/options.h"
#include "runner/core/process_end.h"
#include "runner/ds/ds_builders.h"
#include "runner/ds/ds_map.h"
#include "runner/graphics/display.h"
#include "runner/graphics/function_display.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/window.h"
#include "runner/io/os_layer.h"
#include "runner/run/adapter_memory.h"
#include "runner/run/room.h"
#include "tests/support/env_override.h"
#include "tests/support/xvfb.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

// Asked by the leak checker at exit.
volatile int g_NoLeakCheck = 0;
// LeakSanitizer calls this by its C name, hence extern "C", and skips its check when the answer is
// not 0. Only the forked children of the last test set the flag, so the test process itself is
// still checked.
extern "C" int __lsan_is_turned_off() { return g_NoLeakCheck; }

namespace {

// What the server's first lit CRTC shows, and the screen's size.
struct Shown {
    int width = 0, height = 0, screenWidth = 0, screenHeight = 0;
};

Shown ShownOn(Display* d)
{
    Shown s;
    const Window root = DefaultRootWindow(d);
    // The "Current" call returns what the server already knows and doesn't make it probe the
    // outputs again.
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(d, root);
    if (!res) return s;
    // A CRTC without a mode is switched off. The loop ends at the first one that gives a width,
    // and each info is freed whether it was used or not.
    for (int i = 0; i < res->ncrtc && s.width == 0; ++i) {
        XRRCrtcInfo* c = XRRGetCrtcInfo(d, res, res->crtcs[i]);
        if (c && c->mode != None) {
            s.width = int(c->width);
            s.height = int(c->height);
        }
        if (c) XRRFreeCrtcInfo(c);
    }
    XRRFreeScreenResources(res);
    Window r;
    int x, y;
    unsigned w = 0, h = 0, border, depth;
    // The root window's size is asked of the server, since the size Xlib keeps in the Display
    // dates from when the connection was opened.
    XGetGeometry(d, root, &r, &x, &y, &w, &h, &border, &depth);
    s.screenWidth = int(w);
    s.screenHeight = int(h);
    return s;
}

// Offers a new mode on the server's output, as xrandr --newmode and
// --addmode do.
bool AddMode(Display* d, int width, int height, int hz)
{
    const Window root = DefaultRootWindow(d);
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(d, root);
    if (!res || res->noutput < 1) return false;
    XRRModeInfo m{};
    const std::string name = std::to_string(width) + "x" + std::to_string(height) + "_" + std::to_string(hz);
    m.width = unsigned(width);
    m.height = unsigned(height);
    // The sync pulse and the totals have to lie beyond the visible size, in rising order. The
    // margins themselves are fixed and don't depend on the mode.
    m.hSyncStart = m.width + 40;
    m.hSyncEnd = m.width + 160;
    m.hTotal = m.width + 256;
    m.vSyncStart = m.height + 1;
    m.vSyncEnd = m.height + 5;
    m.vTotal = m.height + 28;
    // The refresh rate is the dot clock divided by both totals, so this product gives back exactly
    // hz. For 800 x 600 at 60 the totals are 1056 and 628, and the clock is 39790080.
    m.dotClock = (unsigned long)(hz) * m.hTotal * m.vTotal;
    m.name = const_cast<char*>(name.c_str());
    m.nameLength = unsigned(name.size());
    const RRMode id = XRRCreateMode(d, root, &m);
    // A created mode belongs to no output yet; it is offered only once it is added to one.
    XRRAddOutputMode(d, res->outputs[0], id);
    XRRFreeScreenResources(res);
    // Adding a mode has no reply, and requests on different connections have no order between
    // them. The sync makes sure the server has taken it before the code under test asks on its own
    // connection.
    XSync(d, False);
    return id != None;
}

class XDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server has to run before its name goes into DISPLAY, and both variables have to be
        // set before the video starts, which picks its driver and server by them.
        ASSERT_TRUE(server_.ok()) << server_.error();
        display_ = std::make_unique<EnvOverride>("DISPLAY", server_.display().c_str());
        driver_ = std::make_unique<EnvOverride>("SDL_VIDEODRIVER", "x11");
        // A second connection, apart from the program's own, so that the tests see what the server
        // holds and not what the program believes.
        own_ = XOpenDisplay(server_.display().c_str());
        ASSERT_NE(own_, nullptr) << "cannot reach " << server_.display();
        const char* why = nullptr;
        ASSERT_TRUE(Platform_VideoInit(&why)) << (why ? why : "");
        ASSERT_STREQ(Platform_VideoDriverName(), "x11");
        ASSERT_NE(Window_Create(kW, kH, 0, "Desk", true), nullptr);
    }
    void TearDown() override
    {
        // googletest calls this even when an assertion in SetUp failed, hence the checks on
        // graphics_ and own_. The mode goes back while the video still runs, and the graphics go
        // before the window they draw to.
        Display_RestoreDesktopMode();
        if (graphics_) Graphics_Shutdown();
        Window_Destroy();
        Platform_VideoQuit();
        if (own_) XCloseDisplay(own_);
    }
    void SetResources(const char* text)
    {
        // Desktops publish their X resources, as xrdb does, in this property of the root window. A
        // null text removes it, which stands for a desktop that has set none.
        const Atom property = XInternAtom(own_, "RESOURCE_MANAGER", False);
        if (text)
            XChangeProperty(own_, DefaultRootWindow(own_), property, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)));
        else
            XDeleteProperty(own_, DefaultRootWindow(own_), property);
        XSync(own_, False);
    }
    void StartGraphics()
    {
        Display_CreateInterface = GpuInterface_CreateGL;
        graphics_ = GR_D3D_Init(Window_Handle(), kW, kH, 0);
        ASSERT_TRUE(graphics_);
    }

    static constexpr int kW = 320, kH = 200;
    // Members are destroyed in reverse order, so the environment is put back before the server
    // stops.
    XvfbServer server_;
    std::unique_ptr<EnvOverride> display_, driver_;
    Display* own_ = nullptr;
    bool graphics_ = false;
};

TEST_F(XDesktop, WindowHandleIsTheXWindowOfTheGamesWindow)
{
    PlatformX11Window x;
    ASSERT_TRUE(Platform_X11MainWindow(&x));
    Value r;
    Value_SetUndefined(&r);
    F_WindowHandle(&r, nullptr, nullptr, 0, nullptr);
    ASSERT_EQ(Value_Kind(&r), uint32_t(KIND_PTR));
    // The pointer holds the X window's id as a number. It points to no memory and must not be
    // followed.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(r.ptr), uintptr_t(x.window));
    // Another client of the server finds the game's window under that id.
    char* name = nullptr;
    ASSERT_NE(XFetchName(own_, Window(reinterpret_cast<uintptr_t>(r.ptr)), &name), 0);
    EXPECT_STREQ(name, "Desk");
    XFree(name);
}

TEST_F(XDesktop, DpiIsTheXftDpiResourceElse96)
{
    struct Case {
        const char* resources;
        float dpi;
    };
    // White space after the colon is skipped and a fraction is kept. A value of 0 counts as none,
    // and the loose "*dpi" matches as well as the full name.
    const Case cases[] = {
        {nullptr, 96},
        {"Xft.dpi:\t144\n", 144},
        {"Xft.antialias:\t1\nXft.dpi: 120.5\nXft.hinting: 1\n", 120.5f},
        {"Xft.dpi: 0\n", 96},
        {"Xcursor.size: 24\n", 96},
        {"*dpi: 192\n", 192},
    };
    for (const Case& c : cases) {
        // The text changes while the program runs, so a value kept from the first call would fail
        // the second case.
        SetResources(c.resources);
        EXPECT_FLOAT_EQ(Display_GetDpiX(), c.dpi) << (c.resources ? c.resources : "(none)");
        EXPECT_FLOAT_EQ(Display_GetDpiY(), c.dpi) << (c.resources ? c.resources : "(none)");
    }
}

TEST_F(XDesktop, ModesTheOutputOffersTestTrueAndChangeNothing)
{
    ASSERT_TRUE(AddMode(own_, 800, 600, 60));
    ASSERT_TRUE(AddMode(own_, 640, 480, 75));
    struct Case {
        int width, height, frequency, depth;
        bool offered;
    };
    // A zero or negative value asks for nothing. Size and rate have to belong to one mode: 800 x
    // 600 at 75 Hz is refused although both are offered apart, while 75 Hz alone is met by the 640
    // x 480 mode. A depth of 32 passes and 16 doesn't.
    const Case cases[] = {
        {800, 600, 0, 0, true},    {800, 600, 60, 0, true},  {800, 600, 75, 0, false}, {640, 480, 75, 32, true},
        {640, 0, 0, 0, true},      {0, 480, 0, 0, true},     {1280, 1024, 0, 0, false}, {0, 0, 0, 32, true},
        {0, 0, 0, 16, false},      {0, 0, 0, 0, true},       {0, 0, 75, 0, true},      {0, 0, 50, 0, false},
        {-5, -5, -1, -1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Display_TestAll(c.width, c.height, c.frequency, c.depth), c.offered)
            << c.width << "x" << c.height << " " << c.frequency << " Hz " << c.depth << " bits";
    const Shown s = ShownOn(own_);
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.screenWidth, 1024) << "testing changes nothing";
}

TEST_F(XDesktop, SettersChangeTheOutputAndTheEndPutsItBack)
{
    ASSERT_TRUE(AddMode(own_, 800, 600, 60));
    ASSERT_TRUE(AddMode(own_, 640, 480, 75));
    EXPECT_TRUE(Display_SetSize(800, 600));
    Shown s = ShownOn(own_);
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.height, 600);
    EXPECT_EQ(s.screenWidth, 800) << "the screen follows its only output";
    EXPECT_TRUE(Display_SetAll(640, 480, 75, 0));
    s = ShownOn(own_);
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.screenHeight, 480);
    EXPECT_FALSE(Display_SetSize(1280, 1024)) << "not offered";
    // A rate set alone keeps the present size, so the 60 Hz of the 800 x 600 mode doesn't count.
    EXPECT_FALSE(Display_SetFrequency(60)) << "no 640 x 480 mode at 60 Hz";
    EXPECT_FALSE(Display_SetColourDepth(16));
    s = ShownOn(own_);
    EXPECT_EQ(s.width, 640) << "a refused change leaves the mode";

    // Two changes were made, yet one call leads back to the 1024 x 768 from before the first, not
    // to the 800 x 600 in between.
    Display_RestoreDesktopMode();
    s = ShownOn(own_);
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.height, 768);
    EXPECT_EQ(s.screenWidth, 1024);
    EXPECT_EQ(s.screenHeight, 768);
}

TEST_F(XDesktop, AdapterOfTheContextIsNamedWithAGuid)
{
    StartGraphics();
    const int32_t map = OS_GetVideoAdapterMap();
    CDS_Map* m = DsMap_GetByIndex(map);
    ASSERT_NE(m, nullptr);
    // Looks a key up in the map and gives its value as text, numbers included. A missing key gives
    // "(missing)", which keeps it apart from a key whose string is empty.
    const auto Text = [&](const char* key) -> std::string {
        Value k;
        Value_SetUndefined(&k);
        Value_SetString(&k, key);
        const DsMapNode* n = DsMap_FindValue(m, &k);
        Value_Free(&k);
        if (!n) return "(missing)";
        if (Value_Kind(&n->value) == KIND_STRING) return n->value.str->text;
        return std::to_string(n->value.real);
    };
    const std::string name = Text("video_adapter_0_name");
    EXPECT_NE(name, "(missing)");
    EXPECT_FALSE(name.empty()) << "the GL renderer";
    EXPECT_NE(Text("video_adapter_0_device_name"), "(missing)");
    EXPECT_NE(Text("video_adapter_0_driver_version_low"), "(missing)");
    // The number comes back as decimal text, so it is turned into a number again before the
    // comparison.
    EXPECT_GT(std::atof(Text("video_adapter_0_driver_version_high").c_str()), 0) << "Mesa names its version";
    const std::regex guid("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
    EXPECT_TRUE(std::regex_match(Text("video_adapter_0_device_identifier"), guid))
        << Text("video_adapter_0_device_identifier");
    // The map is gone after this, and m with it, so Text must not be called below.
    DsMap_DestroyByIndex(map);

    // Mesa's GLX renderer query tells the memory where no GL extension does.
    uint64_t bytes = 0;
    EXPECT_EQ(Adapter_GetVideoMemory(0, &bytes), 0);
    EXPECT_GT(bytes, 0u);
}

// The run's end, normal or through an error's abort, puts the desktop back.
struct RunSeen {
    int frames = 0;
    bool aborting = false;
    bool setOk = false;
    Shown during;
};
RunSeen g_Seen;
Display* g_Own = nullptr;

// Called at each frame step. The first frame changes the mode and the second notes what the server
// shows, then ends the run by an abort or by asking for the end of the game. Having no parameters,
// it shares g_Seen and g_Own with the test.
void ChangeThenEnd()
{
    ++g_Seen.frames;
    if (g_Seen.frames == 1) {
        g_Seen.setOk = Display_SetSize(800, 600);
        return;
    }
    if (g_Seen.frames == 2) g_Seen.during = ShownOn(g_Own);
    if (g_Seen.aborting && g_Seen.frames == 2) {
        g_Options.errorDialogs = false;  // nobody is there to press Abort
        Error_Show("the game gives up", true);
    }
    else Run_PendingRoom = kPendingEndGame;
}

// This test doesn't use the XDesktop fixture, because WinMain starts and ends the video and the
// window itself.
TEST(DesktopModeAtTheEnd, TheRunsEndPutsTheModeBack)
{
    XvfbServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    EnvOverride display("DISPLAY", server.display().c_str());
    EnvOverride driver("SDL_VIDEODRIVER", "x11");
    g_Own = XOpenDisplay(server.display().c_str());
    ASSERT_NE(g_Own, nullptr);
    ASSERT_TRUE(AddMode(g_Own, 800, 600, 60));
    for (const bool aborting : {false, true}) {
        SCOPED_TRACE(aborting ? "an error's abort" : "a normal end");
        // Both passes share these globals, so the frame count has to start at 0 again or the
        // second run would not change the mode.
        g_Seen = RunSeen{};
        g_Seen.aborting = aborting;
        Run_FrameStepHook = ChangeThenEnd;
        WinMain({"prog", "-game", DESKTOP_FIXTURE, "-sleepmargin", "1"});
        Run_FrameStepHook = nullptr;
        // The abort's mark outlives the run and would reach whatever runs next in this process.
        Error_ClearAbort();
        EXPECT_TRUE(g_Seen.setOk);
        EXPECT_EQ(g_Seen.during.width, 800) << "the game saw its mode";
        const Shown after = ShownOn(g_Own);
        EXPECT_EQ(after.width, 1024);
        EXPECT_EQ(after.screenWidth, 1024);
        EXPECT_EQ(after.screenHeight, 768);
    }
    XCloseDisplay(g_Own);
    g_Own = nullptr;
}

TEST(DesktopModeAtTheEnd, AProcessThatEndsMidRunStillPutsTheModeBack)
{
    XvfbServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    Display* own = XOpenDisplay(server.display().c_str());
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(AddMode(own, 800, 600, 60));
    // exit() runs the handlers; a fatal error's end skips them.
    for (const bool fatal : {false, true}) {
        SCOPED_TRACE(fatal ? "a fatal error's end" : "exit()");
        // Ending the process is what is tested, so it happens in a child, while the parent lives
        // on to look at the server.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The window is left for the exit to take, as a game that ends
            // abruptly would: no leak report over it.
            g_NoLeakCheck = 1;
            setenv("DISPLAY", server.display().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            const char* why = nullptr;
            // _exit leaves at once, without the exit handlers the child inherited from the test
            // process. Each code names the step that failed.
            if (!Platform_VideoInit(&why)) _exit(10);
            if (!Window_Create(320, 200, 0, "Exit", true)) _exit(11);
            if (!Display_SetSize(800, 600)) _exit(12);
            // The child opens a connection of its own: using the parent's would mix two processes'
            // requests on one socket.
            Display* mine = XOpenDisplay(nullptr);
            if (!mine || ShownOn(mine).width != 800) _exit(13);
            // The fatal case ends here with status 0, the same as exit() gives below, so one check
            // serves both.
            if (fatal) Error_EndProcess(0);
            std::exit(0);
        }
        int status = 0;
        // After the wait the child is gone, so whatever put the mode back did so before or by its
        // end.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no video, 11 no window, 12 no change, 13 not shown";
        const Shown after = ShownOn(own);
        EXPECT_EQ(after.width, 1024);
        EXPECT_EQ(after.screenWidth, 1024);
    }
    XCloseDisplay(own);
}

}  // namespace
