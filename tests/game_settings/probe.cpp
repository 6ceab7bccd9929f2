// Plugs software pads in and out, and presses their buttons, at the steps of
// the settings room that SETTINGS_PADS names: "STEP OP [N [B]];..." with OP
// one of pad (a game controller), stick (a plain joystick), drop N (the Nth
// device plugged, from 0), down N B and up N B (button B of device N).
// SETTINGS_INPUT, "STEP NAME;...", sets the input object's NAME (repeat_up,
// repeat_down, repeat_left, repeat_right, push_accept, push_cancel) to 1 at
// a step, after the input object has read the keys: inputs that the keyboard
// cannot give together.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "game/script.h"
#include "fixture_names.h"
#include "platform/gamepad.h"
#include "platform/window.h"
#include "runner/app/main_window.h"

using namespace coderefs;

namespace {
int g_Step = 0;
std::vector<int32_t> g_Devices;
}  // namespace

void tsl_Object_settings_probe_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    ++g_Step;
    if (const char* input = std::getenv("SETTINGS_INPUT")) {
        const struct {
            const char* name;
            Var v;
        } names[] = {{"repeat_up", var::repeat_up},       {"repeat_down", var::repeat_down},
                     {"repeat_left", var::repeat_left},   {"repeat_right", var::repeat_right},
                     {"push_accept", var::push_accept},   {"push_cancel", var::push_cancel}};
        std::stringstream all(input);
        for (std::string one; std::getline(all, one, ';');) {
            std::istringstream in(one);
            int step = 0;
            std::string name;
            in >> step >> name;
            if (step != g_Step) continue;
            for (const auto& n : names)
                if (name == n.name) s.of(obj::input, n.v) = 1;
        }
    }
    const char* plan = std::getenv("SETTINGS_PADS");
    if (!plan) return;
    std::stringstream all(plan);
    for (std::string one; std::getline(all, one, ';');) {
        std::istringstream in(one);
        int step = 0, n = 0, b = 0;
        std::string op;
        in >> step >> op >> n >> b;
        if (step != g_Step) continue;
        if (op == "pad") g_Devices.push_back(Platform_VirtualJoystickAttach("Test Pad", true, 6, 15, 0));
        else if (op == "stick") g_Devices.push_back(Platform_VirtualJoystickAttach("Test Stick", false, 2, 8, 0));
        else if (op == "drop" && n < int(g_Devices.size())) Platform_VirtualJoystickDetach(g_Devices[n]);
        else if (op == "down" && n < int(g_Devices.size())) Platform_VirtualJoystickSetButton(g_Devices[n], b, true);
        else if (op == "up" && n < int(g_Devices.size())) Platform_VirtualJoystickSetButton(g_Devices[n], b, false);
        // As the main window hears of a device coming or going.
        if (op == "pad" || op == "drop") {
            PlatformEvent e{};
            e.kind = PlatformEventKind::DeviceChange;
            Window_Proc(e);
        }
    }
}
