/*
 * Keeps a queue of achievement posts and mirrors it to a cache file named after the user. Adding a
 * post saves the queue; a per-frame step drives a small state machine that sends the front entry,
 * waits for the platform's report, then drops the entry or puts it at the back. The step and the
 * report change the shared state under one lock, and loading goes through the normal add path.
 */
#include "runner/library/achievements.h"

#include <cstring>
#include <mutex>

#include "runner/core/memory.h"
#include "runner/io/loadsave.h"
#include "runner/io/os_layer.h"

namespace {

std::vector<AchievementEntry> s_Queue;
bool s_Enabled = false;
bool s_Dirty = false;

// kIdle may send, kSending waits for Achievement_ReportSent, kSent and kFailed hold its answer
// until the next step acts on it, and kWaiting counts down s_Wait.
enum SenderState { kIdle, kSending, kSent, kFailed, kWaiting };
int s_State = kIdle;
int32_t s_Wait = 0;
AchievementSender s_Sender = nullptr;
// The platform may answer from its own thread, or from inside the send.
std::recursive_mutex s_QueueLock;

void PutU32(std::vector<uint8_t>* out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

void Achievement_Reset()
{
    std::lock_guard<std::recursive_mutex> hold(s_QueueLock);
    s_Queue.clear();
    s_Enabled = false;
    s_Dirty = false;
    s_State = kIdle;
    s_Wait = 0;
}

bool Achievement_Enabled() { return s_Enabled; }

void Achievement_SetEnabled(bool enabled) { s_Enabled = enabled; }

void Achievement_SetSender(AchievementSender sender) { s_Sender = sender; }

void Achievement_ReportSent(bool ok)
{
    std::lock_guard<std::recursive_mutex> hold(s_QueueLock);
    // A report outside kSending is ignored, so a second answer arriving before the next step
    // cannot overwrite the first.
    if (s_State == kSending) s_State = ok ? kSent : kFailed;
}

void Achievement_QueueStep()
{
    std::lock_guard<std::recursive_mutex> hold(s_QueueLock);
    if (!s_Enabled || s_Queue.empty()) return;
    switch (s_State) {
    case kIdle: {
        const AchievementEntry& head = s_Queue.front();
        if (head.kind >= 1 && head.kind <= 3) {
            // The state changes before the call because the sender may answer from inside it; set
            // afterwards, it would overwrite that answer.
            s_State = kSending;
            if (s_Sender) s_Sender(head);
            break;
        }
        s_Queue.erase(s_Queue.begin());
        Achievement_CacheSave();
        s_Wait = kAchievementRetryFrames;
        s_State = kWaiting;
        break;
    }
    case kSent:
        s_Queue.erase(s_Queue.begin());
        Achievement_CacheSave();
        s_State = kIdle;
        break;
    case kFailed: {
        AchievementEntry failed = std::move(s_Queue.front());
        s_Queue.erase(s_Queue.begin());
        s_Queue.push_back(std::move(failed));
        Achievement_CacheSave();
        s_Wait = kAchievementRetryFrames;
        s_State = kWaiting;
        break;
    }
    case kWaiting:
        // From 600, the next 600 steps count down, one more returns to kIdle, and the step after
        // that sends.
        if (s_Wait > 0)
            --s_Wait;
        else
            s_State = kIdle;
        break;
    default: break;  // sending: the platform has not answered yet
    }
}

const std::vector<AchievementEntry>& Achievement_Queue() { return s_Queue; }

std::string Achievement_CacheName()
{
    const char* user = OS_GetUserName();
    return std::string(user ? user : "") + "achievementcache.dat";
}

void Achievement_QueueAdd(int32_t kind, const char* name, uint32_t value)
{
    // With 2048 entries queued one more is still accepted; with 2049 the post is dropped silently.
    if (int32_t(s_Queue.size()) > kAchievementQueueLimit) return;
    s_Queue.push_back({kind, name ? name : "", value});
    s_Dirty = true;
    Achievement_CacheSave();
}

std::vector<uint8_t> Achievement_Encode(const std::vector<AchievementEntry>& entries)
{
    std::vector<uint8_t> out;
    for (const AchievementEntry& e : entries) {
        PutU32(&out, uint32_t(e.kind));
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.push_back(0);
        PutU32(&out, e.value);
    }
    return out;
}

std::vector<AchievementEntry> Achievement_Decode(const uint8_t* bytes, size_t size)
{
    std::vector<AchievementEntry> out;
    size_t at = 0;
    while (bytes && size - at >= 4) {
        const int32_t kind = int32_t(GetU32(bytes + at));
        const uint8_t* name = bytes + at + 4;
        const void* end = std::memchr(name, 0, size - at - 4);
        if (!end) break;
        const size_t nameLength = size_t(static_cast<const uint8_t*>(end) - name);
        const size_t valueAt = at + 4 + nameLength + 1;
        // For kind 1, name "ab" and a value, valueAt is 7 and the record takes 11 bytes. The
        // checks keep at from passing size, so the unsigned size - at cannot wrap.
        if (size - valueAt < 4) break;
        out.push_back({kind, std::string(reinterpret_cast<const char*>(name), nameLength), GetU32(bytes + valueAt)});
        at = valueAt + 4;
    }
    return out;
}

void Achievement_CacheLoad()
{
    if (!s_Queue.empty() || !OS_GetUserName()) return;
    size_t size = 0;
    unsigned char* block = LoadSave_ReadSaveFile(Achievement_CacheName().c_str(), &size);
    if (!block) return;
    // The whole file is decoded before the first add, because each accepted add rewrites that same
    // file.
    const std::vector<AchievementEntry> entries = Achievement_Decode(block, size);
    MemoryManager_Free(block);
    for (const AchievementEntry& e : entries) Achievement_QueueAdd(e.kind, e.name.c_str(), e.value);
}

void Achievement_CacheSave()
{
    if (OS_GetUserName() && !s_Queue.empty()) {
        const std::vector<uint8_t> bytes = Achievement_Encode(s_Queue);
        LoadSave_WriteFile(Achievement_CacheName().c_str(), bytes.data(), bytes.size());
    }
    s_Dirty = false;
}
