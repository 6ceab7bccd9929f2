/*
 * Steps through the property names of an object, and of its prototypes if asked, for a script's
 * for-in loop. JS_ForInEntry yields raw entries in phases kept in state: 3 for string indexes, 0
 * for stored variables, 1 for array elements and 2 for the end. JS_ForInNext filters these entries
 * and then passes on to a child iterator for the prototype. The two builtins at the end advance
 * and delete the iterator that the script holds on its stack.
 */
#include "runner/objectmodel/for_in.h"

#include <cstdio>
#include <cstring>

#include "runner/code/error_hooks.h"
#include "runner/code/variables.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/libraries.h"
#include "runner/objectmodel/object_model.h"

namespace {

void SetUnset(Value* v)
{
    v->i64 = 0;
    v->flags = 0;
    v->kind = KIND_UNSET;
}

// Leaves the value undefined, so it can be filled or dropped again.
void Drop(Value* v)
{
    if (Value_NeedsFree(v)) Value_Free(v);
    Value_SetUndefined(v);
}

// The elements live in a separate object held in an internal slot; null means the object has none.
QXObjectBase* ElementStore(const QXObjectBase* o)
{
    const Value* entry = &o->internal[1];
    return Value_Kind(entry) == KIND_OBJECT && entry->obj ? entry->obj : nullptr;
}

// The order of the tests keeps short names within bounds. The name [[ alone is not hidden, as
// something must follow it.
bool Hidden(const char* name) { return name[0] == '[' && name[1] == '[' && name[2]; }

// A prototype's name is listed only if the receiver shows the same value under it. A name
// overridden with another value is thus not listed a second time.
bool SameView(QXObjectBase* receiver, QXObjectBase* level, const char* name)
{
    Value a, b;
    JS_GetProperty(receiver, &a, name);
    JS_GetProperty(level, &b, name);
    return Value_Kind(&a) == Value_Kind(&b) && a.i64 == b.i64;
}

}  // namespace

ForInIterator::ForInIterator(QXObjectBase* o, uint32_t m)
    : object(o), state(o && (o->variables || ElementStore(o)) ? 0 : 2), mask(m)
{
    // Overrides the state chosen above; JS_ForInEntry makes that choice again once the string's
    // units are used up.
    if (JS_StringUnitCount(o) > 0) state = 3;
}

// Deleting the child deletes its own child in turn, so the whole prototype chain of iterators
// goes.
ForInIterator::~ForInIterator() { delete child; }

bool JS_ForInEntry(ForInIterator* it, Value* name, Value* prop)
{
    if (it->state == 3) {
        // A String object's indexes come first; they are no stored properties.
        if (it->index < JS_StringUnitCount(it->object)) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%d", it->index++);
            Value_InitString(name, digits);
            Value_SetUndefined(prop);
            // The flag lets the index pass a mask that asks for enumerable properties.
            prop->flags = PROP_ENUMERABLE;
            return true;
        }
        // The phases share one index, so it must go back to 0 before the next one starts.
        it->index = 0;
        it->state = it->object->variables || ElementStore(it->object) ? 0 : 2;
    }
    if (it->state == 0) {
        int32_t key = 0;
        Value** cell = it->object->variables ? RobinHoodMap_Next(it->object->variables, &it->index, &key) : nullptr;
        if (cell) {
            *prop = **cell;
            // The map's key is a variable slot, which is turned into its name here.
            Value_InitString(name, Variable_GetName(nullptr, kTargetSelf, kVariableSlotBase + key));
            return true;
        }
        it->index = 0;
        it->state = ElementStore(it->object) ? 1 : 2;
    }
    if (it->state == 1) {
        QXObjectBase* store = ElementStore(it->object);
        if (!store || store->slot_count <= 0 || it->index >= store->slot_count) {
            // An empty store yields one entry with an empty name and leaves prop alone.
            // JS_ForInNext passes prop in unset, so it drops this entry and the loop ends on state
            // 2.
            Value_InitString(name, "");
            it->state = 2;
            return true;
        }
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", it->index);
        Value_InitString(name, digits);
        *prop = *QXObjectBase_GetVarSlot(store, it->index);
        if (++it->index >= store->slot_count) it->state = 2;
        return true;
    }
    return false;
}

bool JS_ForInNext(ForInIterator* it, Value* name)
{
    while (it->state != 2) {
        Value prop;
        SetUnset(&prop);
        Value_SetUndefined(name);
        if (!JS_ForInEntry(it, name, &prop)) break;
        const char* text = name->str && name->str->text ? name->str->text : "";
        // An unset value marks an entry to skip. A mask of 0 accepts all attributes; otherwise one
        // shared bit is enough.
        const bool listed = !(!it->showInternal && Hidden(text)) && Value_Kind(&prop) != KIND_UNSET &&
                            (it->mask == 0 || (prop.flags & it->mask));
        if (listed && (!it->receiver || SameView(it->receiver, it->object, text))) return true;
        Drop(name);
    }
    if (!it->walkPrototypes) return false;
    if (!it->child) {
        if (!it->object->prototype) return false;
        it->child = new ForInIterator(it->object->prototype, it->mask);
        it->child->walkPrototypes = 1;
        it->child->showInternal = it->showInternal;
        // The first object stays the receiver all the way up, so each level is compared with what
        // the script's object shows.
        it->child->receiver = it->receiver ? it->receiver : it->object;
    }
    // The child is kept between calls. This object's own state is 2 by then, so the next call
    // comes straight back here.
    if (JS_ForInNext(it->child, name)) return true;
    delete it->child;
    it->child = nullptr;
    return false;
}

namespace {
constexpr const char* kInbalance =
    "For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point";
}

void F_JS_ForInIteratorGetNext(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    if (argc < 1 || Value_Kind(&args[0]) != KIND_ITERATOR) {
        VM_Error("%s", kInbalance);
        Value_SetUndefined(result);
        return;
    }
    auto* it = static_cast<ForInIterator*>(args[0].ptr);
    if (!JS_ForInNext(it, result)) {
        // Undefined tells the loop that it is over; a listed name is a string, so the two cannot
        // be confused.
        result->i64 = 0;
        result->flags = 0;
        result->kind = KIND_UNDEFINED;
    }
}

void F_JS_ForInIteratorDelete(Value*, CInstance*, CInstance*, int argc, Value* args)
{
    // An undefined argument is accepted silently, so a second delete does nothing after the first
    // has set the slot to undefined.
    if (argc < 1 || Value_Kind(&args[0]) == KIND_UNDEFINED) return;
    if (Value_Kind(&args[0]) != KIND_ITERATOR) {
        VM_Error("%s", kInbalance);
        return;
    }
    delete static_cast<ForInIterator*>(args[0].ptr);
    args[0].ptr = nullptr;
    Value_SetUndefined(&args[0]);
}
