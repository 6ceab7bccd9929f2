// Touch gestures in games of the new format: the ten pointer devices' held
// button 1 become touches, recognisers turn them into taps, double taps,
// drags, flicks, pinches and rotations, raised as gesture events (type 13)
// whose map event_data names while they run. Idle in games of the old
// format. Main thread only.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

// One position of a touch: window pixels, inches, and inches per second.
struct TouchSample {
    int64_t time;  // microseconds
    int32_t rawX, rawY;
    float x, y;
    float vx, vy;
};

constexpr int kTouchRing = 64;

struct TouchRecord {
    int32_t device;
    int32_t id;
    TouchSample first;
    TouchSample ring[kTouchRing];
    int32_t head = 0, tail = 0;  // next write, oldest; empty when equal
    bool ended = false;
    int64_t endTime = 0;
};

void Touch_AddSample(TouchRecord* touch, int64_t time, int32_t rawX, int32_t rawY);
// Null when the ring is empty.
const TouchSample* Touch_LatestSample(const TouchRecord* touch);
// The sample before the given one, or null when there is none in the ring.
const TouchSample* Touch_PreviousSample(const TouchRecord* touch, const TouchSample* sample);

struct GestureSettings {
    int64_t dragTime = 160000;
    float dragDistance = 0.1f;
    float flickSpeed = 2.0f;
    int64_t doubleTapTime = 100000;
    float doubleTapDistance = 0.1f;
    float pinchDistance = 0.1f;
    float pinchAngleTowards = 45.0f;
    float pinchAngleAway = 45.0f;
    int64_t rotateTime = 160000;
    float rotateAngle = 5.0f;
    bool tapCount = true;
};
extern GestureSettings g_GestureSettings;

// The clock the pass reads; tests set their own.
extern int64_t (*Gesture_Clock)();

// The gesture pass at the start of the mouse pass.
void Gesture_Pass();
// Every touch, recogniser and pending event goes (also between tests).
void Gesture_Shutdown();
// The touches the pass follows, in creation order.
const std::vector<TouchRecord*>& Gesture_Touches();
// The events the last pass raised, in order, as (kind, map index); their
// maps live until the next pass.
std::vector<std::pair<int32_t, int32_t>> Gesture_LastEvents();
// Kinds of the live recognisers in list order (0 unknown, 1 tap, 2 double
// tap, 3 drag, 4 pinch, 5 rotate).
std::vector<int32_t> Gesture_RecogniserKinds();

// The ids of the live instances at a window point whose object has event
// (type, number), in event-list order; with append the ids already there
// stay and are not added twice.
void Gesture_FindInstancesAt(int32_t type, int32_t number, int32_t x, int32_t y, std::vector<int32_t>* ids,
                             bool append);
// kind, or 64 + kind when global, for kinds 0..12; -1 otherwise.
int32_t Gesture_EventNumber(int32_t kind, bool global);
// sqrt((dx / dpiX)^2 + (dy / dpiY)^2) in single precision.
float Gesture_DistanceInches(float dx, float dy);

// The 22 settings builtins.
void Gesture_Register();
