// Inside the command interpreter: its error codes and the music device that
// plays MPEG audio files through the mixer, one player per alias.
#pragma once
#include <cstdint>
#include <string>

enum : int32_t {
    kMciErrorNoDevice = 1,
    kMciErrorUnknownCommand = 2,
    kMciErrorNotOpen = 3,
    kMciErrorCannotOpen = 4,
    kMciErrorAliasInUse = 5,
};

int32_t MciMpeg_Open(const std::string& path, const std::string& alias);
// "play", "stop", "close", "seek ... to start", "set ..." (time format and
// seek mode, accepted), "setaudio ... volume to n" and "status ... mode" for
// the alias in words[1].
int32_t MciMpeg_Command(const std::string* words, size_t count, char* answer, int32_t size);
