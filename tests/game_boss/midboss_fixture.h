// The stage-1 midboss in the boss room: a player standing where it was put,
// the rank set, and the bullets each step makes, with their launch.
#pragma once
#include "tests/game_boss/boss_fixture.h"

class Midboss : public BossRoom {
protected:
    static constexpr double kPlayerX = 240, kPlayerY = 420;

    void SetUp() override
    {
        BossRoom::SetUp();
        if (HasFatalFailure()) return;
        player_ = Make(obj::boss_fx_player, kPlayerX, kPlayerY);
        ASSERT_NE(player_, nullptr);
        Set(player_, var::muteki, 0);
    }

    static void Rank(double r) { SetGlobal(gvar::rank, r); }

    struct Launch {
        double direction, speed, x, y;
    };
    // The bullets of an object made since the last look, as they were sent.
    std::vector<Launch> Launched(int32_t object)
    {
        std::vector<Launch> out;
        for (CInstance* b : NewOf(object))
            out.push_back({b->direction, Number(b, var::mf_orig_speed), b->xstart, b->ystart});
        return out;
    }
    // Frame by frame, how many bullets of an object each step made.
    std::vector<int> PerStep(int32_t object, int steps)
    {
        std::vector<int> out;
        for (int k = 0; k < steps; ++k) {
            Frames(1);
            out.push_back(int(Launched(object).size()));
        }
        return out;
    }
    static std::vector<int> StepsWith(const std::vector<int>& per_step)
    {
        std::vector<int> out;
        for (size_t k = 0; k < per_step.size(); ++k)
            if (per_step[k] > 0) out.push_back(int(k) + 1);
        return out;
    }
    static double Turn(double from, double to)
    {
        double d = std::fmod(to - from, 360.0);
        if (d > 180) d -= 360;
        if (d <= -180) d += 360;
        return d;
    }
    static double DirectionTo(double x1, double y1, double x2, double y2)
    {
        return std::fmod(std::atan2(-(y2 - y1), x2 - x1) * 180 / M_PI + 360, 360.0);
    }

    CInstance* player_ = nullptr;
};
