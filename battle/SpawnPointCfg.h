// One spawn-point group of a battle scene, as the scene's "Born_" text holds it: where the group
// stands, its points with the monsters placed there, the transfer point and the boss camera.
//
// The text: root "SpawnPoints"; each child element is one group ("SpawnPoint" when written) with
// "type", "px" .. "pz", "rx" .. "rz", "actorReadyDist", "hSpace", "vSpace"; its children are
// "Transfer" (position and rotation), "Camera" (position, rotation and "far") and, under any
// other tag, one point each ("px" .. "rz", "npcId").
#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/Vector3.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace rpg {

class SpawnPoint;

enum class SpawnPointType : int { Monster = 1, Boss = 2 };

// One point of a group.
struct MonsterSpawnLoc {
    engine::Vector3 pos;
    engine::Vector3 rot;            // Euler degrees
    std::int32_t npcId = 0;         // 0 or less: no monster here
    std::int64_t npcInstanceId = 0; // the NPC record made for the point at run time; never in the text

    // All four fields exactly equal.
    friend bool operator==(const MonsterSpawnLoc& a, const MonsterSpawnLoc& b) noexcept {
        const auto same = [](engine::Vector3 u, engine::Vector3 v) { return u.x == v.x && u.y == v.y && u.z == v.z; };
        return same(a.pos, b.pos) && same(a.rot, b.rot) && a.npcId == b.npcId && a.npcInstanceId == b.npcInstanceId;
    }
};

class SpawnPointCfg {
public:
    static constexpr std::string_view kRootTag = "SpawnPoints";

    SpawnPointCfg() = default;

    // The groups of a spawn-point text in file order, each child of the root read into a fresh
    // group. None when the text does not parse or its root is not "SpawnPoints" (both logged
    // with the text's name).
    [[nodiscard]] static std::vector<std::shared_ptr<SpawnPointCfg>> ReadSpawnPointFile(std::string_view text,
                                                                                        std::string_view textName);

    // Empties the points; then, for an element with child elements, reads the group. Absent
    // or unparsable numbers read 0.
    void LoadCfgXml(const pugi::xml_node& spNode);
    // Appends the group's "SpawnPoint" element to parent and returns it; writes nothing for a
    // group without points (a null node). A group saved from a component is saved again first.
    pugi::xml_node SaveCfgToXml(pugi::xml_node parent);
    // Remembers the component and copies its pose, settings and points.
    void SaveCfg(SpawnPoint* sp);
    void AddPoint(engine::Vector3 pos, engine::Vector3 rot);
    // Removes the first point equal to loc.
    void DeletePoint(const MonsterSpawnLoc& loc);

    [[nodiscard]] std::int32_t PointType() const noexcept { return mType; }
    [[nodiscard]] engine::Vector3 Pos() const noexcept { return mPos; }
    [[nodiscard]] engine::Vector3 Rot() const noexcept { return mRot; }
    [[nodiscard]] engine::Vector3 TransferPos() const noexcept { return mTransferPos; }
    [[nodiscard]] engine::Vector3 TransferRot() const noexcept { return mTransferRot; }
    [[nodiscard]] engine::Vector3 BossCamPos() const noexcept { return mBossCamPos; }
    [[nodiscard]] engine::Vector3 BossCamRot() const noexcept { return mBossCamRot; }
    [[nodiscard]] float CamFar() const noexcept { return mCamFar; }
    [[nodiscard]] const std::vector<MonsterSpawnLoc>& PointList() const noexcept { return mPointList; }
    [[nodiscard]] std::vector<MonsterSpawnLoc>& PointList() noexcept { return mPointList; }
    [[nodiscard]] float ActorReadyDist() const noexcept { return mActorDist; }
    [[nodiscard]] float HorSpace() const noexcept { return mHorSpace; }
    [[nodiscard]] float VerSpace() const noexcept { return mVerSpace; }
    [[nodiscard]] SpawnPoint* CurrentSpawnPoint() const noexcept;
    void set_CurrentSpawnPoint(SpawnPoint* value) noexcept;

    std::int32_t mType = static_cast<std::int32_t>(SpawnPointType::Monster);
    engine::Vector3 mPos;
    engine::Vector3 mRot;
    engine::Vector3 mTransferPos;
    engine::Vector3 mTransferRot;
    engine::Vector3 mBossCamPos;
    engine::Vector3 mBossCamRot;
    float mCamFar = 0.0f;
    std::vector<MonsterSpawnLoc> mPointList;
    engine::Ref<SpawnPoint> mCurrentSpawnPoint;
    float mActorDist = 3.0f; // how far in front of the group the player's team stands ready
    float mHorSpace = 2.0f;
    float mVerSpace = 2.0f;
};

} // namespace rpg
