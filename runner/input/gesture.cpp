/*
 * Recognises taps, double taps, drags, flicks, pinches and rotations on ten pointer devices and
 * raises them as gesture events. Gesture_Pass drives it all: it updates the touch records, lets
 * the live recognisers process the new state, runs the events they queued, removes the finished
 * ones and then starts new ones. A single pointer begins as CGestureUnknown, which hands over to a
 * tap or drag recogniser, while pairs of touches start pinch and rotate recognisers. Recognisers
 * never run event code themselves; they queue an event with a DS map and a list of instances, and
 * that map lives until the next pass or the shutdown.
 */
#include "runner/input/gesture.h"

#include <cmath>
#include <cctype>
#include <memory>
#include <string>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/core/runstate.h"
#include "runner/core/thread.h"
#include "runner/ds/ds_builders.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/graphics/window.h"
#include "runner/input/input_passes.h"
#include "runner/core/io.h"
#include "runner/input/virtual_buttons.h"
#include "runner/code/builtin_result.h"
#include "runner/object/collision.h"
#include "runner/object/events.h"
#include "runner/object/world.h"
#include "runner/object/event_dispatch.h"
#include "runner/library/game_variables.h"
#include "runner/io/os_layer.h"

// Times are kept in microseconds and converted from seconds by the builtins. Distances are in
// inches, the flick speed in inches per second and the angles in degrees.
GestureSettings g_GestureSettings;

// Must count in microseconds, since time differences are divided by 1000000 to get seconds.
// Gesture_Pass reads it once, so all recognisers of a pass share the same time.
int64_t (*Gesture_Clock)() = Clock_Microseconds;

namespace {

constexpr int32_t kDevices = 10;
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegreesPerRadian = 57.2957763671875f;
constexpr float kOppositeAngle = 45.0f;

enum GestureKind : int32_t { kUnknown = 0, kTap = 1, kDoubleTap = 2, kDrag = 3, kPinch = 4, kRotate = 5 };
// The values double as the event numbers that instances are searched for and run with, and
// Gesture_EventNumber adds 64 to them, so they must not be renumbered.
enum EventKind : int32_t {
    kEvTap = 0,
    kEvDoubleTap = 1,
    kEvDragStart = 2,
    kEvDragging = 3,
    kEvDragEnd = 4,
    kEvFlick = 5,
    kEvPinchStart = 6,
    kEvPinchIn = 7,
    kEvPinchOut = 8,
    kEvPinchEnd = 9,
    kEvRotateStart = 10,
    kEvRotating = 11,
    kEvRotateEnd = 12,
};

// One event waiting for RaiseQueued. It keeps instance ids and not pointers, because an earlier
// event of the same pass may remove an instance before its turn.
struct PendingEvent {
    int32_t kind;
    int32_t map;
    std::vector<int32_t> ids;
};

class CGesture;
std::vector<TouchRecord*> g_Touches;
// Append can grow this vector while a recogniser's Process is running. Holding pointers keeps the
// running object in place when the storage moves.
std::vector<std::unique_ptr<CGesture>> g_Live;
std::vector<PendingEvent> g_Pending;
int32_t g_NextTouchId = 0;

// A run that ends without the shutdown still frees its touches.
struct TouchOwner {
    ~TouchOwner()
    {
        for (TouchRecord* t : g_Touches) delete t;
        g_Touches.clear();
    }
} g_TouchOwner;
int32_t g_NextGestureId = 0;

TouchRecord* FindTouch(int32_t id)
{
    for (TouchRecord* t : g_Touches)
        if (t->id == id) return t;
    return nullptr;
}

// Declared ahead because the recognisers below start one another from within Process.
void Append(CGesture* g);

// Converts a window position to room and GUI coordinates. The room result goes through whole
// pixels, so fractions are cut off, while the GUI result keeps them. A view of -1 means that no
// view was found and uses the general room conversion.
void RoomAndGui(float rawX, float rawY, int32_t view, float* rx, float* ry, float* gx, float* gy)
{
    const int wx = int(rawX), wy = int(rawY);
    int x = wx, y = wy;
    if (view == -1) Window_ToRoomCoords(wx, wy, &x, &y);
    else Window_ToViewCoords(view, wx, wy, &x, &y);
    *rx = float(x);
    *ry = float(y);
    float m[16];
    // The matrix is stored by columns, with the translation in elements 12 and 13. With a scale of
    // 2 and a translation of 10, a raw x of 5 gives a GUI x of 20.
    IO_WindowToGuiMatrix(m);
    *gx = m[0] * rawX + m[4] * rawY + m[12];
    *gy = m[1] * rawX + m[5] * rawY + m[13];
}

// Base of all recognisers. Gesture_Pass calls Process once per pass and deletes the object after
// the queued events have run if state is -1, so a recogniser ends itself by setting that value.
class CGesture {
public:
    explicit CGesture(int32_t kind_) : id(g_NextGestureId++), kind(kind_) {}
    virtual ~CGesture() = default;
    virtual void Process(int64_t time) = 0;
    virtual bool UsesDevice(int32_t device) const = 0;
    virtual bool UsesTouch(int32_t touchId) const = 0;
    virtual int32_t TouchCount() const = 0;

    int32_t id;
    int32_t kind;
    std::vector<int32_t> instances;
    // The derived constructors set 0, for not yet processed; positive values mean under way and -1
    // finished.
    int32_t state = -2;
    // Start of the interval that is being timed now. CGestureTap moves it forward at each press
    // and release it counts.
    int64_t referenceTime = -1;
    // Gesture_Pass sets this after Process returns, so within Process it still holds the time of
    // the pass before, or of the creation.
    int64_t lastProcessed = -1;

protected:
    // Replaces the instance list with what lies at the point for this event number; Extend adds to
    // the list instead.
    void Refill(int32_t number, int32_t x, int32_t y) { Gesture_FindInstancesAt(kEventGesture, number, x, y, &instances, false); }
    void Extend(int32_t number, int32_t x, int32_t y) { Gesture_FindInstancesAt(kEventGesture, number, x, y, &instances, true); }
    // The queued event gets its own copy of the list, so a later Refill or Extend does not change
    // who receives it. The map passes to the queue, and ClearPending destroys it.
    void Raise(int32_t eventKind, int32_t map) { g_Pending.push_back({eventKind, map, instances}); }
};

// Follows one device by its button and position alone, without touch records, which is why
// UsesTouch is false and these recognisers never block a pair.
class CSingleFingerGesture : public CGesture {
public:
    CSingleFingerGesture(int32_t kind_, int32_t device_, int64_t time, int32_t x, int32_t y, int32_t sx, int32_t sy)
        : CGesture(kind_), device(device_), curX(x), curY(y), startX(sx), startY(sy)
    {
        state = 0;
        referenceTime = lastProcessed = time;
    }
    bool UsesDevice(int32_t d) const override { return device == d; }
    bool UsesTouch(int32_t) const override { return false; }
    int32_t TouchCount() const override { return 1; }

protected:
    bool Held() const { return IO_MouseButtonHeld(1, device); }
    // Once the button is up nothing changes here, so the position, the previous position and the
    // delta stay those of the last held pass. The end of a drag relies on this for its speed.
    void Update()
    {
        if (!Held()) return;
        prevX = curX;
        prevY = curY;
        curX = IO_MouseRawX(device);
        curY = IO_MouseRawY(device);
        deltaX = curX - prevX;
        deltaY = curY - prevY;
        // Looked up until a view is found and then kept, so a gesture that leaves its view is
        // still reported in that view's coordinates.
        if (view == -1) view = Window_FindViewAtPoint(curX, curY);
    }
    // The movement of the last held pass only, not the way from the start;
    // CGestureTap::FromStartInches measures that.
    float DeltaInches() const { return Gesture_DistanceInches(float(deltaX), float(deltaY)); }
    // Builds the map for one event from a position and the one before it. Differences are taken
    // after the conversion, so diffX is in room units, rawdiffX in window pixels and guidiffX in
    // GUI units.
    int32_t MakeEventMap(int32_t x, int32_t y, int32_t px, int32_t py)
    {
        float rx, ry, gx, gy, prx, pry, pgx, pgy, srx, sry, sgx, sgy;
        RoomAndGui(float(x), float(y), view, &rx, &ry, &gx, &gy);
        RoomAndGui(float(px), float(py), view, &prx, &pry, &pgx, &pgy);
        RoomAndGui(float(startX), float(startY), view, &srx, &sry, &sgx, &sgy);
        return DsMap_CreateFromPairs({
            {"gesture", double(id), nullptr},
            {"touch", double(device), nullptr},
            {"posX", rx, nullptr},
            {"posY", ry, nullptr},
            {"rawposX", double(x), nullptr},
            {"rawposY", double(y), nullptr},
            {"guiposX", gx, nullptr},
            {"guiposY", gy, nullptr},
            {"diffX", double(rx - prx), nullptr},
            {"diffY", double(ry - pry), nullptr},
            {"rawdiffX", double(x - px), nullptr},
            {"rawdiffY", double(y - py), nullptr},
            {"guidiffX", double(gx - pgx), nullptr},
            {"guidiffY", double(gy - pgy), nullptr},
            {"rawstartposX", double(startX), nullptr},
            {"rawstartposY", double(startY), nullptr},
            {"guistartposX", sgx, nullptr},
            {"guistartposY", sgy, nullptr},
            {"viewstartposX", srx, nullptr},
            {"viewstartposY", sry, nullptr},
        });
    }

public:
    int32_t device;
    int32_t view = -1;
    int32_t curX, curY;
    int32_t prevX = 0, prevY = 0;
    int32_t startX, startY;
    int32_t deltaX = 0, deltaY = 0;
};

class CGestureDrag : public CSingleFingerGesture {
public:
    CGestureDrag(int32_t device_, int64_t time, int32_t sx, int32_t sy)
        : CSingleFingerGesture(kDrag, device_, time, sx, sy, sx, sy)
    {
    }
    // The first call only reports the start; later calls report movement while the button is held
    // and the end once it is up.
    void Process(int64_t time) override
    {
        Update();
        if (state == 0) {
            // The instances are picked once, where the drag began, and kept for its whole length:
            // moving over another instance does not redirect the events. The list mixes instances
            // with different drag events, and RaiseQueued sorts out who has which.
            Refill(kEvDragStart, startX, startY);
            for (int32_t n : {kEvDragging, kEvDragEnd, kEvFlick}) Extend(n, startX, startY);
            Raise(kEvDragStart, MakeEventMap(startX, startY, startX, startY));
            state = 1;
            return;
        }
        if (Held()) {
            // A pointer that rests while held raises nothing.
            if (curX != prevX || curY != prevY) Raise(kEvDragging, MakeEventMap(curX, curY, prevX, prevY));
            return;
        }
        // lastProcessed is still the previous pass here. A last movement of 20 pixels with 0.016
        // seconds between the passes is 1250 pixels per second, or 12.5 inches per second at 100
        // dots per inch.
        const double dt = double(time - lastProcessed) / 1000000.0;
        float vx = 0, vy = 0;
        // With two passes at the same time the speed stays 0, which avoids a division by zero.
        if (dt != 0) {
            vx = float((curX - prevX) / dt);
            vy = float((curY - prevY) / dt);
        }
        const float speed = Gesture_DistanceInches(float(int32_t(vx)), float(int32_t(vy)));
        const bool flick = speed > g_GestureSettings.flickSpeed;
        const int32_t map = MakeEventMap(curX, curY, prevX, prevY);
        DsMap_AddNumber(map, "isflick", flick ? 1 : 0);
        Raise(kEvDragEnd, map);
        if (flick) {
            // The flick also reaches instances under the release point. The drag end queued above
            // has its own copy of the list and is not affected.
            Extend(kEvFlick, curX, curY);
            Raise(kEvFlick, MakeEventMap(curX, curY, prevX, prevY));
        }
        state = -1;
    }
};

// Takes over after the first release and waits for a second press. With the tapCount setting on,
// taps are reported at once with a running count; with it off, the tap is held back until a double
// tap is ruled out.
class CGestureTap : public CSingleFingerGesture {
public:
    CGestureTap(int32_t kind_, int32_t device_, int64_t time, int32_t x, int32_t y, int32_t sx, int32_t sy)
        : CSingleFingerGesture(kind_, device_, time, x, y, sx, sy)
    {
    }
    void Process(int64_t time) override
    {
        Update();
        // The setting is read again in each pass, so a change also applies to taps that are
        // already followed.
        if (g_GestureSettings.tapCount) CountingProcess(time);
        else SingleProcess(time);
    }

    int32_t tapCount = 0;

protected:
    // Searches for instances at the tap itself, so successive taps of a series may reach different
    // instances.
    void RaiseTap(int32_t x, int32_t y, int32_t count)
    {
        Refill(kEvTap, x, y);
        const int32_t map = MakeEventMap(x, y, prevX, prevY);
        DsMap_AddNumber(map, "tapcount", count);
        Raise(kEvTap, map);
    }
    float FromStartInches() const { return Gesture_DistanceInches(float(curX - startX), float(curY - startY)); }

private:
    void CountingProcess(int64_t time);
    void SingleProcess(int64_t time);
};

// Starts at the second press and decides between a double tap, on a release within the drag
// limits, and a drag, when either limit is passed.
class CGestureDoubleTap : public CGestureTap {
public:
    CGestureDoubleTap(int32_t device_, int64_t time, int32_t x, int32_t y)
        : CGestureTap(kDoubleTap, device_, time, x, y, x, y)
    {
    }
    void Process(int64_t time) override
    {
        Update();
        if (Held()) {
            const bool tooLong = time - referenceTime > g_GestureSettings.dragTime;
            if (!tooLong && DeltaInches() <= g_GestureSettings.dragDistance) return;
            // In single mode the first tap has not been reported yet, so it is raised now along
            // with the new drag. In counting mode CGestureTap has reported it already and starts
            // the drag itself, so this recogniser just ends.
            if (!g_GestureSettings.tapCount) {
                Append(new CGestureDrag(device, time, startX, startY));
                RaiseTap(startX, startY, 1);
            }
            state = -1;
            return;
        }
        Refill(kEvDoubleTap, curX, curY);
        Raise(kEvDoubleTap, MakeEventMap(curX, curY, prevX, prevY));
        state = -1;
    }
};

// State 0 reports the first tap, state 1 waits for the next press, and state 2 waits for that
// press to end. Three quick taps raise tap events with counts 1, 2 and 3 and one double tap.
void CGestureTap::CountingProcess(int64_t time)
{
    switch (state) {
    case 0:
        tapCount = 1;
        RaiseTap(curX, curY, 1);
        referenceTime = time;
        state = 1;
        break;
    case 1:
        // If a press arrives too late or too far away, this recogniser ends, and StartRecognisers
        // follows the press as a new one in the same pass.
        if (time - referenceTime > g_GestureSettings.doubleTapTime) {
            state = -1;
        } else if (Held()) {
            if (FromStartInches() >= g_GestureSettings.doubleTapDistance) {
                state = -1;
                break;
            }
            referenceTime = time;
            state = 2;
            // Only the second press gets a double tap recogniser; from the third on, just the
            // count goes up.
            if (tapCount == 1) Append(new CGestureDoubleTap(device, time, curX, curY));
        }
        break;
    case 2:
        if (Held()) {
            // Time runs from this press, but the distance is the movement within one pass.
            if (time - referenceTime > g_GestureSettings.dragTime || DeltaInches() > g_GestureSettings.dragDistance) {
                Append(new CGestureDrag(device, time, startX, startY));
                state = -1;
            }
            break;
        }
        ++tapCount;
        RaiseTap(curX, curY, tapCount);
        referenceTime = time;
        state = 1;
        break;
    default:
        break;
    }
}

void CGestureTap::SingleProcess(int64_t time)
{
    // Within the waiting time, no press means wait on, and a near press hands over to the double
    // tap, which then answers for the first tap too. A press too far away, or the end of the
    // waiting time, falls through and raises the single tap.
    if (time - referenceTime <= g_GestureSettings.doubleTapTime) {
        if (!Held()) return;
        if (FromStartInches() < g_GestureSettings.doubleTapDistance) {
            Append(new CGestureDoubleTap(device, time, curX, curY));
            state = -1;
            return;
        }
    }
    RaiseTap(curX, curY, 1);
    state = -1;
}

// First stage of a press, before its kind is known. A release makes it a tap; being held too long
// or moving too far in one pass makes it a drag. The successor is processed later in the same
// pass, so its first event is not delayed.
class CGestureUnknown : public CSingleFingerGesture {
public:
    CGestureUnknown(int32_t device_, int64_t time, int32_t x, int32_t y)
        : CSingleFingerGesture(kUnknown, device_, time, x, y, x, y)
    {
    }
    void Process(int64_t time) override
    {
        Update();
        if (Held()) {
            if (time - referenceTime <= g_GestureSettings.dragTime && DeltaInches() <= g_GestureSettings.dragDistance)
                return;
            // The drag gets the press position as its start, so its start event is reported there
            // and not where the limit was passed.
            Append(new CGestureDrag(device, time, startX, startY));
        } else {
            // The tap's previous position stays at the window's origin.
            Append(new CGestureTap(kTap, device, time, curX, curY, startX, startY));
        }
        state = -1;
    }
};

// The newest sample of a touch, or a zero one.
struct Finger {
    const TouchRecord* record;
    TouchSample sample{};
    bool moved = false;
};

// If the touch is gone, record is null and the sample stays zero, which CTwoFingerGesture::Ended
// takes as the end of the gesture.
Finger FingerOf(int32_t touchId)
{
    Finger f{FindTouch(touchId)};
    if (!f.record) return f;
    const TouchSample* s = Touch_LatestSample(f.record);
    if (!s) return f;
    f.sample = *s;
    // A touch without a previous sample has not moved.
    const TouchSample* p = Touch_PreviousSample(f.record, s);
    f.moved = p && (p->rawX != s->rawX || p->rawY != s->rawY);
    return f;
}

// The direction of v from the y axis, 0..2pi, growing counter-clockwise on
// the screen.
float AngleOf(float vx, float vy)
{
    const float length = std::sqrt(vx * vx + vy * vy);
    // Two fingers on the same spot have no direction; 0 stands in and avoids the division.
    if (length <= 0) return 0;
    float c = vy / length;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    c = c > 1 ? 1 : c < -1 ? -1 : c;
    const float a = std::acos(c);
    // acos covers only half a turn, so vectors pointing to negative x are mirrored: (0, 1) gives
    // 0, (1, 0) gives pi/2 and (-1, 0) gives 3pi/2.
    return vx / length < 0 ? kTwoPi - a : a;
}

// Takes the short way round between two angles. From 6.1 to 0.1 the raw step is -6.0, which
// becomes about 0.283. Adding one turn is enough because both angles lie within 0..2pi.
float Wrap(float step)
{
    if (step > kPi) step -= kTwoPi;
    else if (step < -kPi) step += kTwoPi;
    return step;
}

// Follows two touches by id. The ids are looked up afresh in each pass because TrackTouches
// deletes records, so a stored pointer could outlive its touch.
class CTwoFingerGesture : public CGesture {
public:
    CTwoFingerGesture(int32_t kind_, int32_t touch1_, int32_t touch2_, int64_t time)
        : CGesture(kind_), touch1(touch1_), touch2(touch2_)
    {
        state = 0;
        referenceTime = lastProcessed = time;
    }
    // Lets StartRecognisers see that a device belongs to a pair, so it starts no single-pointer
    // recogniser there.
    bool UsesDevice(int32_t d) const override
    {
        const TouchRecord* a = FindTouch(touch1);
        const TouchRecord* b = FindTouch(touch2);
        return (a && a->device == d) || (b && b->device == d);
    }
    bool UsesTouch(int32_t t) const override { return t == touch1 || t == touch2; }
    int32_t TouchCount() const override { return 2; }

protected:
    // The map's common keys, then the named centre and the two numbers.
    int32_t TwoFingerMap(const Finger& a, const Finger& b, const char* centre, float cx, float cy,
                         const char* number1, double value1, const char* number2, double value2)
    {
        float r[2][4];
        const Finger* f[2] = {&a, &b};
        for (int k = 0; k < 2; ++k)
            RoomAndGui(float(f[k]->sample.rawX), float(f[k]->sample.rawY), view, &r[k][0], &r[k][1], &r[k][2],
                       &r[k][3]);
        float crx, cry, cgx, cgy;
        // The centre may fall on half a pixel: the raw and GUI values keep the fraction, the room
        // values lose it.
        RoomAndGui(cx, cy, view, &crx, &cry, &cgx, &cgy);
        const std::string c = centre, C = std::string(1, char(std::toupper(centre[0]))) + (centre + 1);
        // A centre of "pivot" gives pivotX, rawpivotX and guipivotX. The strings live in this
        // array because the pairs below only hold pointers to their characters.
        const std::string keys[6] = {c + "X", c + "Y", "raw" + c + "X", "raw" + c + "Y", "gui" + c + "X", "gui" + c + "Y"};
        return DsMap_CreateFromPairs({
            {"gesture", double(id), nullptr},
            {"touch1", double(a.record ? a.record->device : -1), nullptr},
            {"touch2", double(b.record ? b.record->device : -1), nullptr},
            {"posX1", r[0][0], nullptr},
            {"posY1", r[0][1], nullptr},
            {"rawposX1", double(a.sample.rawX), nullptr},
            {"rawposY1", double(a.sample.rawY), nullptr},
            {"guiposX1", r[0][2], nullptr},
            {"guiposY1", r[0][3], nullptr},
            {"posX2", r[1][0], nullptr},
            {"posY2", r[1][1], nullptr},
            {"rawposX2", double(b.sample.rawX), nullptr},
            {"rawposY2", double(b.sample.rawY), nullptr},
            {"guiposX2", r[1][2], nullptr},
            {"guiposY2", r[1][3], nullptr},
            {keys[0].c_str(), crx, nullptr},
            {keys[1].c_str(), cry, nullptr},
            {keys[2].c_str(), cx, nullptr},
            {keys[3].c_str(), cy, nullptr},
            {keys[4].c_str(), cgx, nullptr},
            {keys[5].c_str(), cgy, nullptr},
            {number1, value1, nullptr},
            {number2, value2, nullptr},
        });
    }
    bool Ended(const Finger& a, const Finger& b) const
    {
        // TrackTouches keeps an ended touch for one more pass, so the end event can still report
        // its last position.
        return !a.record || !b.record || a.record->ended || b.record->ended;
    }
    void RefillAt(float x, float y, std::initializer_list<int32_t> events)
    {
        // The first event number replaces the old list and the others add to it, which leaves one
        // list for the whole gesture.
        bool first = true;
        for (int32_t n : events) {
            if (first) Refill(n, int32_t(x), int32_t(y));
            else Extend(n, int32_t(x), int32_t(y));
            first = false;
        }
    }

public:
    int32_t touch1, touch2;
    int32_t view = -1;
};

// Reports the change of distance between two touches as scales, against the previous change and
// against the start.
class CGesturePinch : public CTwoFingerGesture {
public:
    CGesturePinch(int32_t a, int32_t b, int64_t time) : CTwoFingerGesture(kPinch, a, b, time) {}
    void Process(int64_t) override
    {
        const Finger a = FingerOf(touch1), b = FingerOf(touch2);
        const bool ended = Ended(a, b);
        const float d = Gesture_DistanceInches(float(b.sample.rawX - a.sample.rawX), float(b.sample.rawY - a.sample.rawY));
        if (state == 0) {
            // The midpoint is fixed when the pinch starts; later events report the same centre
            // even if the fingers drift.
            midX = float(a.sample.rawX + b.sample.rawX) * 0.5f;
            midY = float(a.sample.rawY + b.sample.rawY) * 0.5f;
            RefillAt(midX, midY, {kEvPinchIn, kEvPinchOut, kEvPinchStart, kEvPinchEnd});
            startDistance = previousDistance = d;
            view = Window_FindViewAtPoint(int(midX), int(midY));
            Raise(kEvPinchStart, Map(a, b, 1, 1));
            state = 1;
            return;
        }
        if (ended) {
            Raise(kEvPinchEnd, Map(a, b, 1, 1));
            state = -1;
            return;
        }
        if (!a.moved && !b.moved) return;
        // Fingers that started on the same spot give no distance to divide by, so the absolute
        // scale stays 1.
        const float absolute = startDistance > 0 ? d / startDistance : 1.0f;
        if (previousDistance <= 0) return;
        // From a start of 2 inches, going from 2.5 to 3 gives a relative scale of 1.2 and an
        // absolute one of 1.5, so a pinch out is raised.
        const float relative = d / previousDistance;
        previousDistance = d;
        // A relative scale of exactly 1 raises nothing, as when both fingers move side by side.
        if (relative > 1) Raise(kEvPinchOut, Map(a, b, relative, absolute));
        else if (relative < 1) Raise(kEvPinchIn, Map(a, b, relative, absolute));
    }

private:
    int32_t Map(const Finger& a, const Finger& b, float relative, float absolute)
    {
        return TwoFingerMap(a, b, "midpoint", midX, midY, "relativescale", relative, "absolutescale", absolute);
    }
    float midX = 0, midY = 0;
    float startDistance = 0, previousDistance = 0;
};

// Works on the inch positions, so a display with different horizontal and vertical densities does
// not distort the angle.
float InchAngle(const TouchSample& a, const TouchSample& b) { return AngleOf(b.x - a.x, b.y - a.y); }

// Reports the turn of the line from the first touch to the second, per step and in total. Angles
// are kept in radians and converted to degrees only for the maps.
class CGestureRotate : public CTwoFingerGesture {
public:
    CGestureRotate(int32_t a, int32_t b, int64_t time) : CTwoFingerGesture(kRotate, a, b, time) {}
    void Process(int64_t) override
    {
        const Finger a = FingerOf(touch1), b = FingerOf(touch2);
        const bool ended = Ended(a, b);
        const float vx = b.sample.x - a.sample.x, vy = b.sample.y - a.sample.y;
        const bool hasLength = vx * vx + vy * vy > 0;
        const float angle = AngleOf(vx, vy);
        if (state == 0) {
            pivotX = float(a.sample.rawX + b.sample.rawX) * 0.5f;
            pivotY = float(a.sample.rawY + b.sample.rawY) * 0.5f;
            RefillAt(pivotX, pivotY, {kEvRotating, kEvRotateStart, kEvRotateEnd});
            // Without a distance there is no direction, so the stored angles are left alone.
            if (hasLength) startAngle = previousAngle = angle;
            view = Window_FindViewAtPoint(int(pivotX), int(pivotY));
            Raise(kEvRotateStart, Map(a, b, 0, 0));
            state = 1;
            return;
        }
        if (ended) {
            Raise(kEvRotateEnd, Map(a, b, 0, accumulated * kDegreesPerRadian));
            state = -1;
            return;
        }
        // Touches that meet on one point are skipped too, since AngleOf would give 0 there and
        // look like a sudden turn.
        if (!hasLength || angle == previousAngle) return;
        const float step = Wrap(angle - previousAngle);
        // Adding up the wrapped steps lets the total pass a full circle: two turns one way end
        // near 720 degrees.
        accumulated += step;
        previousAngle = angle;
        Raise(kEvRotating, Map(a, b, step * kDegreesPerRadian, accumulated * kDegreesPerRadian));
    }

private:
    int32_t Map(const Finger& a, const Finger& b, float relative, float absolute)
    {
        return TwoFingerMap(a, b, "pivot", pivotX, pivotY, "relativeangle", relative, "absoluteangle", absolute);
    }
    float pivotX = 0, pivotY = 0;
    float startAngle = 0, previousAngle = 0, accumulated = 0;
};

// Takes ownership of the recogniser.
void Append(CGesture* g) { g_Live.emplace_back(g); }

// Destroys the maps of the last pass under the DS lock. Until this runs, the maps stay readable,
// which Gesture_LastEvents relies on.
void ClearPending()
{
    if (g_Pending.empty()) return;
    DsLock lock;
    for (const PendingEvent& e : g_Pending)
        if (e.map >= 0) DsMap_DestroyIndex(e.map);
    g_Pending.clear();
}

// Brings the touch records in line with the held devices. A released touch is marked ended in one
// pass and deleted in the next, which gives the two-finger recognisers a pass in which to see the
// end.
void TrackTouches(int64_t now)
{
    for (size_t k = 0; k < g_Touches.size();) {
        TouchRecord* t = g_Touches[k];
        if (t->ended) {
            delete t;
            g_Touches.erase(g_Touches.begin() + long(k));
            // No step forward here, because erasing moved the next touch into this position.
            continue;
        }
        if (!IO_MouseButtonHeld(1, t->device)) {
            t->ended = true;
            t->endTime = now;
        } else {
            Touch_AddSample(t, now, IO_MouseRawX(t->device), IO_MouseRawY(t->device));
        }
        ++k;
    }
    for (int32_t d = 0; d < kDevices; ++d) {
        if (!IO_MouseButtonHeld(1, d)) continue;
        bool followed = false;
        // An ended record does not count, so a new press on the same device gets a record and id
        // of its own.
        for (const TouchRecord* t : g_Touches) followed = followed || (t->device == d && !t->ended);
        if (followed) continue;
        auto* t = new TouchRecord{};
        t->device = d;
        t->id = g_NextTouchId++;
        Touch_AddSample(t, now, IO_MouseRawX(d), IO_MouseRawY(d));
        // Kept apart from the ring, which overwrites old samples, because PinchStarts measures
        // movement from the first position.
        t->first = *Touch_LatestSample(t);
        g_Touches.push_back(t);
    }
}

// Runs the queued events once all recognisers have been processed. Each goes to its instances
// first and then, with 64 added to its number, to the objects as the global event.
void RaiseQueued()
{
    for (const PendingEvent& e : g_Pending) {
        const int32_t number = e.kind;
        // Instances created after this event began carry a later stamp and are left out of it.
        const uint64_t stamp = EventStamp++;
        // Makes the event's map available to the event code; it is reset to -1 when the event is
        // done.
        Run_EventData = e.map;
        for (int32_t id : e.ids) {
            CInstance* i = Instance_Find(id);
            if (!i || !Instance_IsActive(i) || i->creation_stamp > stamp) continue;
            // Needed because one list serves several event numbers: an instance found for a drag
            // end need not have the drag start event.
            if (!Object_HasEvent(Object_Find(i->object_index), kEventGesture, number)) continue;
            PerformEvent(i, i, i->object_index, kEventGesture, number);
        }
        if (number >= 0 && number <= 12) Event_DispatchToObjects(kEventGesture, Gesture_EventNumber(number, true));
        Run_EventData = -1;
    }
}

// Whether a pair is followed already: by a recogniser of this kind that
// follows both, or by a two-touch one that follows exactly one of them.
bool PairTaken(int32_t kind, int32_t a, int32_t b)
{
    for (const auto& g : g_Live) {
        const bool ua = g->UsesTouch(a), ub = g->UsesTouch(b);
        // With a pinch on touches 1 and 2, a rotation on the same two may still start, but the
        // pair 1 and 3 is refused.
        if (g->kind == kind && ua && ub) return true;
        if (g->TouchCount() >= 2 && ua != ub) return true;
    }
    return false;
}

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Decides whether two touches begin a pinch: at least one must have moved far enough since it went
// down, and the movement must run along the line between them.
bool PinchStarts(const TouchRecord* a, const TouchRecord* b)
{
    const TouchSample* la = Touch_LatestSample(a);
    const TouchSample* lb = Touch_LatestSample(b);
    const float dax = la ? la->x - a->first.x : 0, day = la ? la->y - a->first.y : 0;
    const float dbx = lb ? lb->x - b->first.x : 0, dby = lb ? lb->y - b->first.y : 0;
    // Both sides are squared, which spares the square roots in the comparison.
    const float limit = g_GestureSettings.pinchDistance * g_GestureSettings.pinchDistance;
    if (dax * dax + day * day <= limit && dbx * dbx + dby * dby <= limit) return false;
    float ux = 0, uy = 0;
    if (la && lb) {
        // The unit vector from a to b, or zero when they share a spot; both cosines below are then
        // 0.
        ux = lb->x - la->x;
        uy = lb->y - la->y;
        const float u = Length(ux, uy);
        if (u > 0) {
            ux /= u;
            uy /= u;
        } else {
            ux = uy = 0;
        }
    }
    const float lenA = Length(dax, day), lenB = Length(dbx, dby);
    const float nax = lenA > 0 ? dax / lenA : 0, nay = lenA > 0 ? day / lenA : 0;
    const float nbx = lenB > 0 ? dbx / lenB : 0, nby = lenB > 0 ? dby / lenB : 0;
    // The cosine of the angle between a's movement and the line to b: 1 is straight towards b, -1
    // straight away. For b the sign is turned, since the line towards a runs the other way.
    const float ca = nax * ux + nay * uy;
    const float cb = -(nbx * ux + nby * uy);
    // The angle settings become limits on these cosines. With both at 45 degrees, a value above
    // about 0.707 counts as towards and one below -0.707 as away.
    const float towards = std::cos(g_GestureSettings.pinchAngleTowards / kDegreesPerRadian);
    const float away = -std::cos(g_GestureSettings.pinchAngleAway / kDegreesPerRadian);
    const float opposite = -std::cos(kOppositeAngle / kDegreesPerRadian);
    // Below a thousandth of an inch a finger counts as resting, and the other one decides alone.
    const bool aMoves = lenA >= 0.001f, bMoves = lenB >= 0.001f;
    auto steep = [towards, away](float c) { return c > towards || c < away; };
    if (bMoves && !aMoves) return steep(cb);
    if (aMoves && !bMoves) return steep(ca);
    // When both move, their directions must be more than 135 degrees apart, and one of them
    // following the line is enough.
    if (aMoves && bMoves) return nax * nbx + nay * nby < opposite && (steep(ca) || steep(cb));
    return false;
}

// Walks back through the samples of both touches and adds up the turn of the line between them. A
// rotation starts if the turn within rotateTime went one way and is larger than rotateAngle.
bool RotateStarts(const TouchRecord* a, const TouchRecord* b, int64_t now)
{
    const TouchSample* sa = Touch_LatestSample(a);
    const TouchSample* sb = Touch_LatestSample(b);
    if (!sa || !sb) return false;
    const int64_t windowStart = now - g_GestureSettings.rotateTime;
    float previous = InchAngle(*sa, *sb);
    float total = 0;
    for (;;) {
        // Steps back the touch whose sample is newer, or both when the times are equal, so the two
        // positions compared stay close in time.
        const bool stepA = sa->time >= sb->time, stepB = sb->time >= sa->time;
        const TouchSample* na = stepA ? Touch_PreviousSample(a, sa) : sa;
        const TouchSample* nb = stepB ? Touch_PreviousSample(b, sb) : sb;
        // Running out of samples before the window is covered refuses the rotation, so fingers
        // that have just gone down cannot start one.
        if (!na || !nb) return false;
        sa = na;
        sb = nb;
        // A step to samples both older than the window ends the walk
        // without counting: only turns within the window add up.
        if (sa->time < windowStart && sb->time < windowStart) break;
        const float angle = InchAngle(*sa, *sb);
        const float sum = total + Wrap(angle - previous);
        // A change of direction within the window refuses the rotation. A total of 0 still allows
        // either direction.
        if ((total > 0 && sum < 0) || (total < 0 && sum > 0)) return false;
        total = sum;
        previous = angle;
    }
    // Walking backwards gives the turn the opposite sign, which does not matter because only its
    // size is compared.
    return std::fabs(total) > g_GestureSettings.rotateAngle / kDegreesPerRadian;
}

// Gives an unfollowed pressed device a CGestureUnknown and then tests the pairs of touches. What
// is appended here is first processed in the next pass.
void StartRecognisers(int64_t now)
{
    for (int32_t d = 0; d < kDevices; ++d) {
        if (!IO_MouseButtonHeld(1, d)) continue;
        bool followed = false;
        for (const auto& g : g_Live) followed = followed || g->UsesDevice(d);
        if (!followed) Append(new CGestureUnknown(d, now, IO_MouseRawX(d), IO_MouseRawY(d)));
    }
    // Pinches are tried on all pairs first, so PairTaken already sees the new ones when rotations
    // are tried.
    for (int pass = 0; pass < 2; ++pass) {
        const int32_t kind = pass == 0 ? kPinch : kRotate;
        for (size_t i = 0; i < g_Touches.size(); ++i) {
            for (size_t j = i + 1; j < g_Touches.size(); ++j) {
                const TouchRecord* a = g_Touches[i];
                const TouchRecord* b = g_Touches[j];
                if (a->ended || b->ended || PairTaken(kind, a->id, b->id)) continue;
                if (kind == kPinch && PinchStarts(a, b)) Append(new CGesturePinch(a->id, b->id, now));
                if (kind == kRotate && RotateStarts(a, b, now)) Append(new CGestureRotate(a->id, b->id, now));
            }
        }
    }
}

// ---- settings builtins ----

void SetSeconds(int64_t* field, Value* args) { *field = int64_t(Arg_GetReal(args, 0) * 1000000.0); }

// The member to set is a template argument, so one body yields a separate builtin for each time
// setting. The three templates after it work the same way.
template <int64_t GestureSettings::*Field>
void F_SetTime(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    SetSeconds(&(g_GestureSettings.*Field), args);
}
template <int64_t GestureSettings::*Field>
void F_GetTime(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, double(g_GestureSettings.*Field) / 1000000.0);
}
template <float GestureSettings::*Field>
void F_SetFloat(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    g_GestureSettings.*Field = Arg_GetFloat(args, 0);
}
template <float GestureSettings::*Field>
void F_GetFloat(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, double(g_GestureSettings.*Field));
}
void F_SetTapCount(Value*, CInstance*, CInstance*, int32_t, Value* args) { g_GestureSettings.tapCount = Arg_GetBool(args, 0); }
void F_GetTapCount(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, g_GestureSettings.tapCount ? 1 : 0);
}

}  // namespace

// Appends a position with its speed since the last sample, both based on inches. The first sample,
// and one taken at the same time as its predecessor, has speed 0.
void Touch_AddSample(TouchRecord* touch, int64_t time, int32_t rawX, int32_t rawY)
{
    const TouchSample* previous = Touch_LatestSample(touch);
    TouchSample s{time, rawX, rawY, float(rawX) / Display_GetDpiX(), float(rawY) / Display_GetDpiY(), 0, 0};
    if (previous) {
        const double dt = double(time - previous->time) / 1000000.0;
        if (dt != 0 && !std::isnan(dt)) {
            s.vx = float((s.x - previous->x) / dt);
            s.vy = float((s.y - previous->y) / dt);
        }
    }
    // head is the next slot to write and tail the oldest sample. When head catches up, tail moves
    // on and the oldest sample is dropped, so at most kTouchRing - 1 samples are kept and head
    // equal to tail can only mean empty.
    touch->ring[touch->head] = s;
    touch->head = (touch->head + 1) % kTouchRing;
    if (touch->head == touch->tail) touch->tail = (touch->tail + 1) % kTouchRing;
}

const TouchSample* Touch_LatestSample(const TouchRecord* touch)
{
    if (touch->head == touch->tail) return nullptr;
    // Points into the ring, so a caller that needs the sample for longer must copy it before later
    // samples overwrite it.
    return &touch->ring[(touch->head + kTouchRing - 1) % kTouchRing];
}

// The sample must point into this touch's own ring, as its index is worked out from its address.
// The oldest sample has no predecessor and gives null.
const TouchSample* Touch_PreviousSample(const TouchRecord* touch, const TouchSample* sample)
{
    const int32_t k = int32_t(sample - touch->ring);
    if (k < 0 || k >= kTouchRing || k == touch->tail) return nullptr;
    // Live slots run from the tail up to the head.
    const int32_t live = (touch->head - touch->tail + kTouchRing) % kTouchRing;
    // Measured from the tail, so the test also holds when the live samples wrap round the end of
    // the array; a slot at or past the live count is refused.
    const int32_t offset = (k - touch->tail + kTouchRing) % kTouchRing;
    if (offset >= live) return nullptr;
    return &touch->ring[(k + kTouchRing - 1) % kTouchRing];
}

// One step of the whole recogniser, and the order matters: touches are updated before the
// recognisers that read them, and events run after all recognisers have seen the same state.
void Gesture_Pass()
{
    if (!Game_NewFormat) return;
    const int64_t now = Gesture_Clock();
    ClearPending();
    TrackTouches(now);
    // The size is read again on each round, since Process may append to the list.
    for (size_t k = 0; k < g_Live.size(); ++k) {
        // A recogniser appended here is processed later in this pass.
        CGesture* g = g_Live[k].get();
        g->Process(now);
        g->lastProcessed = now;
    }
    RaiseQueued();
    // Finished recognisers go before StartRecognisers runs, so a device that is still held can be
    // followed anew in this same pass.
    for (size_t k = 0; k < g_Live.size();) {
        if (g_Live[k]->state == -1) g_Live.erase(g_Live.begin() + long(k));
        else ++k;
    }
    StartRecognisers(now);
}

void Gesture_Shutdown()
{
    g_Live.clear();
    ClearPending();
    for (TouchRecord* t : g_Touches) delete t;
    // Emptying the list also leaves g_TouchOwner nothing to delete a second time at the end of the
    // run.
    g_Touches.clear();
    Run_EventData = -1;
}

// The records may be deleted by the next pass, so callers should not keep the pointers.
const std::vector<TouchRecord*>& Gesture_Touches() { return g_Touches; }

// Kind and map index of the events queued in the latest pass; the list is empty after a shutdown.
std::vector<std::pair<int32_t, int32_t>> Gesture_LastEvents()
{
    std::vector<std::pair<int32_t, int32_t>> events;
    for (const PendingEvent& e : g_Pending) events.emplace_back(e.kind, e.map);
    return events;
}

std::vector<int32_t> Gesture_RecogniserKinds()
{
    std::vector<int32_t> kinds;
    for (const auto& g : g_Live) kinds.push_back(g->kind);
    return kinds;
}

// Collects the instances that have the event and cover the window point, which is first converted
// to room coordinates. With append, the ids already in the list stay.
void Gesture_FindInstancesAt(int32_t type, int32_t number, int32_t x, int32_t y, std::vector<int32_t>* ids,
                             bool append)
{
    if (!append) ids->clear();
    int rx = x, ry = y;
    Window_ToRoomCoords(x, y, &rx, &ry);
    Event_ForEventInstances(type, number, EventStamp, [&](CInstance* i) {
        if (!CInstance_CollisionPoint(i, float(rx), float(ry), true)) return;
        // An instance found under several event numbers is listed once; otherwise a single gesture
        // would run its event twice.
        for (int32_t id : *ids)
            if (id == i->id) return;
        ids->push_back(i->id);
    }, EventReads::Record);
}

// Kind 5 gives 5 for an instance event and 69 for the global one; numbers outside 0..12 give -1.
int32_t Gesture_EventNumber(int32_t kind, bool global)
{
    if (kind < 0 || kind > 12) return -1;
    return global ? 64 + kind : kind;
}

// Scales each axis by its own density before measuring: at 96 dots per inch, 288 by 384 pixels are
// 3 by 4 inches, so 5. Given pixels per second, as at the end of a drag, it returns inches per
// second.
float Gesture_DistanceInches(float dx, float dy)
{
    const float x = dx / Display_GetDpiX(), y = dy / Display_GetDpiY();
    return std::sqrt(x * x + y * y);
}

// A setting's setter and getter must name the same member and the matching template: the time pair
// converts between seconds and microseconds, while the float pair passes the number through.
void Gesture_Register()
{
    using S = GestureSettings;
    Builtin_Register("gesture_drag_time", F_SetTime<&S::dragTime>, 1, 0);
    Builtin_Register("gesture_drag_distance", F_SetFloat<&S::dragDistance>, 1, 0);
    Builtin_Register("gesture_flick_speed", F_SetFloat<&S::flickSpeed>, 1, 0);
    Builtin_Register("gesture_double_tap_time", F_SetTime<&S::doubleTapTime>, 1, 0);
    Builtin_Register("gesture_double_tap_distance", F_SetFloat<&S::doubleTapDistance>, 1, 0);
    Builtin_Register("gesture_pinch_distance", F_SetFloat<&S::pinchDistance>, 1, 0);
    Builtin_Register("gesture_pinch_angle_towards", F_SetFloat<&S::pinchAngleTowards>, 1, 0);
    Builtin_Register("gesture_pinch_angle_away", F_SetFloat<&S::pinchAngleAway>, 1, 0);
    Builtin_Register("gesture_rotate_time", F_SetTime<&S::rotateTime>, 1, 0);
    Builtin_Register("gesture_rotate_angle", F_SetFloat<&S::rotateAngle>, 1, 0);
    Builtin_Register("gesture_tap_count", F_SetTapCount, 1, 0);
    Builtin_Register("gesture_get_drag_time", F_GetTime<&S::dragTime>, 0, 0);
    Builtin_Register("gesture_get_drag_distance", F_GetFloat<&S::dragDistance>, 0, 0);
    Builtin_Register("gesture_get_flick_speed", F_GetFloat<&S::flickSpeed>, 0, 0);
    Builtin_Register("gesture_get_double_tap_time", F_GetTime<&S::doubleTapTime>, 0, 0);
    Builtin_Register("gesture_get_double_tap_distance", F_GetFloat<&S::doubleTapDistance>, 0, 0);
    Builtin_Register("gesture_get_pinch_distance", F_GetFloat<&S::pinchDistance>, 0, 0);
    Builtin_Register("gesture_get_pinch_angle_towards", F_GetFloat<&S::pinchAngleTowards>, 0, 0);
    Builtin_Register("gesture_get_pinch_angle_away", F_GetFloat<&S::pinchAngleAway>, 0, 0);
    Builtin_Register("gesture_get_rotate_time", F_GetTime<&S::rotateTime>, 0, 0);
    Builtin_Register("gesture_get_rotate_angle", F_GetFloat<&S::rotateAngle>, 0, 0);
    Builtin_Register("gesture_get_tap_count", F_GetTapCount, 0, 0);
}
