// rpg-pack: packs a source content folder by a bundle plan into a package folder.
//   rpg-pack <source folder> <plan.json> <package folder>
#include "tools/pack/ContentPacker.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: rpg-pack <source folder> <plan.json> <package folder>\n";
        return 2;
    }
    const rpg::tools::PackResult result = rpg::tools::ContentPacker::PackFile(argv[1], argv[2], argv[3]);
    if (!result.ok) {
        std::cerr << "rpg-pack: " << result.error << "\n";
        return 1;
    }
    std::size_t assets = 0;
    for (const auto& bundle : result.bundles) assets += bundle.assetPaths.size();
    std::cout << "rpg-pack: " << result.bundles.size() << " bundles, " << assets << " assets -> "
              << result.outputFolder.string() << "\n";
    return 0;
}
