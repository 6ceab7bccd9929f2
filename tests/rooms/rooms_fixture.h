// Loads a data file the way the runner does (a writable copy, the code table
// of rooms.json bound, the chunk loop) and undoes it afterwards. Script
// errors are recorded instead of ending the process, and what the main
// console writes is captured.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runner/code/value.h"
#include "tools/datafile/model.h"

struct CInstance;

// What the compiled bodies of rooms.json saw, in call order.
struct BodyCall {
    std::string name;
    CInstance* self;
    CInstance* other;
    int32_t eventType, eventObject, eventNumber;
    int32_t argumentCount;   // as Script_ArgumentCount read it
    const Value* arguments;  // as Script_Arguments read it
};
std::vector<BodyCall>& BodyCalls();
// Set to make scr_note call scr_sum with these numbers.
extern std::vector<double> g_NoteCallsSumWith;
extern double g_NoteInnerResult;
// Run by Timeline_tl_late_0 when set.
extern std::function<void()> g_LateMomentAction;

std::vector<uint8_t> FixtureBytes();
// The fixture with its content changed, written again by the builder.
std::vector<uint8_t> RewriteFixture(const std::function<void(datafile::DataFileContent&)>& change);

uint32_t Word(const std::vector<uint8_t>& bytes, size_t at);
void SetWord(std::vector<uint8_t>* bytes, size_t at, uint32_t value);
// Where a chunk's body starts; 0 when the file has no such chunk.
size_t ChunkBody(const std::vector<uint8_t>& bytes, const char (&tag)[5]);
// The reference of entry i of a resource chunk's list.
uint32_t ListEntry(const std::vector<uint8_t>& bytes, const char (&tag)[5], uint32_t i);

class LoadedGame : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the file through the chunk loop; withCode binds the compiled
    // bodies, without it the runner sees a file with no code at all.
    void Load(const std::vector<uint8_t>& bytes, bool withCode = true);
    void Unload();
    const std::string& Console() const { return console_; }
    static std::string LastError();

    std::vector<int> exits_;
    std::string console_;
};
