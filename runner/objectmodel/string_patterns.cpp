// The String methods that search with patterns: match, replace, search and
// split. Every position here is a byte offset into the UTF-8 text.
#include <cstring>
#include <string>
#include <vector>

#include "runner/code/vm.h"
#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/exceptions.h"
#include "runner/objectmodel/libraries.h"
#include "runner/objectmodel/library_util.h"
#include "runner/objectmodel/regexp.h"

using namespace jslib;

namespace {

// A global replace keeps the first this many matches.
constexpr size_t kMaxReplaceRecords = 100;

// Copies the converted text into a std::string and releases the value, so callers have nothing to
// free. Code 1 throws here; any nonzero code returns false with out unchanged.
bool ToText(std::string* out, const Value* value)
{
    Value t;
    Value_SetUndefined(&t);
    const int code = JS_ToString(&t, value);
    if (code == 1) JS_ThrowTypeError("NoMessage");
    if (code != 0) return false;
    const char* s = Value_StringText(&t);
    out->assign(s ? s : "");
    Release(&t);
    return true;
}

bool ReceiverText(std::string* out, CInstance* self)
{
    if (!self) {
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    const Value me = ObjectValue(Self(self));
    return ToText(out, &me);
}

bool IsRegExp(const Value* v) { return IsObject(v) && HasClass(v->obj, "RegExp"); }

// Argument 0 as a RegExp object: itself, or one made from it into holder;
// null when none could be made.
QXObjectBase* AsRegExp(int argc, Value* args, Value* holder)
{
    // An existing RegExp is used as it is and holder stays unwritten, so callers must work through
    // the returned pointer. Their writes to "lastIndex" then reach the script's own object.
    if (argc >= 1 && IsRegExp(&args[0])) return args[0].obj;
    Value_SetUndefined(holder);
    Value pattern;
    Value_SetUndefined(&pattern);
    JS_RegExp_Construct(holder, nullptr, nullptr, 1, argc >= 1 ? args : &pattern);
    if (JS_ExceptionPending || !IsObject(holder)) return nullptr;
    return holder->obj;
}

bool FlagOf(QXObjectBase* o, const char* name)
{
    Value v;
    GetOwned(o, &v, name);
    const bool b = JS_ToBoolean(&v);
    Release(&v);
    return b;
}

void PutNumber(QXObjectBase* o, const char* name, double d, bool throwFlag)
{
    const Value v = NumberValue(d);
    JS_Put(o, &v, name, throwFlag);
}

void PutText(QXObjectBase* array, int64_t index, const std::string& text)
{
    Value v;
    Value_SetUndefined(&v);
    Value_SetString(&v, text.c_str());
    JS_Put(array, &v, std::to_string(index).c_str(), false);
    Release(&v);
}

void SetNull(Value* v)
{
    // The release must come before the fields are overwritten, or the old contents could no longer
    // be found. String_Match uses this to drop the array it has already put in result.
    Release(v);
    v->i64 = 0;
    v->flags = 0;
    v->kind = KIND_NULL;
}

// One match of a replace: the byte ranges of the whole match and its groups
// (an unset group has start npos).
struct MatchRecord {
    // Entry 0 is the whole match and entry i is group i. Each pair is a start and an excluded end,
    // so the length is second - first.
    std::vector<std::pair<size_t, size_t>> pairs;
    std::string Text(const std::string& subject, size_t i) const
    {
        if (i >= pairs.size() || pairs[i].first == std::string::npos) return "";
        return subject.substr(pairs[i].first, pairs[i].second - pairs[i].first);
    }
};

// The pattern's search from start with "lastIndex" kept as a search does:
// the match end (records made when wanted) or -1, "lastIndex" then 0.
int64_t MatchMarking(QXObjectBase* re, const std::string& subject, int64_t start, MatchRecord* record)
{
    // A start beyond the text counts as no match without running the pattern. The global loop in
    // ReplaceRegExp relies on this to stop after an empty match at the very end, when start
    // becomes size + 1.
    const int rc = start >= 0 && size_t(start) <= subject.size()
                       ? JS_RegExp_Run(re, subject.data(), subject.size(), size_t(start), false)
                       : -1;
    if (rc < 0) {
        PutNumber(re, "lastIndex", 0, false);
        return -1;
    }
    const size_t* offsets = JS_RegExp_Offsets(re);
    if (record) {
        record->pairs.clear();
        for (int i = 0; i < rc; ++i) {
            const bool unset = JS_RegExp_Unset(offsets[2 * i]);
            record->pairs.emplace_back(unset ? std::string::npos : offsets[2 * i], unset ? 0 : offsets[2 * i + 1]);
        }
    }
    const size_t end = offsets[1];
    // This write asks for a throw on failure, unlike the reset above. An end can therefore be
    // returned with an exception pending, and ReplaceRegExp checks for both.
    PutNumber(re, "lastIndex", double(end), true);
    return int64_t(end);
}

// The "$" patterns of a replacement text; groups are digits only when a
// record is given.
void ExpandDollars(std::string* out, const std::string& pattern, const std::string& subject, size_t start,
                   size_t matchStart, size_t matchEnd, const std::string& matched, const MatchRecord* record)
{
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '$' || i + 1 >= pattern.size()) {
            *out += c;
            continue;
        }
        const char d = pattern[++i];
        if (d == '$') {
            *out += '$';
        } else if (d == '&') {
            *out += matched;
        } else if (d == '`') {
            *out += subject.substr(start, matchStart - start);
        } else if (d == '\'') {
            *out += subject.substr(matchEnd);
        } else if (record && d >= '0' && d <= '9') {
            size_t n = size_t(d - '0');
            // A second digit is read only when the record has ten or more pairs. With three pairs,
            // "$12" is group 1 followed by a plain "2". A number that has no pair adds nothing.
            if (record->pairs.size() >= 10 && i + 1 < pattern.size() && pattern[i + 1] >= '0' && pattern[i + 1] <= '9')
                n = n * 10 + size_t(pattern[++i] - '0');
            if (n < record->pairs.size()) *out += record->Text(subject, n);
        } else {
            *out += '$';
            *out += d;
        }
    }
}

// The text form of a replacer's result; false after a throw.
bool AppendCallResult(std::string* out, Value* r)
{
    std::string text;
    const bool ok = ToText(&text, r);
    Release(r);
    if (ok) *out += text;
    return ok;
}

bool ExpandReplacement(std::string* out, bool functionMode, Value* replaceValue, const std::string& replacement,
                       const std::string& subject, size_t start, const std::vector<MatchRecord>& records)
{
    for (size_t k = 0; k < records.size(); ++k) {
        const MatchRecord& rec = records[k];
        const size_t matchStart = rec.pairs[0].first, matchEnd = rec.pairs[0].second;
        // Each record contributes its replacement and then the untouched text up to the next
        // match, or to the end after the last. With empty matches at 0 and 1 in "b", replacement
        // "-" builds "-", "b", "-".
        const size_t nextStart = k + 1 < records.size() ? records[k + 1].pairs[0].first : subject.size();
        if (k == 0) *out += subject.substr(start, matchStart - start);
        if (functionMode) {
            // The replacer receives the match, its groups, the byte offset and the subject, so a
            // pattern with one group makes four arguments.
            std::vector<Value> args(rec.pairs.size() + 2);
            for (size_t i = 0; i < rec.pairs.size(); ++i) {
                Value_SetUndefined(&args[i]);
                Value_SetString(&args[i], rec.Text(subject, i).c_str());
            }
            args[rec.pairs.size()] = NumberValue(double(matchStart));
            Value_SetUndefined(&args.back());
            Value_SetString(&args.back(), subject.c_str());
            Value r;
            Value_SetUndefined(&r);
            const int code = JS_CallFunction(g_GlobalObject, &r, replaceValue->obj, int(args.size()), args.data());
            // The arguments are released before the code is examined, so the failure path frees
            // them too.
            for (Value& a : args) Release(&a);
            if (code != 0 || JS_ExceptionPending) {
                Release(&r);
                return false;
            }
            if (!AppendCallResult(out, &r)) return false;
        } else {
            ExpandDollars(out, replacement, subject, start, matchStart, matchEnd, rec.Text(subject, 0), &rec);
        }
        if (nextStart > matchEnd) *out += subject.substr(matchEnd, nextStart - matchEnd);
    }
    return true;
}

void ReplaceRegExp(Value* result, QXObjectBase* re, const std::string& subject, Value* replaceValue)
{
    const bool global = FlagOf(re, "global");
    const bool functionMode = JS_IsCallable(replaceValue);
    std::string replacement;
    // Converting the replacement first means that a throw leaves "lastIndex" untouched. A replacer
    // function is called only after all matches are collected, so it cannot disturb the search.
    if (!functionMode && !ToText(&replacement, replaceValue)) return;
    std::vector<MatchRecord> records;
    MatchRecord record;
    if (!global) {
        if (MatchMarking(re, subject, 0, &record) >= 0) records.push_back(record);
    } else {
        PutNumber(re, "lastIndex", 0, false);
        int64_t start = 0;
        for (;;) {
            // Once the records are full the search goes on without recording. Matches found then
            // are not replaced; they are part of the text copied after the last record.
            const int64_t end = MatchMarking(re, subject, start, records.size() < kMaxReplaceRecords ? &record : nullptr);
            if (end < 0 || JS_ExceptionPending) break;
            if (records.size() < kMaxReplaceRecords) records.push_back(record);
            start = end == start ? end + 1 : end;
        }
    }
    if (JS_ExceptionPending) return;
    if (records.empty()) {
        SetText(result, subject.c_str());
        return;
    }
    std::string out;
    if (!ExpandReplacement(&out, functionMode, replaceValue, replacement, subject, 0, records)) return;
    SetText(result, out.c_str());
}

void SplitRegExp(QXObjectBase* array, QXObjectBase* re, const std::string& text, int64_t lim)
{
    const size_t size = text.size();
    if (size == 0) {
        // For an empty text, a pattern that matches it gives an empty array, and one that does not
        // gives a single empty text.
        if (JS_RegExp_Run(re, text.data(), 0, 0, false) < 0) PutText(array, 0, text);
        return;
    }
    // p is where the pending piece begins and q where the next search starts. Splitting "a1b" at
    // digits matches from 1 to 2, adds "a", moves both to 2, finds nothing more and leaves "b" as
    // the tail.
    size_t p = 0, q = 0;
    int64_t n = 0;
    while (q != size) {
        const int rc = JS_RegExp_Run(re, text.data(), size, q, false);
        if (rc <= 0) {
            ++q;
            continue;
        }
        const size_t* offsets = JS_RegExp_Offsets(re);
        const size_t matchStart = offsets[0], e = offsets[1];
        // A match that ends at p would split off nothing new. With an empty pattern on "ab", the
        // match at 0 is passed over, the one at 1 adds "a", and the tail is "b".
        if (e == p || matchStart >= size) {
            ++q;
            continue;
        }
        PutText(array, n++, text.substr(p, matchStart - p));
        if (n == lim) return;
        p = e;
        std::vector<std::string> groups;
        for (int i = 1; i < rc; ++i)
            groups.push_back(JS_RegExp_Unset(offsets[2 * i]) ? std::string()
                                                             : text.substr(offsets[2 * i], offsets[2 * i + 1] - offsets[2 * i]));
        // Groups go between the pieces and count towards the limit: "a1b" split at a captured
        // digit gives "a", "1", "b". An unset group adds an empty text.
        for (const std::string& g : groups) {
            PutText(array, n++, g);
            if (n == lim) return;
        }
        q = p;
    }
    PutText(array, n, text.substr(p));
}

}  // namespace

void String_Search(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    std::string text;
    if (!ReceiverText(&text, self)) return;
    Value holder;
    QXObjectBase* re = AsRegExp(argc, args, &holder);
    if (!re) {
        // After a throw, result is left alone; without one, a missing RegExp object reads as not
        // found.
        if (!JS_ExceptionPending) SetNumber(result, -1);
        return;
    }
    const int rc = JS_RegExp_Run(re, text.data(), text.size(), 0, true);
    SetNumber(result, rc < 0 ? -1 : double(JS_RegExp_Offsets(re)[0]));
}

void String_Match(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    std::string text;
    if (!ReceiverText(&text, self)) return;
    Value holder;
    QXObjectBase* re = AsRegExp(argc, args, &holder);
    if (!re) return;
    Value subject;
    Value_SetUndefined(&subject);
    Value_SetString(&subject, text.c_str());
    CInstance* reSelf = reinterpret_cast<CInstance*>(re);
    if (!FlagOf(re, "global")) {
        JS_RegExp_Exec(result, reSelf, nullptr, 1, &subject);
        Release(&subject);
        return;
    }
    // The loop below works through "lastIndex", so it is reset to cover the whole text whatever an
    // earlier search left there.
    PutNumber(re, "lastIndex", 0, false);
    Release(result);
    JS_CreateArrayObject(result, 0);
    QXObjectBase* array = result->obj;
    VM_PushContext(array);
    int64_t previous = 0, n = 0;
    for (;;) {
        Value r;
        Value_SetUndefined(&r);
        JS_RegExp_Exec(&r, reSelf, nullptr, 1, &subject);
        if (JS_ExceptionPending || !IsObject(&r)) break;
        Value li;
        GetOwned(re, &li, "lastIndex");
        Value n32;
        Value_SetUndefined(&n32);
        JS_ToInt32(&n32, &li);
        Release(&li);
        const int64_t thisIndex = int64_t(n32.real);
        // An unchanged "lastIndex" means an empty match. It is moved on by hand, and previous
        // takes the new position, or the loop would find the same place again.
        if (thisIndex == previous) {
            PutNumber(re, "lastIndex", double(thisIndex + 1), false);
            previous = thisIndex + 1;
        } else {
            previous = thisIndex;
        }
        Value whole;
        GetOwned(r.obj, &whole, "0");
        JS_Put(array, &whole, std::to_string(n++).c_str(), false);
        Release(&whole);
    }
    VM_PopContext();
    Release(&subject);
    // No match gives null instead of an empty array. With an exception pending, the array is left
    // in result.
    if (n == 0 && !JS_ExceptionPending) SetNull(result);
}

void String_Replace(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    std::string text;
    if (!ReceiverText(&text, self)) return;
    Value undefined;
    Value_SetUndefined(&undefined);
    Value* replaceValue = argc >= 2 ? &args[1] : &undefined;
    if (argc >= 1 && IsRegExp(&args[0])) {
        ReplaceRegExp(result, args[0].obj, text, replaceValue);
        return;
    }
    std::string search;
    if (!ToText(&search, Arg(argc, args, 0))) return;
    // The search text is taken literally and only its first occurrence is replaced. An empty
    // search is found at 0, so the replacement goes in front of the text.
    const size_t at = text.find(search);
    if (at == std::string::npos) {
        SetText(result, text.c_str());
        return;
    }
    std::string out = text.substr(0, at);
    if (JS_IsCallable(replaceValue)) {
        Value callArgs[3];
        for (Value& a : callArgs) Value_SetUndefined(&a);
        Value_SetString(&callArgs[0], search.c_str());
        callArgs[1] = NumberValue(double(at));
        Value_SetString(&callArgs[2], text.c_str());
        Value r;
        Value_SetUndefined(&r);
        const int code = JS_CallFunctionValue(g_GlobalObject, &r, replaceValue, 3, callArgs);
        for (Value& a : callArgs) Release(&a);
        if (code != 0 || JS_ExceptionPending) {
            Release(&r);
            return;
        }
        if (!AppendCallResult(&out, &r)) return;
    } else {
        std::string pattern;
        if (!ToText(&pattern, replaceValue)) return;
        // Without a record, "$1" stays as written, while "$&" still works: replacing "-" in "a-b"
        // with "[$&]" gives "a[-]b".
        ExpandDollars(&out, pattern, text, 0, at, at + search.size(), search, nullptr);
    }
    out += text.substr(at + search.size());
    SetText(result, out.c_str());
}

void String_Split(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    std::string text;
    if (!ReceiverText(&text, self)) return;
    Release(result);
    JS_CreateArrayObject(result, 0);
    QXObjectBase* array = result->obj;
    int64_t lim = 4294967295LL;
    if (argc >= 2 && Value_Kind(&args[1]) != KIND_UNDEFINED) {
        Value u;
        Value_SetUndefined(&u);
        if (JS_ToUint32(&u, &args[1]) == 2) return;
        lim = int64_t(u.real) >= 0x80000000LL ? 0x80000000LL : int64_t(u.real);
    }
    VM_PushContext(array);
    struct Pop {
        // Pops the context on each return below. The failed limit conversion returns before the
        // push, so it must stay above this guard.
        ~Pop() { VM_PopContext(); }
    } pop;
    if (argc < 1 || Value_Kind(&args[0]) == KIND_UNDEFINED) {
        PutText(array, 0, text);
        return;
    }
    if (lim == 0) return;
    if (IsRegExp(&args[0])) {
        SplitRegExp(array, args[0].obj, text, lim);
        return;
    }
    std::string sep;
    if (!ToText(&sep, &args[0])) return;
    const size_t size = text.size();
    if (size == 0) {
        // A separator with text in it gives one empty element here, and an empty separator gives
        // an empty array.
        if (!sep.empty()) PutText(array, 0, text);
        return;
    }
    size_t p = 0, q = 0;
    int64_t n = 0;
    while (q != size) {
        const bool matches = q + sep.size() <= size && text.compare(q, sep.size(), sep) == 0;
        const size_t end = q + sep.size();
        // The test against p makes an empty separator cut between bytes without looping: "ab"
        // gives "a", "b". For "a,b" the match at 1 adds "a" and moves both positions to 2.
        if (!matches || end == p) {
            ++q;
            continue;
        }
        PutText(array, n++, text.substr(p, q - p));
        // n is already at least 1 here, so a limit of 0 has to be dealt with before the loop.
        if (n == lim) return;
        p = q = end;
    }
    // The tail is added even when it is empty, so "a," gives "a" and "".
    PutText(array, n, text.substr(p));
}
