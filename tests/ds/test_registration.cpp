#include <string>

#include "tests/ds/ds_fixture.h"

namespace {

struct Entry {
    const char* name;
    int32_t args;
};

// The order fixes every builtin's registry index, which compiled code binds by.
const Entry kFamily[] = {
    {"ds_set_precision", 1}, {"ds_exists", 2},
    {"ds_list_create", 0}, {"ds_list_destroy", 1}, {"ds_list_clear", 1}, {"ds_list_copy", 2},
    {"ds_list_size", 1}, {"ds_list_empty", 1}, {"ds_list_add", -1}, {"ds_list_insert", 3},
    {"ds_list_replace", 3}, {"ds_list_delete", 2}, {"ds_list_find_index", 2}, {"ds_list_find_value", 2},
    {"ds_list_mark_as_list", 2}, {"ds_list_mark_as_map", 2}, {"ds_list_sort", 2}, {"ds_list_shuffle", 1},
    {"ds_list_write", 1}, {"ds_list_read", 2}, {"ds_list_set", 3}, {"ds_list_set_post", 3},
    {"ds_list_set_pre", 3},
    {"ds_map_create", 0}, {"ds_map_destroy", 1}, {"ds_map_clear", 1}, {"ds_map_copy", 2},
    {"ds_map_size", 1}, {"ds_map_empty", 1}, {"ds_map_add", 3}, {"ds_map_set", 3}, {"ds_map_set_pre", 3},
    {"ds_map_set_post", 3}, {"ds_map_add_list", 3}, {"ds_map_add_map", 3}, {"ds_map_replace", 3},
    {"ds_map_replace_list", 3}, {"ds_map_replace_map", 3}, {"ds_map_delete", 2}, {"ds_map_exists", 2},
    {"ds_map_find_value", 2}, {"ds_map_find_previous", 2}, {"ds_map_find_next", 2},
    {"ds_map_find_first", 1}, {"ds_map_find_last", 1}, {"ds_map_write", 1}, {"ds_map_read", 2},
    {"ds_map_secure_save", 2}, {"ds_map_secure_load", 1}, {"ds_map_secure_load_buffer", 1},
    {"ds_map_secure_save_buffer", 2},
};

using Registration = DsTest;

TEST_F(Registration, EveryBuiltinInTheFamilyOrderWithItsCountAndFlag1)
{
    ASSERT_EQ(Builtin_Count(), int32_t(std::size(kFamily)));
    for (int32_t i = 0; i < Builtin_Count(); ++i) {
        BuiltinFunction* e = nullptr;
        BuiltinFn fn = nullptr;
        int32_t count = -9, flag = -9;
        Builtin_GetEntry(i, &e, &fn, &count, &flag);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, kFamily[i].name) << "index " << i;
        EXPECT_EQ(count, kFamily[i].args) << e->name;
        EXPECT_EQ(flag, 1) << e->name;
        EXPECT_NE(fn, nullptr) << e->name;
    }
}

TEST_F(Registration, TheNamesCompiledCodeBindsResolve)
{
    for (const char* name : {"ds_exists", "ds_list_add", "ds_list_clear", "ds_list_create", "ds_list_destroy",
                             "ds_list_sort", "ds_map_create", "ds_map_delete", "ds_map_destroy", "ds_map_exists",
                             "ds_map_find_first", "ds_map_find_next", "ds_map_find_value", "ds_map_set",
                             "ds_map_set_post", "ds_map_size"}) {
        int32_t id = -1;
        EXPECT_TRUE(Code_FindFunction(name, &id)) << name;
        EXPECT_GE(id, 0) << name;
    }
}

TEST_F(Registration, ThePrecisionBuiltinSetsTheComparisonTolerance)
{
    const int32_t l = NewList();
    Call("ds_list_add", {Num(l), Num(1)});
    EXPECT_EQ(CallReal("ds_list_find_index", {Num(l), Num(1.001)}), -1);
    Call("ds_set_precision", {Num(-0.01)});
    EXPECT_EQ(CallReal("ds_list_find_index", {Num(l), Num(1.001)}), 0);
}

}  // namespace
