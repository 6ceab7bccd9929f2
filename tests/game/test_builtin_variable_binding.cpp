// Every builtin variable the compiled game names exists in the runner's
// registry, so binding leaves no record unbound.
#include <gtest/gtest.h>

#include <string>

#include "runner/code/variables.h"
#include "runner/object/builtin_variables.h"
#include "runner/code/codetable.h"

namespace {

TEST(BuiltinVariableBinding, EveryRecordOfTheGamesCodeTableIsFound)
{
    CodeTable table{};
    CodeTable_Describe(&table);
    ASSERT_NE(table.variableRefs, nullptr);
    Variable_InitBuiltinTable();
    int builtin = 0;
    const int32_t slots = std::max(table.globalSlotCount, table.instanceSlotCount);
    int32_t position = 0;
    for (VariableRef** r = table.variableRefs; *r; ++r, ++position) {
        if (position < slots) continue;  // the game's own variables come first
        ++builtin;
        EXPECT_GE(Variable_FindBuiltin((*r)->name), 0) << (*r)->name;
    }
    EXPECT_GT(builtin, 0) << "the game reads builtin variables";
    Variable_FreeBuiltins();
}

}  // namespace
