// A "Born_" spawn-point text read into its groups, each group written back as the authoring
// tools write it, and the written text read again.
#include "fuzz/support/FuzzSupport.h"

#include "battle/SpawnPointCfg.h"
#include "foundation/DebugHelper.h"

#include <pugixml.hpp>

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rpgfuzz::Quiet();
    rpg::DebugHelper::set_enableLog(false);
    const auto groups = rpg::SpawnPointCfg::ReadSpawnPointFile(rpgfuzz::AsText(data, size), "Born_Fuzz");
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("SpawnPoints");
    for (const auto& group : groups) {
        (void)group->SaveCfgToXml(root);
        if (!group->PointList().empty()) {
            group->DeletePoint(group->PointList().front());
        }
    }
    std::ostringstream written;
    document.save(written);
    (void)rpg::SpawnPointCfg::ReadSpawnPointFile(written.str(), "Born_Fuzz");
    rpgfuzz::ResetAll();
    return 0;
}
