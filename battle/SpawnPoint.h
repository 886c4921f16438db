// The authoring component of one spawn-point group: its children "p1" .. "p6" are the points
// (front row p1 p2 p3 from left to right, back row p4 p5 p6) and "transfer" the transfer point
// of a boss group. The time battle saves its scene's group at load; the rest is for authoring.
#pragma once

#include "battle/SpawnPointCfg.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector3.h"

#include <cstdint>
#include <vector>

namespace rpg {

class SpawnPoint : public engine::Component {
public:
    static constexpr const char* kTransferName = "transfer";

    // Rebuilds the points from the children "p1", "p2", ... (one name per child; missing names
    // are skipped) with the slot's NPC id; takes the transfer point of a boss group and
    // destroys that of any other group.
    void SavePoint();
    // Lays "p1" .. "p6" out on the grid of the spacings, then saves.
    void CalcPointPos();
    // With a random value of 1 or more: the grid, each slot but "p2" moved in x, then in z, by
    // a draw of the engine's random source in [-value, value]; then saves.
    void RandomPos();
    // Makes the child "transfer" when there is none and puts it 5 units in front of the group.
    void AddTransferPoint();
    // Destroys the child "transfer" at once.
    void DeleteTransferPoint();

    [[nodiscard]] engine::GameObject* TransferGo() const noexcept { return transferGo.get(); }
    void set_TransferGo(engine::GameObject* value) noexcept { transferGo = value; }

    std::vector<MonsterSpawnLoc> spawnLocs;
    std::int32_t type = static_cast<std::int32_t>(SpawnPointType::Monster);
    engine::Ref<engine::GameObject> transferGo;
    float fRandomValue = 1.0f;
    float fHorSpace = 1.0f;
    float fVerSpace = 1.0f;
    float fActorReadyDist = 3.0f;
    engine::Vector3 transferPos;
    engine::Vector3 transferRot;
    engine::Vector3 camPos;
    engine::Vector3 camRot;
    float camFar = 0.0f;
    std::vector<std::int32_t> npcIds; // the NPC of each point slot

private:
    // The grid position of each present child "p1" .. "p6", with its slot number.
    void LayOutGrid(bool randomise);
};

} // namespace rpg
