// A live run in the first stage room, whose screen manager and input are
// placed by the room, with every builtin call of game code logged.
#pragma once
#include <string>
#include <vector>

#include "runner/graphics/surface.h"
#include "runner/object/events.h"
#include "tests/game_stage/stage_fixture.h"

struct Drawn {
    std::string name;
    std::vector<double> args;
    std::vector<std::string> texts;  // the string arguments, in order
};

inline std::vector<Drawn>& ScreenCalls()
{
    static std::vector<Drawn> calls;
    return calls;
}

class ScreenRun : public StageRun {
protected:
    void SetUp() override
    {
        StageRun::SetUp();
        if (HasFatalFailure()) return;
        SetGlobal(gvar::slow_flag, 0);
        SetGlobal(gvar::lang_folder, "jpn");
        // Shaders need the graphics device, which these tests run without.
        SetGlobal(gvar::shader_enabled, 0);
        Game_CallHook = [](const char* name, int32_t argc, Value** args) {
            Drawn d{name, {}, {}};
            for (int k = 0; k < argc; ++k) {
                const Val v(*args[k]);
                d.args.push_back(v.is_string() ? 0 : v.real());
                if (v.is_string()) d.texts.push_back(v.text() ? v.text() : "");
            }
            ScreenCalls().push_back(d);
        };
    }
    void TearDown() override
    {
        Surface_AppSurfaceId = savedAppSurface_;
        Game_CallHook = nullptr;
        StageRun::TearDown();
    }

    // A live run of mode, difficulty and character in the first stage.
    void InStage(int mode = 0, int def = 1, int chara = 0)
    {
        StartRun(mode, def, chara);
        Enter(rm::rm_stage_1);
        manager_ = First(obj::stage_draw_manager);
        ASSERT_NE(manager_, nullptr);
        // The frame's own surface, which these tests run without a device to make.
        savedAppSurface_ = Surface_AppSurfaceId;
        Surface_AppSurfaceId = Call("surface_create", 960, 540).i32();
    }
    static void ClearCalls() { ScreenCalls().clear(); }
    // The calls of one draw event of an instance.
    static std::vector<Drawn> DrawOf(CInstance* i)
    {
        ClearCalls();
        PerformInstanceEvent(i, i, kEventDraw, 0);
        return ScreenCalls();
    }
    static std::vector<Drawn> Named(const std::vector<Drawn>& calls, const std::string& name)
    {
        std::vector<Drawn> out;
        for (const Drawn& d : calls)
            if (d.name == name) out.push_back(d);
        return out;
    }
    // The draw_text calls whose text is given, in order.
    static std::vector<Drawn> TextsOf(const std::vector<Drawn>& calls, const std::string& text)
    {
        std::vector<Drawn> out;
        for (const Drawn& d : calls)
            if ((d.name == "draw_text" || d.name == "draw_text_color") && !d.texts.empty() && d.texts[0] == text)
                out.push_back(d);
        return out;
    }
    static std::vector<std::string> AllTexts(const std::vector<Drawn>& calls)
    {
        std::vector<std::string> out;
        for (const Drawn& d : calls)
            if ((d.name == "draw_text" || d.name == "draw_text_color") && !d.texts.empty()) out.push_back(d.texts[0]);
        return out;
    }
    static int IndexOf(const std::vector<Drawn>& calls, const std::string& name, size_t from = 0)
    {
        for (size_t k = from; k < calls.size(); ++k)
            if (calls[k].name == name) return int(k);
        return -1;
    }
    static void SetElement(Var v, int i, const Val& value)
    {
        Value_WriteIndexed(QXObjectBase_GetVarSlot(g_GlobalObject, v.slot), const_cast<Value*>(value.get()), i);
    }
    static void SetVar(CInstance* i, Var v, const Val& value) { Inst(i).my(v) = value; }
    static bool Active(int32_t id)
    {
        for (CInstance* i : Instances())
            if (i->id == id && !i->marked && !i->deactivated) return true;
        return false;
    }

    CInstance* manager_ = nullptr;
    int32_t savedAppSurface_ = Surface_AppSurfaceId;
};
