// Property reads and writes and function calls of the object model, each
// reported per operation and as a ratio to a plain variable read by slot
// timed in the same run ("x_slot_read").
#include <benchmark/benchmark.h>

#include <chrono>

#include "runner/code/code_unit.h"
#include "runner/code/variables.h"
#include "runner/code/vm.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/object_model.h"
#include "tests/code/vm_assembler.h"

namespace {

Value Number(double d)
{
    Value v;
    v.real = d;
    v.flags = VALUE_FLAGS_DEFAULT;
    v.kind = KIND_NUMBER;
    return v;
}

void Getter(Value* result, CInstance*, CInstance*, int, Value*) { *result = Number(3); }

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
        pair.obj = JS_NewAccessorPair(native, nullptr);
        pair.flags = PROP_CONFIGURABLE;
        pair.kind = KIND_OBJECT;
        JS_DefineOwnProperty(leaf, "computed", &pair, false);
        code.PushD(2);
        code.Ret(kVMDouble);
        unit = code.Unit("bench_script");
        script = Value_NewMethod(&fn);
        script->code = unit;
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
    Model& m = TheModel();
    constexpr int kReads = 1 << 20;
    const auto start = std::chrono::steady_clock::now();
    double sum = 0;
    for (int i = 0; i < kReads; ++i) {
        Value* cell = QXObjectBase_GetVarSlot(m.leaf, m.slot);
        benchmark::DoNotOptimize(cell);
        sum += cell->real;
    }
    benchmark::DoNotOptimize(sum);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kReads;
}

template <class Op>
void Measure(benchmark::State& state, Op op)
{
    const double baseline = SlotReadNanoseconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) op();
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    const double perOp = spent.count() / double(state.iterations());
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

}  // namespace
