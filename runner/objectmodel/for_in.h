// Enumerating an object's property names as a for-in loop sees them: own
// properties (then elements) first, then each prototype's unshadowed ones.
#pragma once
#include <cstdint>

#include "runner/code/value.h"

struct CInstance;

struct ForInIterator {
    // The for-in form lists enumerable properties only.
    explicit ForInIterator(QXObjectBase* object, uint32_t mask = 1);
    ~ForInIterator();
    ForInIterator(const ForInIterator&) = delete;
    ForInIterator& operator=(const ForInIterator&) = delete;

    QXObjectBase* object;
    int32_t state;  // 3 a String object's indexes, 0 the property map, 1 the element store, 2 done
    int32_t index = 0;
    uint32_t mask;  // attribute bits a listed property shares; 0 lists all
    uint8_t walkPrototypes = 0;
    uint8_t showInternal = 0;  // else "[[..." names are hidden
    QXObjectBase* receiver = nullptr;
    ForInIterator* child = nullptr;
};

// One raw entry of this level; false when the level is done. name becomes a
// new string (the caller frees it); prop is a view.
bool JS_ForInEntry(ForInIterator* it, Value* name, Value* prop);
// The next listed name as a new string; false when nothing is left.
bool JS_ForInNext(ForInIterator* it, Value* name);

void F_JS_ForInIteratorGetNext(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_ForInIteratorDelete(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
