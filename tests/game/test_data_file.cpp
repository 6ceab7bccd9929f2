// The real game's data file as the build writes it: the header and options,
// the room order and rooms, paths and timelines; and the same manifest built
// twice gives the same bytes.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/game_file.h"

namespace {

using game_test::Game;
using game_test::ReadAll;

// Checks the decoded data file against fixed expectations, then runs the builder itself to see
// that its output repeats. The content tests only read the shared Game() result, so they can run
// in any order. They look resources up by index or by name, and assert that a slot is filled
// before using it where a gap would matter. The last test starts the builder as a child process
// through RunTool, twice with the same manifest, and compares the files with each other and with
// the bytes Game() loaded.
TEST(GameDataFile, ReadsBackWhole)
{
    // ReadAll gives an empty string when the file can't be opened, so this stops the test before
    // the decoder's errors are looked at.
    ASSERT_FALSE(Game().bytes.empty());
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(Game().file.errors.empty()) << Game().file.errors.front();
}

TEST(GameDataFile, HeaderAndOptionsAreTheGamesOwn)
{
    // The header ends with the order of its thirty rooms: 132 + 4 x 30 bytes.
    const auto& chunks = Game().file.chunks;
    // The tag's first letter sits in the lowest byte, as a little-endian read of the four
    // characters gives it: 'G' is 0x47 and '8' is 0x38, which makes 0x384E4547.
    const uint32_t tag = 'G' | 'E' << 8 | 'N' << 16 | uint32_t('8') << 24;
    auto gen8 = std::find_if(chunks.begin(), chunks.end(), [&](const auto& c) { return c.tag == tag; });
    ASSERT_NE(gen8, chunks.end());
    EXPECT_EQ(gen8->length, 252u);
    const datafile::Header& h = Game().file.content.header;
    EXPECT_EQ(h.formatVersion, 16);
    EXPECT_EQ(h.majorVersion, 1u);
    EXPECT_EQ(h.windowWidth, 960u);
    EXPECT_EQ(h.windowHeight, 540u);
    EXPECT_EQ(h.infoFlags, 0x8D2u);
    EXPECT_EQ(h.steamAppId, 0u);
    std::vector<int32_t> order(30);
    for (int32_t i = 0; i < 30; ++i) order[size_t(i)] = i;
    EXPECT_EQ(h.roomOrder, order) << "the room order is the index order";
    const datafile::Options& o = Game().file.content.options;
    EXPECT_EQ(o.bits, 0xCC7A24u);
    // This bit is already part of the full value above (0x24 is 0x20 + 0x4). Testing it apart
    // gives a failure that names the setting.
    EXPECT_TRUE(o.bits & 0x4) << "the new audio engine";
    ASSERT_EQ(o.constants.size(), 2u);
    EXPECT_EQ(o.constants[0].name, "@@SleepMargin");
    // Constant values are kept as text, so the comparison is between strings, not numbers.
    EXPECT_EQ(o.constants[0].value, "1");
    EXPECT_EQ(o.constants[1].name, "@@DrawColour");
    EXPECT_EQ(o.constants[1].value, "4294967295");
}

TEST(GameDataFile, EveryRoomIsAFullWindowAtSixtySteps)
{
    const auto& rooms = Game().file.content.rooms;
    ASSERT_EQ(rooms.size(), 30u);
    for (size_t i = 0; i < rooms.size(); ++i) {
        // A room slot can be empty, so it is asserted before anything is read through it.
        ASSERT_TRUE(rooms[i]) << i;
        EXPECT_EQ(rooms[i]->width, 960) << rooms[i]->name;
        EXPECT_EQ(rooms[i]->height, 540) << rooms[i]->name;
        EXPECT_EQ(rooms[i]->speed, 60) << rooms[i]->name;
        EXPECT_FALSE(rooms[i]->persistent) << rooms[i]->name;
    }
    const char* const names[] = {
        "init_room",  "rm_title",    "rm_pause",    "r_test",          "room2",
        "rm_setting", "rm_select",   "rm_select_main", "rm_replay",    "rm_playdata",
        "rm_challenge", "rm_music",  "rm_ed",       "rm_ed_bad",       "rm_staff",
        "rm_clear_rep", "rm_debug",  "rm_stage_1",  "rm_stage_2",      "rm_stage_3",
        "rm_stage_4", "rm_stage_5",  "rm_stage_6",  "rm_stage_7",      "rm_stage_challenge",
        "rm_stage_tutorial", "rm_stage_debug", "room_fadeout", "rm_error", "rm_end"};
    // The position in the list is the room's index, so inserting a room in the middle shifts each
    // later name and fails from there on.
    for (size_t i = 0; i < 30; ++i) EXPECT_EQ(rooms[i]->name, names[i]) << "room " << i;
    ASSERT_EQ(rooms[0]->instances.size(), 1u);
    EXPECT_EQ(rooms[0]->instances[0].object, 1) << "init_obj";
    EXPECT_TRUE(rooms[29]->instances.empty()) << "rm_end places nothing";
    EXPECT_TRUE(rooms[28]->instances.empty()) << "rm_error places nothing";
}

TEST(GameDataFile, StageRoomsShowThePlayFieldThroughBothViews)
{
    const auto& rooms = Game().file.content.rooms;
    // In the name list above, 17 is rm_stage_1 and 26 is rm_stage_debug, so the challenge,
    // tutorial and debug rooms are held to the same views as the seven stages.
    for (size_t i = 17; i <= 26; ++i) {
        const datafile::Room& r = *rooms[i];
        EXPECT_EQ(r.flags & 1u, 1u) << r.name << ": views on";
        const datafile::RoomView& v0 = r.views[0];
        EXPECT_EQ(v0.visible, 1) << r.name << ": outside-view events need view 0";
        // The four numbers are compared as one vector so that a failure prints the whole
        // rectangle. View 0 shows a 480 by 512 area, and its port is a single pixel.
        EXPECT_EQ((std::vector<int>{v0.viewX, v0.viewY, v0.viewWidth, v0.viewHeight}),
                  (std::vector<int>{0, 0, 480, 512})) << r.name;
        EXPECT_EQ((std::vector<int>{v0.portX, v0.portY, v0.portWidth, v0.portHeight}),
                  (std::vector<int>{0, 0, 1, 1})) << r.name;
        const datafile::RoomView& v1 = r.views[1];
        EXPECT_EQ(v1.visible, 1) << r.name;
        // Here view and port have the same size, 960 by 540, so this view is shown without scaling
        // and fills the window size given in the header.
        EXPECT_EQ((std::vector<int>{v1.viewWidth, v1.viewHeight, v1.portWidth, v1.portHeight}),
                  (std::vector<int>{960, 540, 960, 540})) << r.name;
        EXPECT_EQ(v1.borderX, 32);
        EXPECT_EQ(v1.object, -1);
        // The screen manager and the stage controller come first.
        ASSERT_GE(r.instances.size(), 2u) << r.name;
        // 762 is the index that test_indices.cpp fixes for stage_draw_manager. The check is on
        // position 0 of the list, so the order of the instances matters, not just their presence.
        EXPECT_EQ(r.instances[0].object, 762) << r.name;
        EXPECT_EQ((std::pair{r.instances[0].x, r.instances[0].y}), (std::pair{-192, 128})) << r.name;
    }
    EXPECT_EQ(rooms[3]->views[0].viewWidth, 440) << "r_test";
}

// Scenery: the counts given per stage room, inside the scenery's bounds.
TEST(GameDataFile, SceneryKeepsItsCountsAndBounds)
{
    const auto& d = Game().file.content;
    // Tallies a room's scenery by object name and checks each piece's position on the way, so each
    // call below tests both counts and bounds.
    auto counts = [&](size_t room) {
        std::map<std::string, int> n;
        for (const datafile::RoomInstance& i : d.rooms[room]->instances) {
            const std::string& name = d.objects[size_t(i.object)]->name;
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. Instances of other objects are left out of both checks.
            if (name.rfind("map_wood_", 0) != 0) continue;
            ++n[name];
            EXPECT_TRUE(i.x >= 0 && i.x <= 496 && i.y >= -2624 && i.y <= 544)
                << d.rooms[room]->name << ": " << name << " at " << i.x << ", " << i.y;
        }
        return n;
    };
    const std::map<std::string, int> stage1{{"map_wood_a", 35}, {"map_wood_b", 31}, {"map_wood_c", 27}};
    // Whole maps are compared, so a kind that isn't listed fails the test just as a wrong count
    // does. Stage 1 has 35 + 31 + 27 = 93 pieces.
    EXPECT_EQ(counts(17), stage1);
    EXPECT_EQ(counts(25), stage1) << "the tutorial has stage 1's scenery";
    EXPECT_EQ(counts(19), (std::map<std::string, int>{{"map_wood_e", 22}, {"map_wood_f", 14}}));
    EXPECT_EQ(counts(23), (std::map<std::string, int>{{"map_wood_b", 10}, {"map_wood_c", 2}}));
}

TEST(GameDataFile, PathsAndTimelines)
{
    const auto& d = Game().file.content;
    ASSERT_EQ(d.paths.size(), 6u);
    for (const auto& p : d.paths) {
        ASSERT_TRUE(p);
        EXPECT_EQ(p->kind, 1) << p->name << ": smooth";
        EXPECT_FALSE(p->closed) << p->name;
        EXPECT_EQ(p->precision, 4) << p->name;
        // Only the ends are fixed for each path: the first point is at x 0 and the last at x 100.
        EXPECT_EQ(p->points.front().x, 0.0f) << p->name;
        EXPECT_EQ(p->points.back().x, 100.0f) << p->name;
    }
    EXPECT_EQ(d.paths[0]->name, "path_soft");
    EXPECT_EQ(d.paths[0]->points.size(), 4u);
    EXPECT_EQ(d.paths[0]->points[1].speed, 100.0f);
    EXPECT_EQ(d.paths[0]->points[3].speed, 10.0f);
    EXPECT_EQ(d.paths[4]->name, "path_const_slow");
    EXPECT_EQ(d.paths[4]->points[2].speed, 20.0f);
    ASSERT_EQ(d.timelines.size(), 9u);
    // Moments come with their code: the stages that have theirs, by count,
    // first and last step; the others none yet.
    const struct {
        // Rows stand in timeline index order and are matched by position. For tl_stage_1 the row
        // asks for 17 moments, the first at step 0 and the last at step 5550.
        const char* name;
        size_t moments;
        int first, last;
    } kTimelines[] = {{"tl_debug", 1, 30, 30},   {"tl_stage_1", 17, 0, 5550}, {"tl_stage_2", 21, 140, 7500},
                      {"tl_stage_3", 22, 100, 8520}, {"tl_stage_4", 29, 100, 11264}, {"tl_stage_5", 38, 100, 10100},
                      {"tl_stage_6", 6, 0, 4000},   {"tl_stage_7", 26, 0, 11600},     {"tl_stage_tutorial", 34, 110, 5220}};
    // The count was asserted to be 9 above, the number of rows, so i stays inside kTimelines.
    for (size_t i = 0; i < d.timelines.size(); ++i) {
        const auto& t = d.timelines[i];
        ASSERT_TRUE(t);
        EXPECT_EQ(t->name, kTimelines[i].name);
        ASSERT_EQ(t->moments.size(), kTimelines[i].moments) << t->name;
        // front() and back() need at least one moment. A timeline whose row asks for none is done
        // once its count has matched.
        if (t->moments.empty()) continue;
        EXPECT_EQ(t->moments.front().step, kTimelines[i].first) << t->name;
        EXPECT_EQ(t->moments.back().step, kTimelines[i].last) << t->name;
        // A negative index would mean a moment with no code entry to run.
        for (const auto& m : t->moments) EXPECT_GE(m.codeIndex, 0) << t->name << " step " << m.step;
    }
}

TEST(GameDataFile, ObjectsKeepTheirParents)
{
    const auto& objects = Game().file.content.objects;
    ASSERT_EQ(objects.size(), 774u) << "the last given index is 773";
    // Gives the parent's index, not the parent. It reads through the slot without a check, so the
    // index passed must be that of an existing object.
    auto parent = [&](size_t i) { return objects[i]->parent; };
    // The parent is followed to its name here, so the check holds wherever stage_base itself
    // stands. The bullet and enemy checks below compare the parent's number instead.
    for (size_t i = 255; i <= 261; ++i) EXPECT_EQ(objects[size_t(parent(i))]->name, "stage_base") << i;
    for (size_t i = 106; i <= 237; ++i) {
        ASSERT_TRUE(objects[i]) << i;
        // 64 is where test_indices.cpp fixes tama_base, so moving that object means changing both
        // files.
        EXPECT_EQ(parent(i), 64) << objects[i]->name << ": a plain bullet kind is a tama_base";
        EXPECT_EQ(objects[i]->name.rfind("tama_", 0), 0u) << i;
    }
    EXPECT_EQ(objects[385]->parent, 380) << "fairy_base is an enemy";
    EXPECT_EQ(objects[396]->parent, 380) << "ground_enemy is an enemy";
    EXPECT_TRUE(objects[5]->persistent) << "savedata";
    EXPECT_FALSE(objects[6]->visible) << "cursor_memory";
    EXPECT_EQ(objects[7]->depth, -99999) << "fade_out";
    // Sprites resolve by name to their indices.
    ASSERT_GE(objects[106]->sprite, 0);
    // The sprite was asserted non-negative first, because a negative index cast to size_t would
    // turn into a huge number.
    ASSERT_LT(size_t(objects[106]->sprite), Game().file.content.sprites.size());
    EXPECT_TRUE(Game().file.content.sprites[size_t(objects[106]->sprite)].has_value());
}

// Rows as the objects' descriptions give them: the enemy base takes a boss's
// drawing order from its depth, emitters hang under the option base, and the
// interludes under their bodies.
TEST(GameDataFile, ObjectRowsAreAsTheirDescriptionsGiveThem)
{
    const auto& d = Game().file.content;
    // Searches by name and skips empty slots. The pointer leads into the shared decoded file, so
    // it stays valid for the whole test, and it is null when no object has the name.
    auto find = [&](const std::string& name) -> const datafile::Object* {
        for (const auto& o : d.objects)
            if (o && o->name == name) return &*o;
        return nullptr;
    };
    // A negative index means no parent and becomes "-", the same mark the rows use. spriteOf below
    // does the same for sprites.
    auto nameOf = [&](int32_t object) { return object < 0 ? std::string("-") : d.objects[size_t(object)]->name; };
    auto spriteOf = [&](int32_t sprite) { return sprite < 0 ? std::string("-") : d.sprites[size_t(sprite)]->name; };
    // Parent and sprite are held as names, so a row stays true when indices move. Depth is
    // compared as a number.
    struct Row {
        const char* object;
        const char* parent;
        const char* sprite;
        int32_t depth;
    };
    const Row rows[] = {
        {"boss_st1_sp2a", "boss_st1_draw_base", "s_boss1_wait", 2000},
        {"boss_st1_sp2c", "boss_st1_draw_base", "s_boss1_wait", 2000},
        {"boss_st2_sp1a", "boss_st2_draw_base", "s_boss2_wait", 2000},
        {"boss_st2_sp1b", "boss_st2_draw_base", "s_boss2_wait", 2000},
        {"boss_st2_n1_shot_a", "enemy_option_base", "-", 0},
        {"boss_st2_n1_shot_b", "enemy_option_base", "-", 0},
        {"boss_st1_draw_base", "boss_draw_base", "s_boss1_wait", 2000},
        {"boss_st4m_draw_base", "boss_draw_base", "s_boss4m_wait", 2000},
        {"boss_st1_appear", "boss_st1_draw_base", "s_boss1_wait", 2000},
        {"boss_st1_wait_s", "boss_st1_wait", "s_boss1_wait", 2000},
        {"boss_st2_wait_s", "boss_st2_draw_base", "s_boss2_wait", 2000},
        {"boss_st3_wait_s", "boss_st3_draw_base", "s_boss3_wait", 2000},
        {"boss_st4m_wait_s", "boss_st4m_draw_base", "s_boss4m_wait", 2000},
        {"boss_st4m_escape", "boss_st4m_draw_base", "s_boss4m_wait", 2000},
        {"boss_st4_wait_s", "boss_st4_draw_base", "s_boss4_wait", 2000},
        {"boss_st5_appear", "boss_st5_draw_base", "s_boss5_wait", 2000},
        {"boss_st5_wait_s", "boss_st5_draw_base", "s_boss5_wait", 2000},
        {"boss_st6_wait_s", "boss_st6_draw_base", "s_boss6_wait", 2000},
        {"boss_st6_sp1b", "boss_st6_draw_base", "s_boss6_wait", 2000},
        {"boss_st4_neko", "enemy_base", "s_voror_cat", 2900},
        {"boss_st4_hand", "enemy_base", "s_voror_hand", 2889},
        {"flower_base", "enemy_base", "s_flower_pink", -2000},
        {"ef_overfire", "ef_overfire_base", "s_fire_firered", -1},
        {"stand_board", "-", "-", -2500},
        {"item_score_b", "item_score_a", "score_block", 2006},
        {"boss_beat_ars", "-", "s_ef_ars", 2999},
    };
    for (const Row& r : rows) {
        const datafile::Object* o = find(r.object);
        // Stops at the first name that isn't found, since the lines below read through the
        // pointer.
        ASSERT_NE(o, nullptr) << r.object;
        EXPECT_EQ(nameOf(o->parent), r.parent) << r.object;
        EXPECT_EQ(spriteOf(o->sprite), r.sprite) << r.object;
        EXPECT_EQ(o->depth, r.depth) << r.object;
        EXPECT_FALSE(o->solid) << r.object;
        EXPECT_FALSE(o->persistent) << r.object;
    }
    // No object of the stage-6 boss is solid, and none outlives its room.
    for (size_t i = 641; i <= 689; ++i) {
        ASSERT_TRUE(d.objects[i]) << i;
        EXPECT_FALSE(d.objects[i]->solid) << d.objects[i]->name;
        EXPECT_FALSE(d.objects[i]->persistent) << d.objects[i]->name;
    }
}

TEST(GameDataFile, PauseMenusDrawOverThePausePicture)
{
    const auto& objects = Game().file.content.objects;
    // Looks the depth up by name. A missing object is recorded as a failure and gives 0, because
    // the fatal assertions can't be used in a function that returns a value.
    auto depth_of = [&](const std::string& name) {
        for (const auto& o : objects)
            if (o && o->name == name) return o->depth;
        ADD_FAILURE() << name << " is not in the table";
        return 0;
    };
    // The pause drawer lays the frozen stage over the whole screen; what the
    // player chooses from must come after it.
    const int picture = depth_of("pause_drawer");
    const struct {
        const char* name;
        int depth;
    } kMenus[] = {{"pause_menu", -1005}, {"pause_menu_sub", -1005}, {"replay_save_list", -1005},
                  {"replay_nameentry", -1006}};
    for (const auto& m : kMenus) {
        EXPECT_EQ(depth_of(m.name), m.depth) << m.name;
        // A lower depth is drawn later and so lies on top. The exact depths above don't prove this
        // by themselves, since the picture's own depth could change.
        EXPECT_LT(depth_of(m.name), picture) << m.name;
    }
}

// Cuts the list at each '|', so "a|b" gives two parts. An empty list gives none, and a '|' at the
// very end adds no empty part, while two in a row do give one between them.
std::vector<std::string> Split(const std::string& list)
{
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string m; std::getline(in, m, '|');) out.push_back(m);
    return out;
}

// Runs the tool in a child process and waits for it. The arguments go straight to the program
// without a shell, so spaces and quotes in paths need no escaping. The result is empty on success
// and a fixed message otherwise, so the caller can compare it with "".
std::string RunTool(const std::vector<std::string>& args, const char* tool = DATAFILE_TOOL)
{
    std::vector<std::string> all{tool};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, so it must be complete before this loop and
    // stay unchanged until execv. The list must also end with a null pointer.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execv(tool, argv.data());
        // Reached only when execv fails. _exit ends the child at once, without running the test
        // program's exit handlers or writing out its copied output buffers a second time.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit code means something only after a normal exit, so that is tested first. A tool
    // killed by a signal counts as failed too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "the builder failed";
}

TEST(GameDataFile, TwoBuildsAreByteIdentical)
{
    const std::vector<std::string> manifest = Split(GAME_MANIFEST);
    // mkdtemp replaces the six X's in place, so this has to be a writable array and not a pointer
    // to a literal.
    char dir[] = "/tmp/game_twiceXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::map<std::string, std::string> first;
    // The audio group files are written beside the data file: one folder a run.
    for (const char* run : {"/a/", "/b/"}) {
        const std::string base = std::string(dir) + run;
        ASSERT_EQ(mkdir(base.c_str(), 0700), 0);
        std::vector<std::string> args{"build"};
        args.insert(args.end(), manifest.begin(), manifest.end());
        args.insert(args.end(), {"--sounds", GAME_SOUND_FOLDER});
        args.insert(args.end(), {"--images", GAME_PICTURES});
        // Each option's own text serves as its file name, so the data file of the first run is
        // "--out" inside folder a. The loop below reads the files back by the same names.
        for (const char* out : {"--out", "--code-table", "--names-header"}) {
            args.push_back(out);
            args.push_back(base + out);
        }
        ASSERT_EQ(RunTool(args), "");
        for (const char* out : {"--out", "--code-table", "--names-header", "audiogroup1.dat", "audiogroup2.dat"}) {
            std::string bytes = ReadAll(base + out);
            EXPECT_FALSE(bytes.empty()) << out;
            // The first run finds no entry and stores its bytes, and the second compares against
            // them. Comparing inside EXPECT_TRUE keeps a failure from printing whole binary files.
            if (first.count(out)) EXPECT_TRUE(first[out] == bytes) << out << " differs between two builds";
            else first[out] = bytes;
            // The files must go before rmdir, which removes only empty folders.
            std::remove((base + out).c_str());
        }
        rmdir(base.c_str());
    }
    // Two runs could agree with each other and still differ from the file the other tests read, so
    // the stored bytes are also compared with Game().
    EXPECT_TRUE(first["--out"] == Game().bytes) << "the build's own data file differs";
    rmdir(dir);
}

}  // namespace
