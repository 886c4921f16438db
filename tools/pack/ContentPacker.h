// The content packer: turns a source content folder and a bundle plan into the package the
// loader reads: bundle files under their (obscured) file names with their header offsets, the
// manifest bundle and the mapping file.
//
// Plan (JSON):
//   {
//     "obscure": {"key": "k", "offsetMin": 64, "offsetValues": [3, 17, 9]},   optional
//     "bundles": [
//       {"directory": "Assets/Content/Config"},                 every file below the folder
//       {"scene": "Battle01", "assets": ["Assets/Content/Scenes/Battle01.scene"],
//        "dependencies": ["shared.qbx3d"]},
//       {"name": "shared.qbx3d", "assets": ["Assets/Content/Prefabs/Hero.prefab",
//                                           "Assets/Content/Audio/UI"]}
//     ]
//   }
// A bundle's logical name is "name" as given, or follows the naming rules from "scene" or
// "directory"; "assets" lists files and folders (every file below them); dependencies name
// other bundles of the plan by logical name. A source file's kind follows its extension;
// a JSON record may name another kind in its "kind" field ({"kind": "sprite", ...}).
#pragma once

#include "resources/AssetsObscureUtil.h"

#include "platform/engine/Asset.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rpg::tools {

struct PackedBundle {
    std::string logicalName;
    std::string fileName;
    std::uint64_t headerOffset = 0;
    std::vector<std::string> assetPaths;
    std::vector<std::string> dependencies; // file names, every bundle needed first
};

struct PackResult {
    bool ok = false;
    std::string error;                 // names the plan entry or file at fault
    std::vector<PackedBundle> bundles; // the manifest bundle not included
    std::string manifestFileName;
    std::filesystem::path outputFolder; // <package>/assets/AssetsAndroid
};

class ContentPacker {
public:
    static constexpr const char* c_OutputSubfolder = "assets/AssetsAndroid";

    // sourceRoot holds "Assets/Content/..."; the package folder is what the engine's data path
    // points at. A bad plan writes nothing.
    static PackResult Pack(const std::filesystem::path& sourceRoot, const nlohmann::json& plan,
                           const std::filesystem::path& packageFolder);
    static PackResult PackFile(const std::filesystem::path& sourceRoot, const std::filesystem::path& planFile,
                               const std::filesystem::path& packageFolder);
};

} // namespace rpg::tools
