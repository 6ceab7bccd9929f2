// The audio engine's records: what can be played, and one playing instance.
#pragma once
#include <cstdint>
#include <string>

// Anything playable: a sound of the data file (and, later, buffer sounds,
// queues and streams). Wave and Ogg bytes belong to the loaded file.
struct SoundAsset {
    std::string fileName;
    float gain = 1.0f;
    float pitch = 1.0f;
    const uint8_t* wave = nullptr;  // {u32 length; bytes}, checked when set
    int32_t sourceBuffer = -1;
    int32_t audioIndex = 0;
    int32_t alBuffer = -1;
    float gainStep = 0.0f;
    int32_t gainSteps = 0;
    uint8_t streamed = 0;
    uint8_t compressed = 0;
    uint8_t decompressOnLoad = 0;
    uint8_t destroyed = 0;
    const uint8_t* oggData = nullptr;
    uint32_t oggLength = 0;
    std::string streamPath;
    float lengthSeconds = -1.0f;
    int32_t sampleRate = 0;
    int32_t channels = 1;
    int64_t totalSamples = 0;
    float startOffset = 0.0f;
    int32_t group = 0;
    uint32_t isQueue = 0;
    int32_t queueFormat = 0;
    int32_t queueChannels = 0;

    bool IsOgg() const { return streamed || compressed; }
    // The wave entry's byte count and bytes (valid while `wave` is set).
    uint32_t WaveLength() const;
    const uint8_t* WaveBytes() const { return wave + 4; }
};

struct AudioEmitter;

struct AudioVoice {
    uint8_t loop = 0;
    uint8_t active = 0;
    int32_t stopCounter = 0;
    uint8_t isOgg = 0;
    uint8_t stopped = 0;
    int32_t source = -1;
    int32_t id = 0;
    int32_t sound = 0;
    float priority = 1.0f;
    float pitch = 1.0f;
    float gain = 1.0f;
    float gainStep = 0.0f;
    int32_t gainSteps = 0;
    int32_t syncGroup = -1;
    uint32_t listenerMask = 1;
    AudioEmitter* emitter = nullptr;
};
