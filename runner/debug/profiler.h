// The profiler: a tree of timed brackets (runner sections, builtin calls,
// code units) per frame, with its own cost taken out, read by the debugger
// and dumped to a text file every few seconds with -profiledump.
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

// dumpPath null: no dump file; a name without a folder goes into the save area.
void Profiler_Init(const char* dumpPath, int32_t dumpSeconds);
void Profiler_Begin(uint32_t kind, uint32_t name);
void Profiler_End();
void Profiler_EndIfActive();
void Profiler_SetPaused(bool paused);
void Profiler_SetEnabled(bool enabled);
void Profiler_FrameBegin();
void Profiler_FrameEnd();
void Profiler_StepBegin();
void Profiler_StepEnd();
// The profiler block of the debugger's update reply, little-endian.
void Profiler_WriteToDebugger(std::vector<uint8_t>* reply);
void Profiler_Reset();
void Profiler_Dump();
void Profiler_DumpAtExit();
void Profiler_Shutdown();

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

// What the tests read.
struct ProfilerMarker {
    uint32_t key;  // kind << 28 | name
    uint64_t calls;
    uint64_t time;
    int32_t firstChild;
    int32_t nextSibling;
    uint32_t frameTime;
};
int32_t Profiler_MarkerCount();
const ProfilerMarker* Profiler_Marker(int32_t index);
const std::vector<uint32_t>& Profiler_FrameRecords();
const char* Profiler_DumpPath();
