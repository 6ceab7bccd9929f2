// Calls the external-call builtins as scripts do, on the project's probe
// library, with what the consoles print and the script errors captured.
#pragma once
#include <dlfcn.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "code/error_fixture.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/extension/dll.h"
#include "support/builtin_index.h"

// What a call gives back: the result value's kind and content.
struct Outcome {
    uint32_t kind = KIND_UNDEFINED;
    double real = 0;
    bool hasText = false;
    std::string text;
};

inline Value Num(double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

inline Value Str(const char* text)
{
    Value v;
    Value_SetUndefined(&v);
    Value_InitString(&v, text);
    return v;
}

class DllFixture : public ErrorFixture {
protected:
    static constexpr const char* kLibrary = EXT_PROBE_LIBRARY;

    void SetUp() override
    {
        ErrorFixture::SetUp();
        Builtin_FreeAll();
        External_Register();
        // Kept open here too, so the library's counters outlive an unload.
        probe_ = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(probe_, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (probe_) dlclose(probe_);
        g_Options.extCallsOff = false;
        Builtin_FreeAll();
        ErrorFixture::TearDown();
    }

    // Calls a builtin by name with these arguments; the values are freed.
    Outcome Call(const char* name, std::vector<Value> args)
    {
        const int32_t index = Test_BuiltinIndex(name);
        BuiltinFn fn = nullptr;
        Builtin_GetEntry(index, nullptr, &fn, nullptr, nullptr);
        Value result;
        Value_SetUndefined(&result);
        {
            ArgTextScope texts;
            fn(&result, nullptr, nullptr, int32_t(args.size()), args.empty() ? nullptr : args.data());
        }
        for (Value& v : args) Value_Free(&v);
        Outcome o;
        o.kind = Value_Kind(&result);
        if (o.kind == KIND_NUMBER) o.real = result.real;
        if (o.kind == KIND_STRING && result.str && result.str->text) {
            o.hasText = true;
            o.text = result.str->text;
        }
        Value_Free(&result);
        return o;
    }

    double Define(const std::string& name, std::vector<double> argumentKinds, double resultKind)
    {
        std::vector<Value> args = {Str(kLibrary), Str(name.c_str()), Num(0), Num(resultKind),
                                   Num(double(argumentKinds.size()))};
        for (double k : argumentKinds) args.push_back(Num(k));
        const Outcome o = Call("external_define", std::move(args));
        EXPECT_EQ(o.kind, uint32_t(KIND_NUMBER)) << name;
        return o.real;
    }

    Outcome CallId(double id, std::vector<Value> args)
    {
        args.insert(args.begin(), Num(id));
        return Call("external_call", std::move(args));
    }

    // What the library saw in its last call, read through its own function.
    std::string Arrived()
    {
        const double id = Define("probe_arrived", {}, 1);
        return CallId(id, {}).text;
    }

    // How often the library's functions ran, read directly.
    int LibraryCalls()
    {
        auto* calls = reinterpret_cast<double (*)()>(dlsym(probe_, "probe_calls"));
        return calls ? int(calls()) : -1;
    }

    void* probe_ = nullptr;
};
