// The room of the saved frames: a servant orb flying right, a sandbag under
// a test shot that hits it every frame, and the enemy kinds: a fairy turning
// left, a pumpkin in its hat, an enlarged flower and crawler, and a lotus
// blooming beside a bud that stays closed.
#include "fixture_names.h"
#include "game/objects/system/sprite_fonts.h"

using namespace coderefs;

namespace {
void StartRun(const Script& s)
{
    s.global(gvar::parent) = -4;
    s.global(gvar::now_score) = 0;
    s.global(gvar::rank) = 1;
    s.global(gvar::rank_min) = 1;
    s.global(gvar::rank_max) = 16;
    s.global(gvar::rank_count) = 0;
    s.global(gvar::rank_next) = 100;
}
}  // namespace

void tsl_Object_frames_servant_maker_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    MakeSpriteFonts(s);
    StartRun(s);
    const Val orb = s.call(fn_instance_create, s.x(), s.y(), obj::sv_base);
    for (CInstance* it : s.with(orb.i32())) {
        (void)it;
        s.set_hspeed(10);
    }
}

void tsl_Object_frames_gunner_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StartRun(s);
    s.call(fn_instance_create, s.x(), s.y(), obj::sandbag);
    const Val shot = s.call(fn_instance_create, s.x(), s.y(), obj::enemy_test_shot);
    s.of(shot.i32(), var::damage) = 2;
    s.of(shot.i32(), var::rare_add) = 0;
}

void tsl_Object_frames_kinds_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StartRun(s);
    s.global(gvar::shader_enabled) = 1;
    for (CInstance* it : s.with(s.call(fn_instance_create, 440, 200, obj::fairy_base).i32())) {
        (void)it;
        s.set_hspeed(-1);
    }
    for (CInstance* it : s.with(s.call(fn_instance_create, 340, 200, obj::kabo_base).i32())) {
        (void)it;
        s.my(var::cap_index) = 106;
    }
    for (CInstance* it : s.with(s.call(fn_instance_create, 80, 250, obj::flower_base).i32())) {
        (void)it;
        s.set_image_xscale(2);
    }
    for (CInstance* it : s.with(s.call(fn_instance_create, 240, 250, obj::sanigo_base).i32())) {
        (void)it;
        s.set_image_xscale(2);
    }
    s.call(fn_instance_create, 400, 470, obj::lotus_base);
    for (CInstance* it : s.with(s.call(fn_instance_create, 450, 470, obj::lotus_base).i32())) {
        (void)it;
        s.my(var::wakeup_y) = 1000;
    }
}
