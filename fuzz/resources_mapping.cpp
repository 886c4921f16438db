// The asset mapping file as the resource manager reads it: the byte reordering undone, the
// lines parsed, the obscuring settings taken out, and bundle names and offsets computed with
// those settings.
#include "fuzz/support/FuzzSupport.h"

#include "resources/AssetsMappingFile.h"
#include "resources/AssetsObscureUtil.h"

#include <string>
#include <unordered_map>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rpgfuzz::Quiet();
    std::string text(rpgfuzz::AsText(data, size));
    rpg::AssetsMappingFile::Reorder(text);
    std::unordered_map<std::string, std::string> mapping;
    (void)rpg::AssetsMappingFile::Parse(text, mapping);
    rpg::AssetsObscureUtil::InitAssetsObscureConfig(mapping);
    for (const auto& [path, bundle] : mapping) {
        const std::string fileName = rpg::AssetsObscureUtil::GetABFileName(bundle);
        (void)rpg::AssetsObscureUtil::GetABOffset(fileName);
        (void)rpg::AssetsObscureUtil::GetABOffset(bundle);
        (void)rpg::AssetsObscureUtil::GetDirectoryABName(path);
    }
    (void)rpg::AssetsObscureUtil::GetUniqueValue();
    std::string info;
    rpg::AssetsObscureUtil::WriteInfoData(&info);
    rpg::AssetsObscureUtil::ResetConfig();
    rpgfuzz::ResetAll();
    return 0;
}
