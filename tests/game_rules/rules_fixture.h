// The game started in its first room (with the score map), for calling the
// rules scripts as compiled code does and reading the globals they write.
#pragma once
#include "tests/game_savedata/save_fixture.h"

class RulesGame : public StartedGame {
protected:
    template <typename... A>
    Val Script_(ScriptBody* body, const A&... args) const
    {
        return Run(body, self_, args...);
    }
    static double G(Var v) { return Global(v).real(); }
    static double Element(Var v, int i)
    {
        Val out;
        Value_ReadIndexed(out.get(), QXObjectBase_GetVarSlot(g_GlobalObject, v.slot), i);
        return out.real();
    }
    static std::vector<CInstance*> OfObject(int32_t object)
    {
        std::vector<CInstance*> out;
        for (CInstance* i : Instances())
            if (i->object_index == object && Instance_IsActive(i)) out.push_back(i);
        return out;
    }
    Val Score(const char* key) const { return Call("ds_map_find_value", VarOf(self_, var::map), key); }
};

// A replay file written as the game writes map files, from key and value pairs.
struct ReplayKey {
    const char* key;
    Val value;
};
inline void WriteReplay(CInstance* self, const char* file, std::initializer_list<ReplayKey> keys)
{
    Val map;
    VM_CallBuiltinById(nullptr, nullptr, map.get(), 0, Test_BuiltinIndex("ds_map_create"), nullptr);
    for (const ReplayKey& k : keys) {
        Val key(k.key), value(k.value), ignored;
        Value* args[] = {map.get(), key.get(), value.get()};
        VM_CallBuiltinById(nullptr, nullptr, ignored.get(), 3, Test_BuiltinIndex("ds_map_set"), args);
    }
    Val name(file), result;
    Value* args[] = {map.get(), name.get()};
    tsl_Script_ds_map_save(self, self, result.get(), 2, args);
    Val ignored;
    Value* free_args[] = {map.get()};
    VM_CallBuiltinById(nullptr, nullptr, ignored.get(), 1, Test_BuiltinIndex("ds_map_destroy"), free_args);
}
