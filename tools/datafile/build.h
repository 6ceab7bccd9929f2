// One run of the builder: a manifest in, the data file (and, when asked, the
// code table source, the embedding assembly and the names header) out.
#pragma once
#include <string>
#include <vector>

#include "tools/datafile/model.h"

namespace datafile {

struct BuildRequest {
    std::string manifest;
    std::vector<std::string> moreManifests;  // merged with it, as one folder would be
    std::string dataFile;
    std::string codeTable;  // empty: not wanted
    std::string embed;      // empty: not wanted; needs codeTable
    std::string namesHeader;  // empty: not wanted
    std::string imageDir;     // where the manifest's images are; empty: beside the manifest
    // Where the sounds' files are read; empty: the manifest's folder. Group
    // files and streamed sounds are written beside the data file.
    std::string soundFolder;
    // The bytecode's line tables and sources; empty: not wanted.
    std::string debugFile;
    // A game this one is built on (manifest_base.h): its numbers hold here,
    // and the names header includes the base's, by this name, and adds the rest.
    std::vector<std::string> base;
    std::string baseHeader = "game_names.h";
};

// Reads the manifest's shader files from the folder into the shaders; on
// failure the message names the manifest, the shader and the file.
bool LoadShaderFiles(Game* game, const std::string& folder, const std::string& manifest, std::string* error);
// Reads the vector sprites' files from the folder into their sprites.
bool LoadVectorSpriteFiles(Game* game, const std::string& folder, const std::string& manifest, std::string* error);

// Reads the skeleton sprites' JSON, atlas and page image files from the
// folder into their sprites; the image must be a PNG.
bool LoadSkeletonSpriteFiles(Game* game, const std::string& folder, const std::string& manifest, std::string* error);

// All outputs appear together or not at all: each is written beside its
// target under a temporary name and renamed once every one is complete. An
// output whose content would not change is left as it is.
bool Build(const BuildRequest& request, std::string* error);

// Writes one file the same way (temporary file, then rename).
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace datafile
