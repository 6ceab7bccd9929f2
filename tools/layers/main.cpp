// layers check ROOT     the layering of the tree at ROOT; exit code 1 when broken
// layers measure ROOT   the figures: includes between runner folders, upward ones,
//                       the largest include circle
// layers upward ROOT    the upward includes as upward.txt would list them
#include <cstdio>
#include <cstring>

#include "tools/layers/layers.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: layers check|measure|upward ROOT\n");
        return 2;
    }
    const std::filesystem::path root = argv[2];
    if (std::strcmp(argv[1], "check") == 0) {
        const auto problems = layers::Check(root);
        for (const std::string& p : problems) std::printf("%s\n", p.c_str());
        return problems.empty() ? 0 : 1;
    }
    layers::LayerOrder order;
    std::string error;
    if (!layers::ReadLayerOrder(root / "tools/layers/layers.txt", &order, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const layers::Tree tree = layers::Scan(root);
    if (std::strcmp(argv[1], "upward") == 0) {
        for (const std::string& entry : layers::UpwardIncludes(tree, order)) std::printf("%s\n", entry.c_str());
        return 0;
    }
    if (std::strcmp(argv[1], "measure") != 0) {
        std::fprintf(stderr, "layers: unknown command %s\n", argv[1]);
        return 2;
    }
    const layers::Figures f = layers::Measure(tree, order);
    std::printf("includes of runner headers by runner files: %d\n", f.includes);
    std::printf("between folders: %d\n", f.betweenFolders);
    std::printf("upward: %d, in %d folder pairs\n", f.upward, f.upwardPairs);
    std::printf("largest include circle: %d files (%d header and source units)\n", f.circleFiles, f.circleUnits);
    for (const auto& [folder, n] : f.circleFolders) std::printf("  %4d %s\n", n, folder.c_str());
    std::printf("upward pairs:\n");
    for (const auto& [pair, n] : f.pairs) std::printf("  %4d %s -> %s\n", n, pair.first.c_str(), pair.second.c_str());
    return 0;
}
