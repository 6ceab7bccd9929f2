/*
 * Pins down the builtin registry as the fixture sets it up: order, names, argument counts, flags
 * and functions. A table lists the family in registration order and is compared with what
 * Builtin_GetEntry gives for each index. Further tests switch the ds_grid_get and ds_grid_set
 * functions between their checked and unchecked forms, look names up through Code_FindFunction,
 * and follow ds_set_precision to its effect on a search.
 */
#include <string>
#include <vector>

#include "tests/ds/ds_fixture.h"

namespace {

// One expected registry row. Its position in kFamily is the expected index: ds_set_precision is 0,
// ds_exists 1, ds_stack_create 2. A new builtin put between the last two would push
// ds_stack_create to 3 and shift everything after it too, so existing rows must keep their places.
struct Entry {
    const char* name;
    // -1 stands for a varying number of arguments, as with ds_list_add, which takes one value or
    // several after the list.
    int32_t args;
};

// The order fixes every builtin's registry index, which compiled code binds by.
const Entry kFamily[] = {
    {"ds_set_precision", 1}, {"ds_exists", 2},
    {"ds_stack_create", 0}, {"ds_stack_destroy", 1}, {"ds_stack_clear", 1}, {"ds_stack_copy", 2},
    {"ds_stack_size", 1}, {"ds_stack_empty", 1}, {"ds_stack_push", -1}, {"ds_stack_pop", 1}, {"ds_stack_top", 1},
    {"ds_stack_write", 1}, {"ds_stack_read", 2},
    {"ds_queue_create", 0}, {"ds_queue_destroy", 1}, {"ds_queue_clear", 1}, {"ds_queue_copy", 2},
    {"ds_queue_size", 1}, {"ds_queue_empty", 1}, {"ds_queue_enqueue", -1}, {"ds_queue_dequeue", 1},
    {"ds_queue_head", 1}, {"ds_queue_tail", 1}, {"ds_queue_write", 1}, {"ds_queue_read", 2},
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
    {"ds_priority_create", 0}, {"ds_priority_destroy", 1}, {"ds_priority_clear", 1}, {"ds_priority_copy", 2},
    {"ds_priority_size", 1}, {"ds_priority_empty", 1}, {"ds_priority_add", 3}, {"ds_priority_change_priority", 3},
    {"ds_priority_find_priority", 2}, {"ds_priority_delete_value", 2}, {"ds_priority_delete_min", 1},
    {"ds_priority_find_min", 1}, {"ds_priority_delete_max", 1}, {"ds_priority_find_max", 1},
    {"ds_priority_write", 1}, {"ds_priority_read", 2},
    {"ds_grid_create", 2}, {"ds_grid_destroy", 1}, {"ds_grid_copy", 2}, {"ds_grid_resize", 3},
    {"ds_grid_width", 1}, {"ds_grid_height", 1}, {"ds_grid_clear", 2}, {"ds_grid_set", 4}, {"ds_grid_set_pre", 4},
    {"ds_grid_set_post", 4}, {"ds_grid_add", 4}, {"ds_grid_multiply", 4}, {"ds_grid_set_region", 6},
    {"ds_grid_add_region", 6}, {"ds_grid_multiply_region", 6}, {"ds_grid_set_disk", 5}, {"ds_grid_add_disk", 5},
    {"ds_grid_multiply_disk", 5}, {"ds_grid_set_grid_region", 8}, {"ds_grid_add_grid_region", 8},
    {"ds_grid_multiply_grid_region", 8}, {"ds_grid_get", 3}, {"ds_grid_get_sum", 5}, {"ds_grid_get_max", 5},
    {"ds_grid_get_min", 5}, {"ds_grid_get_mean", 5}, {"ds_grid_get_disk_sum", 4}, {"ds_grid_get_disk_max", 4},
    {"ds_grid_get_disk_min", 4}, {"ds_grid_get_disk_mean", 4}, {"ds_grid_value_exists", 6},
    {"ds_grid_value_x", 6}, {"ds_grid_value_y", 6}, {"ds_grid_value_disk_exists", 5}, {"ds_grid_value_disk_x", 5},
    {"ds_grid_value_disk_y", 5}, {"ds_grid_shuffle", 1}, {"ds_grid_write", 1}, {"ds_grid_read", 2},
    {"ds_grid_sort", 3},
};

using Registration = DsTest;

TEST_F(Registration, EveryBuiltinInTheFamilyOrderWithItsCountAndFlag1)
{
    // The loop below indexes kFamily by registry position, so a differing count has to stop the
    // test before it reads past the table.
    ASSERT_EQ(Builtin_Count(), int32_t(std::size(kFamily)));
    for (int32_t i = 0; i < Builtin_Count(); ++i) {
        BuiltinFunction* e = nullptr;
        BuiltinFn fn = nullptr;
        // -9 is neither a count in the table nor the expected flag, so an output left unwritten
        // fails the checks.
        int32_t count = -9, flag = -9;
        Builtin_GetEntry(i, &e, &fn, &count, &flag);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, kFamily[i].name) << "index " << i;
        EXPECT_EQ(count, kFamily[i].args) << e->name;
        EXPECT_EQ(flag, 1) << e->name;
        EXPECT_NE(fn, nullptr) << e->name;
    }
}

TEST_F(Registration, TheAccessorSwapKeepsIndicesAndChangesOnlyTheTwoFunctions)
{
    // Lists the function behind each index, so that the states before and after a swap can be
    // compared entry by entry. Null is passed for the outputs not wanted.
    auto functions = [] {
        std::vector<BuiltinFn> out;
        for (int32_t i = 0; i < Builtin_Count(); ++i) {
            BuiltinFn fn = nullptr;
            Builtin_GetEntry(i, nullptr, &fn, nullptr, nullptr);
            out.push_back(fn);
        }
        return out;
    };
    const int32_t get = IndexOf("ds_grid_get");
    const int32_t set = IndexOf("ds_grid_set");
    const std::vector<BuiltinFn> checked = functions();

    // False puts in the unchecked pair. Both entries must change function in place while all the
    // others keep theirs; registering the pair at new indices would break code bound by index.
    Function_DsGridAccessors_Register(false);
    const std::vector<BuiltinFn> unchecked = functions();
    EXPECT_EQ(IndexOf("ds_grid_get"), get);
    EXPECT_EQ(IndexOf("ds_grid_set"), set);
    for (int32_t i = 0; i < Builtin_Count(); ++i) {
        if (i == get || i == set) {
            EXPECT_NE(unchecked[size_t(i)], checked[size_t(i)]) << i;
        } else {
            EXPECT_EQ(unchecked[size_t(i)], checked[size_t(i)]) << i;
        }
    }
    // The swapped entry keeps its argument count and flag; only the function differs.
    int32_t count = 0, flag = 0;
    Builtin_GetEntry(get, nullptr, nullptr, &count, &flag);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(flag, 1);

    Function_DsGridAccessors_Register(true);
    EXPECT_EQ(functions(), checked);
    Function_DsGridAccessors_Register(true);
    EXPECT_EQ(functions(), checked) << "switching on twice stays on";
}

TEST_F(Registration, TheNamesCompiledCodeBindsResolve)
{
    for (const char* name : {"ds_exists", "ds_list_add", "ds_list_clear", "ds_list_create", "ds_list_destroy",
                             "ds_list_sort", "ds_map_create", "ds_map_delete", "ds_map_destroy", "ds_map_exists",
                             "ds_map_find_first", "ds_map_find_next", "ds_map_find_value", "ds_map_set",
                             "ds_map_set_post", "ds_map_size"}) {
        // An id left at -1 would fail the second check even if the lookup claimed success.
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
    // The sign is dropped: -0.01 gives a tolerance of 0.01. The difference between 1 and 1.001 is
    // 0.001, too much for the starting precision but within the new one, so the search now finds
    // position 0 instead of giving -1.
    Call("ds_set_precision", {Num(-0.01)});
    EXPECT_EQ(CallReal("ds_list_find_index", {Num(l), Num(1.001)}), 0);
}

}  // namespace
