// Lays out a data file: the FORM with its chunks in the game's order.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/datafile/model.h"

namespace datafile {

// The chunk tags in the order the builder writes them.
extern const std::vector<uint32_t> kWrittenChunkOrder;

std::vector<uint8_t> WriteDataFile(const DataFileContent& content);

}  // namespace datafile
