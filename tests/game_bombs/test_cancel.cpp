// Bullets and laser pieces that bomb parts and the barrier cancel, and the
// share of them that turns into white items as one bomb cancels more.
#include <algorithm>

#include "tests/game_bombs/bomb_trace.h"

namespace {
constexpr double kPos = 1e-3;

std::vector<double> ItemXs(const PlayerTrace& t)
{
    std::vector<double> xs;
    for (const Made& m : t.MadeOf("item_white")) xs.push_back(m.x);
    std::sort(xs.begin(), xs.end());
    return xs;
}

// A short cancel area over a row of still bullets, the count of cancelled
// bullets already at a given number: which of them leave items.
TEST(BombCancel, TheShareOfItemsThinsAsTheCountGrows)
{
    struct Case {
        const char* deltama;
        const char* row;
        std::vector<double> items;
    };
    const Case cases[] = {
        {"deltama=0", "row=3:200:200:10", {200, 210, 220}},
        {"deltama=199", "row=3:200:200:10", {200, 220}},  // the 200th and 202nd
        {"deltama=1600", "row=5:200:200:10", {240}},       // only the 1605th
        {"deltama=400", "row=3:200:200:10", {210}},        // the 402nd: a multiple of 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.deltama) + " " + c.row);
        const PlayerTrace t =
            PlayPlayer(2, {c.deltama, c.row, "make=ba_tamakeshi:240:200", "-watch", "global.deltama"});
        ASSERT_EQ(t.status, 0);
        EXPECT_EQ(t.Count(1, "tama_m_ao"), 0);
        const std::vector<double> xs = ItemXs(t);
        ASSERT_EQ(xs.size(), c.items.size());
        for (size_t k = 0; k < xs.size(); ++k) EXPECT_NEAR(xs[k], c.items[k], kPos);
        for (const Made& m : t.MadeOf("item_white")) EXPECT_NEAR(m.y, 200, kPos);
    }
}

TEST(BombCancel, SixteenHundredAndFiveBulletsLeaveSixHundredAndThirtyFourItems)
{
    // 200 + 100 even ones to 400 + 133 thirds to 800 + 200 quarters to 1600 + the 1605th.
    const PlayerTrace t = PlayPlayer(1, {"row=1605:240:200:0", "make=ba_tamakeshi:240:200", "-watch", "global.deltama"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.Watched(1, "global.deltama"), "1605");
    EXPECT_EQ(t.MadeOf("item_white").size(), 634u);
    EXPECT_EQ(t.Count(1, "tama_m_ao"), 0);
}

// Flagged and hidden bullets against a part's contact and the barrier's circle.
TEST(BombCancel, ContactSparesFlaggedAndHiddenBulletsTheBarrierOnlyFlagged)
{
    struct Case {
        const char* part;
        bool flagged_cancelled, hidden_cancelled;
    };
    const Case cases[] = {
        {"make=ba_tamakeshi:240:200", false, false},
        {"make=ange_wind:240:200", false, false},
        {"make=ba_barrier:240:200", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        // A plain, a flagged (no_delete_flag 1) and a hidden (mf_mode 4) bullet.
        const PlayerTrace t = PlayPlayer(12, {c.part, "row=1:230:205:0", "row=1:240:205:0:1:0", "row=1:250:205:0:0:4"});
        ASSERT_EQ(t.status, 0);
        const int left = t.Count(12, "tama_m_ao");
        EXPECT_EQ(left, 2 - int(c.flagged_cancelled) - int(c.hidden_cancelled));
        std::vector<double> gone;
        for (const Made& m : t.MadeOf("tama_m_ao")) {
            bool alive = false;
            const auto f = t.at.find(12);
            if (f != t.at.end()) alive = f->second.count(m.id) > 0;
            if (!alive) gone.push_back(m.x);
        }
        std::sort(gone.begin(), gone.end());
        std::vector<double> expected{230};
        if (c.flagged_cancelled) expected.push_back(240);
        if (c.hidden_cancelled) expected.push_back(250);
        ASSERT_EQ(gone.size(), expected.size());
        for (size_t k = 0; k < gone.size(); ++k) EXPECT_NEAR(gone[k], expected[k], kPos);
    }
}

// Laser pieces go only when enabled and not flagged; a piece cancelled
// breaks into its burst where it lies.
TEST(BombCancel, LaserPiecesGoOnlyWhenEnabledAndUnflagged)
{
    struct Case {
        const char* piece;
        bool cancelled;
    };
    for (const Case& c : {Case{"piece=240:200:1:0", true}, Case{"piece=240:200:0:0", false},
                          Case{"piece=240:200:1:1", false}}) {
        SCOPED_TRACE(c.piece);
        const PlayerTrace t = PlayPlayer(2, {c.piece, "make=ba_tamakeshi:240:200", "-watch", "global.deltama"});
        ASSERT_EQ(t.status, 0);
        int bursts = 0;
        for (const Made& m : t.MadeOf("ef_bullet_break2")) bursts += std::abs(m.x - 240) < kPos;
        EXPECT_EQ(bursts > 0, c.cancelled);
    }
}

// The first character's bomb over bullets: cancelled into items, with the
// count started afresh by the bomb.
TEST(BombCancel, TheEldyBombCancelsTheBulletsItsAurasReach)
{
    const PlayerTrace t = PlayPlayer(
        30, {"chara=eldy", "level=2", "bomb=1", "deltama=900", "row=4:210:380:20", "-watch", "global.deltama"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.Count(30, "tama_m_ao"), 0);
    EXPECT_EQ(t.Watched(30, "global.deltama"), "4");
    EXPECT_EQ(t.MadeOf("item_white").size(), 4u);
}
}  // namespace
