// Gamepad tests: the connection events caught instead of posted, the consoles
// recorded, and software joysticks that stand for attached devices.
#pragma once
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gamepad.h"
#include "platform/window.h"
#include "runner/core/console.h"
#include "runner/ds/ds_map.h"
#include "runner/input/gamepad.h"
#include "runner/input/gamepad_mapping.h"
#include "runner/io/async_requests.h"
#include "runner/app/game_data.h"
#include "runner/app/main_window.h"
#include "runner/core/options.h"
#include "tests/code/error_fixture.h"
#include "tests/code/value_fixture.h"

// Isolates gamepad tests from the globals they touch and turns side effects into lists that can be
// compared. SetUp points both consoles at recorders and Gamepad_PostMap at Catch, which reads a
// posted map into a PadEvent on one static list that TakeEvents drains. A test usually attaches
// software joysticks, calls StartSlots, then polls or sends a device change. TearDown shuts the
// slots down, detaches what is still attached and puts the globals back.
class LineConsole : public tagIConsole {
public:
    // The implicit this is argument 1, so the format is argument 2 and its values start at 3.
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)))
    {
        // Text past 2047 characters is cut, because vsnprintf keeps its terminator inside the
        // buffer.
        char buffer[2048];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(buffer, sizeof buffer, format, ap);
        va_end(ap);
        lines.push_back(buffer);
    }
    bool Has(const std::string& line) const
    {
        // Whole entries are compared, so the caller must include the newline if the message was
        // written with one.
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// One connection event as scripts would read it from async_load.
struct PadEvent {
    std::string type;
    int slot;
    bool operator==(const PadEvent& o) const { return type == o.type && slot == o.slot; }
};
inline std::ostream& operator<<(std::ostream& os, const PadEvent& e) { return os << e.type << " " << e.slot; }
inline PadEvent Found(int slot) { return {"gamepad discovered", slot}; }
inline PadEvent Lost(int slot) { return {"gamepad lost", slot}; }

class GamepadTest : public ErrorFixture {
protected:
    void SetUp() override
    {
        ErrorFixture::SetUp();
        // The list is static and outlives a test, so events left by the one before are dropped
        // here.
        events().clear();
        oldMain_ = g_MainConsole;
        oldDebug_ = g_DebugConsole;
        g_MainConsole = &main_;
        g_DebugConsole = &debug_;
        Gamepad_PostMap = Catch;
        // With every bit set no function class is missing; a test that wants one absent clears its
        // bit before StartSlots.
        Game_Header.functionClasses = ~uint64_t(0);
        g_Options.noDirectInput = false;
    }
    void TearDown() override
    {
        // Shutdown runs while the recorders and Catch are still installed, so whatever it prints
        // or posts stays inside the test.
        Gamepad_Shutdown();
        for (int32_t d : devices_) Platform_VirtualJoystickDetach(d);
        Mapping_FreeAll();
        g_Options.noDirectInput = false;
        Game_Header.functionClasses = ~uint64_t(0);
        Gamepad_PostMap = Async_PostMap;
        g_MainConsole = oldMain_;
        g_DebugConsole = oldDebug_;
        ErrorFixture::TearDown();
    }

    // The slot table as window creation makes it.
    void StartSlots()
    {
        // A failed ASSERT leaves only this function; the test body carries on after it.
        ASSERT_TRUE(XInput_Load());
        DInput_CreatePadPool();
        DInput_Init();
    }
    int32_t Attach(const char* name, bool controller, int axes, int buttons, int hats)
    {
        const int32_t d = Platform_VirtualJoystickAttach(name, controller, axes, buttons, hats);
        EXPECT_GE(d, 0) << "no software joystick";
        devices_.push_back(d);
        return d;
    }
    void Detach(int32_t d)
    {
        Platform_VirtualJoystickDetach(d);
        // Forgotten here so that TearDown does not detach it a second time.
        std::erase(devices_, d);
    }
    // The main window hears that a device came or went.
    static void DeviceChange()
    {
        PlatformEvent e{};
        e.kind = PlatformEventKind::DeviceChange;
        Window_Proc(e);
    }
    static std::vector<PadEvent> TakeEvents()
    {
        std::vector<PadEvent> out;
        out.swap(events());
        return out;
    }
    static CGamepad& Pad(int32_t slot)
    {
        CGamepad* p = Gamepad_Slot(slot);
        EXPECT_NE(p, nullptr) << "slot " << slot;
        static CGamepad none(0, 0);
        return p ? *p : none;
    }

    LineConsole main_, debug_;

private:
    static std::vector<PadEvent>& events()
    {
        static std::vector<PadEvent> e;
        return e;
    }
    // Reads the map the way a script would, then frees it as the pass does.
    static HTTP_REQ_CONTEXT* Catch(int32_t mapIndex, int32_t eventNumber)
    {
        EXPECT_EQ(eventNumber, 75) << "the asynchronous system event";
        ReadMap(mapIndex);
        return nullptr;
    }
    // Separate from Catch because the ASSERT macros need a function that returns void.
    static void ReadMap(int32_t mapIndex)
    {
        CDS_Map* map = DsMap_GetByIndex(mapIndex);
        ASSERT_NE(map, nullptr);
        Value typeKey = Str("event_type"), slotKey = Str("pad_index");
        const DsMapNode* type = DsMap_FindValue(map, &typeKey);
        const DsMapNode* slot = DsMap_FindValue(map, &slotKey);
        Release(&typeKey);
        Release(&slotKey);
        ASSERT_TRUE(type && slot);
        PadEvent e;
        e.type = TextOf(type->value) ? TextOf(type->value) : "";
        e.slot = int(slot->value.real);
        events().push_back(e);
        DsMap_DestroyIndex(mapIndex);
    }

    std::vector<int32_t> devices_;
    tagIConsole* oldMain_ = nullptr;
    tagIConsole* oldDebug_ = nullptr;
};
