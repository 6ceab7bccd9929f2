// The game's sounds and language pack as the build leaves them: the sound
// table of the data file, the audio group files beside the program loaded
// by the audio engine, how loud the effects are, the music loops at the
// tempos of the track list, the language list, and the same bytes from a
// second run of the generator.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture_names.h"
#include "runner/io/ini.h"
#include "tests/sound/audio_fixture.h"
#include "tools/datafile/reader.h"

namespace {

namespace fs = std::filesystem;

// Effects come first in the sound table, ids 0 to 55, and music follows as 56 to 77. Track n of
// the music list is therefore sound kEffects + n - 1: track 1 is sound 56.
constexpr int kEffects = 56;
constexpr int kMusic = 22;

// A file that cannot be opened gives an empty vector and no failure, so two missing files compare
// equal unless the caller checks for that.
std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Lowest byte first: 10 02 00 00 in hex reads as 0x210, or 528. There is no bounds check, so four
// bytes must exist from `at` on.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The raw bytes stay beside the decoded form because the audio tests find chunks by their offsets
// into them.
struct GameData {
    std::vector<uint8_t> bytes;
    datafile::DecodedFile file;
};

const GameData& Data()
{
    // Read once, at first use, and never freed, so references to it hold for the whole run.
    static GameData* data = [] {
        auto* d = new GameData{ReadBytes(GAME_DATAFILE), {}};
        datafile::ReadDataFile(d->bytes.data(), d->bytes.size(), &d->file);
        return d;
    }();
    return *data;
}

// The waves of an audio group file, in its table's order; a check fails
// when the file is not one.
std::vector<std::vector<uint8_t>> GroupWaves(const fs::path& path)
{
    // The layout read here is "FORM", a size, "AUDO", a size, the count at 16 and a table of
    // offsets from 20. Each offset leads to a four-byte length followed by the wave.
    const std::vector<uint8_t> b = ReadBytes(path);
    std::vector<std::vector<uint8_t>> waves;
    EXPECT_GE(b.size(), 20u) << path;
    if (b.size() < 20) return waves;
    EXPECT_EQ(std::memcmp(b.data(), "FORM", 4), 0) << path;
    EXPECT_EQ(std::memcmp(b.data() + 8, "AUDO", 4), 0) << path;
    const uint32_t count = Le32(b, 16);
    // A count larger than the file can hold ends the loop at the last whole table entry.
    for (uint32_t i = 0; i < count && 20 + 4 * i + 4 <= b.size(); ++i) {
        const uint32_t at = Le32(b, 20 + 4 * i);
        // The order matters: the length field must lie inside the file before it is read to check
        // the wave's end.
        if (at + 4 > b.size() || at + 4 + Le32(b, at) > b.size()) {
            ADD_FAILURE() << path << ": entry " << i << " reaches past the end";
            return waves;
        }
        waves.emplace_back(b.begin() + at + 4, b.begin() + at + 4 + Le32(b, at));
    }
    return waves;
}

// Group 2 holds the effects and group 1 the music. Each file is read once and kept, and its waves
// stand in the order of the group's table.
const std::vector<std::vector<uint8_t>>& Effects()
{
    static const auto* waves = new std::vector<std::vector<uint8_t>>(GroupWaves(fs::path(GAME_PROGRAM_DIR) / "audiogroup2.dat"));
    return *waves;
}

const std::vector<std::vector<uint8_t>>& Music()
{
    static const auto* waves = new std::vector<std::vector<uint8_t>>(GroupWaves(fs::path(GAME_PROGRAM_DIR) / "audiogroup1.dat"));
    return *waves;
}

// A failed decode leaves this at its defaults, with no channels and no samples. The samples count
// all channels together, so a stereo piece has half as many frames.
struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<double> samples;  // interleaved, -1 to 1
};

// A 16-bit PCM WAV as the generator writes it: "fmt " then "data".
Pcm DecodeWav(const std::vector<uint8_t>& w)
{
    // The offsets are fixed: format at 20, channels at 22, rate at 24, bits at 34, data length at
    // 40, samples from 44. A WAV with another chunk in between comes back empty.
    Pcm pcm;
    if (w.size() < 44 || std::memcmp(w.data(), "RIFF", 4) != 0 || std::memcmp(w.data() + 8, "WAVEfmt ", 8) != 0)
        return pcm;
    if ((w[20] | w[21] << 8) != 1 || (w[34] | w[35] << 8) != 16 || std::memcmp(w.data() + 36, "data", 4) != 0)
        return pcm;
    pcm.channels = w[22] | w[23] << 8;
    pcm.rate = int(Le32(w, 24));
    // Trusts the stated length only as far as the bytes really there.
    const size_t bytes = std::min<size_t>(Le32(w, 40), w.size() - 44);
    // Takes whole pairs, low byte first, and drops an odd last byte. The pair 00 80 in hex is
    // 0x8000, which is -32768 as a signed number and gives -1.0.
    for (size_t i = 0; i + 1 < bytes; i += 2)
        pcm.samples.push_back(int16_t(uint16_t(w[44 + i] | w[45 + i] << 8)) / 32768.0);
    return pcm;
}

// A reading position over bytes it does not own; they must outlive the decoder.
struct Memory {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

// Has the shape of fread, as vorbisfile asks: it copies what is left at most and returns whole
// items, 0 at the end. An item size of 0 is caught before the division.
size_t MemoryRead(void* out, size_t size, size_t count, void* source)
{
    Memory* m = static_cast<Memory*>(source);
    const size_t n = std::min(size * count, m->bytes->size() - m->at);
    std::memcpy(out, m->bytes->data() + m->at, n);
    m->at += n;
    return size ? n / size : 0;
}

Pcm DecodeOgg(const std::vector<uint8_t>& bytes)
{
    Pcm pcm;
    Memory source{&bytes};
    OggVorbis_File vf;
    // Without a seek callback vorbisfile treats the stream as one to read straight through, which
    // is enough here. There is no close either, as the bytes belong to the caller.
    const ov_callbacks callbacks = {MemoryRead, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&source, &vf, nullptr, 0, callbacks) != 0) return pcm;
    const vorbis_info* info = ov_info(&vf, -1);
    pcm.rate = int(info->rate);
    pcm.channels = info->channels;
    char block[8192];
    int section = 0;
    // ov_read gives a byte count, 0 at the end and a negative number on an error; both of the
    // latter end the loop, so a damaged piece comes out short.
    for (long n; (n = ov_read(&vf, block, sizeof block, &section)) > 0;)
        for (long i = 0; i + 1 < n; i += 2)
            pcm.samples.push_back(int16_t(uint16_t(uint8_t(block[i]) | uint8_t(block[i + 1]) << 8)) / 32768.0);
    ov_clear(&vf);
    return pcm;
}

// The largest distance from zero. With no samples it is 0, so a failed decode looks like silence.
double Peak(const Pcm& p)
{
    double peak = 0;
    for (double v : p.samples) peak = std::max(peak, std::fabs(v));
    return peak;
}

IniFile* OpenIni(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // Reading through the buffer leaves the stream's state alone, so this still tells whether the
    // file opened. The caller frees the result.
    return in ? IniFile_OpenText(text.c_str()) : nullptr;
}

// The tempo of each track of the music room's list, by track number.
std::map<int, double> TrackTempos(const fs::path& list)
{
    std::map<int, double> bpm;
    // A missing list gives an empty map, which callers catch by its size.
    IniFile* ini = OpenIni(list);
    if (!ini) return bpm;
    // Counts up from bgm_1 and stops at the first section without a title, so a gap hides the
    // tracks after it. A track without a tempo gets 0.
    for (int n = 1; Ini_GetValue(ini, ("bgm_" + std::to_string(n)).c_str(), "title"); ++n)
        bpm[n] = std::atof(Ini_GetString(ini, ("bgm_" + std::to_string(n)).c_str(), "bpm", "0"));
    IniFile_Free(ini);
    return bpm;
}

bool IsUnused(const std::string& name) { return name == "se_dummy" || name.rfind("se_unused_", 0) == 0; }

TEST(GameSounds, EffectsAreWavesOfTheirGroupAndMusicIsOggOfItsOwn)
{
    const datafile::DataFileContent& d = Data().file.content;
    EXPECT_TRUE(Data().file.errors.empty());
    ASSERT_EQ(d.audioGroups.size(), 3u);
    EXPECT_EQ(d.audioGroups[0], "audiogroup_default");
    EXPECT_EQ(d.audioGroups[1], "bgm");
    EXPECT_EQ(d.audioGroups[2], "se");
    // Fatal, because the loop and the named lookups below index up to this count.
    ASSERT_EQ(d.sounds.size(), size_t(kEffects + kMusic));
    EXPECT_TRUE(d.waves.empty()) << "every wave lives in a group file";
    for (int i = 0; i < kEffects + kMusic; ++i) {
        ASSERT_TRUE(d.sounds[size_t(i)]) << i;
        const datafile::Sound& s = *d.sounds[size_t(i)];
        const bool effect = i < kEffects;
        EXPECT_EQ(s.kind, effect ? 101 : 102) << s.name;
        EXPECT_EQ(s.group, effect ? agrp::se : agrp::bgm) << s.name;
        EXPECT_EQ(s.extension, effect ? ".wav" : ".ogg") << s.name;
        EXPECT_EQ(s.file, s.name + s.extension);
        EXPECT_EQ(s.volume, 1.0f) << s.name;
        // A group's table holds its sounds in sound order.
        EXPECT_EQ(s.audioIndex, effect ? i : i - kEffects) << s.name;
    }
    // One sound from each part of the table ties the named constants to their positions.
    EXPECT_EQ(d.sounds[snd::se_chainring]->name, "se_chainring");
    EXPECT_EQ(d.sounds[snd::bgm_title]->name, "bgm_title");
}

TEST(GameSounds, GroupFilesBesideTheProgramAreTheBuildsOwn)
{
    const fs::path built = fs::path(GAME_DATAFILE).parent_path();
    for (const char* name : {"audiogroup1.dat", "audiogroup2.dat"}) {
        // Checked for being empty first, since two unreadable files would be equal.
        const std::vector<uint8_t> beside = ReadBytes(fs::path(GAME_PROGRAM_DIR) / name);
        EXPECT_FALSE(beside.empty()) << name;
        EXPECT_TRUE(beside == ReadBytes(built / name)) << name << " beside the program is not the one just built";
    }
    ASSERT_EQ(Effects().size(), size_t(kEffects));
    ASSERT_EQ(Music().size(), size_t(kMusic));
    for (int i = 0; i < kEffects; ++i) {
        // A wave in any other format decodes to no channels, so the next check covers the format
        // as well as mono.
        const Pcm p = DecodeWav(Effects()[size_t(i)]);
        EXPECT_EQ(p.channels, 1) << Data().file.content.sounds[size_t(i)]->name << ": 16-bit mono PCM";
        EXPECT_EQ(p.rate, 44100) << i;
        EXPECT_FALSE(p.samples.empty()) << i;
    }
    for (int i = 0; i < kMusic; ++i) EXPECT_EQ(std::memcmp(Music()[size_t(i)].data(), "OggS", 4), 0) << i;
}

// Frequent effects sit well under the music and the big moments; nothing
// the game plays is silent, and only the spare slots are.
TEST(GameSounds, EffectsAreAsLoudAsHowOftenTheySound)
{
    ASSERT_EQ(Effects().size(), size_t(kEffects));
    std::map<std::string, double> peak;
    // Pairs wave i with sound i, which holds because the group's table follows sound order.
    for (int i = 0; i < kEffects; ++i) peak[Data().file.content.sounds[size_t(i)]->name] = Peak(DecodeWav(Effects()[size_t(i)]));
    // A name missing from the map is added with a peak of 0 and would pass here, but the last loop
    // then reports it as silent.
    for (const char* often : {"se_player_shot", "se_shot_hit", "se_graze", "se_grazes", "se_item_s", "se_item_m",
                              "se_shot_s", "se_shot_m", "se_shot_kira", "se_shot_shara"})
        EXPECT_LT(peak[often], 0.4) << often;
    for (const char* big : {"se_break_boss_big", "se_break_boss", "se_dead", "se_buster", "se_extend"})
        EXPECT_GT(peak[big], 0.8) << big;
    EXPECT_LT(peak["se_graze"], peak["se_grazes"]) << "four grazes sound bigger than a few";
    EXPECT_LT(peak["se_alarm"], peak["se_alarm_hi"]) << "the last three seconds are the louder tick";
    EXPECT_LT(peak["se_break_boss"], peak["se_break_boss_big"]);
    for (const auto& [name, level] : peak) {
        if (IsUnused(name)) {
            EXPECT_EQ(level, 0.0) << name;
        } else {
            EXPECT_GT(level, 0.2) << name;
        }
        EXPECT_LE(level, 1.0) << name;
    }
}

// Each piece is a whole number of bars at the tempo its track gives, and
// its end runs on into its start without a click.
TEST(GameSounds, MusicLoopsWholeBarsAtTheTrackListsTempo)
{
    const std::map<int, double> bpm = TrackTempos(fs::path(GAME_PROGRAM_DIR) / "language/jpn/bgm_list");
    // Fatal, so that each at() below finds its track.
    ASSERT_EQ(bpm.size(), size_t(kMusic));
    ASSERT_EQ(Music().size(), size_t(kMusic));
    std::set<double> tempos;
    for (int n = 1; n <= kMusic; ++n) {
        const std::string& name = Data().file.content.sounds[size_t(kEffects + n - 1)]->name;
        const Pcm p = DecodeOgg(Music()[size_t(n - 1)]);
        ASSERT_EQ(p.channels, 2) << name;
        ASSERT_EQ(p.rate, 44100) << name;
        // Two channels, so two samples to a frame.
        const double frames = double(p.samples.size() / 2);
        // Seconds times beats per second, over four beats to the bar. At 120 bpm, 352800 frames
        // are 8 seconds, 16 beats, 4 bars.
        const double bars = frames / p.rate * bpm.at(n) / 60.0 / 4.0;
        EXPECT_GE(bars, 2.0) << name;
        // The allowance is four frames expressed in bars, about 0.000045 at 120 bpm. That leaves
        // room for rounding the length to whole frames, not for a wrong tempo.
        EXPECT_NEAR(bars, std::round(bars), 4.0 / 44100 * bpm.at(n) / 240) << name << " at " << bpm.at(n) << " bpm";
        tempos.insert(bpm.at(n));
        // Loudness over the whole piece, both channels together. The length check above comes with
        // it: an empty piece would divide by zero.
        double rms = 0;
        for (double v : p.samples) rms += v * v;
        rms = std::sqrt(rms / double(p.samples.size()));
        EXPECT_GT(rms, 0.05) << name;
        for (size_t c = 0; c < 2; ++c) {
            // Compares the last frame with the first in the same channel, which is the jump heard
            // when the piece loops.
            const double seam = std::fabs(p.samples[p.samples.size() - 2 + c] - p.samples[c]);
            EXPECT_LT(seam, 0.05) << name << ": the loop clicks in channel " << c;
        }
    }
    EXPECT_GE(tempos.size(), 12u) << "the pieces keep tempos of their own";
}

TEST(GameLanguage, TheListNamesOneLanguageWhoseFolderHoldsItsTexts)
{
    for (const fs::path& bin : {fs::path(GAME_PROGRAM_DIR)}) {
        IniFile* ini = OpenIni(bin / "language/language_list");
        ASSERT_NE(ini, nullptr) << bin;
        EXPECT_EQ(Ini_GetInt(ini, "setting", "number", 0), 1) << bin;
        EXPECT_STREQ(Ini_GetString(ini, "lang_1", "folder", "?"), "jpn");
        EXPECT_STREQ(Ini_GetString(ini, "lang_1", "font", "?"), "default");
        // Copied into a string so that it outlives the list freed below. "error" is the fallback
        // for a missing entry.
        const std::string language = Ini_GetString(ini, "lang_1", "language", "error");
        EXPECT_NE(language, "error");
        EXPECT_FALSE(language.empty());
        EXPECT_EQ(Ini_GetValue(ini, "lang_2", "folder"), nullptr) << "sections beyond the count";
        IniFile_Free(ini);
        EXPECT_TRUE(fs::is_regular_file(bin / "language/jpn/system")) << bin;
        EXPECT_TRUE(ReadBytes(bin / "language/jpn/bgm_list") ==
                    ReadBytes(fs::path(GAME_PROGRAM_DIR) / "language/jpn/bgm_list"));
    }
}

TEST(GameLanguage, TheTrackListHasEveryPieceOnceAndStopsAfterTheLast)
{
    IniFile* ini = OpenIni(fs::path(GAME_PROGRAM_DIR) / "language/jpn/bgm_list");
    ASSERT_NE(ini, nullptr);
    // A title used twice leaves this set smaller than the number of tracks.
    std::set<std::string> titles;
    for (int n = 1; n <= kMusic; ++n) {
        const std::string section = "bgm_" + std::to_string(n);
        const char* title = Ini_GetValue(ini, section.c_str(), "title");
        ASSERT_NE(title, nullptr) << section;
        EXPECT_GT(std::strlen(title), 3u) << section;
        EXPECT_EQ(std::strpbrk(title, "#;\\"), nullptr) << section << ": " << title;
        titles.insert(title);
        // A missing tempo falls back to 0 and fails the range check.
        const double bpm = std::atof(Ini_GetString(ini, section.c_str(), "bpm", "0"));
        EXPECT_TRUE(bpm >= 60 && bpm <= 240) << section << ": " << bpm;
    }
    EXPECT_EQ(titles.size(), size_t(kMusic)) << "no two tracks share a title";
    // The music room reads sections until the first missing one.
    EXPECT_EQ(Ini_GetValue(ini, "bgm_23", "title"), nullptr);
    // Numbering starts at 1, so a section 0 would never be read.
    EXPECT_EQ(Ini_GetValue(ini, "bgm_0", "title"), nullptr);
    IniFile_Free(ini);
}

// A second run of the generator, with no clock and fixed seeds, writes the
// same bytes as the build's.
TEST(GameSounds, TheGeneratorWritesTheSameBytesTwice)
{
    // A writable array, because mkdtemp fills in the final letters in place.
    char dir[] = "/tmp/game_soundsXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const fs::path again(dir);
    // Made before the generator runs, as it is passed to it as the place for the language files.
    fs::create_directories(again / "language");
    const pid_t pid = fork();
    if (pid == 0) {
        // The sanitizer's leak report would turn the exit status nonzero. The setting is made in
        // the child, so the test's own process keeps its check.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        execl(GAME_SOUNDS_TOOL, GAME_SOUNDS_TOOL, dir, (again / "language").c_str(), nullptr);
        // Reached only if the program could not be started; 127 then fails the status check. _exit
        // keeps the child from running the test program's own exit handlers.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int compared = 0;
    // Walks the build's folder, not the new one, so a file the second run did not write reads as
    // empty and shows up as a difference.
    for (const auto& e : fs::directory_iterator(GAME_SOUND_FOLDER)) {
        const std::string name = e.path().filename().string();
        if (name == "made") continue;
        EXPECT_TRUE(ReadBytes(e.path()) == ReadBytes(again / name)) << name << " differs between two runs";
        ++compared;
    }
    // Catches an empty or partly filled folder, which the loop alone would pass.
    EXPECT_EQ(compared, kEffects + kMusic);
    EXPECT_TRUE(ReadBytes(again / "language/bgm_list") ==
                ReadBytes(fs::path(GAME_PROGRAM_DIR) / "language/jpn/bgm_list"));
    fs::remove_all(again);
}

}  // namespace

namespace soundtest {
namespace {

// The game's own sound table read by the audio engine, its group files
// loaded from beside the game and played.
class GameAudioTest : public AudioEngineTest {
protected:
    void LoadGame()
    {
        const datafile::DecodedFile& f = Data().file;
        // The engine is given writable bytes, so it works on a copy and the shared file stays as
        // read for the other tests.
        game_ = Data().bytes;
        uint8_t* base = game_.data();
        // Finds a chunk by its tag and gives its address in the copy with its length, or null when
        // there is none.
        auto body = [&](uint32_t tag) -> std::pair<uint8_t*, uint32_t> {
            for (const datafile::Chunk& c : f.chunks)
                if (c.tag == tag) return {base + c.body, c.length};
            return {nullptr, 0};
        };
        const auto sond = body(datafile::Tag("SOND")), agrp = body(datafile::Tag("AGRP")),
                   audo = body(datafile::kTagAUDO);
        ASSERT_NE(sond.first, nullptr);
        ASSERT_NE(agrp.first, nullptr);
        ASSERT_TRUE(Audio_Load(sond.first, sond.second, base, game_.size()));
        ASSERT_TRUE(AudioGroup_Load(agrp.first, agrp.second, base, game_.size()));
        // The data file may lack this chunk, as its waves live in the group files.
        if (audo.first) {
            ASSERT_TRUE(Audio_WAVs(audo.first, audo.second, base, game_.size(), 0));
        }
        // The sound and group tables are loaded before the engine starts and prepares them.
        Audio_Init(nullptr);
        Audio_PrepareAll();
        // The group files have to be in the game folder before LoadGroup asks for them.
        // Overwriting lets a copy left there be replaced instead of failing.
        for (const char* name : {"audiogroup1.dat", "audiogroup2.dat"})
            fs::copy_file(fs::path(GAME_PROGRAM_DIR) / name, GameFolder() / name, fs::copy_options::overwrite_existing);
    }

    void LoadGroup(int group)
    {
        ASSERT_TRUE(AudioGroups_Load(group));
        // Loading finishes over several ticks, so the engine is driven once a millisecond until
        // the group is in. After 20000 tries, at least 20 seconds, the check below fails the test
        // instead of hanging.
        for (int i = 0; i < 20000 && !AudioGroups_IsLoaded(group); ++i) {
            Audio_Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(AudioGroups_IsLoaded(group));
    }

    // Filled by LoadGame. The engine is given addresses inside it, so it must not be resized while
    // a test runs.
    std::vector<uint8_t> game_;
};

TEST_F(GameAudioTest, BothGroupsLoadAndEverySoundHasItsLength)
{
    LoadGame();
    EXPECT_EQ(AudioGroups_GetName(1), "bgm");
    EXPECT_EQ(AudioGroups_GetName(2), "se");
    // Asked before LoadGroup on purpose: a sound whose group is not in yet must be refused with
    // -1.
    EXPECT_EQ(Audio_PlaySimpleSound(snd::se_cursor, 10, 0), -1) << "the effects wait for their group";
    LoadGroup(2);
    LoadGroup(1);
    EXPECT_EQ(AudioGroups_Get(1)->soundCount, kMusic);
    EXPECT_EQ(AudioGroups_Get(2)->soundCount, kEffects);
    const std::map<int, double> bpm = TrackTempos(fs::path(GAME_PROGRAM_DIR) / "language/jpn/bgm_list");
    for (int i = 0; i < kEffects + kMusic; ++i) {
        const float length = Audio_SoundLength(i);
        EXPECT_GT(length, 0.0f) << Data().file.content.sounds[size_t(i)]->name;
        if (i < kEffects) {
            EXPECT_GT(Audio_GetSound(i)->alBuffer, 0) << i;
            EXPECT_LT(length, 3.0f) << i;
        } else {
            // Sound 56 is track 1, hence the + 1. Seconds times bpm over 240 gives bars, as a bar
            // of four beats lasts 240 / bpm seconds.
            const double bars = length * bpm.at(i - kEffects + 1) / 240.0;
            EXPECT_NEAR(bars, std::round(bars), 0.01) << Data().file.content.sounds[size_t(i)]->name;
        }
    }
}

TEST_F(GameAudioTest, AnEffectAndAPieceOfMusicAreHeard)
{
    LoadGame();
    LoadGroup(2);
    LoadGroup(1);
    const int32_t effect = Audio_PlaySimpleSound(snd::se_extend, 10, 0);
    // A refusal is -1 and fails this too, so what follows has a real voice to ask about.
    ASSERT_GT(effect, kAudioVoiceBase);
    std::vector<double> left = Channel(Frame(4800), 2, 0);
    EXPECT_TRUE(Audio_IsPlaying(effect));
    EXPECT_GT(Rms(left, 0, left.size()), 0.05) << "se_extend";
    Audio_StopAll(true);
    // Lets the stop take effect, so that the effect's sound does not count towards the music's
    // loudness.
    for (int i = 0; i < 3; ++i) Frame();
    const int32_t music = Audio_PlaySimpleSound(snd::bgm_title, 100, 1);
    ASSERT_GT(music, kAudioVoiceBase);
    // Keeps the loudest of thirty blocks, as a piece may open quietly or pause.
    double loudest = 0;
    for (int i = 0; i < 30; ++i) {
        left = Channel(Frame(1600), 2, 0);
        loudest = std::max(loudest, Rms(left, 0, left.size()));
    }
    EXPECT_TRUE(Audio_IsPlaying(music));
    EXPECT_GT(loudest, 0.05) << "bgm_title";
}

}  // namespace
}  // namespace soundtest
