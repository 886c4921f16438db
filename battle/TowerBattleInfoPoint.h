// The authoring components of the versus configuration: one versus field, placed in its scene,
// and the born layout of both teams, whose children "p0" .. "p5" are the six born slots.
#pragma once

#include "battle/MapCameraConfig.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector3.h"

#include <pugixml.hpp>

#include <cstddef>
#include <vector>

namespace rpg {

class TowerBattleInfoPoint : public engine::Component {
public:
    float spawnDist = 10.0f;
    float battleDist = 6.0f;
    std::vector<MapCameraConfig> CamCfgList;
};

class TowerTeamBornInfoPoint : public engine::Component {
public:
    static constexpr std::size_t kSlotCount = 6;

    // Writes "TeamBorn" as the record does, each slot first taken from the world position of the
    // child "p0" .. "p5" where there is one.
    pugi::xml_node SaveCfgToXml(pugi::xml_node parent);

    // Six each; a scene may give fewer or more, the writer always writes six slots.
    std::vector<engine::Ref<engine::GameObject>> bornPoints = std::vector<engine::Ref<engine::GameObject>>(kSlotCount);
    std::vector<engine::Vector3> bornPosList = std::vector<engine::Vector3>(kSlotCount);
    engine::Vector3 forward;
    engine::Vector3 camPos;
    engine::Vector3 camRot;
    float fov = 0.0f;
};

} // namespace rpg
