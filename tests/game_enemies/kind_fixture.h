// The enemy kinds played in the enemies' room: their draw calls read back
// one Draw at a time, and a player stand-in for them to look at.
#pragma once
#include <cmath>
#include <vector>

#include "tests/game_enemies/enemy_fixture.h"

class KindRoom : public EnemyRoom {
protected:
    // One draw_sprite_ext call: sprite, frame, x, y, scales, rotation,
    // colour and alpha.
    struct Part {
        int sprite;
        double frame, x, y, xscale, yscale, rotation, colour, alpha;
    };
    static std::vector<Part> Drawn(CInstance* i)
    {
        GameCalls().clear();
        Draw(i);
        std::vector<Part> out;
        for (const CallLine& c : GameCalls()) {
            if (c.name != "draw_sprite_ext" || c.args.size() != 9) continue;
            out.push_back({int(c.args[0]), c.args[1], c.args[2], c.args[3], c.args[4], c.args[5], c.args[6], c.args[7],
                           c.args[8]});
        }
        return out;
    }
    // The frame the drawing builtin shows for a frame argument.
    static int Shown(const Part& p)
    {
        const int n = int(Call("sprite_get_number", p.sprite).real());
        return n > 0 ? int(std::trunc(p.frame)) % n : -1;
    }
    static CInstance* Player(double x, double y) { return Make(obj::player_test_stand_in, x, y); }
    static void Move(CInstance* i, double hspeed, double vspeed)
    {
        Inst(i).set_hspeed(hspeed);
        Inst(i).set_vspeed(vspeed);
    }
};
