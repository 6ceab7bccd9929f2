// One gamepad slot's values and how scripts read them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runner/ds/ds_builders.h"
#include "runner/input/gamepad.h"
#include "runner/io/async_requests.h"

// SetConnected and Gamepad_PostDiscoveredAll both post their event maps through this pointer, so
// pointing it elsewhere redirects both.
HTTP_REQ_CONTEXT* (*Gamepad_PostMap)(int32_t mapIndex, int32_t eventNumber) = Async_PostMap;

CGamepad::CGamepad(int32_t buttonCount, int32_t axisCount) { Resize(buttonCount, axisCount); }

void CGamepad::Resize(int32_t buttons_, int32_t axes_)
{
    // Negative counts become 0 here, because the size_t casts below would turn -1 into a huge
    // size.
    buttons_ = std::max(0, buttons_);
    axes_ = std::max(0, axes_);
    // The vector's size is tested too, so a count that already matches still gets its storage.
    // Current and previous arrays grow together, which lets one bounds check serve both.
    if (buttons_ != buttonCount || buttons.size() != size_t(buttons_)) {
        buttonCount = buttons_;
        buttons.resize(size_t(buttons_), 0.0f);
        previousButtons.resize(size_t(buttons_), 0.0f);
    }
    if (axes_ != axisCount || axes.size() != size_t(axes_)) {
        axisCount = axes_;
        axes.resize(size_t(axes_), 0.0f);
        previousAxes.resize(size_t(axes_), 0.0f);
    }
}

void CGamepad::ClearState()
{
    // Zeroing the previous poll as well keeps a button held at the disconnect from reading as
    // released afterwards.
    for (auto* v : {&previousButtons, &buttons, &axes, &previousAxes}) std::fill(v->begin(), v->end(), 0.0f);
}

void CGamepad::SetConnected(bool c)
{
    const bool old = connected;
    connected = c;
    if (c != old) {
        // Stays -1 when the pad stands in no slot of the table.
        int32_t slot = -1;
        for (int32_t s = 0, n = Gamepad_SlotCount(); s < n && slot < 0; ++s)
            if (Gamepad_Slot(s) == this) slot = s;
        const int32_t map = DsMap_CreateFromPairs({{"event_type", 0, c ? "gamepad discovered" : "gamepad lost"},
                                                   {"pad_index", double(slot), nullptr}});
        Gamepad_PostMap(map, kEventSystem);
    }
    if (!connected) ClearState();
}

void CGamepad::SetDescription(const char* utf8)
{
    if (!utf8) utf8 = "";
    // Also covers being handed the pad's own description, where snprintf would copy a buffer onto
    // itself.
    if (std::strncmp(description, utf8, sizeof description) == 0) return;
    std::snprintf(description, sizeof description, "%s", utf8);
}

int32_t CGamepad::ButtonCount() const { return connected ? buttonCount : 0; }
int32_t CGamepad::AxisCount() const { return connected ? axisCount : 0; }

float CGamepad::HalfAxis(int32_t index, bool previous) const
{
    const int32_t a = index & ~(kIndexOtherKind | kIndexNegativeHalf | kIndexIgnored);
    // A script can name any axis here; one the pad lacks reads 0.
    if (a < 0 || a >= axisCount) return 0.0f;
    const float v = previous ? previousAxes[size_t(a)] : axes[size_t(a)];
    // With a dead zone of 0.2, -0.5 reads 0.5, while -0.1 and 0.5 read 0.
    if (index & kIndexNegativeHalf) return v < -axisDeadZone ? std::fabs(v) : 0.0f;
    return v > -axisDeadZone ? v : 0.0f;
}

// The value a button index reads now or in the previous poll; -1 for an
// index that names nothing.
float CGamepad::ButtonAt(int32_t index, bool previous) const
{
    // Tested before the flag bits, since -1 has all bits set and would pass for an axis index.
    if (index < 0) return -1.0f;
    if (index & kIndexOtherKind) return HalfAxis(index, previous);
    if (index >= buttonCount) return -1.0f;
    return previous ? previousButtons[size_t(index)] : buttons[size_t(index)];
}

bool CGamepad::ButtonDown(int32_t index) const
{
    const float v = ButtonAt(index, false);
    // The first test keeps the -1 of an unknown index from counting as down, whatever the
    // threshold is.
    return v >= 0.0f && v >= buttonThreshold;
}

bool CGamepad::ButtonPressed(int32_t index) const
{
    const float now = ButtonAt(index, false);
    if (now < 0.0f) return false;
    // With a threshold of 0.5, going from 0.3 to 0.7 is a press; staying at 0.7 in the next poll
    // is not.
    return now >= buttonThreshold && ButtonAt(index, true) < buttonThreshold;
}

bool CGamepad::ButtonReleased(int32_t index) const
{
    const float now = ButtonAt(index, false);
    if (now < 0.0f) return false;
    return now < buttonThreshold && ButtonAt(index, true) >= buttonThreshold;
}

float CGamepad::ButtonValue(int32_t index) const { return std::max(0.0f, ButtonAt(index, false)); }

float CGamepad::AxisValue(int32_t index) const
{
    if (index < 0) return 0.0f;
    if (index & kIndexOtherKind) {
        const int32_t b = index & ~kIndexOtherKind;
        return b < buttonCount ? buttons[size_t(b)] : 0.0f;
    }
    float sign = 1.0f;
    // Gamepad_AxisIndex sets this flag on vertical axes. It must be stripped before the bounds
    // check below.
    if (index & kIndexNegate) {
        sign = -1.0f;
        index &= ~kIndexNegate;
    }
    if (index >= axisCount) return 0.0f;
    const float v = axes[size_t(index)];
    const float dz = axisDeadZone;
    if (dz <= 0.0f) return v * sign;
    if (std::fabs(v) < dz) return 0.0f;
    const float direction = v >= 0.0f ? 1.0f : -1.0f;
    if (dz >= 1.0f) return direction * sign;
    // Rescales what lies outside the dead zone to start at 0: with 0.2, a value of -0.6 gives (0.6
    // - 0.2) / 0.8 = 0.5, so -0.5. The branch above keeps the divisor from reaching 0.
    return ((std::fabs(v) - dz) / (1.0f - dz)) * direction * sign;
}

void CGamepad::SetVibration(float left, float right)
{
    vibrationLeft = std::clamp(left, 0.0f, 1.0f);
    vibrationRight = std::clamp(right, 0.0f, 1.0f);
}

void CGamepad::Update(const float* newButtons, const float* newAxes)
{
    // The old values must be saved before the copies overwrite them. The caller's arrays must hold
    // at least buttonCount and axisCount floats.
    previousButtons = buttons;
    previousAxes = axes;
    std::copy(newButtons, newButtons + buttonCount, buttons.begin());
    std::copy(newAxes, newAxes + axisCount, axes.begin());
}
