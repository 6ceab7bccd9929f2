// The records screens reached from the title as a player reaches them, in
// the game itself: Music plays the first track heard so far and leads back,
// Records then Play Data shows the saved scores on both pages.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/game_title/title_play.h"
#include "tests/support/saved_frame.h"

namespace {
using namespace title_test;
constexpr int vk_right = 39;

// The mean of the three channels over a box of a saved frame.
double MeanLevel(const std::string& path, int x0, int y0, int x1, int y1)
{
    const SavedFrame f = SavedFrame::Read(path);
    if (f.Empty()) return -1;
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1 && y < f.height; ++y)
        for (int x = x0; x < x1 && x < f.width; ++x, ++n) {
            const uint32_t p = f.Pixel(x, y);
            sum += double(SavedFrame::Red(p) + SavedFrame::Green(p) + SavedFrame::Blue(p)) / 3;
        }
    return n ? sum / n : -1;
}

class FromTitle : public TitlePlay {
protected:
    static constexpr long kTitleStart = kSkipStep + 80;
    std::string ShotPath(long titleStep) const { return folder_ + "/frame" + std::to_string(kTitleStart + titleStep) + ".png"; }
    std::vector<std::string> ShotAt(long titleStep) const { return {"--shot", std::to_string(kTitleStart + titleStep)}; }
};

TEST_F(FromTitle, MusicPlaysTheFirstTrackHeardAndLeadsBack)
{
    // Down to Music and in; then play, stop and leave.
    const long in = 42, play = 90, stop = 110, leave = 120;
    const Trace t = Run(190, {{30, {vk_down}}, {34, {vk_down}}, {38, {vk_down}}, {in, {vk_z}},
                              {play, {vk_z}}, {stop, {vk_x}}, {leave, {vk_x}}},
                        {"-calls", "audio_play_sound", "-watch", "music_select.playing_flag", "-watch", "music_girl.mode"});
    ASSERT_EQ(t.exitCode, 0);
    const long music = t.FirstIn("rm_music");
    ASSERT_GT(music, in);
    ASSERT_LT(music, play);
    // The title's own music is the first track, heard on the way in.
    bool titleMusic = false;
    for (const Call& c : t.Title(play).Named("audio_play_sound"))
        titleMusic |= int(c.num(0)) == snd::bgm_title && c.num(1) == 100;
    EXPECT_TRUE(titleMusic);
    EXPECT_EQ(t.Title(play).Watched("music_select.playing_flag"), 1);
    EXPECT_EQ(t.Title(play + 1).Watched("music_girl.mode"), 1);
    EXPECT_EQ(t.Title(stop).Watched("music_select.playing_flag"), 0);
    EXPECT_EQ(t.Title(stop).Watched("music_girl.mode"), 0);
    EXPECT_EQ(t.Title(leave + 29).room, "rm_music");
    EXPECT_EQ(t.Title(leave + 30).room, "rm_title");
}

TEST_F(FromTitle, PlayDataShowsTheSavedScoresOnBothPages)
{
    WriteScores("{ \"score00\": 4321, \"score21\": 98765, \"chara_count01\": 3, \"run_time\": 7384000000 }");
    const long in = 42, turn = 120;
    for (int page = 0; page < 2; ++page) {
        const long shot = page == 0 ? turn - 1 : turn + 20;
        std::vector<std::string> extra{"-calls", "draw_text", "-watch", "play_data.now_page"};
        const std::vector<std::string> s = ShotAt(shot);
        extra.insert(extra.end(), s.begin(), s.end());
        std::map<long, std::vector<int>> keys{{30, {vk_down}}, {34, {vk_z}}, {38, {vk_down}}, {in, {vk_z}}};
        if (page == 1) keys[turn] = {vk_right};
        const Trace t = Run(shot, keys, extra);
        ASSERT_EQ(t.exitCode, 0);
        const long screen = t.FirstIn("rm_playdata");
        ASSERT_GT(screen, in);
        ASSERT_LT(screen, turn - 40);
        const Step& seen = t.Title(shot);
        EXPECT_EQ(seen.room, "rm_playdata");
        EXPECT_EQ(seen.Watched("play_data.now_page"), page);
        std::map<std::string, std::pair<double, double>> at;
        for (const Call& c : seen.Named("draw_text")) at[Text(c, 2)] = {c.num(0), c.num(1)};
        if (page == 0) {
            EXPECT_EQ(at["4321"], (std::pair<double, double>{600, 176}));
            EXPECT_EQ(at["98765"], (std::pair<double, double>{600, 392}));
            EXPECT_EQ(at["<  Page 1/ 2  >"], (std::pair<double, double>{540, 520}));
        } else {
            // The running time goes on counting while the game runs.
            std::string running;
            for (const auto& [text, where] : at)
                if (where == std::pair<double, double>{380, 208}) running = text;
            EXPECT_EQ(running.substr(0, 5), "2:03:") << running;
            EXPECT_EQ(at["3"], (std::pair<double, double>{440, 336}));
            EXPECT_EQ(at["<  Page 2/ 2  >"], (std::pair<double, double>{540, 520}));
        }
        // The saved frame: the backdrop darkens the middle against the room's edge.
        ASSERT_TRUE(std::filesystem::exists(ShotPath(shot)));
        const double inside = MeanLevel(ShotPath(shot), 140, 470, 220, 510);
        const double outside = MeanLevel(ShotPath(shot), 20, 200, 100, 300);
        EXPECT_LT(inside, outside * 0.5) << inside << " " << outside;
    }
}

}  // namespace
