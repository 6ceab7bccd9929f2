#include "runner/core/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// First outputs after each seed, from a separate reference implementation
// of the seeding and of WELL512a.
struct Golden {
    uint32_t seed;
    uint32_t first[8];
};
const Golden kGolden[] = {
    {0, {0xCDC05DCF, 0xF6780AEF, 0x41457DF1, 0xA5BC7F31, 0xE07406E7, 0x89D19EA2, 0x3125810E, 0x693CBB3D}},
    {1, {0x176C4976, 0x67312AE8, 0xE23C7AB9, 0x63FD35A0, 0x041D9375, 0xB385E392, 0xB7E91F56, 0x30294919}},
    // Its seeding multiplies past 32 bits.
    {12345, {0x6645F496, 0x2034EB28, 0x82082B01, 0x7A69ECF3, 0x6CE1A31E, 0x0AB9B14F, 0xA65886A8, 0xC419F280}},
    {0xffffffff, {0x9720E69D, 0x97B8085D, 0xEDA9CDE8, 0xCB5884DB, 0x08A972EF, 0x06A0185C, 0xBAC593E3, 0x6FB4A34D}},
    {0x7fffffff, {0xE694D554, 0xED6C3967, 0x47E91DF2, 0xBE8DFADC, 0xC24C48AF, 0x8DC9C38F, 0xF46C8A8B, 0x2FFD32C7}},
};

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Random_UseOldVersion(false);
        Random_Seed(0);
    }
};

TEST_F(RandomTest, SeedsGiveTheirFixedSequences)
{
    for (const Golden& g : kGolden) {
        EXPECT_EQ(Random_Seed(g.seed), g.seed);
        EXPECT_EQ(Random_GetSeed(), g.seed);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(Random_Next(), g.first[i]) << "seed " << g.seed << " draw " << i;
    }
}

TEST_F(RandomTest, SeedingAgainRepeatsTheSequence)
{
    Random_Seed(987654);
    std::vector<uint32_t> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random_Next());
    Random_Seed(987654);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random_Next(), first[i]) << i;
}

// The two masks differ only in bit 2, and the mask is applied to a value
// shifted left by 5, whose low five bits are always 0: both settings give
// the same sequence.
TEST_F(RandomTest, TheOldVersionDiffersOnlyInAMaskBitThatIsShiftedOut)
{
    Random_UseOldVersion(true);
    Random_Seed(0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Random_Next(), kGolden[0].first[i]);
}

TEST_F(RandomTest, RealScalesTheDrawBelowX)
{
    Random_Seed(0);
    EXPECT_EQ(Random_Real(1.0), double(kGolden[0].first[0]) * 2.3283064365386963e-10);
    EXPECT_EQ(Random_Real(10.0), double(kGolden[0].first[1]) * 2.3283064365386963e-10 * 10.0);
    // The largest draw still stays below 1.
    EXPECT_LT(double(0xffffffffu) * 2.3283064365386963e-10 * 1.0, 1.0);
    Random_Seed(5);
    for (int i = 0; i < 10000; ++i) {
        const double r = Random_Real(1.0);
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

TEST_F(RandomTest, IntIsTheDrawModuloTheRangesSize)
{
    Random_Seed(1);
    EXPECT_EQ(Random_Int(10), kGolden[1].first[0] % 10);
    EXPECT_EQ(Random_Int(-7), kGolden[1].first[1] % 7);
    EXPECT_EQ(Random_Int(INT32_MIN), kGolden[1].first[2] % 0x80000000u);
    EXPECT_EQ(Random_Int(1), 0u);
    EXPECT_EQ(Random_Int(0), 0u);  // an empty range
}

}  // namespace

TEST_F(RandomTest, TheStateDigestFollowsTheSeedAndEveryDrawWithoutDrawing)
{
    Random_Seed(12345);
    const uint64_t seeded = Random_StateHash();
    EXPECT_EQ(Random_StateHash(), seeded);  // reading draws nothing
    const uint32_t first = Random_Next();
    const uint64_t afterOne = Random_StateHash();
    EXPECT_NE(afterOne, seeded);
    Random_Next();
    EXPECT_NE(Random_StateHash(), afterOne);

    Random_Seed(12346);
    EXPECT_NE(Random_StateHash(), seeded);
    Random_Seed(12345);
    EXPECT_EQ(Random_StateHash(), seeded);
    EXPECT_EQ(Random_Next(), first);
    EXPECT_EQ(Random_StateHash(), afterOne);
}
