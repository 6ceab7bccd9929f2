// RegExp objects: patterns compiled and run by PCRE2 over the UTF-8 bytes of
// texts, so every offset scripts see is a byte offset.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstring>
#include <string>

#include "runner/code/vm.h"
#include "runner/core/console.h"
#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/exceptions.h"
#include "runner/objectmodel/libraries.h"
#include "runner/objectmodel/library_util.h"
#include "runner/objectmodel/regexp.h"

using namespace jslib;

namespace {

constexpr const char* kPatternFailure = "Could not convert pattern argument to a string in new RegExp";

// An argument left out and one passed as undefined are treated alike.
bool IsAbsent(const Value* v) { return Value_Kind(v) == KIND_UNDEFINED || Value_Kind(v) == KIND_UNSET; }

// JS_ToString of value into out; false after a throw with failure for code 1.
bool TextOf(const Value* value, std::string* out, const char* failure)
{
    Value t;
    Value_SetUndefined(&t);
    const int code = JS_ToString(&t, value);
    // Only code 1 raises the given message. Other nonzero codes just end the conversion, without a
    // second throw from here.
    if (code == 1) JS_ThrowTypeError(failure);
    if (code != 0) return false;
    const char* s = Value_StringText(&t);
    // Copied before the release below, since s points into the string that t holds.
    out->assign(s ? s : "");
    Release(&t);
    return true;
}

bool BoolProperty(QXObjectBase* o, const char* name)
{
    Value v;
    GetOwned(o, &v, name);
    const bool b = JS_ToBoolean(&v);
    Release(&v);
    return b;
}

// The letters come out in a fixed order whatever order the script wrote: a RegExp made with "mg"
// prints "gm".
std::string FlagsText(bool g, bool i, bool m)
{
    std::string f;
    if (g) f += 'g';
    if (i) f += 'i';
    if (m) f += 'm';
    return f;
}

}  // namespace

// PCRE2 ignores null in both calls, so an object whose compilation or match data creation failed
// can be passed too.
void JS_FreeRegex(void* regex, void* matchData)
{
    pcre2_match_data_free(static_cast<pcre2_match_data*>(matchData));
    pcre2_code_free(static_cast<pcre2_code*>(regex));
}

int JS_RegExp_Run(QXObjectBase* regexp, const char* subject, size_t length, size_t start, bool searchSpelling)
{
    auto* code = static_cast<pcre2_code*>(regexp->regex);
    auto* data = static_cast<pcre2_match_data*>(regexp->regex_study);
    // An object without a compiled pattern or match data behaves as if nothing matched.
    if (!code || !data) return -1;
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject), length, start, 0, data, nullptr);
    // A non-negative rc is one more than the highest group that matched, which can be less than
    // the pattern's group count plus one.
    if (rc >= 0 || rc == PCRE2_ERROR_NOMATCH) return rc < 0 ? -1 : rc;
    const char* line;
    switch (rc) {
    case PCRE2_ERROR_NOMEMORY: line = "PCRE_ERROR_NOMEMORY error\n"; break;
    case PCRE2_ERROR_INTERNAL: line = "PCRE_ERROR_UNKNOWN_NODE error\n"; break;
    case PCRE2_ERROR_BADMAGIC: line = "PCRE_ERROR_BADMAGIC error\n"; break;
    case PCRE2_ERROR_BADOPTION: line = "PCRE_ERROR_BADOPTION error\n"; break;
    case PCRE2_ERROR_NULL: line = "PCRE_ERROR_NULL error\n"; break;
    default: line = searchSpelling ? "unknown error\n" : "unkown error\n"; break;
    }
    if (g_DebugConsole) g_DebugConsole->Output("%s", line);
    return -2;
}

// The pointer leads into the object's own match data, so the next run of the same RegExp
// overwrites the offsets. It is meaningful only after a successful match.
const size_t* JS_RegExp_Offsets(QXObjectBase* regexp)
{
    return pcre2_get_ovector_pointer(static_cast<pcre2_match_data*>(regexp->regex_study));
}

// Counts the capturing groups of the pattern without the whole match, so callers add one for group
// 0. Without a compiled pattern it is 0.
int32_t JS_RegExp_GroupCount(QXObjectBase* regexp)
{
    uint32_t count = 0;
    if (regexp->regex) pcre2_pattern_info(static_cast<pcre2_code*>(regexp->regex), PCRE2_INFO_CAPTURECOUNT, &count);
    return int32_t(count);
}

bool JS_RegExp_Unset(size_t offset) { return offset == PCRE2_UNSET; }

// Builds the source and flags first, either from an existing RegExp or from the two arguments,
// then compiles them into a new object. Copying from a RegExp goes through its properties and
// compiles anew, so the two objects share no PCRE2 data.
void JS_RegExp_Construct(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    const Value* pattern = Arg(argc, args, 0);
    const Value* flagsArg = Arg(argc, args, 1);
    std::string source, flags;
    if (IsObject(pattern) && HasClass(pattern->obj, "RegExp")) {
        // The flags come from the copied object, so giving separate ones alongside it is refused.
        if (!IsAbsent(flagsArg)) {
            JS_ThrowTypeError("flags is not undefined at RegExp construction");
            return;
        }
        Value s;
        GetOwned(pattern->obj, &s, "source");
        const bool ok = TextOf(&s, &source, kPatternFailure);
        Release(&s);
        if (!ok) return;
        flags = FlagsText(BoolProperty(pattern->obj, "global"), BoolProperty(pattern->obj, "ignoreCase"),
                          BoolProperty(pattern->obj, "multiline"));
    } else {
        if (!IsAbsent(pattern) && !TextOf(pattern, &source, kPatternFailure)) return;
        if (!IsAbsent(flagsArg) &&
            !TextOf(flagsArg, &flags, "Could not convert flags argument to a string in new RegExp"))
            return;
    }
    bool g = false, i = false, m = false, malformed = false;
    // Each letter may appear once: in "gig" the second g is malformed, and so is any letter other
    // than g, i and m.
    for (char c : flags) {
        bool* flag = c == 'g' ? &g : c == 'i' ? &i : c == 'm' ? &m : nullptr;
        if (!flag || *flag) malformed = true;
        else *flag = true;
    }
    if (malformed) JS_ThrowSyntaxError("malformed flags in RegExp");

    Release(result);
    JS_NewObject(result);
    QXObjectBase* o = result->obj;
    VM_PushContext(o);
    o->prototype = JS_RegExpPrototype;
    o->class_name = "RegExp";
    uint32_t options = PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF;
    if (i) options |= PCRE2_CASELESS;
    if (m) options |= PCRE2_MULTILINE;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), options, &error,
                                     &errorOffset, nullptr);
    if (!code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        // The context is popped before the throw because this exit skips the pop at the end.
        VM_PopContext();
        JS_ThrowSyntaxError(reinterpret_cast<const char*>(message));
        return;
    }
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);  // failing only costs speed
    o->regex = code;
    // Sized from the pattern, so there is an offset pair for every group.
    o->regex_study = pcre2_match_data_create_from_pattern(code, nullptr);
    // Attributes of 0 make the source and the three flags read-only and fixed. lastIndex alone is
    // writable, because exec moves it through JS_Put.
    QXObjectBase_AddVarString(o, "source", source.c_str(), 0);
    QXObjectBase_AddVarBool(o, "global", g, 0);
    QXObjectBase_AddVarBool(o, "ignoreCase", i, 0);
    QXObjectBase_AddVarBool(o, "multiline", m, 0);
    QXObjectBase_AddVarReal(o, "lastIndex", 0, PROP_WRITABLE);
    VM_PopContext();
}

namespace {

// The subject text and the start offset of test and exec; false after a throw.
bool SubjectAndStart(CInstance* self, int argc, Value* args, std::string* subject, int64_t* start)
{
    QXObjectBase* o = Self(self);
    if (!HasClass(o, "RegExp")) {
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    if (!TextOf(Arg(argc, args, 0), subject, kPatternFailure)) return false;
    *start = 0;
    // Only a global RegExp resumes from lastIndex; others start at 0. The value may be negative or
    // beyond the text, so callers must check it before matching.
    if (BoolProperty(o, "global")) {
        Value li;
        GetOwned(o, &li, "lastIndex");
        Value n;
        Value_SetUndefined(&n);
        if (JS_ToInt32(&n, &li) == 0) *start = int64_t(n.real);
        Release(&li);
    }
    return true;
}

// Passes throwFlag, so a refused write raises an error instead of passing unnoticed.
void PutNumber(QXObjectBase* o, const char* name, double d)
{
    const Value v = NumberValue(d);
    JS_Put(o, &v, name, true);
}

}  // namespace

void JS_RegExp_Test(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    std::string s;
    int64_t start;
    if (!SubjectAndStart(self, argc, args, &s, &start)) return;
    // Checked before the cast to size_t, which would turn a negative start into a huge offset. A
    // start equal to the length is allowed, since an empty match can succeed there.
    const bool inside = start >= 0 && size_t(start) <= s.size();
    SetBoolean(result, inside && JS_RegExp_Run(Self(self), s.data(), s.size(), size_t(start), false) >= 0);
}

// Runs the pattern once and turns the offsets into an array of group texts with index and input.
// For the pattern b on "abc" the offsets are 1 and 2, so index is 1, lastIndex becomes 2 and
// element 0 is "b".
void JS_RegExp_Exec(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    std::string s;
    int64_t start;
    if (!SubjectAndStart(self, argc, args, &s, &start)) return;
    QXObjectBase* o = Self(self);
    const int rc = start >= 0 && size_t(start) <= s.size() ? JS_RegExp_Run(o, s.data(), s.size(), size_t(start), false)
                                                           : -1;
    // No match, a start outside the text and a matching error all end alike: lastIndex goes back
    // to 0 and the result is null.
    if (rc < 0) {
        const Value zero = NumberValue(0);
        JS_Put(o, &zero, "lastIndex", false);
        Release(result);
        result->i64 = 0;
        result->flags = 0;
        result->kind = KIND_NULL;
        return;
    }
    const size_t* offsets = JS_RegExp_Offsets(o);
    const int32_t groups = JS_RegExp_GroupCount(o);
    PutNumber(o, "lastIndex", double(offsets[1]));
    // Writing lastIndex can raise an exception; stopping here leaves the result as the caller
    // passed it.
    if (JS_ExceptionPending) return;
    Release(result);
    JS_CreateArrayObject(result, groups + 1);
    QXObjectBase* array = result->obj;
    VM_PushContext(array);
    QXObjectBase_AddVarReal(array, "index", double(offsets[0]), PROP_ATTRIBUTES);
    QXObjectBase_AddVarString(array, "input", s.c_str(), PROP_ATTRIBUTES);
    PutNumber(array, "length", groups + 1);
    for (int32_t i = 0; i <= groups; ++i) {
        Value element;
        Value_SetUndefined(&element);
        // Two tests are needed for groups without a match. For (a)|(b) on "a", rc is 2 and group 2
        // lies beyond it; on "b", rc is 3 and group 1 carries the unset offset. Both elements
        // become undefined.
        if (i < rc && !JS_RegExp_Unset(offsets[2 * i])) {
            const std::string part = s.substr(offsets[2 * i], offsets[2 * i + 1] - offsets[2 * i]);
            Value_SetString(&element, part.c_str());
        }
        JS_Put(array, &element, std::to_string(i).c_str(), false);
        Release(&element);
    }
    VM_PopContext();
}

// Rebuilds the literal form from the properties, such as /ab/gi for source "ab" with the global
// and ignoreCase flags.
void JS_RegExp_ToString(Value* result, CInstance* self, CInstance*, int, Value*)
{
    QXObjectBase* o = Self(self);
    if (!HasClass(o, "RegExp")) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    Value sv;
    GetOwned(o, &sv, "source");
    std::string source;
    const bool ok = TextOf(&sv, &source, "NoMessage");
    Release(&sv);
    if (!ok) return;
    const std::string text = "/" + source + "/" +
                             FlagsText(BoolProperty(o, "global"), BoolProperty(o, "ignoreCase"),
                                       BoolProperty(o, "multiline"));
    SetText(result, text.c_str());
}

QXObjectBase* JS_RegExpPrototype = nullptr;

// Needs JS_ObjectPrototype and g_GlobalObject to be in place already. JS_RegExp_Construct reads
// JS_RegExpPrototype when called, so patterns built before this runs would get a null prototype.
void JS_SetupRegExpLibrary()
{
    QXObjectBase* proto = NewPrototypeObject(JS_ObjectPrototype, "RegExp");
    VM_PushContext(proto);
    JS_RegExpPrototype = proto;
    AddMethod(proto, "toString", JS_RegExp_ToString, 0);
    AddMethod(proto, "exec", JS_RegExp_Exec, 1);
    AddMethod(proto, "test", JS_RegExp_Test, 1);
    // Called without new, it constructs all the same.
    QXObjectBase* constructor = JS_NewBuiltinFunction(JS_RegExp_Construct, 2, false);
    static_cast<CScriptRef*>(constructor)->construct = JS_RegExp_Construct;
    QXObjectBase_AddVarObject(proto, "constructor", constructor, 0);
    SetPrototypeEntry(constructor, proto);
    QXObjectBase_AddVarObject(g_GlobalObject, "RegExp", constructor, 0);
    VM_PopContext();
}
