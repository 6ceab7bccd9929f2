/*
 * Brings the runner up and takes it down again in a fixed order. Run_StartUp reads the game's
 * header, makes the window, input and graphics from it, and ends in Run_Start, which loads the
 * game data and gives the result. Run_InitSubsystems resets the run's flags and tables,
 * Run_Shutdown frees the game's resources before the graphics and the window, and Run_FreeGlobals
 * lets go of the global object and its pool. A restart goes through this in one process, so state
 * left by the previous game has to be reset or emptied.
 */
#include "runner/debug/debugger.h"
#include "runner/library/vorn_functions.h"
#include "runner/text/font.h"
#include "runner/text/text.h"
#include "runner/sound/audio.h"
#include "runner/sound/legacy_sound.h"
#include "runner/app/startup.h"
#include "runner/app/run.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "platform/window.h"
#include "runner/background/background.h"
#include "runner/run/camera.h"
#include "runner/core/console.h"
#include "runner/input/gesture.h"
#include "runner/input/virtual_buttons.h"
#include "runner/core/crc32.h"
#include "runner/core/memory.h"
#include "runner/io/async_requests.h"
#include "runner/io/buffer_table.h"
#include "runner/io/file_handles.h"
#include "runner/io/network.h"
#include "runner/core/runstate.h"
#include "runner/core/thread.h"
#include "runner/code/builtins.h"
#include "runner/ds/ds_pool.h"
#include "runner/code/code_unit.h"
#include "runner/code/script_calls.h"
#include "runner/code/errors.h"
#include "runner/code/variables.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/model3d.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/window.h"
#include "runner/object/garbage_collector.h"
#include "runner/object/instance.h"
#include "runner/object/motion_planning.h"
#include "runner/object/objectbase.h"
#include "runner/object/path.h"
#include "runner/object/pending.h"
#include "runner/object/spatial_index.h"
#include "runner/physics/physics.h"
#include "runner/core/options.h"
#include "runner/input/gamepad.h"
#include "runner/core/io.h"
#include "runner/library/constants.h"
#include "runner/app/main_window.h"
#include "runner/object/object_table.h"
#include "runner/run/rooms.h"
#include "runner/code/scripts.h"
#include "runner/run/timelines.h"
#include "runner/app/game_data.h"
#include "runner/core/game_options.h"
#include "runner/library/game_variables.h"
#include "runner/run/highscore.h"
#include "runner/object/action_services.h"
#include "runner/object/builtin_variables.h"
#include "runner/run/room.h"
#include "runner/run/splash.h"
#include "runner/graphics/draw_shapes.h"
#include "runner/debug/overlay_timing.h"
#include "runner/debug/profiler.h"
#include "runner/sprite/sprite.h"
#include "runner/particle/particle.h"
#include "runner/steam/steam_layer.h"

bool Run_InitSubsystems()
{
    Clock_Init();
    Crc32_BuildTable();
    IO_Clear();
    // The flags live as long as the process, so each is set here instead of relying on its initial
    // value. Drawing is the one that starts switched on.
    Run_Running = 0;
    Run_Paused = 0;
    Run_QuitReceived = 0;
    Run_DrawEventsEnabled = 1;
    Code_Constant_Register();
    Run_InitGlobals();
    Variable_InitBuiltinTable();
    HighScore_Clear();
    InstancePtrArray_Clear(&PendingObjectChanges);
    InstancePtrArray_Clear(&PendingDepthSorts);
    Camera_RegisterBuiltins();
    // Built once for the process; later games find it emptied.
    InstanceMap_Init(&g_InstanceMap);
    Particle_FreeAll();
    BuiltinImages_Register();
    Graphics_InitCirclePrecision();
    Win32_PumpMessages();
    return true;
}

namespace {

// Device start with the header's window; false when the device cannot start.
bool Run_InitGraphics()
{
    // The display options are copied before Graphics_Init so that the device starts with them in
    // place.
    Display_OptionSoftware = g_Options.softwareVertexProcessing;
    Display_OptionManualClears = g_Options.manualClears;
    g_Display.manualClearDetectionOff = g_Options.vanillaGraphics;
    g_Display.alternateSync = Run_ManualVSync != 0;
    // The batch method is left alone only when a single vertex buffer is wanted and neither other
    // option is set. Otherwise noVertexBuffers wins and gives 2, then singleVertexBuffer gives 0,
    // and the rest 1. With all three options off the result is 1; with fixed and single both on it
    // is 0.
    if (g_Options.vertexBufferMethodFixed || g_Options.noVertexBuffers || !g_Options.singleVertexBuffer)
        Batch_SetMethod(g_Options.noVertexBuffers ? 2 : g_Options.singleVertexBuffer ? 0 : 1);
    Error_LeaveFullscreenHook = Display_LeaveFullscreen;
    g_StartupConsole->Output("GR_D3D_Init()\n");
    // A game that starts full screen starts windowed and switches at its
    // first frame, so that it has a windowed size to come back to.
    const unsigned flags = Game_Header.infoFlags;
    if (!Graphics_Init(Window_Handle(), Game_Header.windowWidth, Game_Header.windowHeight, flags & ~kInfoStartFullscreen))
        return false;
    if (flags & kInfoStartFullscreen) Window_SetFullscreen(true);
    g_StartupConsole->Output("Background_InitTextures()\n");
    // The texture steps come after the device start and are skipped when it fails.
    Background_InitTextures();
    g_StartupConsole->Output("Sprite_InitTextures()\n");
    Sprite_InitTextures();
    g_StartupConsole->Output("Font_InitTextures()\n");
    Font_InitTextures();
    return true;
}

// The window colour is taken over only after the data has loaded, and the global flags are set up
// before PrepareGame runs. A failure in either stage makes the whole start fail.
bool LoadAndPrepare()
{
    if (!LoadGameData()) {
        g_DebugConsole->Output("Failed to load the game\n");
        return false;
    }
    Window_SetColour(g_GameOptions.windowColour);
    Variable_InitGlobalFlags();
    g_StartupConsole->Output("PrepareGame()\n");
    return PrepareGame();
}

// Console output of the loaders is captured around LoadAndPrepare and taken back on both outcomes,
// but printed only on failure. The wait for a debugger comes after a successful load.
bool Run_Start()
{
    Console_BeginCapture();
    const bool prepared = LoadAndPrepare();
    const std::string said = Console_TakeCapture();
    if (!prepared) {
        // Not a normal end: what the loaders said goes to the error stream,
        // which a headless run still has.
        std::fprintf(stderr, "%sThe game could not start.\n", said.c_str());
        return false;
    }
    g_StartupConsole->Output("Run_Start\n");
    Run_WaitForDebugger();
    return true;
}

}  // namespace

// True only when all three conditions meet: a windowed run, a driver nobody asked for, and one
// that shows nothing. The same driver chosen on purpose gives false, as does a headless run. It
// depends on its arguments and the driver's name alone, not on the running state.
bool Run_DisplayMissing(const char* driver, bool driverAskedFor, bool headless)
{
    return !headless && !driverAskedFor && Platform_VideoDriverShowsNothing(driver);
}

// Returns only when there is a usable display; both failures end the process with code 1. The
// video layer must start first, because the driver is asked for its name afterwards.
void Run_RequireDisplay()
{
    const char* why = nullptr;
    if (!Platform_VideoInit(&why)) {
        std::fprintf(stderr, "Cannot open a window: %s\n", why ? why : "no video driver");
        std::exit(1);
    }
    if (Run_DisplayMissing(Platform_VideoDriverName(), Platform_VideoDriverAskedFor(), Run_Headless)) {
        std::fprintf(stderr, "%s\n", kNoDisplayLine);
        std::exit(1);
    }
}

// Each stage uses what an earlier one left: the memory manager precedes the loading of the file,
// the file gives the header, and the header gives the window its size and flags. The return value
// is that of Run_Start alone.
bool Run_StartUp()
{
    g_StartupConsole->Output("Create Error Form\n");
    MemoryManager_Init();
    g_StartupConsole->Output(
        "\n***************************************\n*     Vornworks Runner v%d.%d(%d)[r%d]    *\n"
        "***************************************\t \n",
        1, 0, 999, 32908);
    Thread_MarkMain();
    RunnerLoadGame();
    g_StartupConsole->Output("Get Resolution\n");
    // Needs Game_Data and Game_DataSize from the load just before, and has to precede the window
    // and graphics steps, which read Game_Header.
    Runner_ReadHeader(Game_Data, Game_DataSize);
    g_StartupConsole->Output("Create Window\n");
    // WinMain has started the video layer of a windowed run.
    if (!Run_Headless && !Window_Handle())
        Window_Create(Game_Header.windowWidth, Game_Header.windowHeight, Game_Header.infoFlags, Game_DisplayName(),
                      g_GameOptions.showCursor);
    // Creating the window prepares the gamepad slots; a run without one needs them too.
    DInput_CreatePadPool();
    DInput_Init();
    // Runs without a window too, so a headless run also has the header's size and the display name
    // set.
    Window_Init(Game_Header.windowWidth, Game_Header.windowHeight, Game_DisplayName());
    g_StartupConsole->Output("Init Graphics\n");
    if (!Run_InitGraphics()) g_MainConsole->Output("Failed to start the graphics device\n");
    g_StartupConsole->Output("IO Init\n");
    IO_Init();
    IO_VirtualButtonsReadIni(g_OptionsIni);
    g_StartupConsole->Output("Process Messages\n");
    Win32_PumpMessages();
    g_StartupConsole->Output("Splash!\n");
    Run_ShowSplash();
    g_StartupConsole->Output("Start Frame\n");
    Graphics_StartFrame();
    g_StartupConsole->Output("Part Create Textures\n");
    Particle_InitShapes();
    g_StartupConsole->Output("Debug Init Remote Interface\n");
    Debug_InitRemoteInterface();
    g_StartupConsole->Output("VM Init\n");
    g_StartupConsole->Output("Create Score Form\n");
    g_StartupConsole->Output("Create Load Form\n");
    g_StartupConsole->Output("Do The Work\n");
    return Run_Start();
}

void Window_GiveFocus() { Platform_WindowFocus(Window_Handle()); }

// Closes the sound before the data file its waves point into is freed.
void Run_Finish() { LegacyAudio_Quit(); }

// Users of a resource go before the resource. Run_Finish has to be called earlier, since the
// sound's waves point into the data that Runner_FreeGameData releases here.
void Run_Shutdown()
{
    // A game must not leave the desktop changed, however its run ended.
    Display_RestoreDesktopMode();
    Steam_Shutdown();
    Debug_ShutdownRemoteInterface();
    FPS_DumpStats();
    Profiler_DumpAtExit();
    Profiler_Shutdown();
    // Requests hold maps and the async saves hold buffer indices.
    File_CloseAll();
    // Waiting reliable datagrams hold buffers.
    Network_DestroyAll();
    BufferAsync_Reset();
    Buffer_FreeTable();
    GC_FreeAllObjects();
    Ds_DestroyAll();
    GC_ResetGenerations();
    HighScore_SaveIfChanged();
    Vorn_Functions_Shutdown();
    IO_Shutdown();
    Gesture_Shutdown();
    Builtin_FreeAll();
    // Rooms delete their instances, which still need their object records.
    Room_FreeAll();
    // A room can hold a physics world, so physics is closed only after the rooms are gone.
    Physics_Shutdown();
    // Takes the instances no room deleted, and like the rooms it must run before Object_FreeAll.
    Instance_DeleteAll();
    Script_Free();
    TimeLine_Free();
    Path_FreeAll();
    MotionGrid_FreeAll();
    SpatialIndex_Delete();
    Object_FreeAll();
    Particle_Shutdown();
    Sprite_FreeAll();
    Sound_Shutdown();
    Background_Shutdown();
    Camera_Clear();
    Object_FreeLists();
    VM_FreeContextStack();
    // Emptied, not freed: the next game of a restart finds them as they grew.
    for (InstancePtrArray* list : {&PendingActivations, &PendingObjectChanges, &PendingDepthSorts})
        InstancePtrArray_Clear(list);
    InstanceMap_Clear(&g_InstanceMap, 0);
    Code_FreeTable();
    Code_Shutdown();
    Font_Free();
    Text_Shutdown();
    Model_FreeAll();
    // Textures are freed while the device still exists; Graphics_Shutdown follows further down.
    Texture_FreeAll();
    Variable_FreeBuiltins();
    Code_Constant_Clear();
    Runner_FreeGameData();
    Splash_Free();
    // The device was started on the window's handle, so it is shut down before the window is
    // destroyed.
    Graphics_Shutdown();
    Window_Shutdown();
    Window_Destroy();
}

void Run_FreeGlobals()
{
    // The global object is released while its pool still exists. Clearing the pointer makes a
    // second call skip the release.
    if (g_GlobalObject) {
        QXObjectBase_Release(g_GlobalObject);
        g_GlobalObject = nullptr;
    }
    QXObjectBase_FreePool();
    Run_FreeGameGlobals();
    Run_GameFile.clear();
    Win32_ResetCaches();
}
