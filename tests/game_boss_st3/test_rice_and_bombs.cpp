// The rice bullets and bombs on their own: the looks they take, a thaw
// heading 0 when nobody set `dir`, nothing from one cancelled before its
// time, and no speed change, turn or glow left for the bullets made after.
#include "tests/game_boss_st3/boss_st3_play.h"

namespace {

TEST(RiceAndBombs, EachKindTakesItsLookAndItsTime)
{
    const struct {
        const char* kind;
        const char* draw_type;
        long after;
        const char* into;
    } cases[] = {
        {"tama_kome_boss3_fre", "1", 88, "tama_km_dmid"},      {"tama_kome_boss3_fre2", "1", 88, "tama_km_dai"},
        {"tama_big_boss3_bomb", "2", 90, "tama_tusk_s_mid"},   {"tama_big_boss3_bomb2", "2", 90, "tama_tusk_s_ki"},
        {"tama_big_boss3_bomb3", "2", 90, "tama_tusk_s_ki"},
    };
    for (const auto& c : cases) {
        const std::string kind = c.kind;
        const HarnessTrace t = PlaySt3(92, {"make=0:" + kind + ":240:256", "player=0", "-watch", kind + ".color_id",
                                            "-watch", kind + ".image_speed", "-watch", kind + ".draw_type", "-watch",
                                            kind + ".no_delete_flag", "-watch", kind + ".dir"});
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(t.Watched(0, kind + ".color_id"), "2") << kind;
        EXPECT_EQ(t.Watched(0, kind + ".image_speed"), "0.25") << kind;
        EXPECT_EQ(t.Watched(0, kind + ".draw_type"), c.draw_type) << kind;
        EXPECT_EQ(t.Watched(0, kind + ".no_delete_flag"), "0") << kind;
        EXPECT_EQ(t.Watched(0, kind + ".dir"), std::string(c.draw_type) == "1" ? "0" : "undefined") << kind;
        const Made b = t.MadeOf(kind).at(0);
        EXPECT_EQ(t.DestroyedAt(b.id), b.frame + c.after) << kind;
        EXPECT_EQ(FramesMaking(t, c.into), (std::vector<long>{b.frame + c.after})) << kind;
    }
}

// Nobody set its `dir`: it thaws heading 0. A bullet made after the thaw has
// none of the speed change the thaw handed its successor.
TEST(RiceAndBombs, ARiceBulletLeftAloneThawsHeadingZero)
{
    const HarnessTrace t = PlaySt3(100, {"make=0:tama_kome_boss3_fre:240:256", "make=88:tama_m_ao:100:100", "rank=16",
                                         "player=0", "-watch", "tama_km_dmid.direction", "-watch-each",
                                         "tama_km_dmid.bullet_add_speed", "-watch", "tama_m_ao.bullet_add_speed",
                                         "-watch", "tama_m_ao.bullet_speed_frame"});
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(FramesMaking(t, "tama_km_dmid"), (std::vector<long>{88}));
    EXPECT_EQ(t.Watched(88, "tama_km_dmid.direction"), "0");
    EXPECT_NEAR(t.EachNumber(88, "tama_km_dmid.bullet_add_speed", t.MadeOf("tama_km_dmid").at(0).id), 1.5 + 16 / 48.0,
                1e-8);
    EXPECT_EQ(SoundsIn(t, 88, "se_shot_shara"), 1);
    ASSERT_EQ(FramesMaking(t, "tama_m_ao"), (std::vector<long>{88}));
    EXPECT_EQ(t.Watched(88, "tama_m_ao.bullet_add_speed"), "0");
    EXPECT_EQ(t.Watched(88, "tama_m_ao.bullet_speed_frame"), "0");
}

// Nothing of a burst's braking, turn or glow reaches a bullet made after it.
TEST(RiceAndBombs, NothingOfABurstLeaksIntoLaterBullets)
{
    const HarnessTrace t =
        PlaySt3(92, {"make=0:tama_big_boss3_bomb2:240:256", "make=90:tama_m_ao:100:100", "player=0", "-watch",
                     "tama_m_ao.bullet_add_speed", "-watch", "tama_m_ao.bullet_add_dir", "-watch",
                     "tama_m_ao.shine_flag", "-watch", "tama_tusk_s_ki.bullet_add_dir", "-watch",
                     "tama_tusk_s_ki.shine_flag"});
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(FramesMaking(t, "tama_tusk_s_ki"), (std::vector<long>{90}));
    EXPECT_EQ(t.Watched(90, "tama_tusk_s_ki.bullet_add_dir"), "1");
    EXPECT_EQ(t.Watched(90, "tama_tusk_s_ki.shine_flag"), "1");
    ASSERT_EQ(FramesMaking(t, "tama_m_ao"), (std::vector<long>{90}));
    EXPECT_EQ(t.Watched(90, "tama_m_ao.bullet_add_speed"), "0");
    EXPECT_EQ(t.Watched(90, "tama_m_ao.bullet_add_dir"), "0");
    EXPECT_EQ(t.Watched(90, "tama_m_ao.shine_flag"), "0");
}

// Cancelled before their time, a rice bullet and a bomb make nothing and
// play nothing.
TEST(RiceAndBombs, CancelledBeforeTheirTimeTheyMakeNothing)
{
    const HarnessTrace t =
        PlaySt3(100, {"make=0:tama_kome_boss3_fre2:240:256", "make=0:tama_big_boss3_bomb3:100:256", "player=0",
                      "shake=1", "cancel=tama_kome_boss3_fre2:87", "cancel=tama_big_boss3_bomb3:89"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.DestroyedAt(t.MadeOf("tama_kome_boss3_fre2").at(0).id), 87);
    EXPECT_EQ(t.DestroyedAt(t.MadeOf("tama_big_boss3_bomb3").at(0).id), 89);
    EXPECT_TRUE(t.MadeOf("tama_km_dai").empty());
    EXPECT_TRUE(t.MadeOf("tama_tusk_s_ki").empty());
    EXPECT_TRUE(FramesSounding(t, "se_shot_shara").empty());
    EXPECT_TRUE(FramesSounding(t, "se_break_burn").empty());
    EXPECT_TRUE(t.notes.empty()) << "no shake";
    EXPECT_EQ(MadeIn(t, "ef_bullet_break2", 87).size(), 1u) << "each breaks as a cancelled bullet does";
    EXPECT_EQ(MadeIn(t, "ef_bullet_break2", 89).size(), 1u);
}

}  // namespace
