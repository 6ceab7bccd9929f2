// The extra stage's boss from her first attack through her first five
// spell cards into the sixth, each phase shot down in turn: every
// phase comes once, in order, each after its interlude where the last one
// ended; each spell card brings its background, and a defeat takes her
// servants with their own items.
#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

struct Ended {
    const char* phase;
    long age;  // shot down once it has lived this long
};
const Ended kEnded[] = {
    {"boss_st7_n1", 30},   {"boss_st7_sp1a", 70}, {"boss_st7_n2", 30},    {"boss_st7_sp2a", 60},
    {"boss_st7_sp3a", 100}, {"boss_st7_n3", 30},   {"boss_st7_sp4a", 80},  {"boss_st7_n4", 30},
    {"boss_st7_sp5a", 80},
};

const char* const kChain[] = {"boss_st7_n1", "boss_st7_wait_s", "boss_st7_sp1a", "boss_st7_wait", "boss_st7_n2",
                              "boss_st7_wait_s", "boss_st7_sp2a", "boss_st7_wait", "boss_st7_sp3a", "boss_st7_wait",
                              "boss_st7_n3",  "boss_st7_wait_s", "boss_st7_sp4a", "boss_st7_wait", "boss_st7_n4",
                              "boss_st7_wait_s", "boss_st7_sp5a", "boss_st7_wait", "boss_st7_sp6a"};

bool InChain(const std::string& object)
{
    return std::any_of(std::begin(kChain), std::end(kChain), [&](const char* c) { return object == c; });
}

TEST(BossSt7Cards45To50Chain, EachPhaseOnceInOrderThroughItsInterlude)
{
    std::vector<std::string> tokens{Rank(4), "stand=240:440"};
    for (const Ended& e : kEnded) tokens.push_back("end=" + std::string(e.phase) + ":" + std::to_string(e.age));
    const HarnessTrace t = PlaySt7Made("boss_st7_n1", 240, 160, 1280, tokens + WatchEach("item_de", {"num"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;

    std::vector<Made> chain;
    for (const Made& m : t.made)
        if (InChain(m.object)) chain.push_back(m);
    std::vector<std::string> order;
    for (const Made& m : chain) order.push_back(m.object);
    ASSERT_EQ(order, std::vector<std::string>(std::begin(kChain), std::end(kChain)));

    // Each link made where and when the one before ended.
    for (size_t k = 1; k < chain.size(); ++k) {
        const long ended = t.DestroyedAt(chain[k - 1].id);
        const bool phase = chain[k - 1].object.find("wait") == std::string::npos;
        EXPECT_EQ(chain[k].frame, ended) << chain[k].object;
        double x, y;
        ASSERT_TRUE(StoodAt(t, ended - 1, chain[k - 1].id, &x, &y));
        if (phase) {
            // A phase shot down at its age hands over the step after.
            const Ended& e = *std::find_if(std::begin(kEnded), std::end(kEnded),
                                           [&](const Ended& x) { return chain[k - 1].object == x.phase; });
            EXPECT_EQ(ended, chain[k - 1].frame + e.age + 1) << e.phase;
        } else {
            // The pause after a defeat: 119 steps after a spell card, 29
            // after a normal attack.
            EXPECT_EQ(ended - chain[k - 1].frame, chain[k - 2].object.find("_sp") != std::string::npos ? 119 : 29)
                << chain[k].object;
        }
        EXPECT_NEAR(chain[k].x, x, 1e-6) << chain[k].object;
        EXPECT_NEAR(chain[k].y, y, 1e-6) << chain[k].object;
    }
    EXPECT_EQ(t.DestroyedAt(chain.back().id), -1);

    // Each spell card with its background.
    const char* const cards[] = {"boss_st7_sp1a", "boss_st7_sp2a", "boss_st7_sp3a", "boss_st7_sp4a", "boss_st7_sp5a",
                                 "boss_st7_sp6a"};
    for (const char* card : cards)
        EXPECT_EQ(MadeIn(t, "bossback_beat", t.MadeOf(card).at(0).frame).size(), 1u) << card;
    EXPECT_EQ(t.MadeOf("bossback_beat").size(), std::size(cards));

    // The first pair of divers, still gliding, go with her, 4 items each
    // where they were; the turrets 8 each.
    struct Taken {
        const char* card;
        const char* servant;
        double items;
    };
    for (const Taken& k : {Taken{"boss_st7_sp1a", "sv_st7_sp1a", 4}, Taken{"boss_st7_sp3a", "sv_st7_sp3a", 8}}) {
        const long beaten = t.DestroyedAt(t.MadeOf(k.card).at(0).id);
        const std::vector<Made> servants = t.MadeOf(k.servant);
        ASSERT_EQ(servants.size(), 2u) << k.servant;
        for (const Made& s : servants) {
            EXPECT_EQ(t.DestroyedAt(s.id), beaten) << k.servant;
            double x, y;
            ASSERT_TRUE(StoodAt(t, beaten - 1, s.id, &x, &y));
            std::vector<double> drops;
            for (const Made& m : MadeIn(t, "item_de", beaten))
                if (std::hypot(m.x - x, m.y - y) < 8) drops.push_back(t.EachNumber(beaten, "item_de.num", m.id));
            EXPECT_EQ(drops, (std::vector<double>{k.items})) << k.servant;
        }
    }
    EXPECT_TRUE(t.MadeOf("tama_kome_holy").empty()) << "the divers were taken before they fired";
}

}  // namespace
