// The instance record's construction as far as the stand-in record goes.
#include "runner/code/variables.h"
#include "runner/object/instance.h"

CInstance::CInstance(float x_, float y_, int32_t id_, int32_t objectIndex, bool)
    : QXObjectBase(g_InstanceSlotCount, KIND_UNSET), id(id_), object_index(objectIndex < 0 ? 0 : objectIndex), x(x_), y(y_)
{
    ObjectSlotTable_Add(this);
    kind = kObjectInstance;
    MEM_FREE(creation_trace);
    creation_trace = nullptr;
    MEM_FREE(creation_location);
    creation_location = nullptr;
}

CInstance::~CInstance() { ObjectSlotTable_Remove(this); }
