// What a stage moment does: launch an enemy or spawner moving, place one
// at rest, or bring a midboss in under its gauge.
#pragma once
#include "game_names.h"

namespace moments {

using namespace coderefs;

// An enemy or spawner that starts moving before its Create runs.
inline void Launch(Script& s, int32_t object, double x, double y, double speed, double direction)
{
    s.call(fn_action_create_object_motion, object, x, y, speed, direction);
}

inline void Place(Script& s, int32_t object, double x, double y) { s.call(fn_action_create_object, object, x, y); }

// A midboss: from the later stages on, the field cleared first; its gauge,
// named from the character list, with the segments `gauge` gives; then its
// entrance, gliding from the top edge to the centre line, which hands over
// to `next_boss`.
struct Midboss {
    bool clear_field;
    int name;
    int32_t appear, next_boss;
    double glide_y;
    int glide_steps;
};
template <typename... Segments>
void MidbossEntry(Script& s, const Midboss& m, const Segments&... gauge)
{
    if (m.clear_field) Place(s, obj::bullet_breaker, 0, 0);
    s.script(tsl_Script_gauge_create);
    s.script(tsl_Script_gauge_set_name, s.script(tsl_Script_chara_fullname_list, m.name));
    s.script(tsl_Script_gauge_setting, gauge...);
    s.script(tsl_Script_gauge_setting_end);
    const int32_t appear = s.call(fn_instance_create, 128, 0, m.appear).i32();
    s.of(appear, var::next_boss) = m.next_boss;
    for ([[maybe_unused]] CInstance* it : s.with(appear))
        s.script(tsl_Script_move_set_pos_frame, 240, m.glide_y, m.glide_steps);
}

}  // namespace moments
