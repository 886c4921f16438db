// A "TowerBattleCfg" text read by the versus configuration as the launch creates it, a field
// drawn, and every field and the born layout written back.
#include "fuzz/support/FuzzSupport.h"

#include "battle/TowerBattleCfgMgr.h"
#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"

#include "platform/engine/Random.h"

#include <pugixml.hpp>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rpgfuzz::Quiet();
    rpg::DebugHelper::set_enableLog(false);
    const std::string text(rpgfuzz::AsText(data, size));
    rpgfuzz::ServeConfig({{"FuzzCfg", "fuzz\nid,v\n1,1\n"}}, {{std::string(rpg::TowerBattleCfgMgr::kCfgName), text}});
    (void)rpg::ConfigMgr::Instance();
    rpg::TowerBattleCfgMgr& versus = rpg::TowerBattleCfgMgr::Instance();
    engine::Random::InitState(static_cast<int>(size));
    (void)versus.GetTowerBattleInfo();
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("BattleFields");
    for (const auto& field : versus.Fields()) {
        (void)field->SaveCfgToXml(root);
    }
    if (const auto& born = versus.TeamBornData()) {
        (void)born->SaveCfgToXml(root);
    }
    versus.ReadCfg();
    rpgfuzz::ResetAll();
    rpg::ConfigMgr::ResetStatics();
    rpg::ConfigMgr::SetContentSource(nullptr);
    return 0;
}
