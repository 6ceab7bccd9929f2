// Bullets that bounce off the field's edges: the position is mirrored about
// the edge crossed and one component of the motion turned round.
#include "game/objects/bullet_kinds/bouncing.h"

using namespace coderefs;

namespace {
constexpr double kPace = 0.25;
constexpr double kFieldWidth = 480;
constexpr double kStopShining = 60;

// Every edge comes through here, so a corner crossed in one step spends two bounces and plays the
// sound twice. A count of 1 then ends at -1, which the test for more than 0 in Bouncing_Step takes
// as none left.
void Bounced(Script& s)
{
    s.my(var::ref_num) -= 1;
    s.script(tsl_Script_play_se, snd::se_shot_shara);
}
}  // namespace

void Bouncing_Create(Script& s, int colour, int draw_type, const Val& bounces)
{
    s.script(tsl_Script_bullet_color_set, colour);
    s.set_image_speed(kPace);
    s.my(var::draw_type) = draw_type;
    s.my(var::no_delete_flag) = 0;
    s.my(var::ref_num) = bounces;
    s.my(var::count) = 0;
}

void Bouncing_Step(Script& s, bool counts_glow, bool off_the_top)
{
    if (!(Val(s.my(var::mf_mode)) == Val(0))) return;
    if (counts_glow) {
        // The test is for equality and comes before the increment, so it holds in one step only.
        if (Val(s.my(var::count)) == Val(kStopShining)) s.my(var::shine_flag) = 0;
        s.my(var::count) += 1;
    }
    if (!(Val(s.my(var::ref_num)) > Val(0))) return;
    if (Val(s.x()) < Val(0)) {
        s.set_x(Val(0) - Val(s.x()));
        s.set_hspeed(Val(s.hspeed()) * Val(-1));
        Bounced(s);
    }
    if (Val(s.x()) > Val(kFieldWidth)) {
        // Mirrored about 480: an x of 483 becomes 960 - 483 = 477, as far inside as it was
        // outside.
        s.set_x(Val(2 * kFieldWidth) - Val(s.x()));
        s.set_hspeed(Val(s.hspeed()) * Val(-1));
        Bounced(s);
    }
    if (off_the_top && s.script(tsl_Script_get_g_rank, 0, 1, 1, 1) == Val(1) && Val(s.y()) < Val(0)) {
        s.set_y(Val(0) - Val(s.y()));
        s.set_vspeed(Val(s.vspeed()) * Val(-1));
        Bounced(s);
    }
}
