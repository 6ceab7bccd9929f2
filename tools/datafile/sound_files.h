// Reads the manifest's sound files from the sound folder, checks that each
// is a sound the runner can play as its kind says, and places its bytes: in
// the data file's AUDO (group 0), a group file, or beside the game (streamed).
#pragma once
#include <string>

#include "tools/datafile/model.h"

namespace datafile {

// What a sound file holds, read from its header.
struct SoundFileInfo {
    bool wav = false;
    bool ogg = false;
    int channels = 0;
    int bits = 0;  // WAV only
    bool pcm = false;  // WAV only: format tag 1
};
bool InspectSoundFile(const std::vector<uint8_t>& bytes, SoundFileInfo* info);

// On failure the message names the manifest, the sound and what is wrong.
bool LoadSoundFiles(Game* game, const std::string& folder, const std::string& manifest, std::string* error);

// The bytes of "audiogroup%d.dat": FORM, size, AUDO, size, the table and waves.
std::vector<uint8_t> WriteAudioGroupFile(const std::vector<std::vector<uint8_t>>& waves);

}  // namespace datafile
