// Achievement posts waiting for the platform's service, kept across runs in
// a cache file in the save area. This platform never enables the service, so
// posts are refused and a cached queue only waits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AchievementEntry {
    int32_t kind;  // 1 achievement, 2 and 3 values as single precision
    std::string name;
    uint32_t value;  // an integer, or a float's bits
};

constexpr int32_t kAchievementQueueLimit = 2048;

void Achievement_Reset();
bool Achievement_Enabled();
// Set by a platform whose achievement service is up; never here.
void Achievement_SetEnabled(bool enabled);

// The platform's sending of one queued entry; it answers later through
// Achievement_ReportSent. This platform has none (null: nothing is sent).
using AchievementSender = void (*)(const AchievementEntry& entry);
void Achievement_SetSender(AchievementSender sender);
// The platform's answer for the entry being sent.
void Achievement_ReportSent(bool ok);
// Once a frame while the service is up and posts wait: sends the oldest,
// drops it once sent, moves it to the back and waits 600 frames when it
// failed; entries of kinds other than 1 to 3 are dropped.
void Achievement_QueueStep();
constexpr int32_t kAchievementRetryFrames = 600;
// Appends unless the queue already holds more than the limit, then writes
// the cache file.
void Achievement_QueueAdd(int32_t kind, const char* name, uint32_t value);
const std::vector<AchievementEntry>& Achievement_Queue();
// The records in queue order: kind (4 bytes), name and its zero, value (4
// bytes), little-endian.
std::vector<uint8_t> Achievement_Encode(const std::vector<AchievementEntry>& entries);
// Whole records in order; a record cut short or a name without its zero
// ends the reading, keeping the records before it.
std::vector<AchievementEntry> Achievement_Decode(const uint8_t* bytes, size_t size);
// Reads the cache into an empty queue.
void Achievement_CacheLoad();
// Writes a non-empty queue; an empty one leaves the file as it is.
void Achievement_CacheSave();
// The name of the cache file in the save area.
std::string Achievement_CacheName();
