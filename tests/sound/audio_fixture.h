// The audio engine on a render device: sound records and waves built in
// memory the way the data file holds them, read, prepared and played.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/io/async_requests.h"
#include "runner/core/datafile_format.h"
#include "runner/app/run.h"
#include "runner/sound/audio.h"
#include "runner/sound/audio_group.h"
#include "runner/sound/audio_ogg.h"
#include "sound_test_util.h"

namespace soundtest {

// The event maps finished group loads post, in order.
inline std::vector<int32_t> g_PostedMaps;
inline std::vector<int32_t> g_PostedEvents;

inline HTTP_REQ_CONTEXT* RecordPost(int32_t map, int32_t event)
{
    g_PostedMaps.push_back(map);
    g_PostedEvents.push_back(event);
    return nullptr;
}

struct SoundSpec {
    std::string name;
    int32_t kind = 101;
    float volume = 1.0f;
    int32_t group = 0;
    int32_t audioIndex = 0;
    std::string file = "sound.wav";
};

// {u32 count; offsets} followed by the entries, offsets counted from the
// start of `out`; a null wave leaves its offset 0.
inline void AppendWaves(datafile::Writer& out, const std::vector<const std::vector<uint8_t>*>& waves)
{
    const size_t table = out.Size();
    out.U32(uint32_t(waves.size()));
    for (size_t i = 0; i < waves.size(); ++i) out.U32(0);
    for (size_t i = 0; i < waves.size(); ++i) {
        if (!waves[i]) continue;
        out.Align4();
        out.Patch32(table + 4 + 4 * i, uint32_t(out.Size()));
        out.U32(uint32_t(waves[i]->size()));
        out.Bytes(waves[i]->data(), waves[i]->size());
    }
}

// A group file: FORM, size, AUDO, chunk size, the AUDO body.
inline std::vector<uint8_t> GroupFile(const std::vector<const std::vector<uint8_t>*>& waves)
{
    datafile::Writer w;
    w.Tag(datafile::Tag("FORM"));
    w.U32(0);
    w.Tag(datafile::kTagAUDO);
    w.U32(0);
    AppendWaves(w, waves);
    w.Patch32(4, uint32_t(w.Size() - 8));
    w.Patch32(12, uint32_t(w.Size() - 16));
    return w.Take();
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The folder beside the game, where group files are looked for; one per
// test program, since the runner keeps the game's folder once known.
inline const std::filesystem::path& GameFolder()
{
    // Removed at exit: every test of the program runs as its own process.
    struct Folder {
        std::filesystem::path path;
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("sound_engine_" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        Run_GameFile = (p / "game.dat").string();
        return Folder{p};
    }();
    return folder.path;
}

class AudioEngineTest : public MixerTest {
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        g_AudioNoAudio = false;
        g_AudioNewAudio = true;
        g_OggManualRounds = true;
        g_PostedMaps.clear();
        g_PostedEvents.clear();
        g_AudioGroupPost = RecordPost;
    }

    void TearDown() override
    {
        Audio_Shutdown();
        g_AudioGroupPost = Async_PostMap;
        g_AudioNewAudio = false;
        g_OggManualRounds = false;
        MixerTest::TearDown();
    }

    // Reads SOND, AGRP (when groups are named) and the data file's AUDO, then
    // starts the engine and prepares group 0.
    void Load(const std::vector<SoundSpec>& sounds, const std::vector<const std::vector<uint8_t>*>& waves,
              const std::vector<std::string>& groups = {})
    {
        datafile::Writer w;
        w.Tag(datafile::Tag("FORM"));
        w.U32(0);
        std::vector<uint32_t> names, files, groupNames;
        auto text = [&](const std::string& s) {
            w.Align4();
            const uint32_t at = uint32_t(w.Size());
            w.Bytes(s.c_str(), s.size() + 1);
            return at;
        };
        for (const SoundSpec& s : sounds) {
            names.push_back(text(s.name));
            files.push_back(text(s.file));
        }
        for (const std::string& g : groups) groupNames.push_back(text(g));
        w.Align4();
        std::vector<uint32_t> records;
        for (size_t i = 0; i < sounds.size(); ++i) {
            records.push_back(uint32_t(w.Size()));
            w.U32(names[i]);
            w.I32(sounds[i].kind);
            w.U32(0);
            w.U32(files[i]);
            w.U32(0);
            w.F32(sounds[i].volume);
            w.F32(1.0f);
            w.I32(sounds[i].group);
            w.I32(sounds[i].audioIndex);
        }
        std::vector<uint32_t> groupRecords;
        for (uint32_t n : groupNames) {
            groupRecords.push_back(uint32_t(w.Size()));
            w.U32(n);
        }
        const size_t sond = w.Size();
        w.U32(uint32_t(records.size()));
        for (uint32_t r : records) w.U32(r);
        const size_t agrp = w.Size();
        w.U32(uint32_t(groupRecords.size()));
        for (uint32_t r : groupRecords) w.U32(r);
        const size_t audo = w.Size();
        AppendWaves(w, waves);
        file_ = w.Take();
        const uint8_t* base = file_.data();
        ASSERT_TRUE(Audio_Load(base + sond, uint32_t(agrp - sond), base, file_.size()));
        if (!groups.empty()) {
            ASSERT_TRUE(AudioGroup_Load(base + agrp, uint32_t(audo - agrp), base, file_.size()));
        }
        ASSERT_TRUE(Audio_WAVs(base + audo, uint32_t(file_.size() - audo), base, file_.size(), 0));
        Audio_Init(nullptr);
        Audio_PrepareAll();
    }

    // Ticks the engine, steps the Ogg threads and mixes one tick's worth.
    std::vector<int16_t> Frame(int frames = 800)
    {
        Audio_Tick();
        g_OggAudio.RunRounds();
        return Render(frames);
    }

    std::vector<uint8_t> file_;
};

}  // namespace soundtest
