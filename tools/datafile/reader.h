// Reads a data file back into its content, with the same layouts the writer
// uses. Every read is bounds-checked: a damaged file gives messages, never a
// read outside it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/core/datafile_format.h"
#include "tools/datafile/model.h"

namespace datafile {

struct DecodedFile {
    std::vector<Chunk> chunks;
    DataFileContent content;
    std::vector<std::string> strings;    // the STRG table in order
    std::vector<uint32_t> leadingWords;  // per chunk: its first word (a count), 0 when shorter
    std::vector<std::string> errors;     // "TAG: what is wrong"; empty when all was read
};

// False when the file could not be read whole (errors says why); what could
// be read is still there.
bool ReadDataFile(const uint8_t* data, size_t size, DecodedFile* out);

}  // namespace datafile
