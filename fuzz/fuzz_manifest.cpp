// Feeds arbitrary text to the data-file builder's manifest reader and, when
// it is accepted, writes the data file it describes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/datafile/manifest.h"
#include "tools/datafile/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    datafile::Game game;
    std::string error;
    if (datafile::ParseManifest(text, "fuzz.json", &game, &error)) datafile::WriteDataFile(game.data);
    return 0;
}
