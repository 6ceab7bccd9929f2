#include "tools/layers/layers.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace layers {
namespace {

bool IsSource(const fs::path& p)
{
    static const std::set<std::string> kExtensions = {".h", ".hpp", ".c", ".cc", ".cpp", ".inc"};
    return kExtensions.count(p.extension().string()) != 0;
}

// The words of each line, comments and blank lines left out.
std::vector<std::vector<std::string>> ReadLines(const fs::path& file, bool* found)
{
    std::vector<std::vector<std::string>> lines;
    std::ifstream in(file);
    *found = bool(in);
    std::string text;
    while (std::getline(in, text)) {
        text = text.substr(0, text.find('#'));
        std::istringstream words(text);
        std::vector<std::string> line;
        for (std::string w; words >> w;) line.push_back(w);
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// A header and the source of the same name: "runner/code/value".
std::string UnitOf(const std::string& path) { return path.substr(0, path.rfind('.')); }

}  // namespace

std::string FolderOf(const std::string& path)
{
    if (path.rfind("platform/", 0) == 0) return "platform";
    if (path.rfind("runner/", 0) != 0) return {};
    const size_t slash = path.find('/', 7);
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

Tree Scan(const fs::path& root)
{
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"((?:runner|platform)/[^"]+)")re");
    Tree tree;
    for (const char* top : {"runner", "platform", "game"}) {
        if (!fs::is_directory(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
            tree.files.push_back(fs::relative(entry.path(), root).generic_string());
        }
    }
    std::sort(tree.files.begin(), tree.files.end());
    for (const std::string& file : tree.files) {
        std::ifstream in(root / file);
        std::string text;
        std::smatch m;
        for (int line = 1; std::getline(in, text); ++line)
            if (text.find("include") != std::string::npos && std::regex_search(text, m, kInclude))
                tree.includes.push_back({file, line, m[1]});
    }
    return tree;
}

bool ReadLayerOrder(const fs::path& file, LayerOrder* order, std::string* error)
{
    bool found = false;
    const auto lines = ReadLines(file, &found);
    if (!found) {
        *error = file.generic_string() + ": missing";
        return false;
    }
    *order = {};
    for (const auto& line : lines) {
        std::string joined;
        for (const std::string& folder : line) {
            if (!order->rank.emplace(folder, int(order->lines.size())).second) {
                *error = file.generic_string() + ": " + folder + " is named twice";
                return false;
            }
            joined += (joined.empty() ? "" : " ") + folder;
        }
        order->lines.push_back(joined);
    }
    return true;
}

std::vector<std::string> UpwardIncludes(const Tree& tree, const LayerOrder& order)
{
    std::set<std::string> found;
    for (const Include& inc : tree.includes) {
        const auto from = order.rank.find(FolderOf(inc.file));
        const auto to = order.rank.find(FolderOf(inc.header));
        if (from != order.rank.end() && to != order.rank.end() && to->second > from->second)
            found.insert(inc.file + " " + inc.header);
    }
    return {found.begin(), found.end()};
}

std::vector<std::string> Check(const fs::path& root)
{
    std::vector<std::string> problems;
    const fs::path lists = root / "tools/layers";
    LayerOrder order;
    std::string error;
    if (!ReadLayerOrder(lists / "layers.txt", &order, &error)) return {error};
    const Tree tree = Scan(root);
    const std::set<std::string> files(tree.files.begin(), tree.files.end());

    // Every runner folder has its place, and every place a folder.
    std::set<std::string> folders;
    for (const std::string& file : tree.files)
        if (!FolderOf(file).empty()) folders.insert(FolderOf(file));
    for (const std::string& folder : folders)
        if (!order.rank.count(folder)) problems.push_back(folder + " has no layer in tools/layers/layers.txt");
    for (const auto& [folder, rank] : order.rank)
        if (!folders.count(folder)) problems.push_back("tools/layers/layers.txt names " + folder + ", which holds no source");

    for (const Include& inc : tree.includes)
        if (!files.count(inc.header))
            problems.push_back(inc.file + ":" + std::to_string(inc.line) + " includes " + inc.header +
                               ", which does not exist (moved? tools/layers/apply_moves.sh rewrites old paths)");

    // The allow-list holds exactly the upward includes that remain.
    bool found = false;
    const auto listed = ReadLines(lists / "upward.txt", &found);
    if (!found) problems.push_back("tools/layers/upward.txt: missing");
    std::set<std::string> allowed;
    for (const auto& line : listed) {
        const std::string entry = line.size() == 2 ? line[0] + " " + line[1] : "";
        if (entry.empty())
            problems.push_back("tools/layers/upward.txt: not \"includer header\": " + line[0]);
        else if (!allowed.insert(entry).second)
            problems.push_back("tools/layers/upward.txt lists twice: " + entry);
    }
    std::set<std::string> upward;
    for (const std::string& entry : UpwardIncludes(tree, order)) {
        upward.insert(entry);
        if (!allowed.count(entry))
            problems.push_back("upward include: " + entry + " (a lower layer may not include a higher one)");
    }
    for (const std::string& entry : allowed)
        if (!upward.count(entry))
            problems.push_back("tools/layers/upward.txt lists " + entry +
                               ", which is no longer an upward include: take it off the list");

    // Game code reaches the runner only through its door. The play harness is
    // a host program, like the runner's own entry, and is not game code.
    const auto doorLines = ReadLines(lists / "game_door.txt", &found);
    if (!found) problems.push_back("tools/layers/game_door.txt: missing");
    std::set<std::string> door, used;
    for (const auto& line : doorLines) {
        door.insert(line[0]);
        if (!files.count(line[0])) problems.push_back("tools/layers/game_door.txt names " + line[0] + ", which does not exist");
    }
    for (const Include& inc : tree.includes) {
        if (inc.file.rfind("game/", 0) != 0 || inc.file.rfind("game/harness/", 0) == 0) continue;
        if (inc.header.rfind("runner/", 0) != 0) continue;
        used.insert(inc.header);
        if (!door.count(inc.header))
            problems.push_back(inc.file + ":" + std::to_string(inc.line) + " includes " + inc.header +
                               ", which is not in tools/layers/game_door.txt (game code uses game/script.h)");
    }
    for (const std::string& header : door)
        if (files.count(header) && !used.count(header))
            problems.push_back("tools/layers/game_door.txt names " + header + ", which no game code includes");
    return problems;
}

Figures Measure(const Tree& tree, const LayerOrder& order)
{
    Figures f;
    const std::set<std::string> files(tree.files.begin(), tree.files.end());
    std::map<std::string, std::set<std::string>> graph;  // unit -> units it includes
    std::map<std::string, std::vector<std::string>> unitFiles;
    for (const std::string& file : tree.files)
        if (file.rfind("runner/", 0) == 0) unitFiles[UnitOf(file)].push_back(file);
    for (const Include& inc : tree.includes) {
        if (inc.file.rfind("runner/", 0) != 0 || inc.header.rfind("runner/", 0) != 0) continue;
        ++f.includes;
        const std::string from = FolderOf(inc.file), to = FolderOf(inc.header);
        if (from != to) {
            ++f.betweenFolders;
            const auto a = order.rank.find(from), b = order.rank.find(to);
            if (a != order.rank.end() && b != order.rank.end() && b->second > a->second) {
                ++f.upward;
                ++f.pairs[{from, to}];
            }
        }
        if (files.count(inc.header) && UnitOf(inc.file) != UnitOf(inc.header))
            graph[UnitOf(inc.file)].insert(UnitOf(inc.header));
    }
    f.upwardPairs = int(f.pairs.size());

    // Tarjan's strongly connected components, without recursion.
    std::map<std::string, int> index, low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    int next = 0;
    std::vector<std::string> largest;
    for (const auto& [start, unused] : unitFiles) {
        if (index.count(start)) continue;
        std::vector<std::pair<std::string, std::set<std::string>::const_iterator>> work;
        auto enter = [&](const std::string& v) {
            index[v] = low[v] = next++;
            stack.push_back(v);
            onStack.insert(v);
            work.push_back({v, graph[v].cbegin()});
        };
        enter(start);
        while (!work.empty()) {
            auto& [v, it] = work.back();
            if (it != graph[v].cend()) {
                const std::string w = *it++;
                if (!index.count(w)) enter(w);
                else if (onStack.count(w)) low[v] = std::min(low[v], index[w]);
                continue;
            }
            const std::string done = v;
            work.pop_back();
            if (!work.empty()) low[work.back().first] = std::min(low[work.back().first], low[done]);
            if (low[done] != index[done]) continue;
            std::vector<std::string> component;
            for (;;) {
                std::string w = stack.back();
                stack.pop_back();
                onStack.erase(w);
                component.push_back(w);
                if (w == done) break;
            }
            if (component.size() > largest.size()) largest = component;
        }
    }
    f.circleUnits = largest.size() > 1 ? int(largest.size()) : 0;
    if (f.circleUnits)
        for (const std::string& unit : largest)
            for (const std::string& file : unitFiles[unit]) {
                ++f.circleFiles;
                ++f.circleFolders[FolderOf(file)];
            }
    return f;
}

}  // namespace layers
