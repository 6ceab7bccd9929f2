// A conversation in the boss tests' room: scripts written into a fixture
// language folder, the accept key pressed through the input object, frames
// stepped one at a time and the game's builtin calls recorded.
#pragma once
#include "runner/core/io.h"
#include "runner/library/misc_functions.h"
#include "tests/game_boss/boss_fixture.h"

class DialogueRoom : public BossRoom {
protected:
    static constexpr int kZ = 90;

    void SetUp() override
    {
        BossRoom::SetUp();
        if (HasFatalFailure()) return;
        SetGlobal(gvar::font, 0);
        SetGlobal(gvar::font_size, 16);
        SetGlobal(gvar::chara, 0);
        SetGlobal(gvar::shader_enabled, 0);
        input_ = Make(obj::input, 0, 0);
        ASSERT_NE(input_, nullptr);
    }

    // A script file of the fixture language folder.
    void WriteScript(const std::string& name, const std::string& text) const
    {
        WriteSaved("language/jpn/" + name, text);
    }

    // A conversation of `object` playing `name`; `settings` runs between the
    // inherited Create and the loading, as a child's Create would.
    template <class F>
    CInstance* Talk(const std::string& name, F settings, int32_t object = obj::talk_base)
    {
        CInstance* talk = Make(object, 0, 0);
        Set(talk, var::script_filename, name.c_str());
        settings(talk);
        Event_PerformUser(talk, talk, 1);
        return talk;
    }
    CInstance* Talk(const std::string& name)
    {
        return Talk(name, [](CInstance*) {});
    }

    // Z goes down before the next frame and up after it.
    static void PressFrame()
    {
        IO_OnKeyDown(kZ, false);
        Frames(1);
        IO_OnKeyUp(kZ);
    }

    static double Line(CInstance* talk) { return Number(talk, var::talk_count); }
    static double Cell(CInstance* i, Var v, int row, int column)
    {
        Val out;
        Value_ReadIndexed(out.get(), QXObjectBase_GetVarSlot(i, v.slot), Array_PackIndex(row, column));
        return out.real();
    }
    static std::string TextCell(CInstance* i, Var v, int row, int column)
    {
        Val out;
        Value_ReadIndexed(out.get(), QXObjectBase_GetVarSlot(i, v.slot), Array_PackIndex(row, column));
        return out.text() ? out.text() : "";
    }

    CInstance* input_ = nullptr;
};
