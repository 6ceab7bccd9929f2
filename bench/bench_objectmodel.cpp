// Property reads and writes, function calls, array element reads and stores
// and JSON.parse of a 100 KB text in the object model, per operation; all but
// the parse also as a ratio to a plain variable read by slot timed in the
// same run ("x_slot_read").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/code/code_unit.h"
#include "runner/code/variables.h"
#include "runner/code/vm.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/libraries.h"
#include "runner/objectmodel/object_model.h"
#include "tests/code/vm_assembler.h"

namespace {

// Times single object model operations against two fixtures that are built once and kept: Model, a
// prototype chain with a native and a bytecode function, and Arrays, which builds on it. Most
// benchmarks pass a lambda to Measure, which times plain slot reads first and then reports the
// operation's cost as a multiple of them. The parse benchmark runs its own loop because it has to
// stop the clock to release what each parse created.
Value Number(double d)
{
    Value v;
    v.real = d;
    v.flags = VALUE_FLAGS_DEFAULT;
    v.kind = KIND_NUMBER;
    return v;
}

void Getter(Value* result, CInstance*, CInstance*, int, Value*) { *result = Number(3); }

// The chain is leaf, middle, base. "own" and "computed" sit on leaf and "deep" on base, so the
// same kind of read can be timed at different distances.
struct Model {
    QXObjectBase* base;
    QXObjectBase* middle;
    QXObjectBase* leaf;
    CScriptRef* native;
    CScriptRef* script;
    CCode* unit;
    VmAsm code;
    int32_t slot;

    Model()
    {
        // Slot count, name tables and local count are set before the first object is allocated or
        // a property named.
        g_InstanceSlotCount = 8;
        Variable_InitNameTables(0, 0);
        VM_SetLocalCount(4);
        base = New(nullptr);
        middle = New(base);
        leaf = New(middle);
        Value v = Number(1);
        JS_DefineOwnProperty(base, "deep", &v, false);
        JS_DefineOwnProperty(leaf, "own", &v, false);
        Value fn;
        native = Value_NewMethod(&fn);
        native->native = Getter;
        Value pair;
        // The pair has a getter and no setter; it is stored as the property's value, with its
        // flags, and reading "computed" then calls Getter.
        pair.obj = JS_NewAccessorPair(native, nullptr);
        pair.flags = PROP_CONFIGURABLE;
        pair.kind = KIND_OBJECT;
        JS_DefineOwnProperty(leaf, "computed", &pair, false);
        code.PushD(2);
        code.Ret(kVMDouble);
        unit = code.Unit("bench_script");
        script = Value_NewMethod(&fn);
        script->code = unit;
        // Looked up once, after "own" is defined, so the baseline read needs no search by name.
        slot = Variable_FindSlot(leaf, "own");
    }
    static QXObjectBase* New(QXObjectBase* prototype)
    {
        QXObjectBase* o = QXObjectBase_Allocate(0, KIND_UNSET, false);
        JS_InitObject(o, prototype, "Object");
        return o;
    }
};

Model& TheModel()
{
    static Model m;
    return m;
}

// Nanoseconds per plain slot read, timed now.
double SlotReadNanoseconds()
{
    // Fetched before the clock starts, so building the model on first use is not counted in the
    // baseline.
    Model& m = TheModel();
    constexpr int kReads = 1 << 20;
    const auto start = std::chrono::steady_clock::now();
    double sum = 0;
    for (int i = 0; i < kReads; ++i) {
        Value* cell = QXObjectBase_GetVarSlot(m.leaf, m.slot);
        // Keeps the compiler from fetching the cell once and reusing it for all 1,048,576 reads.
        benchmark::DoNotOptimize(cell);
        sum += cell->real;
    }
    benchmark::DoNotOptimize(sum);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kReads;
}

// The baseline is taken anew in each run, so both figures come from the same machine conditions.
// Taking it also builds the model before the timed loop begins.
template <class Op>
void Measure(benchmark::State& state, Op op)
{
    const double baseline = SlotReadNanoseconds();
    // Uses its own clock because the ratio is needed before the benchmark function returns.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) op();
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    const double perOp = spent.count() / double(state.iterations());
    // An operation of 40 ns against a slot read of 2 ns is reported as 20. A baseline of zero
    // gives 0 and avoids the division.
    state.counters["x_slot_read"] = baseline > 0 ? perOp / baseline : 0;
    state.SetItemsProcessed(state.iterations());
}

void BM_OwnRead(benchmark::State& state)
{
    Measure(state, [] {
        Value out;
        JS_Get(TheModel().leaf, &out, "own");
        benchmark::DoNotOptimize(out);
    });
}
BENCHMARK(BM_OwnRead);

// The name is missing on leaf and on middle and is found on base, the third object searched.
void BM_InheritedReadThreeLevels(benchmark::State& state)
{
    Measure(state, [] {
        Value out;
        JS_Get(TheModel().leaf, &out, "deep");
        benchmark::DoNotOptimize(out);
    });
}
BENCHMARK(BM_InheritedReadThreeLevels);

void BM_AccessorRead(benchmark::State& state)
{
    Measure(state, [] {
        Value out;
        JS_Get(TheModel().leaf, &out, "computed");
        benchmark::DoNotOptimize(out);
    });
}
BENCHMARK(BM_AccessorRead);

void BM_Write(benchmark::State& state)
{
    double d = 0;
    // The number grows with each call, so every write stores a new value.
    Measure(state, [&d] {
        Value v = Number(d += 1);
        JS_Put(TheModel().leaf, &v, "own", false);
    });
}
BENCHMARK(BM_Write);

void BM_BuiltinCall(benchmark::State& state)
{
    Measure(state, [] {
        Value fn, out;
        fn.obj = TheModel().native;
        fn.flags = 0;
        fn.kind = KIND_OBJECT;
        JS_CallFunctionValue(TheModel().leaf, &out, &fn, 0, nullptr);
        benchmark::DoNotOptimize(out);
    });
}
BENCHMARK(BM_BuiltinCall);

// Makes the same call as BM_BuiltinCall, but this function object carries a code unit in place of
// a native pointer, so the difference is the cost of entering bytecode.
void BM_ScriptCall(benchmark::State& state)
{
    Measure(state, [] {
        Value fn, out;
        fn.obj = TheModel().script;
        fn.flags = 0;
        fn.kind = KIND_OBJECT;
        JS_CallFunctionValue(TheModel().leaf, &out, &fn, 0, nullptr);
        benchmark::DoNotOptimize(out);
    });
}
BENCHMARK(BM_ScriptCall);

// An array of 10,000 numbers and a 100 KB JSON text, made once.
struct Arrays {
    Value array;
    Value json;
    Arrays()
    {
        // Builds the model first, since its constructor sets up the tables that creating objects
        // relies on.
        TheModel();
        Value_SetUndefined(&array);
        JS_CreateArrayObject(&array, 10000);
        // The array object keeps its elements in a separate store, held in its internal slot 1;
        // elements are written there directly.
        QXObjectBase* store = array.obj->internal[1].obj;
        for (uint32_t i = 0; i < 10000; ++i) {
            Value v = Number(i);
            JS_ArrayStore_SetElement(store, i, &v);
        }
        std::string text = "[";
        while (text.size() < 100 * 1024) text += R"({"name":"entry","values":[1,2.5,-3e4],"on":true},)";
        // Each entry ends in a comma, and the last one is overwritten by the closing bracket. At
        // 49 characters an entry, the loop stops at 2,090 entries and 102,411 bytes.
        text.back() = ']';
        Value_SetUndefined(&json);
        Value_SetString(&json, text.c_str());
    }
};

Arrays& TheArrays()
{
    static Arrays a;
    return a;
}

void BM_ArrayIndexRead(benchmark::State& state)
{
    uint32_t i = 0;
    Measure(state, [&i] {
        Value out;
        char name[16];
        // JS_Get takes a property name, so the index is turned into text and that conversion is
        // part of the measured time.
        std::snprintf(name, sizeof name, "%u", i++ % 10000);
        JS_Get(TheArrays().array.obj, &out, name);
        benchmark::DoNotOptimize(out);
    });
}
BENCHMARK(BM_ArrayIndexRead);

void BM_ArrayElementStore(benchmark::State& state)
{
    uint32_t i = 0;
    Measure(state, [&i] {
        Value v = Number(i);
        // The value is taken before the increment: call 10,001 stores 10000 in element 0.
        JS_ArrayStore_SetElement(TheArrays().array.obj->internal[1].obj, i++ % 10000, &v);
    });
}
BENCHMARK(BM_ArrayElementStore);

// Per parse of the whole 100 KB text; what a parse made is released untimed.
void BM_JsonParse100KB(benchmark::State& state)
{
    // Must come before the snapshot below. Otherwise the shared array and text would be made after
    // it, and the array's objects would be released as if a parse had created them.
    TheArrays();
    std::vector<bool> before(size_t(g_ObjectSlotTable.capacity), false);
    for (int32_t s = 0; s < g_ObjectSlotTable.capacity; ++s) before[size_t(s)] = g_ObjectSlotTable.entries[s] != nullptr;
    for (auto _ : state) {
        Value out;
        Value_SetUndefined(&out);
        JS_JSON_Parse(&out, nullptr, nullptr, 1, &TheArrays().json);
        benchmark::DoNotOptimize(out);
        state.PauseTiming();
        for (int32_t s = 0; s < g_ObjectSlotTable.capacity; ++s) {
            QXObjectBase* o = g_ObjectSlotTable.entries[s];
            // A slot that was empty in the snapshot, or lies beyond it because the table has
            // grown, belongs to this parse. Objects that were there before are left alone.
            if (o && (size_t(s) >= before.size() || !before[size_t(s)])) QXObjectBase_Release(o);
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JsonParse100KB);

}  // namespace
