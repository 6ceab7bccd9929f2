// The runner's software mixer: one output device, one context, sources,
// buffers and a listener, called with the OpenAL 1.1 names and values, plus a
// few calls of its own (listener masks, buffer names, buffers owning data).
#pragma once
#include <atomic>
#include <cstdint>

using ALuint = uint32_t;
using ALint = int32_t;
using ALsizei = int32_t;
using ALenum = int32_t;
using ALfloat = float;
using ALboolean = bool;
using ALCenum = int32_t;
using ALCuint = uint32_t;
using ALCint = int32_t;
using ALCsizei = int32_t;
using ALCboolean = bool;

struct ALCdevice_struct;
using ALCdevice = ALCdevice_struct;
struct ALCcontext;

constexpr ALenum AL_NONE = 0;
constexpr ALenum AL_SOURCE_RELATIVE = 0x202;
constexpr ALenum AL_CONE_INNER_ANGLE = 0x1001;
constexpr ALenum AL_CONE_OUTER_ANGLE = 0x1002;
constexpr ALenum AL_PITCH = 0x1003;
constexpr ALenum AL_POSITION = 0x1004;
constexpr ALenum AL_DIRECTION = 0x1005;
constexpr ALenum AL_VELOCITY = 0x1006;
constexpr ALenum AL_LOOPING = 0x1007;
constexpr ALenum AL_BUFFER = 0x1009;
constexpr ALenum AL_GAIN = 0x100A;
constexpr ALenum AL_MIN_GAIN = 0x100D;
constexpr ALenum AL_MAX_GAIN = 0x100E;
constexpr ALenum AL_ORIENTATION = 0x100F;
constexpr ALenum AL_SOURCE_STATE = 0x1010;
constexpr ALenum AL_INITIAL = 0x1011;
constexpr ALenum AL_PLAYING = 0x1012;
constexpr ALenum AL_PAUSED = 0x1013;
constexpr ALenum AL_STOPPED = 0x1014;
constexpr ALenum AL_BUFFERS_QUEUED = 0x1015;
constexpr ALenum AL_BUFFERS_PROCESSED = 0x1016;
constexpr ALenum AL_REFERENCE_DISTANCE = 0x1020;
constexpr ALenum AL_ROLLOFF_FACTOR = 0x1021;
constexpr ALenum AL_CONE_OUTER_GAIN = 0x1022;
constexpr ALenum AL_MAX_DISTANCE = 0x1023;
constexpr ALenum AL_SEC_OFFSET = 0x1024;
constexpr ALenum AL_SAMPLE_OFFSET = 0x1025;
constexpr ALenum AL_BYTE_OFFSET = 0x1026;
constexpr ALenum AL_SOURCE_TYPE = 0x1027;
constexpr ALenum AL_UNDETERMINED = 0x1030;
constexpr ALenum AL_FREQUENCY = 0x2001;
constexpr ALenum AL_BITS = 0x2002;
constexpr ALenum AL_CHANNELS = 0x2003;
constexpr ALenum AL_SIZE = 0x2004;
constexpr ALenum AL_DOPPLER_FACTOR = 0xC000;
constexpr ALenum AL_DISTANCE_MODEL = 0xD000;
constexpr ALenum AL_INVERSE_DISTANCE = 0xD001;
constexpr ALenum AL_INVERSE_DISTANCE_CLAMPED = 0xD002;
constexpr ALenum AL_LINEAR_DISTANCE = 0xD003;
constexpr ALenum AL_LINEAR_DISTANCE_CLAMPED = 0xD004;
constexpr ALenum AL_EXPONENT_DISTANCE = 0xD005;
constexpr ALenum AL_EXPONENT_DISTANCE_CLAMPED = 0xD006;
// Non-zero plays the source with the same gain on every output channel.
constexpr ALenum AL_SOURCE_NO_SPATIALISE = 0xE000;

constexpr ALenum AL_NO_ERROR = 0;
constexpr ALenum AL_INVALID_NAME = 0xA001;
constexpr ALenum AL_INVALID_ENUM = 0xA002;
constexpr ALenum AL_INVALID_VALUE = 0xA003;

constexpr ALCenum ALC_DEVICE_SPECIFIER = 0x1005;
constexpr ALCenum ALC_CAPTURE_DEVICE_SPECIFIER = 0x310;
constexpr ALCenum ALC_CAPTURE_SAMPLES = 0x312;

constexpr ALenum AL_FORMAT_MONO8 = 0x1100;
constexpr ALenum AL_FORMAT_MONO16 = 0x1101;
constexpr ALenum AL_FORMAT_STEREO8 = 0x1102;
constexpr ALenum AL_FORMAT_STEREO16 = 0x1103;
constexpr ALenum AL_FORMAT_QUAD8 = 0x1204;
constexpr ALenum AL_FORMAT_QUAD16 = 0x1205;
constexpr ALenum AL_FORMAT_QUAD32 = 0x1206;
constexpr ALenum AL_FORMAT_51CHN8 = 0x120A;
constexpr ALenum AL_FORMAT_51CHN16 = 0x120B;
constexpr ALenum AL_FORMAT_51CHN32 = 0x120C;
constexpr ALenum AL_FORMAT_61CHN8 = 0x120D;
constexpr ALenum AL_FORMAT_61CHN16 = 0x120E;
constexpr ALenum AL_FORMAT_61CHN32 = 0x120F;
constexpr ALenum AL_FORMAT_71CHN8 = 0x1210;
constexpr ALenum AL_FORMAT_71CHN16 = 0x1211;
constexpr ALenum AL_FORMAT_71CHN32 = 0x1212;
constexpr ALenum AL_FORMAT_QUAD8_LOKI = 0x10004;
constexpr ALenum AL_FORMAT_QUAD16_LOKI = 0x10005;
constexpr ALenum AL_FORMAT_MONO_FLOAT32 = 0x10010;
constexpr ALenum AL_FORMAT_STEREO_FLOAT32 = 0x10011;
constexpr ALenum AL_FORMAT_MONO_DOUBLE_EXT = 0x10012;
constexpr ALenum AL_FORMAT_STEREO_DOUBLE_EXT = 0x10013;

// Channels and bytes per sample of a format; 0 for an unknown one.
int FormatChannels(ALenum format);
int FormatBytesPerSample(ALenum format);

// Stored by the audio engine at the start of every audio tick (microseconds);
// alSourcePlay stamps it on the source.
extern std::atomic<int64_t> Audio_TickTime;
// When the last mix block ended (microseconds); 0 before the first.
extern std::atomic<int64_t> ALu_LastMixTime;

ALenum alGetError();

void alGenSources(ALsizei n, ALuint* names);
void alDeleteSources(ALsizei n, const ALuint* names);
void alSourcePlay(ALuint source);
void alSourcePause(ALuint source);
void alSourceStop(ALuint source);
void alSourceListenerMask(ALuint source, uint32_t mask);
void alSetPlayListenerMask(uint32_t mask);
void alSourcei(ALuint source, ALenum param, ALint value);
void alSourcef(ALuint source, ALenum param, ALfloat value);
void alSource3f(ALuint source, ALenum param, ALfloat x, ALfloat y, ALfloat z);
void alGetSourcei(ALuint source, ALenum param, ALint* value);
void alGetSourcef(ALuint source, ALenum param, ALfloat* value);
void alSourceQueueBuffers(ALuint source, ALsizei n, const ALuint* buffers);
void alSourceUnqueueBuffers(ALuint source, ALsizei n, ALuint* buffers);
void alDistanceModel(ALenum model);

void alGenBuffers(ALsizei n, ALuint* names);
void alDeleteBuffers(ALsizei n, const ALuint* names);
ALboolean alIsBuffer(ALuint buffer);
// The buffer points at the data, which must outlive it (see alBufferOwnData).
void alBufferData(ALuint buffer, ALenum format, const void* data, ALsizei size, ALsizei frequency);
void alBufferName(ALuint buffer, const char* name);
// The buffer frees its data with the memory manager when deleted.
void alBufferOwnData(ALuint buffer);
void alGetBufferi(ALuint buffer, ALenum param, ALint* value);

void alListenerf(ALenum param, ALfloat value);
void alListener3f(ALenum param, ALfloat x, ALfloat y, ALfloat z);
void alListenerfv(ALenum param, const ALfloat* values);

// A buffer over 8- or 16-bit mono or stereo PCM (not copied); 0 on failure.
ALuint CreateBufferFromPCM(const void* data, int size, int channels, int bits, float frequency);

ALCdevice* alcOpenDevice();
ALCboolean alcCloseDevice(ALCdevice* device);
ALCcontext* alcCreateContext(ALCdevice* device, const ALCint* attributes);
ALCboolean alcMakeContextCurrent(ALCcontext* context);
ALCcontext* alcGetCurrentContext();
void alcDestroyContext(ALCcontext* context);
ALCdevice* alcGetContextsDevice(ALCcontext* context);
const char* alcGetString(ALCdevice* device, ALCenum param);
void alcGetIntegerv(ALCdevice* device, ALCenum param, ALCsizei count, ALCint* values);
ALCdevice* alcCaptureOpenDevice(const char* name, ALCuint frequency, ALCenum format, ALCsizei bufferSize);
void alcCaptureStart(ALCdevice* device);
void alcCaptureStop(ALCdevice* device);
void alcCaptureSamples(ALCdevice* device, void* buffer, ALCsizei samples);
ALCboolean alcCaptureCloseDevice(ALCdevice* device);
void alcInit();

// Draws the active sources on the in-game debug overlay.
void AL_DrawSourceDebug();
