// A pause played in the play harness: the trace tells frozen and woken
// instances apart from destroyed and created ones.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game_player/play_trace.h"

namespace {

struct Event {
    long frame;
    std::string what;  // created, destroyed, deactivated, activated, sound
    int id;
    std::string name;
};

// The player fixture's stage with the tokens it reads ("hold=E:5" holds the
// menu input in frame 5), as a list of what happened to instances.
struct Trace {
    int status = -1;
    std::vector<Event> events;

    Trace(int frames, std::vector<std::string> tokens)
    {
        const PlayerTrace t = PlayPlayer(frames, std::move(tokens));
        status = t.status;
        for (const Made& m : t.made) events.push_back({m.frame, "created", m.id, m.object});
        const std::pair<const char*, const std::map<long, std::vector<std::pair<int, std::string>>>*> kinds[] = {
            {"destroyed", &t.destroyed}, {"deactivated", &t.deactivated}, {"activated", &t.activated}};
        for (const auto& [what, byFrame] : kinds)
            for (const auto& [frame, list] : *byFrame)
                for (const auto& [id, name] : list) events.push_back({frame, what, id, name});
        for (const auto& [frame, names] : t.sounds)
            for (const std::string& name : names) events.push_back({frame, "sound", -1, name});
    }
    std::vector<Event> Of(const std::string& what, const std::string& name) const
    {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.what == what && e.name == name) out.push_back(e);
        return out;
    }
    // What happened to one instance, in frame order (made first).
    std::vector<Event> OfId(int id) const
    {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.id == id && e.what != "sound") out.push_back(e);
        std::stable_sort(out.begin(), out.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
        return out;
    }
};

TEST(PlayedPause, TheMenuPauseFreezesThePlayerAndOpensTheMenu)
{
    const Trace t(30, {"chara=eldy", "hold=E:5"});
    ASSERT_EQ(t.status, 0);
    const std::vector<Event> player = t.Of("created", "player_eldy");
    ASSERT_EQ(player.size(), 1u);
    const std::vector<Event> life = t.OfId(player[0].id);
    ASSERT_EQ(life.size(), 2u) << "made, then frozen: never destroyed";
    EXPECT_EQ(life[1].what, "deactivated");
    const long paused = life[1].frame;
    EXPECT_EQ(t.Of("created", "pause_drawer").at(0).frame, paused);
    ASSERT_EQ(t.Of("sound", "se_pause").size(), 1u);
    EXPECT_EQ(t.Of("sound", "se_pause")[0].frame, paused);
    ASSERT_EQ(t.Of("created", "pause_menu").size(), 1u);
    EXPECT_EQ(t.Of("created", "pause_menu")[0].frame, paused + 14) << "15 steps counting the one that paused";
    EXPECT_TRUE(t.Of("destroyed", "player_driver").empty());
    EXPECT_EQ(t.Of("deactivated", "player_driver").size(), 1u);
}

// In playback the menu input only stops the game for two steps.
TEST(PlayedPause, AReplayPauseFreezesAndWakesEverything)
{
    const Trace t(12, {"chara=eldy", "replay=1", "hold=E:5"});
    ASSERT_EQ(t.status, 0);
    const std::vector<Event> player = t.Of("created", "player_eldy");
    ASSERT_EQ(player.size(), 1u);
    const std::vector<Event> life = t.OfId(player[0].id);
    ASSERT_EQ(life.size(), 3u);
    EXPECT_EQ(life[1].what, "deactivated");
    EXPECT_EQ(life[2].what, "activated");
    EXPECT_EQ(life[2].frame, life[1].frame + 1) << "two frozen steps: the pause's and the next";
    for (const char* kept : {"savedata", "sound_manager"}) {
        EXPECT_EQ(t.Of("deactivated", kept).size(), 1u) << kept;
        EXPECT_EQ(t.Of("activated", kept).size(), 1u) << kept;
        EXPECT_TRUE(t.Of("destroyed", kept).empty()) << kept;
    }
    EXPECT_TRUE(t.Of("sound", "se_pause").empty());
    EXPECT_TRUE(t.Of("created", "pause_drawer").empty());
}

}  // namespace
