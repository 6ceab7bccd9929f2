// The readable text form of a data file: every chunk and record.
#pragma once
#include <string>

#include "tools/datafile/reader.h"

namespace datafile {

std::string DumpDataFile(const DecodedFile& file);

}  // namespace datafile
