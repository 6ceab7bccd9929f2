// The probe of the stage-2 boss's field, made by the stage-1 boss's field
// maker as its "phase": at the frames its tokens name it makes a phase in
// the alarm pass, as an interlude would, fires a single bullet as an
// emitter would, moves the player or the boss, hits the phases and ends
// them.
//   boss=FRAME:OBJECT[:X:Y]         a phase (or any object) at (240, 160) or (X, Y)
//   shot=FRAME:OBJECT:X:Y[:NAME=VALUE...]
//                                   one bullet by shot_n_way, with direction, speed,
//                                   flag (the global handed to it), mff, mfs, shine
//   set_def=FRAME:DEF, set_rank=FRAME:RANK
//                                   the difficulty or the rank from that frame
//   place=FRAME:OBJECT:X:Y          the object's instances (the player's too) put at
//                                   (X, Y) before the frame's alarms
//   hit=FIRST-LAST                  the phases take a shot's full damage each frame
//   end_after=STEPS                 a phase that has lived STEPS steps loses its life
//   backs=0                         the spell backgrounds are hidden: the software
//                                   renderer's cost of them would make long runs slow
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "fixture_names.h"
#include "runner/object/object_table.h"
#include "tests/support/fixture_tokens.h"

using namespace coderefs;

namespace {
FixtureTokens g_Tokens;
long g_Frame = 0;
constexpr double kShotDamage = 2;

double Field(const std::vector<std::string>& parts, size_t k, double fallback)
{
    return parts.size() > k ? std::strtod(parts[k].c_str(), nullptr) : fallback;
}

// The tokens of one kind that name this frame, split into their fields.
std::vector<std::vector<std::string>> Asked(const char* name)
{
    std::vector<std::vector<std::string>> out;
    const auto [from, to] = g_Tokens.Named(name);
    for (auto it = from; it != to; ++it) {
        std::vector<std::string> parts = FixtureTokens::Fields(it->second);
        if (!parts.empty() && std::strtol(parts[0].c_str(), nullptr, 10) == g_Frame) out.push_back(parts);
    }
    return out;
}

void Shoot(Script& s, const std::vector<std::string>& parts)
{
    if (parts.size() < 4) return;
    const int32_t object = Object_FindByName(parts[1].c_str());
    if (object < 0) return;
    std::map<std::string, double> v = {{"direction", 270}, {"speed", 0}, {"flag", 0},
                                       {"mff", 8},         {"mfs", 0.5}, {"shine", 0}};
    for (size_t k = 4; k < parts.size(); ++k) {
        const size_t eq = parts[k].find('=');
        if (eq != std::string::npos) v[parts[k].substr(0, eq)] = std::strtod(parts[k].c_str() + eq + 1, nullptr);
    }
    s.global(gvar::flag) = v["flag"];
    s.script(tsl_Script_bullet_set_shine, v["shine"]);
    s.script(tsl_Script_shot_n_way, object, Field(parts, 2, 0), Field(parts, 3, 0), 1, 0, 0, v["direction"],
             v["speed"], v["mff"], v["mfs"]);
    s.script(tsl_Script_bullet_reset);
}

// The attack phases: the interludes and breaks take no damage.
template <typename Each>
void EachPhase(Script& s, Each each)
{
    for ([[maybe_unused]] CInstance* it : s.with(obj::boss_base))
        if (s.my(var::default_rate) > Val(0.5)) each();
}
}  // namespace

void tsl_Object_st2_probe_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    g_Tokens.ReadParameters(s, fn_parameter_count, fn_parameter_string);
    s.set_alarm(0, 1);
}

void tsl_Object_st2_probe_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    ++g_Frame;
    for (const auto& parts : Asked("set_def")) s.global(gvar::def) = Field(parts, 1, 1);
    for (const auto& parts : Asked("set_rank")) s.global(gvar::rank) = Field(parts, 1, 1);
    for (const auto& parts : Asked("place")) {
        const int32_t object = parts.size() > 1 ? Object_FindByName(parts[1].c_str()) : -1;
        if (object < 0) continue;
        for ([[maybe_unused]] CInstance* it : s.with(object)) s.set_position(Field(parts, 2, 0), Field(parts, 3, 0));
    }
}

// Every frame, in the alarm pass.
void tsl_Object_st2_probe_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for (const auto& parts : Asked("boss")) {
        const int32_t object = parts.size() > 1 ? Object_FindByName(parts[1].c_str()) : -1;
        if (object >= 0) s.call(fn_instance_create, Field(parts, 2, 240), Field(parts, 3, 160), object);
    }
    for (const auto& parts : Asked("shot")) Shoot(s, parts);
    s.set_alarm(0, 1);
}

void tsl_Object_st2_probe_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (g_Tokens.Number("backs", 1) <= 0)
        for ([[maybe_unused]] CInstance* it : s.with(obj::bossback_base)) s.set_visible(false);
    if (g_Tokens.During("hit", g_Frame)) EachPhase(s, [&] { s.my(var::now_frame_damage) += kShotDamage; });
    if (g_Tokens.Has("end_after")) {
        const Val steps = g_Tokens.Number("end_after", 0);
        EachPhase(s, [&] {
            if (Val(s.my(var::counter)) >= steps) s.my(var::hp) = 0;
        });
    }
}
