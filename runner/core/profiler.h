// The profiler's recorder: a tree of timed brackets (runner sections, builtin
// calls, code units) per frame, with its own cost taken out. Every layer
// brackets its work; the frames, the dump and the debugger's reads are in
// runner/debug/profiler.h.
#pragma once
#include <cstdint>
#include <vector>

// Bracket kinds; the name is a builtin index, a code-unit index or a section.
constexpr uint32_t kProfileBuiltin = 0;
constexpr uint32_t kProfileCode = 1;
constexpr uint32_t kProfileSection = 6;

enum ProfileSection : uint32_t {
    kSectionHandleCollision, kSectionCollisionInstance, kSectionComputeBoundingBox, kSectionPreciseCollision,
    kSectionHandleStep, kSectionHandleInstanceMovement, kSectionPhysicsWorldUpdate, kSectionUpdateActiveLists,
    kSectionHandleAlarm, kSectionHandleMouse, kSectionHandleOther, kSectionParticleSystemUpdateAll,
    kSectionDrawRoom, kSectionDrawTheRoom, kSectionGraphicsFlush, kSectionSpriteDraw, kSectionSpriteDrawSimple,
    kSectionSoundTick, kSectionProcessMessages, kSectionMainloopProcess, kSectionRoomSpeedSync, kSectionDoAStep,
    kSectionRoundTrip, kSectionProfileCode, kSectionTickDebugger, kSectionStartFrame, kSectionEndFrame,
    kSectionCount
};
const char* Profiler_SectionName(uint32_t section);

// Set while this frame is measured; every caller tests it before a bracket.
extern uint8_t Profiler_Active;

void Profiler_Begin(uint32_t kind, uint32_t name);
void Profiler_End();
void Profiler_EndIfActive();

// Brackets a runner section for its scope while the frame is measured.
class ProfileSectionScope {
public:
    explicit ProfileSectionScope(uint32_t section) : open_(Profiler_Active != 0)
    {
        if (open_) Profiler_Begin(kProfileSection, section);
    }
    ~ProfileSectionScope()
    {
        if (open_ && Profiler_Active) Profiler_End();
    }
    ProfileSectionScope(const ProfileSectionScope&) = delete;
    ProfileSectionScope& operator=(const ProfileSectionScope&) = delete;

private:
    bool open_;
};

// A node of the tree: what the tests and the dump read.
struct ProfilerMarker {
    uint32_t key;  // kind << 28 | name
    uint64_t calls;
    uint64_t time;
    int32_t firstChild;
    int32_t nextSibling;
    uint32_t frameTime;
};

// The recorder's state, which the frames clear and read.
struct ProfilerOpenBracket {
    uint32_t kind;
    uint32_t name;
    int32_t marker;
    uint64_t start;
};
struct ProfilerRecorder {
    uint64_t overhead = 0;  // the recorder's own time this frame
    std::vector<ProfilerOpenBracket> stack;
    std::vector<ProfilerMarker> markers;  // the root first
    int32_t current = 0;
};
extern ProfilerRecorder g_ProfilerRecorder;
int32_t Profiler_MarkerCount();
const ProfilerMarker* Profiler_Marker(int32_t index);
