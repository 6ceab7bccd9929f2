// Gamepad slots. Slots 0 to 3 hold the controllers the game-controller layer
// knows (in the XInput layout), slots 4 to 11 the other joysticks, raw or
// rearranged by a controller mapping; with -nodirectinput only 0 to 3 exist.
// A change of a slot's connection reaches scripts as asynchronous system
// event 75. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

// Button index flags after translation: an axis read as a button (its
// positive half, or its negative half with kIndexNegativeHalf), a button read
// as an axis, an axis negated.
constexpr int32_t kIndexOtherKind = 0x1000;
constexpr int32_t kIndexNegativeHalf = 0x2000;
constexpr int32_t kIndexIgnored = 0x4000;
constexpr int32_t kIndexNegate = 0x8000;

// The script constants gp_face1 .. gp_padr and gp_axislh .. gp_axisrv.
constexpr int32_t kGpFace1 = 32769;
constexpr int32_t kGpPadR = 32784;
constexpr int32_t kGpAxisLH = 32785;
constexpr int32_t kGpAxisRV = 32788;

class CGamepad {
public:
    CGamepad(int32_t buttonCount, int32_t axisCount);

    void Resize(int32_t buttonCount, int32_t axisCount);
    void ClearState();
    // Posts "gamepad discovered" or "gamepad lost" when the flag changes;
    // a pad that is not connected afterwards reads all zero.
    void SetConnected(bool connected);
    void SetDescription(const char* utf8);
    // 0 while not connected.
    int32_t ButtonCount() const;
    int32_t AxisCount() const;
    bool ButtonDown(int32_t index) const;
    bool ButtonPressed(int32_t index) const;
    bool ButtonReleased(int32_t index) const;
    float ButtonValue(int32_t index) const;
    float AxisValue(int32_t index) const;
    void SetVibration(float left, float right);
    // The arrays hold the pad's current counts of values.
    void Update(const float* buttons, const float* axes);

    bool connected = false;
    int32_t buttonCount = 0;
    int32_t axisCount = 0;
    std::vector<float> previousButtons, buttons, axes, previousAxes;
    float buttonThreshold = 0.5f;
    float axisDeadZone = 0.0f;
    float vibrationLeft = 0.0f, vibrationRight = 0.0f;
    char description[512] = {};

private:
    float HalfAxis(int32_t index, bool previous) const;
    float ButtonAt(int32_t index, bool previous) const;
};

// ---- the slot table ----
int32_t Gamepad_SlotCount();
// Null for a slot outside the table or one without a pad.
CGamepad* Gamepad_Slot(int32_t slot);
// Nothing for a slot outside the table.
void Gamepad_SetSlot(int32_t slot, CGamepad* pad);
// Four slots for controllers and n for the other joysticks, which are bound
// to pool pads unless -nodirectinput; then the controllers are scanned.
void Gamepad_CreateSlots(int32_t n);
void Gamepad_SetCount(int32_t n);
// Reads every connected gamepad into its slot.
void Gamepad_Poll();
void Gamepad_Shutdown();
// "gamepad discovered" for every connected slot, in slot order.
void Gamepad_PostDiscoveredAll();
// A script's button or axis index as the slot's kind reads it.
int32_t Gamepad_ButtonIndex(int32_t slot, int32_t index);
int32_t Gamepad_AxisIndex(int32_t slot, int32_t index);
// Where the connection events go (as asynchronous system event 75): the
// asynchronous request list. Tests may catch them instead.
struct HTTP_REQ_CONTEXT;
extern HTTP_REQ_CONTEXT* (*Gamepad_PostMap)(int32_t mapIndex, int32_t eventNumber);
constexpr int32_t kEventSystem = 75;

// ---- slots 0 to 3: the game-controller layer ----
bool XInput_Load();
bool XInput_IsLoaded();
// The one-time warning that gamepads are off.
void XInput_WarnMissing();
// Connects newly attached controllers to the lowest free slots, disconnects
// slots whose controller is gone.
void XInput_Scan();

// ---- slots 4 to 11: other joysticks ----
void DInput_CreatePadPool();
// Prepares the attached joysticks and makes the slot table; the number of
// prepared joysticks, or -1 when the layer is off or will not start.
int32_t DInput_Init();
void DInput_AssignPads(int32_t n);
void DInput_Poll();
// Matches the attached joysticks again: new ones take a free pad, gone ones
// give theirs back.
void DInput_Rescan();
void DInput_Shutdown();
// Rearranges one poll of a mapped joystick into the controller layout;
// hats as direction bits (1 up, 2 right, 4 down, 8 left).
struct GamepadMapping;
void DInput_MapLayout(const GamepadMapping& mapping, const std::vector<float>& buttons,
                      const std::vector<float>& axes, const std::vector<uint32_t>& hats,
                      std::vector<float>* outButtons, std::vector<float>* outAxes);
