/*
 * Turns the children of one spawn-point group into the stored list of points, and lays those
 * children out when a group is authored. Both layout methods go through LayOutGrid and then
 * SavePoint, so spawnLocs follows the positions just set. Children are found by name, which ties a
 * point to its slot number. SpawnPointCfg calls SavePoint before it copies spawnLocs and the
 * transfer pose.
 */
#include "battle/SpawnPoint.h"

#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

#include <string>

namespace rpg {

void SpawnPoint::SavePoint() {
    spawnLocs.clear();
    engine::Transform* own = transform();
    const int children = own->childCount();
    for (int i = 0; i < children; ++i) {
        const engine::Transform* child = own->Find("p" + std::to_string(i + 1));
        if (child == nullptr) {
            continue;
        }
        // The NPC id follows the slot, not the place in spawnLocs. With children p1, p3 and
        // transfer, p3 becomes spawnLocs[1] but takes npcIds[2]. A slot past the end of npcIds
        // gets 0, which means no monster.
        const std::size_t slot = static_cast<std::size_t>(i);
        spawnLocs.push_back(
            MonsterSpawnLoc{child->position(), child->eulerAngles(), slot < npcIds.size() ? npcIds[slot] : 0, 0});
    }
    engine::Transform* transfer = own->Find(kTransferName);
    if (transfer == nullptr) {
        return;
    }
    if (type == static_cast<std::int32_t>(SpawnPointType::Boss)) {
        transferPos = transfer->position();
        transferRot = transfer->eulerAngles();
    } else {
        engine::Object::Destroy(transfer->gameObject());
        transferGo.reset();
    }
}

void SpawnPoint::LayOutGrid(bool randomise) {
    engine::Transform* own = transform();
    for (int row = 0; row < 2; ++row) {
        // The front row lies ahead of the group, the back row behind it.
        const float side = row == 0 ? 1.0f : -1.0f;
        for (int column = -1; column <= 1; ++column) {
            // Row 0 gives slots 1 to 3 and row 1 gives 4 to 6. Row 1 with column 1 is slot 6,
            // placed at x = fHorSpace and z = -fVerSpace.
            const int slot = row * 3 + column + 2;
            engine::Transform* child = own->Find("p" + std::to_string(slot));
            if (child == nullptr) {
                continue;
            }
            engine::Vector3 local = engine::Vector3(0.0f, 0.0f, 1.0f) * (side * fVerSpace) +
                                    engine::Vector3(1.0f, 0.0f, 0.0f) * (static_cast<float>(column) * fHorSpace);
            if (randomise && slot != 2) {
                local.x += engine::Random::Range(-fRandomValue, fRandomValue);
                local.z += engine::Random::Range(-fRandomValue, fRandomValue);
            }
            child->set_localPosition(local);
        }
    }
}

void SpawnPoint::CalcPointPos() {
    LayOutGrid(false);
    SavePoint();
}

void SpawnPoint::RandomPos() {
    // Below 1 nothing is laid out and spawnLocs is not rebuilt either.
    if (fRandomValue < 1.0f) {
        return;
    }
    LayOutGrid(true);
    SavePoint();
}

void SpawnPoint::AddTransferPoint() {
    engine::Transform* own = transform();
    if (!transferGo) {
        engine::GameObject* made = engine::GameObject::Create(kTransferName);
        made->transform()->SetParent(own, false);
        transferGo = made;
    }
    transferGo->transform()->set_position(own->position() + own->forward() * 5.0f);
}

void SpawnPoint::DeleteTransferPoint() {
    if (engine::Transform* transfer = transform()->Find(kTransferName)) {
        engine::Object::DestroyImmediate(transfer->gameObject());
    }
    transferGo.reset();
}

} // namespace rpg
