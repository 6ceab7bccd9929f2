/*
 * Implements the out-of-line parts of the data file reader and writer. ListChunks checks the FORM
 * header, then walks the chunk headers through the bounds-checked Reader, recording where each
 * body lies without interpreting it.
 */
#include "runner/core/datafile_format.h"

#include <cstdio>

namespace datafile {

std::string TagText(uint32_t tag)
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        // The lowest byte comes first, so 0x4D524F46 reads "FORM".
        char c = char((tag >> (8 * i)) & 0xff);
        text += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return text;
}

bool Reader::Text(uint32_t reference, std::string_view* out) const
{
    if (reference == 0 || reference >= size_) return false;
    // The search stops at the file's end, and the view points into the file's memory, so it lasts
    // only as long as that.
    const void* nul = std::memchr(data_ + reference, 0, size_ - reference);
    if (!nul) return false;
    *out = std::string_view(reinterpret_cast<const char*>(data_ + reference),
                            static_cast<const uint8_t*>(nul) - (data_ + reference));
    return true;
}

bool ListChunks(const Reader& reader, std::vector<Chunk>* chunks, std::string* error)
{
    chunks->clear();
    uint32_t tag = 0, length = 0;
    if (!reader.U32(0, &tag) || !reader.U32(4, &length) || tag != kTagFORM) {
        *error = "not a FORM file";
        return false;
    }
    // Widened to 64 bits so a length near the 32-bit limit can't wrap and match.
    if (uint64_t(length) + kFormHeaderSize != reader.Size()) {
        char text[128];
        std::snprintf(text, sizeof text, "FORM length %u disagrees with the file size %zu", length,
                      reader.Size());
        *error = text;
        return false;
    }
    size_t offset = kFormHeaderSize;
    while (offset < reader.Size()) {
        uint32_t chunkTag = 0, chunkLength = 0;
        if (!reader.U32(offset, &chunkTag) || !reader.U32(offset + 4, &chunkLength) ||
            !reader.Contains(offset + kChunkHeaderSize, chunkLength)) {
            char text[128];
            std::snprintf(text, sizeof text, "chunk at offset %zu runs past the end of the file", offset);
            *error = text;
            return false;
        }
        chunks->push_back({chunkTag, uint32_t(offset + kChunkHeaderSize), chunkLength});
        // Moves at least 8 bytes, so empty chunks can't stall the loop.
        offset += kChunkHeaderSize + size_t(chunkLength);
    }
    return true;
}

void Writer::Bytes(const void* data, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + length);
}

}  // namespace datafile
