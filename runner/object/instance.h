// The instance record as far as variables and error reports read it. The
// instances work completes the record (position, motion, sprite, alarms,
// lists); what is here keeps its names.
#pragma once
#include <cstdint>

#include "runner/object/objectbase.h"

struct CInstance : QXObjectBase {
    // Variables start unset, in map cells; registered in the slot table.
    CInstance(float x, float y, int32_t id, int32_t objectIndex, bool addToObjectLists);
    ~CInstance() override;

    int32_t id;
    int32_t object_index;
    uint8_t marked = 0;       // destroyed: skipped until it leaves the lists
    uint8_t deactivated = 0;  // taken out of the active instances
    float x, y;
};

// Neither marked for destruction nor deactivated.
inline bool Instance_IsActive(const CInstance* instance) { return !instance->marked && !instance->deactivated; }
