// The include layering of the tree: which runner folder may include which.
//
// tools/layers/ holds three lists, read from the tree being checked:
//   layers.txt    the layers, lowest first, one a line; folders named on one
//                 line are peers and may include each other
//   upward.txt    the upward includes that remain, "includer header" a line
//   game_door.txt the runner headers that game code may include
// Paths are from the tree's root ("runner/run/rooms.h"); '#' starts a comment.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace layers {

struct Include {
    std::string file;    // the includer, from the root
    int line = 0;
    std::string header;  // as written: "runner/..." or "platform/..."
};

// Every source file below runner/, platform/ and game/, and their includes of
// runner and platform headers.
struct Tree {
    std::vector<std::string> files;
    std::vector<Include> includes;
};
Tree Scan(const std::filesystem::path& root);

// "runner/x" for a file below runner/x/, "platform" below platform/, else
// empty (game, tools and tests sit above every layer).
std::string FolderOf(const std::string& path);

struct LayerOrder {
    std::map<std::string, int> rank;  // folder -> line, 0 lowest
    std::vector<std::string> lines;   // the folders of each line, as written
};
// False with a message when the file is missing or names a folder twice.
bool ReadLayerOrder(const std::filesystem::path& file, LayerOrder* order, std::string* error);

// The includes of runner and platform files that reach a higher layer, in
// the form of upward.txt, sorted; folders the order does not name are left out.
std::vector<std::string> UpwardIncludes(const Tree& tree, const LayerOrder& order);

// Everything that breaks the layering of the tree at root, one message each;
// empty when it holds.
std::vector<std::string> Check(const std::filesystem::path& root);

struct Figures {
    int includes = 0;         // of runner headers, by runner files
    int betweenFolders = 0;
    int upward = 0;
    int upwardPairs = 0;      // distinct (includer folder, header folder)
    int circleFiles = 0;      // the largest include circle
    int circleUnits = 0;      // the same, a header and its source counted once
    std::map<std::string, int> circleFolders;  // its files by folder
    std::map<std::pair<std::string, std::string>, int> pairs;
};
// Counts over the runner's own files. A header and the source of the same
// name are one unit, so that a.cpp -> b.h -> a.h makes a circle.
Figures Measure(const Tree& tree, const LayerOrder& order);

}  // namespace layers
