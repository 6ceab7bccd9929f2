// The interpreter's operators on typed stack entries: arithmetic, bitwise,
// shifts, negation, conversion, the integer quotient, comparison and not.
// Operands are normalised by their type nibbles (a whole value by its kind)
// and combined by the pair.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runner/code/convert.h"
#include "runner/objectmodel/object_model.h"
#include "runner/code/value_text.h"
#include "runner/code/vm_internal.h"
#include "runner/code/vm_objectmodel.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"

namespace {
// Handlers take the right operand from the top of the stack and the left one from below it,
// combine them and return the new stack top; the stack grows towards lower addresses. The plain
// operators go through Binary, which reads both entries into Operands, checks them, lets Compute
// fill a Result and writes that back. When bits 8-11 of the word are set, ScriptBinary works on
// whole values by the script conversion rules instead. Negation, conversion, not, the integer
// quotient and comparison have handlers of their own built on the same helpers. Strings are
// borrowed while an operator runs, so entries are released only after the result exists.
enum Norm { kN_D, kN_I, kN_L, kN_B, kN_S, kN_U, kN_Bad };

// One operand read off the stack. norm says which of d, i, l or s holds the number or string; a
// bool uses i. Nothing here takes a reference of its own: s and value share the count the entry
// holds, so an operand must be either released once or moved back to the stack, not both.
struct Operand {
    Norm norm = kN_Bad;
    double d = 0;
    int32_t i = 0;
    int64_t l = 0;
    SharedString* s = nullptr;
    uint32_t type = 0;  // the nibble
    bool isValue = false;
    // Set only when isValue, so code that reads it has to test isValue first.
    uint32_t kind = 0;
    Value value{};  // the whole value when isValue
    int32_t size = 0;
};

// Wraps the real in a value so that it follows the same conversion as a whole value. A plain C++
// cast would be undefined for a real outside the int64 range.
int64_t ToI64(double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return Value_ToInt64(&v);
}

// The 32-bit counterpart of ToI64, used for shift counts, repeat counts and int32 divisors.
int32_t ToI32(double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return Value_ToInt32(&v);
}

// Reads an entry; a value takes the type of its kind (strings only where
// allowStringValue). Kinds that fit no type stay kN_Bad.
Operand Read(uint32_t type, const uint8_t* p)
{
    // Starts as kN_Bad with zeroed fields, so a type code without a row below yields an operand
    // that no pair accepts. The entry itself stays on the stack; the caller moves sp by size.
    Operand o;
    o.type = type;
    o.size = VM_StackEntrySize(type);
    switch (type) {
    case kVMDouble: o.norm = kN_D; o.d = VM_Peek<double>(p); break;
    case kVMFloat: o.norm = kN_D; o.d = VM_Peek<float>(p); break;
    case kVMInt32: o.norm = kN_I; o.i = VM_Peek<int32_t>(p); break;
    case kVMInt64: o.norm = kN_L; o.l = VM_Peek<int64_t>(p); break;
    // Any nonzero word becomes 1, so two true bools compare equal and combine bitwise even when
    // their stored words differ.
    case kVMBool: o.norm = kN_B; o.i = VM_Peek<int32_t>(p) != 0; break;
    case kVMString: o.norm = kN_S; o.s = VM_Peek<SharedString*>(p); break;
    case kVMVariable:
        o.isValue = true;
        o.value = VM_PeekValue(p);
        o.kind = Value_Kind(&o.value);
        switch (o.kind) {
        case KIND_NUMBER:
        // A bool inside a value is stored as a real, so it counts as a number here: true + 2.0
        // works with a whole value but not with a typed bool entry, which gets kN_B.
        case KIND_BOOL: o.norm = kN_D; o.d = o.value.real; break;
        case KIND_INT32: o.norm = kN_I; o.i = o.value.i32; break;
        case KIND_INT64: o.norm = kN_L; o.l = o.value.i64; break;
        case KIND_STRING: o.norm = kN_S; o.s = o.value.str; break;
        // Undefined keeps a norm of its own because DoSet can compare two undefined values, while
        // CheckOperand refuses them for the binary operators.
        case KIND_UNDEFINED: o.norm = kN_U; break;
        default: o.norm = kN_Bad; break;
        }
        break;
    default: break;
    }
    return o;
}

// Gives up the count the popped entry held. Only whole values and typed strings hold one. Call it
// after the result has been computed, since Concat and Repeat read the borrowed text.
void Release(Operand& o)
{
    if (o.isValue)
        Value_Free(&o.value);
    else if (o.type == kVMString)
        SharedString_Release(o.s);
}

// Kinds without a row, such as null, objects and unset, share the last text.
const char* KindText(uint32_t kind)
{
    switch (kind) {
    case KIND_ARRAY: return "illegal array use";
    case KIND_PTR: return "illegal pointer use";
    case KIND_UNDEFINED: return "undefined value";
    default: return "Malformed variable";
    }
}

constexpr const char* kStringText = "Execution Engine - Cannot operate on string type";

// The order matters in three places: kNames and kScriptTexts are indexed by it, and Compute and
// ScriptCompute pick arithmetic with f <= kMod, with Compute also testing f <= kXor for the
// bitwise group. A new operator must go into its group and into both tables.
enum Family { kAdd, kSub, kMul, kDiv, kMod, kAnd, kOr, kXor, kShl, kShr };
const char* const kNames[] = {"DoAdd", "DoSub", "DoMul", "DoDiv", "DoMod", "DoAnd", "DoOr", "DoXor", "DoShl", "DoShr"};

// The position marker of a string message: "::", ":1:" or ":2:".
const char* StringMarker(Family f, int pos, bool isValue)
{
    // pos 1 is the right operand, the top of the stack, and pos 2 the left. A string held in a
    // value on the right of a division reports "DoDiv :1: ...", while a typed string entry there
    // reports "DoDiv :: ...".
    switch (f) {
    case kDiv:
    case kMod: return pos == 1 && isValue ? ":1:" : "::";
    case kAnd: return isValue ? (pos == 1 ? ":1:" : ":2:") : "::";
    case kOr: return isValue || pos == 2 ? (pos == 1 ? ":1:" : ":2:") : "::";
    case kXor:
    case kShr: return pos == 1 ? ":1:" : ":2:";
    case kShl: return pos == 1 ? "::" : ":2:";
    default: return "::";
    }
}

// Reports what an operand cannot be; true when it is usable.
bool CheckOperand(Family f, int pos, const Operand& o, VMExecContext* c)
{
    if (o.norm == kN_S) {
        // Add and multiply have string rows in Compute. A string pair without a row, such as
        // string + number, passes here and then gets the general execution error from Binary.
        if (f == kAdd || f == kMul) return true;
        VM_ErrorInFrame(c, "%s %s %s", kNames[f], StringMarker(f, pos, o.isValue), kStringText);
        return false;
    }
    if (o.norm != kN_Bad && o.norm != kN_U) return true;
    if (!o.isValue) return true;  // a typed entry that fits no pair reports the pair
    if (f == kMul) {
        // Multiply has texts of its own. An array on the right gives "illegal array use", but on
        // the left it counts as malformed; pointers and undefined keep their KindText on both
        // sides.
        const bool malformed = (o.kind != KIND_ARRAY && o.kind != KIND_PTR && o.kind != KIND_UNDEFINED) ||
                               (o.kind == KIND_ARRAY && pos == 2);
        VM_ErrorInFrame(c, "%s", malformed ? "Variable is malformed" : KindText(o.kind));
        return false;
    }
    const char* marker = pos == 1 ? (f == kShl ? "::" : ":1:") : ":2:";
    VM_ErrorInFrame(c, "%s %s %s", kNames[f], marker, KindText(o.kind));
    return false;
}

// Bool is left out on purpose of the callers: a typed bool fails the arithmetic and shift pairs,
// and the bitwise rows handle it before asking this.
bool IsNumeric(Norm n) { return n == kN_D || n == kN_I || n == kN_L; }
// An int64 beyond 2^53 in size can lose its low digits here, which happens when it is combined
// with a real. Any norm other than real or int64 reads i.
double AsDouble(const Operand& o) { return o.norm == kN_D ? o.d : o.norm == kN_L ? double(o.l) : double(o.i); }
int64_t AsI64(const Operand& o) { return o.norm == kN_D ? ToI64(o.d) : o.norm == kN_L ? o.l : int64_t(o.i); }

// The result of a binary operator, written as a typed entry or a whole value.
struct Result {
    // kNone means that nothing was computed. WriteResult then pushes a number 0 for a whole value
    // and pushes nothing for a typed entry, so callers that need a typed slot must fill it
    // themselves.
    enum { kNone, kDouble, kInt32, kInt64, kBool, kString } type = kNone;
    double d = 0;
    int32_t i = 0;
    int64_t l = 0;
    // Carries one count that passes to the stack entry or value when WriteResult stores it, so
    // nobody releases it afterwards.
    SharedString* s = nullptr;
};

uint8_t* WriteResult(uint8_t* sp, const Result& r, bool asValue)
{
    if (asValue) {
        Value v;
        // Clears all 8 payload bytes first, because an int32 fills only half of them.
        v.i64 = 0;
        v.flags = 0;
        switch (r.type) {
        case Result::kDouble: v.real = r.d; v.kind = KIND_NUMBER; break;
        case Result::kInt32: v.i32 = r.i; v.kind = KIND_INT32; break;
        case Result::kInt64: v.i64 = r.l; v.kind = KIND_INT64; break;
        // A bool value is kept as the real 1.0 or 0.0, which is the form Read expects for that
        // kind; a typed bool entry below is a 4-byte integer instead.
        case Result::kBool: v.real = r.i ? 1.0 : 0.0; v.kind = KIND_BOOL; break;
        case Result::kString: v.str = r.s; v.kind = KIND_STRING; break;
        default: v.kind = KIND_NUMBER; break;  // after an error: a plain 0
        }
        sp -= 16;
        VM_Poke(sp, v);
        return sp;
    }
    switch (r.type) {
    case Result::kDouble: sp -= 8; VM_Poke(sp, r.d); break;
    case Result::kInt32: sp -= 4; VM_Poke(sp, r.i); break;
    case Result::kInt64: sp -= 8; VM_Poke(sp, r.l); break;
    case Result::kBool: sp -= 4; VM_Poke(sp, r.i); break;
    case Result::kString: sp -= sizeof(void*); VM_Poke(sp, r.s); break;
    default: break;
    }
    return sp;
}

// Returns a new string for the caller to own and leaves both inputs alone. Null strings and
// strings without text count as empty.
SharedString* Concat(const SharedString* a, const SharedString* b)
{
    const int32_t la = a && a->text ? a->length : 0, lb = b && b->text ? b->length : 0;
    auto* s = static_cast<SharedString*>(MEM_ALLOC(sizeof(SharedString)));
    SharedString_InitWithLength(s, la + lb);
    if (la) std::memcpy(s->text, a->text, size_t(la));
    if (lb) std::memcpy(s->text + la, b->text, size_t(lb));
    // The copies above go by length and bring no terminator, so it is written here: "ab" and "c"
    // give length 3 with the zero at index 3.
    s->text[la + lb] = 0;
    return s;
}

// Returns a string the caller owns. The string is taken out of the value without freeing that
// value, which moves its count; when String_Repeat leaves no string, an empty one stands in so
// that the result is never null from that path.
SharedString* Repeat(double count, const SharedString* s)
{
    Value out;
    out.i64 = 0;
    out.flags = 0;
    out.kind = KIND_UNDEFINED;
    String_Repeat(&out, s && s->text ? s->text : "", ToI32(count));
    SharedString* r = Value_Kind(&out) == KIND_STRING ? out.str : SharedString_New("");
    return r;
}

uint64_t Shift64(int64_t v, int64_t count, bool left)
{
    // Only the low 8 bits of the count matter, so 256 shifts by nothing and -1 becomes 255. Counts
    // of 64 and up are answered by hand because shifting a 64-bit integer that far is undefined in
    // C++.
    const uint32_t n = uint32_t(count) & 0xff;
    if (left) return n >= 64 ? 0 : uint64_t(v) << n;
    // A long right shift leaves only copies of the sign: -5 gives all ones, 5 gives 0.
    if (n >= 64) return v < 0 ? ~uint64_t(0) : 0;
    return uint64_t(v >> n);
}

// Computes one binary operator; false when no row names the pair.
bool Compute(Family f, const Operand& a, const Operand& b, uint32_t word, Result* r, bool* divideByZero)
{
    // x is the left operand and y the right one, the reverse of their order on the stack. The rows
    // below run from the most special pair to the general one, so their order decides which
    // applies.
    const Norm x = a.norm, y = b.norm;
    if (f <= kMod) {
        if (x == kN_S && y == kN_S && f == kAdd) {
            r->type = Result::kString;
            r->s = Concat(a.s, b.s);
            return true;
        }
        // Repeating needs the number on the left: 3 * "ab" is accepted, "ab" * 3 is not. An int64
        // count has no row either.
        if (f == kMul && y == kN_S && (x == kN_D || x == kN_I)) {
            r->type = Result::kString;
            r->s = Repeat(AsDouble(a), b.s);
            return true;
        }
        if (!IsNumeric(x) || !IsNumeric(y)) return false;
        // One real operand makes the whole operation real: 7 / 2 on two int32 entries gives 3,
        // while 7.0 / 2 gives 3.5.
        if (x == kN_D || y == kN_D) {
            const double l = AsDouble(a), rr = AsDouble(b);
            r->type = Result::kDouble;
            switch (f) {
            case kAdd: r->d = l + rr; break;
            case kSub: r->d = l - rr; break;
            case kMul: r->d = l * rr; break;
            // A real division by zero is no error here; it follows floating point and gives an
            // infinity or NaN. Only the integer divisions and the remainder raise divideByZero.
            case kDiv: r->d = l / rr; break;
            default:
                // The remainder treats a tiny divisor as zero, so a divisor of 1e-11 reports the
                // error as 0 does.
                if (std::fabs(rr) < 1e-10) {
                    *divideByZero = true;
                    return true;
                }
                r->d = std::fmod(l, rr);
                break;
            }
            return true;
        }
        if (x == kN_I && y == kN_I) {
            const int32_t l = a.i, rr = b.i;
            r->type = Result::kInt32;
            switch (f) {
            // Works on unsigned numbers because signed overflow is undefined in C++. The result
            // wraps: 2147483647 + 1 gives -2147483648.
            case kAdd: r->i = int32_t(uint32_t(l) + uint32_t(rr)); break;
            case kSub: r->i = int32_t(uint32_t(l) - uint32_t(rr)); break;
            case kMul: r->i = int32_t(uint32_t(l) * uint32_t(rr)); break;
            default:
                if (rr == 0) {
                    *divideByZero = true;
                    return true;
                }
                // Dividing the smallest int32 by -1 overflows and can trap on some processors.
                // Negating as unsigned wraps back to the same number instead, and the remainder by
                // -1 is 0 for every dividend.
                if (rr == -1) r->i = f == kDiv ? int32_t(0u - uint32_t(l)) : 0;
                else r->i = f == kDiv ? l / rr : l % rr;
                break;
            }
            return true;
        }
        // What remains is an int64 with an int64 or int32. The narrower side is widened, and the
        // same wrapping and -1 rules apply in 64 bits.
        const int64_t l = AsI64(a), rr = AsI64(b);
        r->type = Result::kInt64;
        switch (f) {
        case kAdd: r->l = int64_t(uint64_t(l) + uint64_t(rr)); break;
        case kSub: r->l = int64_t(uint64_t(l) - uint64_t(rr)); break;
        case kMul: r->l = int64_t(uint64_t(l) * uint64_t(rr)); break;
        default:
            if (rr == 0) {
                *divideByZero = true;
                return true;
            }
            if (rr == -1) r->l = f == kDiv ? int64_t(0u - uint64_t(l)) : 0;
            else r->l = f == kDiv ? l / rr : l % rr;
            break;
        }
        return true;
    }
    if (f <= kXor) {
        // Two bools stay a bool, so they combine by truth and not by bits.
        if (x == kN_B && y == kN_B) {
            r->type = Result::kBool;
            r->i = f == kAnd ? (a.i && b.i) : f == kOr ? (a.i || b.i) : (a.i != b.i);
            return true;
        }
        const bool withBool = (x == kN_B && y == kN_D) || (x == kN_D && y == kN_B);
        // A bool with a real has a row for and and or but none for xor, which ends in the
        // execution error. A bool with an int32 or int64 matches no row for any of the three.
        if (withBool && f == kXor) return false;
        auto op64 = [&](int64_t l, int64_t rr) { return f == kAnd ? (l & rr) : f == kOr ? (l | rr) : (l ^ rr); };
        // Reals have no bits to combine, so both sides pass through int64 and the result returns
        // to a real: 6.0 & 3 gives 2.0, and 5.0 & true gives 1.0.
        if (withBool || ((x == kN_D || y == kN_D) && IsNumeric(x) && IsNumeric(y))) {
            const int64_t l = x == kN_B ? a.i : AsI64(a), rr = y == kN_B ? b.i : AsI64(b);
            r->type = Result::kDouble;
            r->d = double(op64(l, rr));
            return true;
        }
        if (x == kN_I && y == kN_I) {
            r->type = Result::kInt32;
            // Both sides were sign-extended to 64 bits for op64, so the low 32 bits kept here are
            // the same as a 32-bit operation would give.
            r->i = int32_t(op64(a.i, b.i));
            return true;
        }
        if (IsNumeric(x) && IsNumeric(y)) {
            r->type = Result::kInt64;
            r->l = op64(AsI64(a), AsI64(b));
            return true;
        }
        return false;
    }
    // Shifts.
    if (!IsNumeric(x) || !IsNumeric(y)) return false;
    const bool left = f == kShl;
    // Bit 15 of the word asks a right shift to clear the sign bit of its result. An int32 -8
    // shifted right by 1 is 0xFFFFFFFC, and becomes 0x7FFFFFFC with the bit set.
    const bool narrowMask = word & 0x8000;
    if (x == kN_I && (y == kN_D || y == kN_I)) {
        // With an int32 on the left the count wraps at 32, so 1 << 33 gives 2. The 64-bit path
        // through Shift64 has no such wrap: there a count of 64 shifts everything out.
        const uint32_t count = uint32_t(y == kN_D ? ToI32(b.d) : b.i) & 31;
        uint32_t bits = left ? uint32_t(a.i) << count : uint32_t(a.i >> count);
        if (!left && narrowMask) bits &= 0x7fffffffu;
        if (y == kN_D) {
            r->type = Result::kDouble;
            r->d = left ? double(int32_t(bits)) : double(bits);
        } else {
            r->type = Result::kInt32;
            r->i = int32_t(bits);
        }
        return true;
    }
    // Reached by a real on the left, or by a real count with an int64 on the left. The shift runs
    // on 64 bits and the result is a real again.
    if (x == kN_D || y == kN_D) {
        uint64_t bits = Shift64(AsI64(a), AsI64(b), left);
        if (!left && narrowMask) bits &= 0x7fffffffffffffffull;
        r->type = Result::kDouble;
        r->d = left ? double(int64_t(bits)) : double(bits);
        return true;
    }
    uint64_t bits = Shift64(AsI64(a), AsI64(b), left);
    if (!left && narrowMask) bits &= 0x7fffffffffffffffull;
    r->type = Result::kInt64;
    r->l = int64_t(bits);
    return true;
}

// ---- the ECMAScript modes (bits 8-11 of the word not zero) ----

// A handler's reference and conversion errors, left operand then right.
struct ScriptTexts {
    const char* unset[2];
    const char* number[2];
};
constexpr ScriptTexts kScriptTexts[] = {
    {{"could not find variable before '+' operator", "could not find variable after '+' operator"},
     {"Could not convert left-hand-side of add operator to a number",
      "Could not convert right-hand-side of add operator to a number"}},
    {{"could not find variable before '-'", "could not find variable after '-'"},
     {"Could not convert left-hand-side of subtraction operator to a number",
      "Could not convert right-hand-side of subtraction operator to a number"}},
    {{"could not find lhs variable on multiply", "could not find lhs variable on multiply"},
     {"Could not convert left-hand-side of '*' operator to a number",
      "Could not convert right-hand-side of '*' operator to a number"}},
    {{"could not find lhs variable on div", "could not find lhs variable on div"},
     {"Could not convert left-hand-side of '/' operator to a number",
      "Could not convert right-hand-side of '/' operator to a number"}},
    {{"could not find lhs variable on mod", "could not find lhs variable on mod"},
     {"Could not convert left-hand-side of '%' operator to a number",
      "Could not convert right-hand-side of '%' operator to a number"}},
    {{"could not find variable before '&'", "could not find variable after '&'"},
     {"Could not convert left-hand-side of '&' operator to a number",
      "Could not convert right-hand-side of '&' operator to a number"}},
    {{"could not find variable before '|'", "could not find variable after '|'"},
     {"DoOr - could not convert lhs expr to a number", "DoOr - could not convert rhs expr to a number"}},
    {{"could not find variable before '^'", "could not find variable after '^'"},
     {"DoXor - could not convert lhs expr to a number", "DoXor - could not convert rhs expr to a number"}},
    {{"could not find variable before '<<'", "could not find variable after '<<'"},
     {"Could not convert left-hand-side of '<<' operator to a number",
      "Could not convert right-hand-side of '<<' operator to a number"}},
    {{"could not find variable before '>>'", "could not find variable after '>>'"},
     {"Could not convert left-hand-side of '>>' operator to a number",
      "Could not convert right-hand-side of '>>' operator to a number"}},
};
// Used by an add in mode 2, which goes straight to numbers; mode 1 tries strings first and uses
// the first row of kScriptTexts.
constexpr ScriptTexts kAddSecondMode = {
    {"could not find variable before '+'", "could not find variable after '+'"},
    {"Could not convert left-hand-side of add operator to a number # 2",
     "Could not convert right-hand-side of add operator to a number # 2"}};
constexpr const char* kAddPrimitive[2] = {"Could not convert left-hand-side of add operator to a primitive",
                                          "Could not convert right-hand-side of add operator to a primitive"};

// The kinds that may be handed to the script conversions. Arrays, pointers and unset values are
// refused here, and the caller raises its own TypeError for them.
bool Convertible(const Value* v)
{
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL:
    case KIND_STRING:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_UNDEFINED:
    case KIND_NULL:
    case KIND_OBJECT: return true;
    default: return false;
    }
}

// ToNumber; false (the TypeError raised) when the value has no number.
bool ScriptNumber(const Value* v, double* out, const char* message, VMExecContext* c)
{
    // Holds a plain number after a successful conversion, so it needs no freeing. On failure out
    // is left alone, and callers set it to 0 beforehand.
    Value n;
    if (!Convertible(v) || JS_ToNumber(&n, v) != 0) {
        JS_ThrowTypeError(message);
        return false;
    }
    *out = n.real;
    return true;
}

// ToInt32 or ToUint32, handed out as 32 raw bits either way. The caller picks the sign again by
// casting.
bool ScriptInt(const Value* v, bool unsignedForm, uint32_t* out, const char* message, VMExecContext* c)
{
    Value n;
    if (!Convertible(v) || (unsignedForm ? JS_ToUint32(&n, v) : JS_ToInt32(&n, v)) != 0) {
        JS_ThrowTypeError(message);
        return false;
    }
    *out = uint32_t(int64_t(n.real));
    return true;
}

// Computes a script-mode operator into result (a whole value); false after
// a thrown error.
bool ScriptCompute(Family f, uint32_t word, const Value* left, const Value* right, Value* result, VMExecContext* c)
{
    // Binary sends only nonzero modes here. Of the operators, only add looks at which mode it is.
    const uint32_t mode = (word >> 8) & 15;
    const ScriptTexts& texts = f == kAdd && mode == 2 ? kAddSecondMode : kScriptTexts[f];
    const Value* operands[2] = {left, right};
    // Both sides are tested before either is converted, so an unset right operand raises its
    // reference error before the left one can run any conversion.
    for (int side = 0; side < 2; ++side)
        if (Value_Kind(operands[side]) == KIND_UNSET) {
            JS_ThrowReferenceError(texts.unset[side]);
            return false;
        }
    if (f == kAdd && mode == 1) {
        // Both slots start as undefined so that the destructor can run after any early return,
        // even when the first conversion failed and the second was never tried.
        struct Primitives {
            Value v[2];
            Primitives() { Value_SetUndefined(&v[0]), Value_SetUndefined(&v[1]); }
            ~Primitives() { for (Value& x : v) if (Value_NeedsFree(&x)) Value_Free(&x); }
        } held;
        Value* primitive = held.v;
        for (int side = 0; side < 2; ++side)
            if (F_JS_ToPrimitive(&primitive[side], operands[side], 0) != 0) {
                JS_ThrowTypeError(kAddPrimitive[side]);
                return false;
            }
        // One string is enough to turn the add into a concatenation: 1 + "2" gives "12". Only when
        // neither primitive is a string are both turned into numbers.
        if (Value_Kind(&primitive[0]) == KIND_STRING || Value_Kind(&primitive[1]) == KIND_STRING) {
            Value text[2];
            for (int side = 0; side < 2; ++side)
                if (JS_ToString(&text[side], &primitive[side]) != 0) {
                    // When the right side fails, the left text is already made and has to be
                    // freed; when the left side fails there is nothing to free yet.
                    if (side == 1) Value_Free(&text[0]);
                    JS_ThrowTypeError(kAddPrimitive[side]);
                    return false;
                }
            // Concat copies both texts, so they can be freed right after and result holds the only
            // count of the new string.
            result->str = Concat(text[0].str, text[1].str);
            result->flags = 0;
            result->kind = KIND_STRING;
            Value_Free(&text[0]);
            Value_Free(&text[1]);
            return true;
        }
        operands[0] = &primitive[0];
        operands[1] = &primitive[1];
        double l = 0, r = 0;
        if (!ScriptNumber(operands[0], &l, texts.number[0], c) || !ScriptNumber(operands[1], &r, texts.number[1], c))
            return false;
        VM_PokeReal(reinterpret_cast<uint8_t*>(result), l + r);
        return true;
    }
    if (f <= kMod) {
        double l = 0, r = 0;
        if (!ScriptNumber(left, &l, texts.number[0], c) || !ScriptNumber(right, &r, texts.number[1], c)) return false;
        double d = 0;
        switch (f) {
        case kAdd: d = l + r; break;
        case kSub: d = l - r; break;
        case kMul: d = l * r; break;
        case kDiv: d = l / r; break;
        // A finite number modulo an infinity is itself, and a zero keeps its sign: 5 % Infinity
        // gives 5 and -0 % 3 gives -0. A zero or NaN divisor goes on to fmod and gives NaN, with
        // no divide-by-zero error in the script modes.
        default: d = std::isinf(r) && std::isfinite(l) ? l : l == 0 && r != 0 && !std::isnan(r) ? l : std::fmod(l, r);
        }
        VM_PokeReal(reinterpret_cast<uint8_t*>(result), d);
        return true;
    }
    // Bitwise and shifts work on 32 bits.
    const bool logical = f == kShr && (word & 0x8000);
    uint32_t l = 0, r = 0;
    if (!ScriptInt(left, logical, &l, texts.number[0], c) || !ScriptInt(right, f == kShr, &r, texts.number[1], c))
        return false;
    double d = 0;
    switch (f) {
    case kAnd: d = int32_t(l & r); break;
    case kOr: d = int32_t(l | r); break;
    case kXor: d = int32_t(l ^ r); break;
    // Shifts as unsigned and then reads the bits as signed, with the count taken modulo 32: 1 <<
    // 31 gives -2147483648 and 1 << 33 gives 2.
    case kShl: d = int32_t(l << (r & 31)); break;
    default: d = logical ? double(l >> (r & 31)) : double(int32_t(l) >> (r & 31)); break;
    }
    VM_PokeReal(reinterpret_cast<uint8_t*>(result), d);
    return true;
}

// The operands as values; the result a whole value, a number unless said.
uint8_t* ScriptBinary(Family f, uint32_t word, uint8_t* sp, VMExecContext* c)
{
    const uint32_t t1 = VM_Type1(word), t2 = VM_Type2(word);
    const uint32_t s1 = uint32_t(VM_StackEntrySize(t1)), s2 = uint32_t(VM_StackEntrySize(t2));
    if (!VM_CanPop(c, sp, s1 + s2, kNames[f])) return sp;
    Value right, left, result;
    VM_EntryToValue(&right, t1, sp);
    VM_EntryToValue(&left, t2, sp + s1);
    // A number 0 is in place before computing, so after a thrown error the stack still gets a
    // whole value. The return value of ScriptCompute can therefore be ignored.
    VM_PokeReal(reinterpret_cast<uint8_t*>(&result), 0);
    ScriptCompute(f, word, &left, &right, &result, c);
    // The entries are released, not left and right, and only now because those values were read
    // from the entries during the computation.
    VM_ReleaseEntry(t1, sp);
    VM_ReleaseEntry(t2, sp + s1);
    sp += s1 + s2;
    // The two popped entries may be smaller than the 16 bytes of a whole value, so room has to be
    // asked for. The result goes below the pointer that VM_Reserve answers, not below sp.
    uint8_t* room = VM_Reserve(c, sp, 16);
    if (!room) {
        // The result may be a freshly joined string, which would leak if it could not be pushed.
        Value_Free(&result);
        return sp;
    }
    room -= 16;
    VM_Poke(room, result);
    return room;
}

uint8_t* Binary(Family f, uint32_t word, uint8_t* sp, VMExecContext* c)
{
    if ((word >> 8) & 15) return ScriptBinary(f, word, sp, c);
    const uint32_t t1 = VM_Type1(word), t2 = VM_Type2(word);
    const uint32_t s1 = uint32_t(VM_StackEntrySize(t1)), s2 = uint32_t(VM_StackEntrySize(t2));
    if (!VM_CanPop(c, sp, s1 + s2, kNames[f])) return sp;
    Operand right = Read(t1, sp);
    Operand left = Read(t2, sp + s1);
    // One whole value among the operands makes the result a whole value too; two typed entries
    // give a typed one.
    const bool asValue = t1 == kVMVariable || t2 == kVMVariable;
    Result r;
    // The right operand is checked first and the left one only if it passed, so a faulty pair
    // reports a single error.
    bool ok = CheckOperand(f, 1, right, c) && CheckOperand(f, 2, left, c);
    if (ok) {
        bool divideByZero = false;
        if (!Compute(f, left, right, word, &r, &divideByZero)) {
            VM_ErrorInFrame(c, f == kSub ? "DoSub:: Execution Error" : "%s :: Execution Error", kNames[f]);
        } else if (divideByZero) {
            VM_ErrorInFrame(c, "%s :: Divide by zero", kNames[f]);
            // Compute has set the type before it looks at the divisor. Clearing it sends the
            // result down the same path as the other errors instead of pushing a number.
            r.type = Result::kNone;
        }
    }
    Release(right);
    Release(left);
    sp += s1 + s2;
    // Reached only after an error with two typed entries. A zeroed slot is pushed so that the
    // following instructions find an entry where they expect one.
    if (r.type == Result::kNone && !asValue) {
        // The slot the pair chose stays unwritten; keep the stack's shape.
        const uint32_t size = (t1 == kVMInt32 && t2 == kVMInt32) ? 4 : 8;
        sp -= size;
        std::memset(sp, 0, size);
        return sp;
    }
    return WriteResult(sp, r, asValue);
}
}  // namespace

// These match the VMHandler signature. Arithmetic needs nothing after the instruction word, so the
// operand pointer goes unused.
uint8_t* DoAdd(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* c) { return Binary(kAdd, w, sp, c); }
uint8_t* DoSub(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* c) { return Binary(kSub, w, sp, c); }
uint8_t* DoMul(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* c) { return Binary(kMul, w, sp, c); }
uint8_t* DoDiv(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* c) { return Binary(kDiv, w, sp, c); }
uint8_t* DoMod(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* c) { return Binary(kMod, w, sp, c); }
uint8_t* DoAnd(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* c) { return Binary(kAnd, w, sp, c); }
uint8_t* DoOr(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* c) { return Binary(kOr, w, sp, c); }
uint8_t* DoXor(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* c) { return Binary(kXor, w, sp, c); }
uint8_t* DoShl(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* c) { return Binary(kShl, w, sp, c); }
uint8_t* DoShr(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* c) { return Binary(kShr, w, sp, c); }

namespace {
// Replaces the top entry of type t by a whole value.
uint8_t* ReplaceTop(VMExecContext* c, uint8_t* sp, uint32_t t, const Value& v)
{
    // The old entry is released before v is stored, so v must not borrow anything from it. Both
    // callers pass a plain number.
    VM_ReleaseEntry(t, sp);
    sp += VM_StackEntrySize(t);
    uint8_t* room = VM_Reserve(c, sp, 16);
    if (!room) return sp;
    room -= 16;
    VM_Poke(room, v);
    return room;
}
}  // namespace

// Outside the script modes the entry is negated where it lies, so type and size stay the same and
// sp does not move. An error leaves the entry as it was, with its count intact.
uint8_t* DoNeg(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* c)
{
    const uint32_t t = VM_Type1(word);
    if (!VM_CanPop(c, sp, uint32_t(VM_StackEntrySize(t)), "DoNeg")) return sp;
    if (const uint32_t mode = (word >> 8) & 15) {
        Value v, result;
        VM_EntryToValue(&v, t, sp);
        // An unset or unconvertible operand leaves this at 0, and that is what gets pushed after
        // the error. NaN skips the negation.
        double d = 0;
        if (Value_Kind(&v) == KIND_UNSET)
            JS_ThrowReferenceError(mode == 2 ? "could not find lhs variable in unary - #2"
                                             : "could not find lhs variable in unary-");
        else if (ScriptNumber(&v, &d, "Unary - could not convert expr to a number", c) && !std::isnan(d))
            d = -d;
        VM_PokeReal(reinterpret_cast<uint8_t*>(&result), d);
        return ReplaceTop(c, sp, t, result);
    }
    switch (t) {
    case kVMDouble: VM_Poke(sp, -VM_Peek<double>(sp)); break;
    case kVMFloat: VM_Poke(sp, -VM_Peek<float>(sp)); break;
    case kVMInt32:
    // Negates through unsigned, so the smallest int32 wraps to itself instead of overflowing; the
    // int64 row does the same.
    case kVMBool: VM_Poke(sp, int32_t(0u - uint32_t(VM_Peek<int32_t>(sp)))); break;
    case kVMInt64: VM_Poke(sp, int64_t(0u - uint64_t(VM_Peek<int64_t>(sp)))); break;
    case kVMString: VM_ErrorInFrame(c, "DoNeg :: %s", kStringText); break;
    case kVMVariable: {
        Value v = VM_PeekValue(sp);
        switch (Value_Kind(&v)) {
        case KIND_NUMBER:
        case KIND_BOOL: v.real = -v.real; break;
        case KIND_INT32: v.i32 = int32_t(0u - uint32_t(v.i32)); break;
        case KIND_INT64: v.i64 = int64_t(0u - uint64_t(v.i64)); break;
        case KIND_STRING: VM_ErrorInFrame(c, "DoNeg :1: %s", kStringText); break;
        default: VM_ErrorInFrame(c, "DoNeg :1: %s", KindText(Value_Kind(&v))); break;
        }
        VM_Poke(sp, v);
        break;
    }
    default: break;
    }
    return sp;
}

// ---------------------------------------------------------------------------
// conv

namespace {
SharedString* TextRecord(const char* text) { return SharedString_New(text); }

// Sets out before any test, so a missing string reads as 0. DoConv ignores the answer and takes
// the number left in out.
bool ParseDecimal(const SharedString* s, double* out)
{
    *out = 0;
    if (!s || !s->text) return false;
    return Text_ReadsAsNumber(s->text, out);
}

int32_t Parse32(const SharedString* s)
{
    // Borrows the string in a temporary value without taking a count, so the value must not be
    // freed. A null string gives 0.
    Value v;
    v.str = const_cast<SharedString*>(s);
    v.flags = 0;
    v.kind = KIND_STRING;
    return s ? Value_ToInt32(&v) : 0;
}
}  // namespace

uint8_t* DoConv(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* c)
{
    // Type 1 is the type on the stack and type 2 the wanted one.
    const uint32_t from = VM_Type1(word), to = VM_Type2(word);
    const uint32_t size = uint32_t(VM_StackEntrySize(from));
    if (!VM_CanPop(c, sp, size, "DoConv")) return sp;
    if (word & 0x300) {
        // The script conversions: to a truth value, or to a number.
        Value v;
        VM_EntryToValue(&v, from, sp);
        if (Value_Kind(&v) == KIND_UNSET) {
            JS_ThrowReferenceError("could not find lhs variable on conv");
            return sp;
        }
        // The truth conversion wins when both bits are set. It pushes a 4-byte bool entry, while
        // the number conversion pushes a whole value.
        if (word & 0x100) {
            // Read before the entry is released, because a string's text may still be needed to
            // decide its truth.
            const int32_t truth = JS_ToBoolean(&v) ? 1 : 0;
            VM_ReleaseEntry(from, sp);
            sp += size;
            uint8_t* room = VM_Reserve(c, sp, 4);
            if (!room) return sp;
            VM_Poke(room - 4, truth);
            return room - 4;
        }
        double d = 0;
        ScriptNumber(&v, &d, "DoConv - could not convert expr to a number", c);
        Value result;
        VM_PokeReal(reinterpret_cast<uint8_t*>(&result), d);
        return ReplaceTop(c, sp, from, result);
    }
    Operand o = Read(from, sp);
    // Popped at once; from here on only o knows about the entry's count. Each path below has to
    // release it or move it into what it pushes.
    sp += size;
    // Marks a value of a kind without a plain conversion. After the reported error it still goes
    // through the Arg_ getters or the text form, so that the wanted type lands on the stack.
    bool keptValue = false;
    if (o.isValue) {
        switch (o.kind) {
        case KIND_NUMBER:
        case KIND_BOOL:
        case KIND_STRING:
        case KIND_INT32:
        case KIND_INT64: break;
        case KIND_UNDEFINED:
        case KIND_NULL:
            // Undefined and null convert like a bool made from the low 4 bytes of their payload.
            o.norm = kN_B;
            std::memcpy(&o.i, &o.value, 4);
            break;
        case KIND_ARRAY: VM_ErrorInFrame(c, "DoConv :1: illegal array use"); keptValue = true; break;
        case KIND_PTR: VM_ErrorInFrame(c, "DoConv :1: illegal pointer use"); keptValue = true; break;
        case KIND_UNSET: VM_ErrorInFrame(c, "DoConv :1: Could not find variable"); keptValue = true; break;
        default: VM_ErrorInFrame(c, "DoConv :1: Malformed variable"); keptValue = true; break;
        }
    }
    Result r;
    bool asValue = false;
    if (keptValue) {
        const Value* v = &o.value;
        switch (to) {
        case kVMDouble: r.type = Result::kDouble; r.d = Arg_GetReal(v, 0); break;
        case kVMFloat: r.type = Result::kDouble; r.d = Arg_GetFloat(v, 0); break;
        case kVMInt32: r.type = Result::kInt32; r.i = Arg_GetInt32(v, 0); break;
        case kVMInt64: r.type = Result::kInt64; r.l = Arg_GetInt64(v, 0); break;
        case kVMBool: r.type = Result::kBool; r.i = Arg_GetBool(v, 0); break;
        case kVMString: {
            StringBuilder b{};
            Value_AppendText(&b, v);
            r.type = Result::kString;
            // The builder's buffer is null when no text was appended. The string made here is
            // separate from the buffer, which is freed right after.
            r.s = TextRecord(b.data ? b.data : "");
            MEM_FREE(b.data);
            break;
        }
        default:
            // A value to a value: it stays as it is.
            sp -= 16;
            VM_Poke(sp, o.value);
            return sp;
        }
        Release(o);
    } else {
        const Norm n = o.norm;
        double d = 0;
        char text[64];
        switch (to) {
        case kVMDouble:
        case kVMFloat:
        case kVMVariable:
            if (n == kN_S) {
                if (to == kVMVariable) {
                    // The entry's count moves into the value.
                    Value v;
                    // No release on this path: the count goes from the popped entry to the new
                    // value, and releasing o as well would drop it twice.
                    v.str = o.s;
                    v.flags = 0;
                    v.kind = KIND_STRING;
                    sp -= 16;
                    VM_Poke(sp, v);
                    return sp;
                }
                ParseDecimal(o.s, &d);
            } else if (n == kN_B) {
                d = o.i ? 1.0 : 0.0;
            } else {
                d = AsDouble(o);
            }
            if (to == kVMVariable) {
                asValue = true;
                // An int64 stays an int64 inside the value and keeps its exact digits. An int32
                // does not keep its kind: it becomes a real number, 5 turning into 5.0.
                if (n == kN_L) {
                    r.type = Result::kInt64;
                    r.l = o.l;
                } else if (n == kN_B) {
                    r.type = Result::kBool;
                    r.i = o.i;
                } else {
                    r.type = Result::kDouble;
                    r.d = d;
                }
            } else {
                r.type = Result::kDouble;
                r.d = d;
            }
            break;
        case kVMInt32:
            r.type = Result::kInt32;
            // An int64 is cut to its low 32 bits, so 4294967297 gives 1. A real goes through the
            // runtime's conversion instead.
            r.i = n == kN_D ? ToI32(o.d) : n == kN_L ? int32_t(uint32_t(uint64_t(o.l))) : n == kN_S ? Parse32(o.s) : o.i;
            break;
        case kVMInt64:
            r.type = Result::kInt64;
            r.l = n == kN_D ? ToI64(o.d) : n == kN_L ? o.l : n == kN_S ? int64_t(Parse32(o.s)) : int64_t(o.i);
            break;
        case kVMBool:
            r.type = Result::kBool;
            // True means above a threshold, not just nonzero: 0.5 and -3 are both false, 0.6 and 1
            // are true. Of the strings only the exact text "true" counts, so "1" and "True" are
            // false.
            r.i = n == kN_D ? o.d > 0.5 : n == kN_I ? o.i > 0 : n == kN_L ? o.l > 0 : n == kN_B ? o.i != 0
                                                                                     : (o.s && o.s->text && std::strcmp(o.s->text, "true") == 0);
            break;
        case kVMString:
            if (n == kN_S) {
                sp -= sizeof(void*);
                VM_Poke(sp, o.s);
                if (o.isValue) {
                    // The value's count now belongs to the entry.
                }
                return sp;
            }
            // %g keeps six significant digits, so 1234567.0 becomes "1.23457e+06".
            if (n == kN_D) std::snprintf(text, sizeof text, "%g", o.d);
            else if (n == kN_I) std::snprintf(text, sizeof text, "%d", o.i);
            else if (n == kN_L) std::snprintf(text, sizeof text, "%" PRId64, o.l);
            else std::snprintf(text, sizeof text, "%s", o.i ? "true" : "false");
            r.type = Result::kString;
            r.s = TextRecord(text);
            break;
        default: VM_ErrorInFrame(c, "DoConv :: Execution Error"); break;
        }
        // Only strings can still hold a count here; arrays and pointers took the branch above, and
        // strings that were moved have already returned.
        if (n == kN_S) Release(o);
        // A float destination keeps single precision.
        if (to == kVMFloat && r.type == Result::kDouble) {
            sp -= 4;
            VM_Poke(sp, float(r.d));
            return sp;
        }
    }
    // An unknown target type has reported its error by now. The source entry is popped and nothing
    // takes its place.
    if (r.type == Result::kNone) return sp;
    return WriteResult(sp, r, asValue);
}

// ---------------------------------------------------------------------------
// not

uint8_t* DoNot(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* c)
{
    const uint32_t form = (word >> 8) & 15;
    const uint32_t t = VM_Type1(word);
    if (form == 1 || form == 2) {
        if (!VM_CanPop(c, sp, 16, "DoNot")) return sp;
        Value v = VM_PeekValue(sp);
        const bool unset = Value_Kind(&v) == KIND_UNSET;
        if (form == 1)
            JS_ThrowReferenceError(unset ? "could not find lhs variable in logical not" : "DoNot :: Malformed variable");
        else
            JS_ThrowReferenceError(unset ? "could not find lhs variable in binary not"
                                         : "Unary ~ could not convert expr to a number");
        return sp;
    }
    // Type codes above string have no not, and the entry stays untouched.
    if (t > kVMString) return sp;
    if (!VM_CanPop(c, sp, uint32_t(VM_StackEntrySize(t)), "DoNot")) return sp;
    switch (t) {
    // A real is complemented as an int64 and turned back: ~5.0 gives -6.0.
    case kVMDouble: VM_Poke(sp, double(~ToI64(VM_Peek<double>(sp)))); break;
    case kVMFloat: VM_Poke(sp, float(~ToI64(VM_Peek<float>(sp)))); break;
    case kVMInt32: VM_Poke(sp, ~VM_Peek<int32_t>(sp)); break;
    case kVMInt64: VM_Poke(sp, ~VM_Peek<int64_t>(sp)); break;
    // A typed bool is negated by truth, where the integer rows flip bits: any nonzero word becomes
    // 0, and 0 becomes 1.
    case kVMBool: VM_Poke<int32_t>(sp, VM_Peek<int32_t>(sp) == 0); break;
    case kVMString: VM_ErrorInFrame(c, "DoNot :: %s", kStringText); break;
    case kVMVariable: {
        Value v = VM_PeekValue(sp);
        switch (Value_Kind(&v)) {
        case KIND_NUMBER:
        case KIND_BOOL: v.real = double(~ToI64(v.real)); break;
        case KIND_INT32: v.i32 = ~v.i32; break;
        case KIND_INT64: v.i64 = ~v.i64; break;
        case KIND_STRING: VM_ErrorInFrame(c, "DoNot :: %s", kStringText); break;
        case KIND_ARRAY: VM_ErrorInFrame(c, "DoNot :: illegal array use"); break;
        default: VM_ErrorInFrame(c, "DoNot :: Malformed variable"); break;
        }
        VM_Poke(sp, v);
        break;
    }
    default: break;
    }
    return sp;
}

// ---------------------------------------------------------------------------
// rem

uint8_t* DoRem(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* c)
{
    const uint32_t t1 = VM_Type1(word), t2 = VM_Type2(word);
    const uint32_t s1 = uint32_t(VM_StackEntrySize(t1)), s2 = uint32_t(VM_StackEntrySize(t2));
    if (!VM_CanPop(c, sp, s1 + s2, "DoRem")) return sp;
    // The same layout as in Binary: the right operand, the divisor, lies on top.
    Operand right = Read(t1, sp), left = Read(t2, sp + s1);
    // Reports the first operand that cannot be divided and answers false. A typed bool passes,
    // then matches none of the pairs below and gets the general execution error.
    auto check = [&](const Operand& o, int pos) {
        if (o.norm == kN_S) {
            if (!o.isValue || pos == 2)
                VM_ErrorInFrame(c, "DoRem :: %s", kStringText);
            else
                VM_ErrorInFrame(c, "DoRem :1: %s", kStringText);
            return false;
        }
        if (o.norm == kN_B && o.isValue) return true;
        if (o.norm == kN_Bad || o.norm == kN_U) {
            VM_ErrorInFrame(c, "DoRem :%d: %s", pos, o.isValue ? KindText(o.kind) : "Malformed variable");
            return false;
        }
        return true;
    };
    const bool asValue = t1 == kVMVariable || t2 == kVMVariable;
    const bool narrow = t1 == kVMInt32 && t2 == kVMInt32;
    Result r;
    r.type = Result::kDouble;  // real when nothing is computed
    if (check(right, 1) && check(left, 2)) {
        const Norm x = left.norm, y = right.norm;
        // A real divisor is turned into an integer before dividing, so one between -1 and 1 counts
        // as zero: 5.0 by 0.5 reports a divide by zero. NaN does too.
        auto zeroDouble = [](double d) { return std::fabs(d) < 1.0 || std::isnan(d); };
        // Division by -1 is done as a wrapping negation, because the smallest integer divided by
        // -1 overflows.
        auto div64 = [](int64_t a, int64_t b) { return b == -1 ? int64_t(0u - uint64_t(a)) : a / b; };
        auto div32 = [](int32_t a, int32_t b) { return b == -1 ? int32_t(0u - uint32_t(a)) : a / b; };
        bool byZero = false;
        // The left type comes first in the pairs. A real on either side usually gives a real that
        // holds a whole number, 9.0 by 2.0 giving 4.0; the exception is a real divided by an
        // int64, which gives an int64.
        if (x == kN_D && y == kN_D) {
            if (zeroDouble(right.d)) byZero = true;
            else r.d = double(div64(ToI64(left.d), ToI64(right.d)));
        } else if (x == kN_D && y == kN_I) {
            if (right.i == 0) byZero = true;
            else r.d = double(div64(ToI64(left.d), right.i));
        } else if (x == kN_D && y == kN_L) {
            if (right.l == 0) byZero = true;
            else { r.type = Result::kInt64; r.l = div64(ToI64(left.d), right.l); }
        } else if (x == kN_I && y == kN_D) {
            // The converted divisor is tested as well as the real one, since it is the number that
            // actually divides.
            const int32_t d = ToI32(right.d);
            if (zeroDouble(right.d) || d == 0) byZero = true;
            else r.d = double(div32(left.i, d));
        } else if (x == kN_I && y == kN_I) {
            if (right.i == 0) byZero = true;
            else { r.type = Result::kInt32; r.i = div32(left.i, right.i); }
        } else if (x == kN_I && y == kN_L) {
            if (right.l == 0) byZero = true;
            else { r.type = Result::kInt64; r.l = div64(left.i, right.l); }
        } else if (x == kN_L && y == kN_D) {
            const int64_t d = ToI64(right.d);
            if (zeroDouble(right.d) || d == 0) byZero = true;
            else r.d = double(div64(left.l, d));
        } else if (x == kN_L && (y == kN_I || y == kN_L)) {
            const int64_t d = y == kN_I ? right.i : right.l;
            if (d == 0) byZero = true;
            else { r.type = Result::kInt64; r.l = div64(left.l, d); }
        } else {
            VM_ErrorInFrame(c, "DoRem :: Execution Error");
        }
        if (byZero) VM_ErrorInFrame(c, "DoRem :: Divide by zero");
    }
    Release(right);
    Release(left);
    sp += s1 + s2;
    if (asValue) return WriteResult(sp, r, true);
    // Two int32 entries push 4 bytes even after an error, when the result type is still real and a
    // 0 is written.
    if (narrow) {
        sp -= 4;
        VM_Poke<int32_t>(sp, r.type == Result::kInt32 ? r.i : 0);
        return sp;
    }
    // Other typed pairs push 8 bytes. After an error that is the real 0.0, whose bits are all zero
    // and so read as 0 for an int64 too.
    sp -= 8;
    if (r.type == Result::kInt64)
        VM_Poke(sp, r.l);
    else
        VM_Poke(sp, r.d);
    return sp;
}

// ---------------------------------------------------------------------------
// set

double VM_CompareEpsilon = 1e-10;

namespace {
// Gives -1, 0 or 1 for the left text against the right one. A missing text equals an empty one,
// but sorts after any text that has characters.
int CompareText(const SharedString* a, const SharedString* b)
{
    const char* x = a && a->text ? a->text : nullptr;
    const char* y = b && b->text ? b->text : nullptr;
    const bool xe = !x || !*x, ye = !y || !*y;
    if (!x || !y) {
        if (xe && ye) return 0;
        return !x ? 1 : -1;
    }
    const int r = std::strcmp(x, y);  // strcmp compares as unsigned bytes
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Tests the difference left minus right for less, less or equal, equal, not equal, greater or
// equal and greater, in that order from 1 to 6. With 0.1 + 0.2 against 0.3 the difference is about
// 5.6e-17, which is inside the tolerance, so kind 3 is true and kind 6 false. A NaN difference
// fails them all, not equal included.
bool ByKind(uint32_t kind, double d)
{
    const double e = VM_CompareEpsilon;
    switch (kind) {
    case 1: return d < -e;
    case 2: return d <= e;
    case 3: return d >= -e && d <= e;
    case 4: return d < -e || d > e;
    case 5: return d >= -e;
    case 6: return d > e;
    default: return false;
    }
}
}  // namespace

uint8_t* DoSet(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* c)
{
    const uint32_t kind = (word >> 8) & 15;
    const uint32_t t1 = VM_Type1(word), t2 = VM_Type2(word);
    const uint32_t s1 = uint32_t(VM_StackEntrySize(t1)), s2 = uint32_t(VM_StackEntrySize(t2));
    if (!VM_CanPop(c, sp, s1 + s2, "DoSet")) return sp;
    Operand right = Read(t1, sp), left = Read(t2, sp + s1);
    bool result = false;
    if (kind >= 7) {
        static const char* const kUnset[] = {
            "could not find lhs variable on assignment", "could not find lhs variable on assignment",
            "could not find lhs variable on assignment", "could not find lhs variable on assignment",
            "could not find variable before 'in'",       "could not find variable before comparison",
            "could not find variable before comparison", "could not find variable before '==='/'!=='",
            "could not find variable before '==='/'!=='",
        };
        JS_ThrowTypeError(kUnset[kind - 7]);
        Release(right);
        Release(left);
        return sp + s1 + s2;
    }
    // Identity of arrays, pointers and objects: their low 32 bits.
    auto normalise = [&](Operand& o, int pos) {
        // Changes only norm and i. The value itself is kept, so the release at the end still frees
        // the right thing. Undefined has a norm of its own and passes through.
        if (!o.isValue || o.norm != kN_Bad) return true;
        if (o.kind == KIND_ARRAY || o.kind == KIND_PTR || o.kind == KIND_OBJECT) {
            o.norm = kN_I;
            o.i = int32_t(uint32_t(reinterpret_cast<uintptr_t>(o.value.ptr)));
            return true;
        }
        VM_ErrorInFrame(c, "DoSet :%d: Malformed variable", pos);
        return false;
    };
    if (normalise(right, 1) && normalise(left, 2)) {
        const Norm x = left.norm, y = right.norm;
        auto numeric = [](Norm n) { return n == kN_D || n == kN_I || n == kN_L || n == kN_B; };
        // Lists the pairs that can be compared: numbers and bools with each other except int64
        // with bool, string with string, string with bool, and undefined with undefined.
        const bool mismatch = !((numeric(x) && numeric(y) && !((x == kN_L && y == kN_B) || (x == kN_B && y == kN_L))) ||
                                (x == kN_S && y == kN_S) || (x == kN_B && y == kN_S) || (x == kN_S && y == kN_B) ||
                                (x == kN_U && y == kN_U));
        if (mismatch) {
            // Operands of unrelated types are simply different, without an error: 5 against "5" is
            // true for not equal and false for the other kinds, greater or equal included.
            result = kind == 4;
        } else if (x == kN_S && y == kN_S) {
            result = ByKind(kind, double(CompareText(left.s, right.s)));
        } else if (x == kN_S || y == kN_S) {
            const double l = x == kN_S ? (left.s ? 1.0 : 0.0) : double(left.i);
            const double rr = y == kN_S ? (right.s ? 1.0 : 0.0) : double(right.i);
            result = ByKind(kind, l - rr);
        } else if (x == kN_U) {
            // Two undefined values are compared by the low 32 bits of their payloads, widened to
            // double so that the subtraction cannot overflow.
            const int32_t a = int32_t(uint32_t(left.value.i64)), b = int32_t(uint32_t(right.value.i64));
            result = ByKind(kind, double(a) - double(b));
        } else {
            auto asD = [](const Operand& o) { return o.norm == kN_B ? double(o.i) : AsDouble(o); };
            // Two int64 numbers are ordered directly. As doubles 9007199254740993 and
            // 9007199254740992 would become the same number, and their difference could overflow
            // as integers.
            if (x == kN_L && y == kN_L)
                result = ByKind(kind, left.l < right.l ? -1.0 : left.l > right.l ? 1.0 : 0.0);
            else
                result = ByKind(kind, asD(left) - asD(right));
        }
    }
    Release(right);
    Release(left);
    sp += s1 + s2;
    // Whatever the operand types were, these comparisons leave one 4-byte bool entry. After a
    // malformed operand it holds 0.
    sp -= 4;
    VM_Poke<int32_t>(sp, result ? 1 : 0);
    return sp;
}
