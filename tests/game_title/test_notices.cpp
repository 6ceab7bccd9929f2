// The announcements of what a cleared game opened, one balloon after another
// before the menu appears.
#include "tests/game_title/title_play.h"

namespace {
using namespace title_test;

class Notices : public TitlePlay {
protected:
    // A language whose extra-game notice is wider than any balloon.
    void WriteLanguage()
    {
        WriteSaved("language/jpn/system", "[notice]\r\nnotice_extra=\"" + std::string(150, 'W') +
                                              "\"\r\nnotice_challenge=\"Trials open\"\r\n");
    }
};

TEST_F(Notices, ShowOneAfterAnotherThenTheMenuAndAreMarkedShown)
{
    WriteScores("{ \"notice_extra\": 1, \"notice_challenge\": 1 }");
    WriteLanguage();
    // The first notice lives from title step 2: accept in its steps 49 and
    // 100 is ignored, in its step 102 it closes it. The second is made at
    // step 104: accept in its step 99 is ignored, in its step 101 it closes.
    // Then up and accept choose Exit, and the score map is saved.
    const std::map<long, std::vector<int>> keys = {{50, {vk_z}},  {101, {vk_z}}, {103, {vk_z}}, {203, {vk_z}},
                                                  {205, {vk_z}}, {210, {vk_up}}, {214, {vk_z}}};
    const Trace t = Run(260, keys,
                        {"-calls", "audio_play_sound", "-watch", "title_notificationer.talk_width", "-watch",
                         "title_notificationer.text"});
    ASSERT_EQ(t.exitCode, 0);

    ASSERT_EQ(t.Title(1).Made("title_notificationer").size(), 1u);
    EXPECT_EQ(t.Title(1).Made("title_notificationer")[0].x, 64);
    EXPECT_EQ(t.Title(1).Made("title_notificationer")[0].y, 184);
    EXPECT_EQ(t.Title(1).Sounds(), std::vector<int>{snd::se_rank_up});
    EXPECT_EQ(t.Title(1).watch.at("title_notificationer.text"), std::string(150, 'W'));
    // Opening by 48 a step, stopped at the widest balloon.
    for (long k = 1; k <= 20; ++k)
        EXPECT_EQ(t.Title(1 + k).Watched("title_notificationer.talk_width"), std::min(48.0 * k, 640.0)) << k;
    for (long n = 2; n < 103; ++n) {
        EXPECT_EQ(t.Title(n).Count("title_notificationer"), 1) << "accept is ignored until its step 101, step " << n;
        EXPECT_TRUE(t.Title(n).Sounds().empty()) << n;
        EXPECT_EQ(t.Title(n).Count("title_menu"), 0);
    }
    EXPECT_EQ(t.Title(103).Sounds(), std::vector<int>{snd::se_player_shot});
    EXPECT_EQ(t.Title(103).Count("title_notificationer"), 0);

    // The challenge notice next, short enough to open to its own width.
    ASSERT_EQ(t.Title(104).Made("title_notificationer").size(), 1u);
    EXPECT_EQ(t.Title(104).Sounds(), std::vector<int>{snd::se_rank_up});
    EXPECT_EQ(t.Title(104).watch.at("title_notificationer.text"), "Trials open");
    const double width = t.Title(150).Watched("title_notificationer.talk_width");
    EXPECT_GT(width, 0);
    EXPECT_LT(width, 48 * 3) << "a short text keeps a short balloon";
    EXPECT_EQ(t.Title(105).Watched("title_notificationer.talk_width"), std::min(48.0, width));
    EXPECT_EQ(t.Title(204).Count("title_notificationer"), 1);
    EXPECT_TRUE(t.Title(204).Sounds().empty());
    EXPECT_EQ(t.Title(205).Sounds(), std::vector<int>{snd::se_player_shot});
    EXPECT_EQ(t.Title(205).Count("title_notificationer"), 0);
    EXPECT_EQ(t.Title(205).Count("title_menu"), 0);
    ASSERT_EQ(t.Title(206).Made("title_menu").size(), 1u) << "the menu in the first step after the last notice";
    EXPECT_EQ(t.Title(206).Made("title_menu")[0].x, 64);
    EXPECT_EQ(t.Title(206).Made("title_menu")[0].y, 184);
    ASSERT_EQ(t.FirstIn("rm_end"), 244);

    const std::string scores = Base64Decode(ReadSaved("score.sav"));
    EXPECT_NE(scores.find("\"notice_extra\": 2"), std::string::npos) << scores;
    EXPECT_NE(scores.find("\"notice_challenge\": 2"), std::string::npos) << scores;

    // The next visit has nothing to announce.
    const Trace again = Run(3);
    ASSERT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.Title(1).Made("title_menu").size(), 1u);
    EXPECT_EQ(again.Title(1).Count("title_notificationer"), 0);
}

TEST_F(Notices, OnlyTheNumberOneIsPending)
{
    WriteScores("{ \"notice_new_chara\": \"1\", \"notice_extra\": 2, \"notice_challenge\": 0.5 }");
    const Trace t = Run(4, {}, {"-calls", "audio_play_sound"});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.Title(1).Made("title_menu").size(), 1u);
    for (long n = 1; n <= 4; ++n) {
        EXPECT_EQ(t.Title(n).Count("title_notificationer"), 0) << n;
        EXPECT_TRUE(t.Title(n).Sounds().empty()) << n;
    }
}

TEST_F(Notices, ANoticeWithoutItsTextSaysError)
{
    WriteScores("{ \"notice_new_chara\": 1 }");
    WriteLanguage();
    const Trace t = Run(3, {}, {"-watch", "title_notificationer.text"});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.Title(1).watch.at("title_notificationer.text"), "error");
}

}  // namespace
