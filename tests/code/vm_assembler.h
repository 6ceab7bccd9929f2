// Writes interpreter instructions into a byte vector for the tests: one call
// per instruction, labels patched once their place is known.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/code/code_unit.h"
#include "runner/code/vm.h"

class VmAsm {
public:
    static constexpr int16_t kTargetLocalScope = -7;
    std::vector<uint8_t> bytes;

    int32_t Here() const { return int32_t(bytes.size()); }
    void Word(uint32_t w) { Put(w); }
    void Op(uint32_t opcode, uint32_t t1, uint32_t t2 = 0, uint32_t field = 0)
    {
        Put((opcode << 24) | (t2 << 20) | (t1 << 16) | (field & 0xffff));
    }

    void PushI(int16_t v) { Op(0x84, kVMInt32, 0, uint16_t(v)); }
    void PushD(double d)
    {
        Op(0xC0, kVMDouble);
        Put(d);
    }
    void PushF(float f)
    {
        Op(0xC0, kVMFloat);
        Put(f);
    }
    void PushL(int64_t l)
    {
        Op(0xC0, kVMInt64);
        Put(l);
    }
    void PushB(bool b)
    {
        Op(0xC0, kVMBool);
        Put(int32_t(b));
    }
    void PushS(uint32_t stringIndex)
    {
        Op(0xC0, kVMString);
        Put(stringIndex);
    }
    // A variable by scope (the 16-bit field) and id, no index.
    void PushV(int16_t scope, int32_t id, uint32_t flags = kVarInstanceInField | kVarNoIndex)
    {
        Op(0xC0, kVMVariable, 0, uint16_t(scope));
        Put(uint32_t(id) | flags);
    }
    void PushLocal(int32_t id)
    {
        Op(0xC1, kVMVariable);
        Put(uint32_t(id));
    }
    void PushGlobal(int32_t id)
    {
        Op(0xC2, kVMVariable);
        Put(uint32_t(id));
    }
    void PushBuiltin(int32_t index)
    {
        Op(0xC3, kVMVariable);
        Put(uint32_t(index));
    }
    // Stores the value of type t2 into a variable.
    void PopV(int16_t scope, int32_t id, uint32_t t2 = kVMVariable, uint32_t flags = kVarInstanceInField | kVarNoIndex)
    {
        Op(0x45, kVMVariable, t2, uint16_t(scope));
        Put(uint32_t(id) | flags);
    }
    void Binary(uint32_t index, uint32_t right, uint32_t left, uint32_t field = 0) { Op(index, right, left, field); }
    void Conv(uint32_t from, uint32_t to) { Op(0x07, from, to); }
    void Set(uint32_t kind, uint32_t right, uint32_t left) { Op(0x15, right, left, kind << 8); }
    void Not(uint32_t t) { Op(0x12, t); }
    void Dup(uint32_t t, uint32_t field = 0) { Op(0x86, t, 0, field); }
    void Popz(uint32_t t) { Op(0x9E, t); }
    void Ret(uint32_t t) { Op(0x9C, t); }
    void RetByte(uint32_t typeByte) { Put((0x9Cu << 24) | (typeByte << 16)); }
    void Exit() { Op(0x9D, kVMInt32); }
    void Break(uint16_t code) { Op(0xFF, kVMEmpty, kVMEmpty, code); }
    void Call(int32_t id, int16_t argumentCount)
    {
        Op(0xD9, kVMInt32, 0, uint16_t(argumentCount));
        Put(id);
    }
    // Branches: the target is patched by Bind (a label is a branch's offset).
    int32_t Branch(uint32_t opcode)
    {
        const int32_t at = Here();
        Put(opcode << 24);
        return at;
    }
    void BranchTo(uint32_t opcode, int32_t target)
    {
        const int32_t at = Branch(opcode);
        Bind(at, target);
    }
    void Bind(int32_t at, int32_t target)
    {
        uint32_t w;
        std::memcpy(&w, &bytes[size_t(at)], 4);
        w = (w & 0xFF800000u) | (uint32_t((target - at) / 4) & 0x7FFFFF);
        std::memcpy(&bytes[size_t(at)], &w, 4);
    }
    void BindHere(int32_t at) { Bind(at, Here()); }

    // for (local counter = 0; counter < limit; counter += 1) body(*this)
    template <class Body>
    void CountedLoop(int32_t counter, int16_t limit, Body body)
    {
        PushI(0);
        Op(0x45, kVMInt32, kVMInt32, uint16_t(kTargetLocalScope));
        Word(uint32_t(counter) | kVarInstanceInField | kVarNoIndex);
        const int32_t top = Here();
        PushLocal(counter);
        PushI(limit);
        Conv(kVMInt32, kVMVariable);
        Set(1, kVMVariable, kVMVariable);
        const int32_t done = Branch(0xB8);
        body(*this);
        PushLocal(counter);
        PushI(1);
        Binary(kOpAdd, kVMInt32, kVMVariable);
        PopV(kTargetLocalScope, counter);
        BranchTo(0xB6, top);
        BindHere(done);
    }

    // A code unit over these bytes (they must outlive it).
    CCode* Unit(const char* name = "test_code", int32_t localCount = 0, int32_t argumentWord = 0)
    {
        CCode* unit = CCode_Create(-1, 0);
        unit->vm = new VMBuffer;
        unit->vm->code = bytes.data();
        unit->vm->length = int32_t(bytes.size());
        unit->vm->localCount = localCount;
        unit->vm->argumentWord = argumentWord;
        unit->name = name;
        return unit;
    }

private:
    template <class T>
    void Put(const T& v)
    {
        const size_t at = bytes.size();
        bytes.resize(at + sizeof v);
        std::memcpy(&bytes[at], &v, sizeof v);
    }
};
