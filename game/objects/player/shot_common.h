// What every player shot's hit and drawing share.
#pragma once
#include "game/script.h"
#include "game_names.h"

// Whether the enemy being touched (other) takes player shots now.
inline bool Shot_EnemyTakesShots(Script& s) { return s.of(kTargetOther, var::shot_hit_flag) > Val(0); }

// The opening of a child's hit: the base's hit and the hit sound, only on an
// enemy that takes shots; false leaves the shot untouched.
inline bool Shot_BeginHit(Script& s)
{
    if (!Shot_EnemyTakesShots(s)) return false;
    s.event_inherited();
    s.script(tsl_Script_play_se, snd::se_shot_hit);
    return true;
}

// The instance's own sprite at its rounded position, turned by angle.
inline void Shot_Draw(Script& s, const Val& angle)
{
    s.call(coderefs::fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(coderefs::fn_round, s.x()),
           s.call(coderefs::fn_round, s.y()), s.image_xscale(), s.image_yscale(), angle, s.image_blend(),
           s.image_alpha());
}

// The same with the additive blend mode around it.
inline void Shot_DrawAdditive(Script& s, const Val& angle)
{
    s.call(coderefs::fn_draw_set_blend_mode, 1);
    Shot_Draw(s, angle);
    s.call(coderefs::fn_draw_set_blend_mode, 0);
}
