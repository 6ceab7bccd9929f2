// The stage-5 boss's last spell card by variant and rank: the paired drop
// rings from step 150 turning apart about straight down, their pace, their
// braking cycle and colours, the aimed grey rings from step 389 that change
// the colour, the boss holding (240, 160), and the break and closing talk
// that follow it whether beaten or outlasted.
#include "tests/game_boss_st5/boss_st5_play.h"

namespace {

constexpr long kSpawning = 8;

struct Case {
    const char* phase;
    int def, rank;
    long every;           // between drop volleys
    double turn;          // of each ring a volley
    size_t aimed;         // bullets of an aimed ring
    const char* colours[4];  // of the drops before the first aimed ring, after it, after the second, the third
    const char* aimed_kind;
};
const Case kCases[] = {
    {"boss_st5_sp4a", 1, 1, 5, 1.7, 12, {"tama_drop_dai", "tama_drop_ki", "tama_drop_gray", "tama_drop_dai"}, "tama_l_gray"},
    {"boss_st5_sp4a", 0, 16, 3, 1.7, 32, {"tama_drop_dai", "tama_drop_ki", "tama_drop_gray", "tama_drop_dai"}, "tama_l_gray"},
    {"boss_st5_sp4b", 2, 7, 4, 1.55, 18, {"tama_drop_red", "tama_drop_mura", "tama_drop_red", "tama_drop_mura"}, "tama_three_gray"},
    {"boss_st5_sp4b", 3, 12, 3, 1.55, 24, {"tama_drop_red", "tama_drop_mura", "tama_drop_red", "tama_drop_mura"}, "tama_three_gray"},
};

// The drops of any colour made in a frame, in the order made.
std::vector<Made> DropsIn(const HarnessTrace& t, long frame)
{
    std::vector<Made> out;
    for (const Made& m : t.made)
        if (m.frame == frame && m.object.rfind("tama_drop_", 0) == 0) out.push_back(m);
    std::sort(out.begin(), out.end(), [](const Made& a, const Made& b) { return a.id < b.id; });
    return out;
}

TEST(BossSt5FourthSpell, DropRingsAndAimedRings)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.phase) + " rank " + std::to_string(c.rank));
        const std::string phase = c.phase, aimed = c.aimed_kind;
        std::vector<std::string> tokens = {"def=" + std::to_string(c.def)};
        Append(tokens, Watching(aimed, {"direction"}));
        const HarnessTrace t = PlayPhase(phase, 630, c.rank, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(t.FramesMaking("ef_pow_charge"), (std::vector<long>{kMade + 90}));
        EXPECT_EQ(t.FramesMaking(aimed), (std::vector<long>{kMade + 389, kMade + 509, kMade + 629}));
        for (long f : t.FramesMaking(aimed)) {
            SCOPED_TRACE(f - kMade);
            const std::vector<Made> ring = t.MadeIn(aimed, f);
            ASSERT_EQ(ring.size(), c.aimed);
            double nearest = 360;
            for (const Made& m : ring) {
                EXPECT_NEAR(m.x, 240, 1e-9);
                EXPECT_NEAR(m.y, 160, 1e-9);
                nearest = std::min(nearest, Apart(t.EachNumber(f, aimed + ".direction", m.id), 270));
            }
            EXPECT_LT(nearest, 1e-4) << "one at the player below";
        }
        // Every volley: two rings of eight, 32 out, one along 270 + dir and
        // one along 270 - dir, dir growing by the turn.
        std::vector<long> volleys;
        for (long f = kMade; f <= kMade + 630; ++f)
            if (!DropsIn(t, f).empty()) volleys.push_back(f);
        ASSERT_GT(volleys.size(), 40u);
        EXPECT_EQ(volleys[0], kMade + 150);
        for (size_t k = 1; k < volleys.size(); ++k) EXPECT_EQ(volleys[k] - volleys[k - 1], c.every) << k;
        for (size_t k = 0; k < volleys.size(); ++k) {
            SCOPED_TRACE(k);
            const long f = volleys[k];
            const std::vector<Made> drops = DropsIn(t, f);
            ASSERT_EQ(drops.size(), 16u);
            // A volley in an aimed ring's step comes before it.
            const int colour = f <= kMade + 389 ? 0 : f <= kMade + 509 ? 1 : f <= kMade + 629 ? 2 : 3;
            const double turn = c.turn * double(k);
            for (size_t r = 0; r < 2; ++r) {
                const double aim = 270 + (r == 0 ? turn : -turn);
                for (size_t j = 0; j < 8; ++j) {
                    const Made& m = drops[8 * r + j];
                    EXPECT_EQ(m.object, c.colours[colour]);
                    EXPECT_NEAR(std::hypot(m.x - 240, m.y - 160), 32, 1e-3);
                    double nearest = 360;
                    for (size_t i = 0; i < 8; ++i)
                        nearest = std::min(nearest, Apart(HeadingOf(240, 160, m.x, m.y), aim + 45.0 * double(i)));
                    EXPECT_LT(nearest, 0.01) << "ring " << r;
                }
            }
            if (k == 0)
                for (size_t j = 0; j < 8; ++j) {
                    EXPECT_NEAR(drops[j].x, drops[8 + j].x, 1e-9) << "the first rings coincide";
                    EXPECT_NEAR(drops[j].y, drops[8 + j].y, 1e-9);
                }
            EXPECT_EQ(t.SoundsIn(f, "se_shot_m"), 1);
        }
        // It holds its place from its glide on.
        ExpectStandingAt(t, t.MadeOf(phase).at(0).id, kMade + 91, kMade + 630, 240, 160);
    }
}

// A drop keeps its launch speed to its step 20 (12 for the Hard variant's),
// counted from the end of its 8 spawning steps, when it sounds, and loses
// 2 - count x k evenly over the next 40 steps.
TEST(BossSt5FourthSpell, DropsBrakeByTheirVolleysStep)
{
    const struct {
        const char* phase;
        int def, rank;
        long volley;  // the frame of its volley, from the phase's
        long from;    // the drop's step its braking starts
        double launch, end;
    } cases[] = {
        {"boss_st5_sp4a", 1, 1, 150, 20, 3, 1},
        {"boss_st5_sp4a", 1, 16, 150 + 3 * 3, 20, 3.25, 1.61},
        {"boss_st5_sp4b", 2, 16, 150 + 4 * 3, 12, 3.24, 1.64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phase) + " rank " + std::to_string(c.rank));
        const char* kind = std::string(c.phase) == "boss_st5_sp4a" ? "tama_drop_dai" : "tama_drop_red";
        std::vector<std::string> tokens = {"def=" + std::to_string(c.def)};
        Append(tokens, Watching(kind, {"speed"}));
        const HarnessTrace t = PlayPhase(c.phase, c.volley + kSpawning + c.from + 46, c.rank, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const long f = kMade + c.volley;
        const std::vector<Made> drops = t.MadeIn(kind, f);
        ASSERT_EQ(drops.size(), 16u);
        const long from = f + kSpawning + c.from;
        size_t followed = 0;
        for (const Made& m : drops) {
            // Those flying down stay in the field long enough.
            if (Apart(HeadingOf(240, 160, m.x, m.y), 270) > 60) continue;
            ++followed;
            const std::string v = std::string(kind) + ".speed";
            EXPECT_NEAR(t.EachNumber(from - 1, v, m.id), c.launch, 1e-6);
            EXPECT_LT(t.EachNumber(from, v, m.id), c.launch);
            EXPECT_GT(t.EachNumber(from + 38, v, m.id), c.end + 1e-3);
            EXPECT_NEAR(t.EachNumber(from + 39, v, m.id), c.end, 1e-5);
            EXPECT_NEAR(t.EachNumber(from + 45, v, m.id), c.end, 1e-5);
        }
        EXPECT_GE(followed, 4u);
        EXPECT_EQ(t.SoundsIn(from, "se_shot_shara"), 1) << "one for the volley";
    }
}

// Beaten or outlasted, the break where the boss stands and the closing
// talk 150 steps later; the rewards only when beaten.
TEST(BossSt5FourthSpell, ItsEndBringsTheBreakAndTheTalk)
{
    const struct {
        const char* phase;
        int def;
        bool beaten;
    } cases[] = {{"boss_st5_sp4a", 1, true}, {"boss_st5_sp4a", 0, false}, {"boss_st5_sp4b", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phase) + (c.beaten ? " beaten" : " timed out"));
        const std::string phase = c.phase;
        std::vector<std::string> tokens = {"def=" + std::to_string(c.def), "-calls", "instance_create"};
        tokens.push_back("set=" + phase + ":300:" + (c.beaten ? "hp=0" : "time=0"));
        const HarnessTrace t = PlayPhase(phase, 470, 1, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const std::vector<Made> brk = t.MadeOf("boss_break");
        ASSERT_EQ(brk.size(), 1u);
        EXPECT_GT(brk[0].frame, kMade + 300);
        EXPECT_LE(brk[0].frame, kMade + 303);
        EXPECT_EQ(brk[0].x, 240);
        EXPECT_EQ(brk[0].y, 160);
        EXPECT_EQ(t.DestroyedAt(t.MadeOf(phase).at(0).id), brk[0].frame);
        const std::vector<Made> talk = t.MadeOf("talk_st5_b");
        ASSERT_EQ(talk.size(), 1u);
        // Beaten in its damage settling, the break counts that step.
        EXPECT_EQ(talk[0].frame, brk[0].frame + (c.beaten ? 149 : 150));
        EXPECT_EQ(t.MadeOf("item_green").size(), c.beaten ? 24u : 0u);
        // The spell card's bonus sends the player its collector (gold_getter, 276).
        int collectors = 0;
        for (const std::string& call : t.CallsNamed(brk[0].frame, "instance_create"))
            collectors += call.size() > 4 && call.compare(call.size() - 4, 4, " 276") == 0;
        EXPECT_EQ(collectors, c.beaten ? 1 : 0);
    }
}

}  // namespace
