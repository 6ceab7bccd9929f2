// Sounds and audio groups in the builder: the SOND records byte by byte, the
// group files and streamed files beside the data file, the dump, and the
// sound files it refuses.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runner/core/datafile_format.h"
#include "tools/datafile/build.h"
#include "tools/datafile/dump.h"
#include "tools/datafile/reader.h"

namespace datafile {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Appends the low n bytes of v, lowest first: Put(b, 22050, 4) adds 0x22, 0x56, 0, 0. n must not
// exceed 4, the width of v.
void Put(std::vector<uint8_t>& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// Builds a WAV file as a 44-byte header followed by the samples. The tag is the format code, 1 for
// PCM and 3 for floating point, so the refusal cases can be made from the same function.
std::vector<uint8_t> Wav(int tag, int channels, int bits, int frames)
{
    // For example, 10 frames of 16-bit mono take 10 * 1 * 16 / 8 = 20 bytes, which makes a file of
    // 64.
    const uint32_t data = uint32_t(frames * channels * bits / 8);
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8 bytes of tag and length, hence 44 - 8 = 36 plus the
    // samples.
    Put(b, 36 + data, 4);
    for (char c : std::string("WAVEfmt ")) b.push_back(uint8_t(c));
    Put(b, 16, 4);
    Put(b, uint32_t(tag), 2);
    Put(b, uint32_t(channels), 2);
    Put(b, 22050, 4);
    // Bytes per second, then bytes per frame; both must agree with the rate, channels and bits
    // around them.
    Put(b, uint32_t(22050 * channels * bits / 8), 4);
    Put(b, uint32_t(channels * bits / 8), 2);
    Put(b, uint32_t(bits), 2);
    for (char c : std::string("data")) b.push_back(uint8_t(c));
    Put(b, data, 4);
    // A running pattern instead of silence, so that shifted or lost bytes show up when waves are
    // compared.
    for (uint32_t i = 0; i < data; ++i) b.push_back(uint8_t(i * 7));
    return b;
}

// The first page of an Ogg Vorbis stream: its identification header.
std::vector<uint8_t> OggHead(int channels)
{
    // The capture pattern, stream version 0, and the flag 2 that marks the first page of a stream.
    std::vector<uint8_t> b = {'O', 'g', 'g', 'S', 0, 2};
    // Zeros fill the position, serial number, page number and checksum, so that the segment count
    // lands at byte 26.
    b.resize(26, 0);
    b.push_back(1);   // one segment
    b.push_back(30);  // of 30 bytes
    b.push_back(1);
    for (char c : std::string("vorbis")) b.push_back(uint8_t(c));
    Put(b, 0, 4);
    // The channel count falls at byte 39: 28 bytes of page header, the packet type, "vorbis" and
    // the 4-byte version come before it. It is the one byte in which these heads differ.
    b.push_back(uint8_t(channels));
    Put(b, 44100, 4);
    b.resize(b.size() + 16, 0);
    return b;
}

// A missing file gives an empty vector, so comparing it with expected contents fails instead of
// throwing.
std::vector<uint8_t> ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The same arrangement as for shaders: inputs and manifest in in/, and in out/ the data file with
// whatever is written beside it.
class SoundBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("datafile_sounds_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "in");
        fs::create_directories(dir_ / "out");
    }
    void TearDown() override { fs::remove_all(dir_); }

    void File(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // Binary mode and an explicit length keep zero bytes and newline bytes in the samples
        // unchanged.
        std::ofstream(dir_ / "in" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    bool Build(const std::string& sounds, std::string* error)
    {
        // Three audio groups are declared, so the sounds pasted in may use groups 0 to 2.
        const std::string manifest = R"({
          "header": { "game_name": "g" },
          "room_order": ["rm"],
          "rooms": [ { "index": 0, "name": "rm" } ],
          "audio_groups": [ { "index": 0, "name": "audiogroup_default" }, { "index": 1, "name": "bgm" },
                            { "index": 2, "name": "se" } ],
          "sounds": )" + sounds + "}";
        std::ofstream(dir_ / "in" / "game.json") << manifest;
        BuildRequest r;
        r.manifest = (dir_ / "in" / "game.json").string();
        r.dataFile = (dir_ / "out" / "game.data").string();
        return datafile::Build(r, error);
    }

    // Hands the raw bytes back through the pointer, so a test can check offsets and decoded
    // content of the same file.
    DecodedFile Decode(const fs::path& p, std::vector<uint8_t>* bytes)
    {
        *bytes = ReadAll(p);
        DecodedFile f;
        // An ASSERT macro returns without a value and cannot be used in a function that returns
        // one. After a failure here the test goes on with whatever was decoded.
        EXPECT_TRUE(ReadDataFile(bytes->data(), bytes->size(), &f));
        return f;
    }

    fs::path dir_;
};

TEST_F(SoundBuild, SoundRecordsAreWrittenFieldByField)
{
    File("hit.wav", Wav(1, 1, 16, 10));
    std::string error;
    ASSERT_TRUE(Build(R"([ { "index": 0, "name": "snd_hit", "kind": 101, "volume": 0.5, "group": 2, "file": "hit.wav" },
                           { "index": 2, "name": "snd_none" } ])",
                      &error))
        << error;
    std::vector<uint8_t> bytes;
    const DecodedFile f = Decode(dir_ / "out" / "game.data", &bytes);
    const Reader r(bytes.data(), bytes.size());
    // Points into f.chunks, so f must outlive it.
    const Chunk* sond = nullptr;
    for (const Chunk& c : f.chunks)
        if (c.tag == kTagSOND) sond = &c;
    ASSERT_NE(sond, nullptr);
    uint32_t count = 0, first = 0, empty = 0, last = 0;
    r.U32(sond->body, &count);
    r.U32(sond->body + 4, &first);
    r.U32(sond->body + 8, &empty);
    r.U32(sond->body + 12, &last);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(empty, 0u);
    // The first record follows the count and three offsets directly: 4 + 3 * 4 = 16 bytes.
    EXPECT_EQ(first, sond->body + 16);
    // A record is 36 bytes long. The empty slot has offset 0 and takes up no space, so the third
    // sound's record comes right after the first's.
    EXPECT_EQ(last, first + 36);
    auto text = [&](size_t at) {
        uint32_t ref = 0;
        std::string_view t;
        r.U32(at, &ref);
        return r.Text(ref, &t) ? std::string(t) : std::string("<none>");
    };
    EXPECT_EQ(text(first), "snd_hit");
    // The extension is stored as a text of its own, ahead of the whole file name.
    EXPECT_EQ(text(first + 8), ".wav");
    EXPECT_EQ(text(first + 12), "hit.wav");
    // kind, effects, volume, pitch, group, audio index
    const uint8_t expected[] = {101, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0x80, 0x3F, 2, 0, 0, 0, 0, 0, 0, 0};
    // Compared in two pieces because bytes 8 to 15 of the record are the text references checked
    // above. As little-endian floats the volume 0.5 is 00 00 00 3F and the pitch 1 is 00 00 80 3F.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + first + 4, bytes.begin() + first + 8),
              std::vector<uint8_t>(expected, expected + 4));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + first + 16, bytes.begin() + first + 36),
              std::vector<uint8_t>(expected + 4, expected + 24));
    EXPECT_EQ(text(last), "snd_none");
    // The audio index is the record's last field, at offset 32. Starting from 0 means that a
    // failed read cannot pass for the -1 of a sound without a file.
    int32_t noWave = 0;
    r.I32(last + 32, &noWave);
    EXPECT_EQ(noWave, -1);
}

TEST_F(SoundBuild, WavesGoToTheirGroupsFilesAndStreamsBesideTheData)
{
    // The two waves differ in length and the two Ogg heads in their channel count, so a file that
    // ends up in the wrong place is noticed.
    const std::vector<uint8_t> local = Wav(1, 2, 8, 5), music = OggHead(2), hit = Wav(1, 1, 16, 3),
                               stream = OggHead(1);
    File("local.wav", local);
    File("music.ogg", music);
    File("hit.wav", hit);
    File("stream.ogg", stream);
    std::string error;
    // One sound for each destination: a names no group and stays in the data file, b and c go to
    // groups 1 and 2, and d is streamed.
    ASSERT_TRUE(Build(R"([ { "index": 0, "name": "a", "file": "local.wav" },
                           { "index": 1, "name": "b", "kind": 102, "group": 1, "file": "music.ogg" },
                           { "index": 2, "name": "c", "group": 2, "file": "hit.wav" },
                           { "index": 3, "name": "d", "kind": 100, "file": "stream.ogg" } ])",
                      &error))
        << error;
    std::vector<uint8_t> bytes;
    DecodedFile f = Decode(dir_ / "out" / "game.data", &bytes);
    // Only a's wave is inside the data file, although four sounds are listed there.
    ASSERT_EQ(f.content.waves.size(), 1u);
    EXPECT_EQ(f.content.waves[0], local);
    ASSERT_EQ(f.content.sounds.size(), 4u);
    // The audio index counts within the sound's own group, so a and b both have 0. The streamed
    // sound has -1, as it has no wave in a group.
    EXPECT_EQ(f.content.sounds[0]->audioIndex, 0);
    EXPECT_EQ(f.content.sounds[1]->audioIndex, 0);
    EXPECT_EQ(f.content.sounds[3]->audioIndex, -1);
    EXPECT_EQ(f.content.audioGroups.size(), 3u);
    const std::string dump = DumpDataFile(f);
    EXPECT_THAT(dump, HasSubstr("sound 1 \"b\": kind 102, volume 1, group 1, wave 0, file \"music.ogg\""));
    EXPECT_THAT(dump, HasSubstr("audio group 2 \"se\""));
    EXPECT_THAT(dump, HasSubstr("wave 0: " + std::to_string(local.size()) + " bytes"));

    std::vector<uint8_t> groupBytes;
    DecodedFile g1 = Decode(dir_ / "out" / "audiogroup1.dat", &groupBytes);
    ASSERT_EQ(g1.content.waves.size(), 1u);
    EXPECT_EQ(g1.content.waves[0], music);
    // The first chunk's tag stands at byte 8, so this shows that a group file begins with its
    // waves.
    EXPECT_EQ(std::string(groupBytes.begin() + 8, groupBytes.begin() + 12), "AUDO");
    DecodedFile g2 = Decode(dir_ / "out" / "audiogroup2.dat", &groupBytes);
    ASSERT_EQ(g2.content.waves.size(), 1u);
    EXPECT_EQ(g2.content.waves[0], hit);
    EXPECT_THAT(DumpDataFile(g2), HasSubstr("AUDO at 8"));
    // The streamed file is copied byte for byte under its own name.
    EXPECT_EQ(ReadAll(dir_ / "out" / "stream.ogg"), stream);
}

// One file to be refused. The name only labels failures, and kind is text because it is pasted
// into the manifest as a number.
struct BadSound {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* kind;
    const char* message;
};

TEST_F(SoundBuild, UnplayableFilesAreRefused)
{
    const BadSound cases[] = {
        {"24-bit", Wav(1, 1, 24, 4), "101", "is not 8- or 16-bit mono or stereo PCM"},
        {"float", Wav(3, 1, 16, 4), "101", "is not 8- or 16-bit mono or stereo PCM"},
        {"four channels", Wav(1, 4, 16, 4), "101", "is not 8- or 16-bit mono or stereo PCM"},
        {"surround ogg", OggHead(3), "102", "has 3 channels; at most 2 are played"},
        {"ogg as a wave", OggHead(2), "101", "kind 101 does not fit an Ogg file"},
        {"wave as compressed", Wav(1, 1, 16, 4), "102", "kind 102 does not fit a WAV file"},
        {"wave streamed", Wav(1, 1, 16, 4), "100", "kind 100 does not fit a WAV file"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "101", "is neither a WAV nor an Ogg Vorbis file"},
    };
    for (const BadSound& c : cases) {
        // Each case overwrites the same file. Its extension says nothing about the format, so the
        // WAV, Ogg and neither messages must come from the contents.
        File("s.bin", c.bytes);
        std::string error;
        EXPECT_FALSE(Build(std::string(R"([ { "index": 0, "name": "s", "kind": )") + c.kind + R"(, "file": "s.bin" } ])",
                           &error))
            << c.name;
        EXPECT_THAT(error, HasSubstr("sounds[0] \"s\": file: ")) << c.name;
        EXPECT_THAT(error, HasSubstr(c.message)) << c.name;
        // A refused sound must not leave a data file behind. Every case shares one out folder, so
        // a file left by one would fail the later ones too.
        EXPECT_FALSE(fs::exists(dir_ / "out" / "game.data")) << c.name;
    }
    std::string error;
    // A file that is not there has its own message, apart from those about its format.
    EXPECT_FALSE(Build(R"([ { "index": 0, "name": "s", "file": "missing.wav" } ])", &error));
    EXPECT_THAT(error, HasSubstr("missing.wav cannot be read"));
}

}  // namespace
}  // namespace datafile
