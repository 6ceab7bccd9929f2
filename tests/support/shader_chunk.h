// A SHDR chunk made in memory, for tests and benchmarks of the shader table.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runner/core/datafile_format.h"

struct ShaderText {
    std::string name, vertex, fragment;
};

// A SHDR chunk body with its texts after it, as the data file lays it out:
// type 1 with the tail, version 2, three attribute names, blobs 0, only the
// GLSL pair. The chunk is the whole block (body at offset 0).
inline std::vector<uint8_t> MakeShaderChunk(const std::vector<ShaderText>& shaders, bool skipFirstSlot = false)
{
    datafile::Writer w;
    const size_t slots = shaders.size() + (skipFirstSlot ? 1 : 0);
    w.U32(uint32_t(slots));
    std::vector<size_t> entryRefs;
    for (size_t i = 0; i < slots; ++i) entryRefs.push_back(w.Reserve32());
    struct Fix {
        size_t at;
        std::string text;
    };
    std::vector<Fix> texts;
    for (size_t i = 0; i < shaders.size(); ++i) {
        const ShaderText& s = shaders[i];
        w.Patch32(entryRefs[i + (skipFirstSlot ? 1 : 0)], uint32_t(w.Size()));
        texts.push_back({w.Reserve32(), s.name});
        w.U32(0x80000001u);
        for (int k = 0; k < 8; ++k) {
            const size_t at = w.Reserve32();
            if (k == 2) texts.push_back({at, s.vertex});
            if (k == 3) texts.push_back({at, s.fragment});
        }
        w.U32(3);
        for (const char* a : {"in_Position", "in_Colour", "in_TextureCoord"}) texts.push_back({w.Reserve32(), a});
        w.U32(2);
        w.Zeros(6 * 8);
    }
    for (const Fix& f : texts) {
        w.Patch32(f.at, uint32_t(w.Size()));
        w.Bytes(f.text.data(), f.text.size());
        w.U8(0);
    }
    w.Align4();
    return w.Take();
}

