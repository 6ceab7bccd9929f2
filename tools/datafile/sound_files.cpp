/*
 * Loads the sounds a game names, sorts their bytes by where they will live, and lays out the file
 * of one audio group. LoadSoundFiles reads each named file, has InspectSoundFile tell WAV from Ogg
 * Vorbis by its first bytes, and holds the result against the sound's kind before it moves the
 * bytes into a list. The position in that list becomes the sound's audioIndex, so a list must be
 * written in the order it was filled, as WriteAudioGroupFile does.
 */
#include "tools/datafile/sound_files.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "runner/core/datafile_format.h"

namespace datafile {

namespace {

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

bool InspectWav(const std::vector<uint8_t>& b, SoundFileInfo* info)
{
    // The chunks start behind the 12 bytes of RIFF, size and WAVE. With "fmt " as the first chunk,
    // the format tag is read at 20, the channels at 22 and the bits at 34.
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t length = Le32(&b[at + 4]);
        if (std::memcmp(&b[at], "fmt ", 4) == 0) {
            if (length < 16 || at + 8 + 16 > b.size()) return false;
            info->pcm = Le16(&b[at + 8]) == 1;
            info->channels = int(Le16(&b[at + 10]));
            info->bits = int(Le16(&b[at + 22]));
            info->wav = true;
            return true;
        }
        if (length > b.size() - at - 8) return false;
        // A chunk of odd length is followed by a pad byte that its length leaves out: 5 bytes of
        // content move on by 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return false;
}

// The identification header is the first packet of the first page.
bool InspectOgg(const std::vector<uint8_t>& b, SoundFileInfo* info)
{
    if (b.size() < 27) return false;
    // Byte 26 counts the entries of the segment table, which lies between the page header and the
    // packet: with one entry the packet starts at 28 and its channel count is at 39.
    const size_t segments = b[26];
    const size_t packet = 27 + segments;
    if (b.size() < packet + 16) return false;
    if (b[packet] != 1 || std::memcmp(&b[packet + 1], "vorbis", 6) != 0) return false;
    info->channels = b[packet + 11];
    info->ogg = true;
    return true;
}

// Kinds 1 to 100, 102 and 103 take Ogg; the rest, 0 and 101 among them, take WAV.
bool KindWantsOgg(int32_t kind) { return (kind > 0 && kind <= 100) || kind == 102 || kind == 103; }
bool KindStreams(int32_t kind) { return kind > 0 && kind <= 100; }

}  // namespace

bool InspectSoundFile(const std::vector<uint8_t>& b, SoundFileInfo* info)
{
    *info = SoundFileInfo{};
    if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(&b[8], "WAVE", 4) == 0)
        return InspectWav(b, info);
    if (b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0) return InspectOgg(b, info);
    return false;
}

bool LoadSoundFiles(Game* game, const std::string& folder, const std::string& manifest, std::string* error)
{
    DataFileContent& d = game->data;
    d.waves.clear();
    game->audioFiles = AudioFiles{};
    for (size_t i = 0; i < d.sounds.size(); ++i) {
        if (!d.sounds[i]) continue;
        Sound& s = *d.sounds[i];
        // Stays -1 for a sound without a file and for a streamed one.
        s.audioIndex = -1;
        if (s.file.empty()) continue;
        const std::string where = manifest + ": sounds[" + std::to_string(i) + "] \"" + s.name + "\": file: ";
        const std::string path = folder.empty() ? s.file : folder + "/" + s.file;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            *error = where + path + " cannot be read";
            return false;
        }
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        SoundFileInfo info;
        if (!InspectSoundFile(bytes, &info)) {
            *error = where + s.file + " is neither a WAV nor an Ogg Vorbis file";
            return false;
        }
        if (info.wav && (!info.pcm || (info.bits != 8 && info.bits != 16) || info.channels < 1 || info.channels > 2)) {
            *error = where + s.file + " is not 8- or 16-bit mono or stereo PCM";
            return false;
        }
        if (info.ogg && (info.channels < 1 || info.channels > 2)) {
            *error = where + s.file + " has " + std::to_string(info.channels) + " channels; at most 2 are played";
            return false;
        }
        if (info.ogg != KindWantsOgg(s.kind)) {
            *error = where + "kind " + std::to_string(s.kind) + " does not fit " + (info.ogg ? "an Ogg" : "a WAV") +
                     " file";
            return false;
        }
        if (KindStreams(s.kind)) {
            game->audioFiles.streamed.emplace_back(s.file, std::move(bytes));
            continue;
        }
        std::vector<std::vector<uint8_t>>& waves = s.group == 0 ? d.waves : game->audioFiles.groupWaves[s.group];
        s.audioIndex = int32_t(waves.size());
        waves.push_back(std::move(bytes));
    }
    // The bare lookup gives a group without sounds an empty list, so that it has an entry like the
    // others.
    for (size_t g = 1; g < d.audioGroups.size(); ++g) game->audioFiles.groupWaves[int32_t(g)];
    return true;
}

std::vector<uint8_t> WriteAudioGroupFile(const std::vector<std::vector<uint8_t>>& waves)
{
    Writer w;
    w.Tag(kTagFORM);
    const size_t form = w.Reserve32();
    w.Tag(kTagAUDO);
    const size_t chunk = w.Reserve32();
    w.U32(uint32_t(waves.size()));
    std::vector<size_t> slots;
    for (size_t i = 0; i < waves.size(); ++i) slots.push_back(w.Reserve32());
    for (size_t i = 0; i < waves.size(); ++i) {
        w.Align4();
        w.Patch32(slots[i], uint32_t(w.Size()));
        w.U32(uint32_t(waves[i].size()));
        w.Bytes(waves[i].data(), waves[i].size());
    }
    w.Align4();
    // The padding counts into both sizes. One wave of 5 bytes has its record at 24 and ends at 33,
    // padded to 36: AUDO gets 36 - 12 - 4 = 20 and FORM gets 36 - 8 = 28.
    w.Patch32(chunk, uint32_t(w.Size() - chunk - 4));
    w.Patch32(form, uint32_t(w.Size() - 8));
    return w.Take();
}

}  // namespace datafile
