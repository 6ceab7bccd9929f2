// The one global random generator: WELL512a over 16 words, seeded by a
// linear congruential sequence. The sequence for a seed is behaviour
// (replays re-simulate it): the number and order of draws matter.
#pragma once
#include <cstdint>

// Stores the seed and refills the state; returns the seed.
uint32_t Random_Seed(uint32_t seed);
// The last seed given.
uint32_t Random_GetSeed();
// A 64-bit digest of the generator's whole state (words and position), read
// without drawing: equal digests mean the same numbers to come.
uint64_t Random_StateHash();
// The old behaviour differs in one tempering constant.
void Random_UseOldVersion(bool old);
uint32_t Random_Next();
// A number in [0, x).
double Random_Real(double x);
// Random_Next modulo |n|; 0 for n = 0.
uint32_t Random_Int(int32_t n);
