// String objects and the String library: texts are UTF-8, but lengths,
// indexes and cuts count UTF-16 code units.
#include <utf8proc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "runner/code/vm.h"
#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/exceptions.h"
#include "runner/objectmodel/libraries.h"
#include "runner/objectmodel/library_util.h"
#include "runner/objectmodel/text_views.h"

using namespace jslib;

namespace {

// The constructor stores a String object's text twice: as UTF-8 under this name and as UTF-16
// units under kUnits. String_ToString reads the first; the index hook and JS_StringUnitCount read
// the second, so the two must hold the same text.
constexpr const char* kPrimitive = "[[PrimitiveValue]]";
constexpr const char* kUnits = "[[PrimitiveValue_UTF16]]";

// A string value the holder frees.
struct OwnedText {
    // Starts undefined so that the destructor has a valid value to release even when a conversion
    // fails before writing v.
    OwnedText() { Value_SetUndefined(&v); }
    ~OwnedText() { Release(&v); }
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;
    const char* c_str() const
    {
        // A value that is not a string reads as "", so callers need no null check. The pointer
        // must not be kept longer than this holder, which releases the text.
        const char* t = Value_Kind(&v) == KIND_STRING ? Value_StringText(&v) : nullptr;
        return t ? t : "";
    }
    Value v;
};

// JS_ToString of value into text; false after a throw (TypeError "NoMessage"
// when it cannot be converted).
bool ToText(OwnedText* text, const Value* value)
{
    const int code = JS_ToString(&text->v, value);
    if (code == 1) JS_ThrowTypeError("NoMessage");
    return code == 0;
}

// Sends the receiver through the same conversion as an argument, so the methods built on it also
// work on objects that are not String objects. A null self throws.
bool ReceiverText(OwnedText* text, CInstance* self)
{
    if (!self) {
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    const Value me = ObjectValue(Self(self));
    return ToText(text, &me);
}

int32_t ClampToInt(double d, int32_t lo, int32_t hi)
{
    // The limits are tested before the cast because converting an infinite or too large double to
    // int32_t is undefined. With limits 0 and 5, NaN and -2 give 0, 3.7 gives 3 and infinity gives
    // 5.
    if (std::isnan(d) || d <= lo) return lo;
    if (d >= hi) return hi;
    return int32_t(d);
}

bool AbsentOrUndefined(int argc, Value* args, int i)
{
    // The argc test must come first, since args[i] does not exist beyond it. For slice and
    // substring a missing end means the text's length, not 0.
    return i >= argc || Value_Kind(&args[i]) == KIND_UNDEFINED || Value_Kind(&args[i]) == KIND_UNSET;
}

// result becomes the UTF-8 text of the units: surrogate pairs join, lone
// halves stand for themselves, a zero unit ends the text.
void UnitsToString(Value* result, const uint16_t* units, size_t count)
{
    std::vector<char> buffer(count * 6 + 1, 0);
    char* w = buffer.data();
    for (size_t i = 0; i < count; ++i) {
        uint32_t u = units[i];
        // The bound test lets a high half in last place skip this branch and be written by itself,
        // so a one-unit call from UnitString or charAt keeps its half.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
            const uint32_t next = units[i + 1];
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                // The extra step of i consumes the low half.
                u = 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            } else {
                continue;  // the high half is dropped; the next unit is read afresh
            }
        }
        w = JS_PutUtf8(w, u);
    }
    SetText(result, buffer.data());
}

// One-unit strings the index hook hands out as views: made once per unit.
const Value* UnitString(uint16_t unit)
{
    // There is a slot for each possible uint16_t, so the index cannot run out of range. The table
    // is never resized or deleted, so pointers and views handed out stay valid; a slot is filled
    // on first use.
    static std::vector<Value>* cache = new std::vector<Value>(0x10000, Value{});
    Value* v = &(*cache)[unit];
    if (Value_Kind(v) != KIND_STRING) {
        Value_SetUndefined(v);
        UnitsToString(v, &unit, 1);
        v->flags = PROP_ENUMERABLE;
    }
    return v;
}

// The units still belong to the object's property, so callers must not delete them. Null means
// that no units pointer is stored.
const C_UTF16String* UnitsOf(QXObjectBase* o)
{
    Value p;
    JS_DefaultGetOwnProperty(o, &p, kUnits);
    return Value_Kind(&p) == KIND_PTR ? static_cast<const C_UTF16String*>(p.ptr) : nullptr;
}

// The decimal index a name spells exactly ("0", "17"; not "01" or "-0"), or -1.
int64_t CanonicalIndex(const char* name)
{
    if (!name || !*name || (name[0] == '0' && name[1])) return -1;
    int64_t i = 0;
    for (const char* p = name; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        i = i * 10 + (*p - '0');
        // Testing after each digit keeps i at or below 0x7FFFFFFF before the next multiplication,
        // so a long run of digits cannot overflow int64_t.
        if (i > 0x7FFFFFFF) return -1;
    }
    return i;
}

// ---- methods ----

void String_ToString(Value* result, CInstance* self, CInstance*, int, Value*)
{
    QXObjectBase* o = Self(self);
    // Unlike the methods that go through ReceiverText, this one accepts String objects only,
    // because it reads their stored text directly. valueOf shares it.
    if (!o || !o->class_name || std::strcmp(o->class_name, "String") != 0) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    Value p;
    JS_DefaultGetOwnProperty(o, &p, kPrimitive);
    const char* t = Value_Kind(&p) == KIND_STRING ? Value_StringText(&p) : nullptr;
    SetText(result, t ? t : "");
}

uint16_t UnitAt(CInstance* self, int argc, Value* args, bool* ok)
{
    OwnedText text;
    *ok = ReceiverText(&text, self);
    if (!*ok) return 0;
    const double i = JS_ToInteger(Arg(argc, args, 0));
    // The negated test also catches NaN. Such an index returns 0 with ok still true, since ok
    // reports only whether the receiver converted; charAt turns the zero unit into an empty text.
    if (!(i >= 0) || i > 0x7FFFFFFF) return 0;
    return JS_CharCodeAt(&text.v, int32_t(i));
}

void String_CharAt(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    bool ok;
    const uint16_t u = UnitAt(self, argc, args, &ok);
    if (ok) UnitsToString(result, &u, 1);
}

void String_CharCodeAt(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    bool ok;
    const uint16_t u = UnitAt(self, argc, args, &ok);
    if (ok) SetNumber(result, u);
}

void String_Concat(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    OwnedText text;
    if (!ReceiverText(&text, self)) return;
    std::string out = text.c_str();
    for (int i = 0; i < argc; ++i) {
        OwnedText part;
        // A throw while converting any argument leaves result untouched, as it is written only
        // after the loop.
        if (!ToText(&part, &args[i])) return;
        out += part.c_str();
    }
    SetText(result, out.c_str());
}

// The receiver's and argument 0's texts as UTF-16; false after a throw.
bool HaystackAndNeedle(CInstance* self, int argc, Value* args, std::unique_ptr<C_UTF16String>* h,
                       std::unique_ptr<C_UTF16String>* n)
{
    OwnedText text, needle;
    if (!ReceiverText(&text, self) || !ToText(&needle, Arg(argc, args, 0))) return false;
    h->reset(new C_UTF16String(text.c_str()));
    n->reset(new C_UTF16String(needle.c_str()));
    return true;
}

void String_IndexOf(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    std::unique_ptr<C_UTF16String> h, n;
    if (!HaystackAndNeedle(self, argc, args, &h, &n)) return;
    const double pos = argc >= 2 ? JS_ToInteger(&args[1]) : 0;
    const int32_t start = ClampToInt(pos, 0, h->length);
    SetNumber(result, C_UTF16String_IndexOf(h.get(), n.get(), start));
}

void String_LastIndexOf(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    std::unique_ptr<C_UTF16String> h, n;
    if (!HaystackAndNeedle(self, argc, args, &h, &n)) return;
    const int32_t lh = h->length, ln = n->length;
    int64_t pos = argc >= 2 ? ClampToInt(JS_ToInteger(&args[1]), INT32_MIN, INT32_MAX) : lh;
    // A match cannot start after lh - ln, and this bound also keeps memcmp inside the haystack.
    // Searching "abcabc" for "bc" starts at 4 and matches there. A needle longer than the text
    // makes pos negative, so the loop is skipped and -1 stands.
    if (pos >= lh - ln) pos = lh - ln;
    int64_t found = -1;
    for (int64_t k = pos; k >= 0; --k) {
        if (std::memcmp(h->units + k, n->units, sizeof(uint16_t) * size_t(ln)) == 0) {
            found = k;
            break;
        }
    }
    SetNumber(result, double(found));
}

void String_LocaleCompare(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    OwnedText a, b;
    if (!ReceiverText(&a, self) || !ToText(&b, Arg(argc, args, 0))) return;
    const int c = std::strcmp(a.c_str(), b.c_str());  // strcmp compares as unsigned bytes
    SetNumber(result, c < 0 ? -1 : c > 0 ? 1 : 0);
}

void String_Slice(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    OwnedText text;
    if (!ReceiverText(&text, self)) return;
    C_UTF16String h(text.c_str());
    const int32_t len = h.length;
    auto relative = [len](double d) {
        // Negative positions count back from the end. On five units, slice(-3, -1) gives s = 2 and
        // e = 4, so two units; an end at or before the start gives a count of 0.
        return d < 0 ? ClampToInt(len + d, 0, len) : ClampToInt(d, 0, len);
    };
    const int32_t s = relative(JS_ToInteger(Arg(argc, args, 0)));
    const int32_t e = AbsentOrUndefined(argc, args, 1) ? len : relative(JS_ToInteger(&args[1]));
    Release(result);
    C_UTF16String_ToValue(&h, result, s, e > s ? e - s : 0);
}

void String_Substring(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    OwnedText text;
    if (!ReceiverText(&text, self)) return;
    C_UTF16String h(text.c_str());
    const int32_t len = h.length;
    const int32_t s = ClampToInt(JS_ToInteger(Arg(argc, args, 0)), 0, len);
    const int32_t e = AbsentOrUndefined(argc, args, 1) ? len : ClampToInt(JS_ToInteger(&args[1]), 0, len);
    // Ends given in the wrong order are swapped: on five units, substring(4, 1) takes three units
    // from 1. Clamping came first, so a negative position means 0 here, not a distance from the
    // end.
    const int32_t lo = s < e ? s : e, hi = s < e ? e : s;
    Release(result);
    C_UTF16String_ToValue(&h, result, lo, hi - lo);
}

template <bool Upper>
void String_ChangeCase(Value* result, CInstance* self, CInstance*, int, Value*)
{
    OwnedText text;
    if (!ReceiverText(&text, self)) return;
    const char* s = text.c_str();
    // Mapping can lengthen a character's encoding: U+0250 takes two bytes and its capital U+2C6F
    // three. The buffer therefore reserves four bytes for each input byte, plus the terminator.
    std::vector<char> buffer(std::strlen(s) * 4 + 1, 0);
    char* w = buffer.data();
    Utf8Reader reader(s);
    for (uint32_t c; (c = Utf8Reader_Next(&reader)) != 0;) {
        if (c < 0x110000) {
            const auto mapped = Upper ? utf8proc_toupper(utf8proc_int32_t(c)) : utf8proc_tolower(utf8proc_int32_t(c));
            if (mapped >= 0) c = uint32_t(mapped);
        }
        w = JS_PutUtf8(w, c);
    }
    SetText(result, buffer.data());
}

bool TrimmedSpace(uint32_t c)
{
    return c == 9 || c == 10 || c == 12 || c == 13 || c == 32 || c == 160 || c == 0x2028 || c == 0x2029;
}

void String_Trim(Value* result, CInstance* self, CInstance*, int, Value*)
{
    OwnedText text;
    if (!ReceiverText(&text, self)) return;
    const char* s = text.c_str();
    std::vector<char> buffer(std::strlen(s) * 4 + 1, 0);
    char* w = buffer.data();
    // Marks the end of the last character that is not trimmed. Later spaces are written, but keep
    // passes them only if another such character follows: for "  a b  " it stops after b, and the
    // zero written there cuts the tail.
    char* keep = w;
    bool started = false;
    Utf8Reader reader(s);
    for (uint32_t c; (c = Utf8Reader_Next(&reader)) != 0;) {
        if (!started && TrimmedSpace(c)) continue;
        started = true;
        w = JS_PutUtf8(w, c);
        if (!TrimmedSpace(c)) keep = w;
    }
    *keep = 0;
    SetText(result, buffer.data());
}

void String_FromCharCode(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    std::vector<uint16_t> units(size_t(argc > 0 ? argc : 0));
    for (int i = 0; i < argc; ++i) {
        units[size_t(i)] = uint16_t(JS_ToUint16(&args[i]));
        // JS_ToUint16 returns 0 for a failed conversion as well as for a real 0, so only the
        // pending exception tells them apart.
        if (JS_ExceptionPending) return;
    }
    UnitsToString(result, units.data(), units.size());
}

}  // namespace

double JS_ToUint16(const Value* value)
{
    Value n;
    Value_SetUndefined(&n);
    if (JS_ToNumber(&n, value) != 0 || Value_Kind(&n) != KIND_NUMBER) return 0;
    return JS_DoubleToUint16(n.real);
}

int32_t JS_StringUnitCount(QXObjectBase* object)
{
    // The hook identifies a String object: -1 means the object is not one, while 0 can be an empty
    // text or missing units.
    if (!object || object->getOwnProperty != JS_String_GetOwnProperty) return -1;
    const C_UTF16String* units = UnitsOf(object);
    return units ? units->length : 0;
}

void JS_String_GetOwnProperty(QXObjectBase* object, Value* out, const char* name)
{
    // Stored properties win. The name is tried as an index only when the default lookup finds
    // nothing.
    JS_DefaultGetOwnProperty(object, out, name);
    const uint32_t kind = Value_Kind(out);
    if (kind != KIND_UNSET && kind != KIND_UNDEFINED) return;
    const int64_t i = CanonicalIndex(name);
    if (i < 0) return;
    const C_UTF16String* units = UnitsOf(object);
    if (!units || i >= units->length) {
        Value_SetUndefined(out);
        return;
    }
    *out = *UnitString(units->units[i]);  // a view, as own properties are
}

void JS_String_Call(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    if (argc >= 1 && Value_Kind(&args[0]) != KIND_UNSET) {
        OwnedText text;
        if (!ToText(&text, &args[0])) return;
        SetText(result, text.c_str());
        return;
    }
    SetText(result, "");
}

void JS_String_Construct(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    OwnedText text;
    if (argc >= 1) {
        const int code = JS_ToString(&text.v, &args[0]);
        // Code 2 returns without throwing again. The object is made only after the conversion
        // succeeds, so a failure leaves result as it was.
        if (code == 2) return;
        if (code == 1) {
            JS_ThrowTypeError("Could not convert argument to a string in new String");
            return;
        }
    }
    Release(result);
    JS_NewObject(result);
    QXObjectBase* o = result->obj;
    VM_PushContext(o);
    o->prototype = JS_StringPrototype;
    o->class_name = "String";
    o->getOwnProperty = JS_String_GetOwnProperty;
    QXObjectBase_AddVarString(o, kPrimitive, text.c_str(), 0);
    auto* units = new C_UTF16String(text.c_str());
    // The owned flag hands the units to the property, so this function must not delete them.
    QXObjectBase_AddVarPointer(o, kUnits, units, VALUE_FLAG_OWNED);
    // The index properties are answered by the hook, never stored.
    QXObjectBase_AddVarReal(o, "length", units->length, 0);
    VM_PopContext();
}

void JS_SetupStringLibrary()
{
    QXObjectBase* proto = NewPrototypeObject(JS_ObjectPrototype, "[[String]]");
    VM_PushContext(proto);
    // JS_String_Construct copies this global into each new object's prototype, so setup must run
    // before a String object is constructed.
    JS_StringPrototype = proto;
    QXObjectBase_AddVarReal(proto, "length", 0, 0);
    const struct {
        const char* name;
        BuiltinFn fn;
        int length;
    } methods[] = {
        {"toString", String_ToString, 0},
        {"valueOf", String_ToString, 0},
        {"charAt", String_CharAt, 1},
        {"charCodeAt", String_CharCodeAt, 1},
        {"concat", String_Concat, 1},
        {"indexOf", String_IndexOf, 1},
        {"lastIndexOf", String_LastIndexOf, 1},
        {"localeCompare", String_LocaleCompare, 1},
        {"match", String_Match, 1},
        {"replace", String_Replace, 2},
        {"search", String_Search, 1},
        {"slice", String_Slice, 2},
        {"split", String_Split, 2},
        {"substring", String_Substring, 2},
        {"toLowerCase", String_ChangeCase<false>, 0},
        {"toLocaleLowerCase", JS_Unimplemented, 0},
        {"toUpperCase", String_ChangeCase<true>, 0},
        {"toLocaleUpperCase", JS_Unimplemented, 0},
        {"trim", String_Trim, 0},
    };
    for (const auto& m : methods) AddMethod(proto, m.name, m.fn, m.length);
    QXObjectBase* constructor = JS_NewBuiltinFunction(JS_String_Call, 1, false);
    // Calling and constructing take separate routes: String(x) returns plain text, while new
    // String(x) builds an object with the index hook.
    static_cast<CScriptRef*>(constructor)->construct = JS_String_Construct;
    JS_StringConstructor = JS_String_Construct;
    SetPrototypeEntry(constructor, proto, 0);
    QXObjectBase_AddVarObject(proto, "constructor", constructor, 0);
    AddMethod(constructor, "fromCharCode", String_FromCharCode, 1, 0);
    QXObjectBase_AddVarObject(g_GlobalObject, "String", constructor, 0);
    VM_PopContext();
}
