// Device command strings for music files and the CD drive, executed by a
// small interpreter of our own: MPEG audio files play through the mixer
// ("mpegvideo"); this machine has no CD drive ("cdaudio" always fails).
#pragma once
#include <cstdint>

// 0, or an error code; the answer text goes into `answer` (size bytes, always
// ended). A null answer is allowed.
using MciInterpreter = int32_t (*)(const char* command, char* answer, int32_t size);
// The interpreter in use; tests swap in a scripted one.
extern MciInterpreter g_MciInterpreter;

int32_t mciSendStringA(const char* command, char* answer, int32_t size, void* window);
// The text of an error code; false for an unknown code (the buffer then empty).
bool mciGetErrorStringA(int32_t code, char* buffer, int32_t size);

// Music files: one at a time, under the alias MediaFile<n>. Relative names
// follow the game's folder; a backslash counts as a slash.
void MP3_Play(const char* name, bool loop);
void MP3_Close();
// 0..1 (and above, unclamped) as 0..1000 on the device.
void MP3_SetVolume(float volume);
bool MP3_IsOpen();
bool MP3_IsPlaying();
void MP3_Shutdown();
// Closes every music alias still open.
void MciMpeg_CloseAll();
// One feed round of every open music alias, for tests that step the mixer.
void MciMpeg_RunRounds();

// The CD drive through its command strings.
void CD_Init();
bool CD_Present();
int32_t CD_Number();
bool CD_Playing();
// The same question as the actions ask it.
bool CD_IsPlaying();
bool CD_Paused();
int32_t CD_Track();
int32_t CD_Length();
int32_t CD_TrackLength(int32_t track);
int32_t CD_Position();
int32_t CD_TrackPosition();
void CD_Play(int32_t first, int32_t last);
void CD_Stop();
void CD_Pause();
void CD_Resume();
void CD_SetPosition(int32_t milliseconds);
void CD_SetTrackPosition(int32_t milliseconds);
void CD_OpenDoor();
void CD_CloseDoor();
