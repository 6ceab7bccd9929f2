// Empty particle tables, a fixed seed and a room of known size and speed.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "runner/core/random.h"
#include "runner/particle/particle.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"
#include "runner/app/room_change.h"

class ParticleTest : public ::testing::Test {
protected:
    static constexpr uint32_t kSeed = 424242;

    void SetUp() override
    {
        Particle_FreeAll();
        Random_Seed(kSeed);
        savedRoom_ = Run_CurrentRoom;
        savedFps_ = Run_Fps;
        savedLayered_ = Run_LayeredRooms;
        Run_CurrentRoom = &room_;
        Run_LayeredRooms = false;
    }
    void TearDown() override
    {
        Particle_FreeAll();
        Run_CurrentRoom = savedRoom_;
        Run_Fps = savedFps_;
        Run_LayeredRooms = savedLayered_;
    }

    // A type with every random range closed, so creating uses only the seed draw.
    static int32_t StillType(int32_t life)
    {
        const int32_t t = ParticleType_Create();
        ParticleType_SetLife(t, life, life);
        return t;
    }

    static int Occurrences(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
        return n;
    }

    CGameRoom room_;

private:
    CGameRoom* savedRoom_ = nullptr;
    int savedFps_ = 0;
    bool savedLayered_ = false;
};
