// The test game's names, as a game's generated names header would give them:
// object indices, variable slots and the code table's builtin records. Also
// the hooks its test builtins report through.
#pragma once
#include <string>
#include <vector>

#include "game/script.h"

namespace obj {
constexpr int32_t base = 0;
constexpr int32_t child = 1;
constexpr int32_t grandchild = 2;
constexpr int32_t wall = 3;
constexpr int32_t probe = 4;
constexpr int32_t walker = 6;
constexpr int32_t body = 7;
}  // namespace obj

namespace var {
inline constexpr Var score{0};
inline constexpr Var target_depth{1};
inline constexpr Var depth_seen{2};
inline constexpr Var hp{3};
inline constexpr Var seen_type{4};
inline constexpr Var seen_number{5};
inline constexpr Var seen_object{6};
inline constexpr Var after_type{7};
inline constexpr Var after_number{8};
inline constexpr Var visits{9};
}  // namespace var

namespace coderefs {
extern VariableRef var_event_type;
extern VariableRef var_event_number;
extern VariableRef var_event_object;
extern FunctionRef fn_test_note;
extern FunctionRef fn_test_report;
}  // namespace coderefs

ScriptBody tsl_Script_scr_add_score;
ScriptBody tsl_Script_scr_report;
ScriptBody tsl_Script_scr_count_args;

// What test_note(text, number) was called with, as "text number".
extern std::vector<std::string> g_GameNotes;
