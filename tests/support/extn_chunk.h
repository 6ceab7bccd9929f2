// An EXTN chunk body made by hand: one package with one file, whose texts lie
// behind the records, so the body is a whole data file on its own.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct TestExtnFunction {
    const char* name;
    const char* external;
    uint32_t id;
    std::vector<uint32_t> argumentTypes;  // 0 real, 1 string
    uint32_t resultType = 0;
};

inline std::vector<uint8_t> Test_ExtnChunk(const char* fileName, const std::vector<TestExtnFunction>& functions,
                                           const char* initialisation = "")
{
    std::vector<uint8_t> c;
    std::vector<std::pair<size_t, std::string>> texts;
    auto word = [&](uint32_t v) {
        const size_t at = c.size();
        for (int i = 0; i < 4; ++i) c.push_back(uint8_t(v >> (8 * i)));
        return at;
    };
    auto patch = [&](size_t at, size_t v) {
        for (int i = 0; i < 4; ++i) c[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    auto text = [&](const std::string& t) { texts.push_back({word(0), t}); };
    // An offset slot that points at what is written next.
    auto next = [&] {
        const size_t at = word(0);
        patch(at, c.size());
    };
    word(1);
    next();
    text("package");
    for (uint32_t w : {0u, 0u, 1u}) word(w);
    next();
    text(fileName);
    word(0);
    text(initialisation);
    word(1);
    word(uint32_t(functions.size()));
    std::vector<size_t> refs;
    for (size_t i = 0; i < functions.size(); ++i) refs.push_back(word(0));
    for (size_t i = 0; i < functions.size(); ++i) {
        const TestExtnFunction& f = functions[i];
        patch(refs[i], c.size());
        text(f.name);
        for (uint32_t w : {f.id, 12u, f.resultType}) word(w);
        text(f.external);
        word(uint32_t(f.argumentTypes.size()));
        for (uint32_t t : f.argumentTypes) word(t);
    }
    for (const auto& [at, t] : texts) {
        patch(at, c.size());
        c.insert(c.end(), t.begin(), t.end());
        c.push_back(0);
    }
    return c;
}
