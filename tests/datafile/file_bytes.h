// Reads written data files by hand, with literal positions, so that the
// tests do not lean on the layout descriptions they are checking.
#pragma once
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/datafile/manifest.h"

namespace datafile {

struct FileBytes {
    std::vector<uint8_t> b;

    uint32_t U32(size_t at) const
    {
        if (at + 4 > b.size()) throw std::out_of_range("read past the end");
        uint32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    }
    int32_t I32(size_t at) const { return int32_t(U32(at)); }
    float F32(size_t at) const
    {
        uint32_t bits = U32(at);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    std::string Tag(size_t at) const { return std::string(b.begin() + long(at), b.begin() + long(at) + 4); }
    // The text a string reference points at.
    std::string Text(uint32_t ref) const
    {
        if (ref == 0 || ref >= b.size()) throw std::out_of_range("bad string reference");
        return std::string(reinterpret_cast<const char*>(b.data() + ref));
    }
    // The body position of the first chunk with the tag; throws when absent.
    size_t Body(const char* tag, uint32_t* length = nullptr) const
    {
        for (size_t at = 8; at + 8 <= b.size(); at += 8 + U32(at + 4)) {
            if (Tag(at) == tag) {
                if (length) *length = U32(at + 4);
                return at + 8;
            }
        }
        throw std::out_of_range(std::string("no chunk ") + tag);
    }
    // The reference to entry i of a resource chunk (count, references).
    uint32_t Entry(const char* tag, size_t i) const { return U32(Body(tag) + 4 + 4 * i); }
};

Game LoadTestGame();

}  // namespace datafile
