// The game's end frees those of the four shared surfaces that exist, on a
// recording device in place of a GPU.
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/recording_device.h"
#include "tests/game_savedata/save_fixture.h"

namespace {

// Runs the game's start and end with a graphics factory that hands out a recording device, and
// checks which of three surfaces survive. Two are stored in shared globals and must be gone after
// End(); the third is in none and must live on.
GpuInterface* MakeRecording(PlatformWindow*, const char**) { return new RecordingInterface; }

class SharedSurfaces : public SaveGame {
protected:
    void SetUp() override
    {
        SaveGame::SetUp();
        if (HasFatalFailure()) return;
        Display_CreateInterface = MakeRecording;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 48, 0));
    }
    void TearDown() override
    {
        // The game is torn down while the device still exists, and the factory is put back last.
        SaveGame::TearDown();
        Graphics_Shutdown();
        Display_CreateInterface = GpuInterface_CreateGL;
    }
};

TEST_F(SharedSurfaces, TheGameEndFreesTheOnesThatExist)
{
    Start();
    const Val back = Call("surface_create", 16, 16);
    const Val laser = Call("surface_create", 8, 8);
    const Val other = Call("surface_create", 4, 4);
    ASSERT_TRUE(bool(Call("surface_exists", back)));
    SetGlobal(gvar::back_surface, back);
    SetGlobal(gvar::laser_surface, laser);
    // A global can hold an id with no surface behind it; the final ExpectNoError requires the end
    // to get past it.
    SetGlobal(gvar::shadow_surface, 9999);  // never made
    End();
    EXPECT_FALSE(bool(Call("surface_exists", back)));
    EXPECT_FALSE(bool(Call("surface_exists", laser)));
    EXPECT_TRUE(bool(Call("surface_exists", other))) << "a surface of no shared global is left alone";
    Call("surface_free", other);
    ExpectNoError();
}

}  // namespace
