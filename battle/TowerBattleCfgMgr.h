// The versus battles' positions from the XML text "TowerBattleCfg": the fields a versus battle
// is fought on, each with its start camera path, and the born layout of both teams.
//
// The text: root "BattleFields"; "BattleField" elements ("spawnDist", "battleDist", vector
// texts "battlePos", "battleRot", "battleForward") with "CamCfg" children, and "TeamBorn"
// ("p0" .. "p5", "camPos", "camRot", "forward", "camFov"). Vector texts are "x;y;z".
#pragma once

#include "battle/MapCameraConfig.h"
#include "foundation/Singleton.h"

#include "platform/engine/Ref.h"
#include "platform/engine/Vector3.h"

#include <pugixml.hpp>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace rpg {

class TowerBattleInfoPoint;
class TowerTeamBornInfoPoint;

// One versus field.
class TowerBattleInfo {
public:
    // Reads the attributes, then the "CamCfg" children into a new camera list (empty when there
    // are none); nothing for a null element.
    void LoadCfgXml(const pugi::xml_node& fieldNode);
    // Appends "BattleField" with one "CamCfg" per camera key; a field taken from a component is
    // taken again first.
    pugi::xml_node SaveCfgToXml(pugi::xml_node parent);
    // Remembers the component and takes its pose, distances and camera keys.
    void SaveCfg(TowerBattleInfoPoint* point);

    [[nodiscard]] TowerBattleInfoPoint* Point() const noexcept;
    void set_Point(TowerBattleInfoPoint* value) noexcept;
    [[nodiscard]] const std::optional<std::vector<MapCameraConfig>>& CamCfgList() const noexcept { return mCamCfgList; }

    engine::Ref<TowerBattleInfoPoint> mPoint;
    std::optional<std::vector<MapCameraConfig>> mCamCfgList;
    engine::Vector3 fieldPos;
    engine::Vector3 fieldRot; // Euler degrees
    engine::Vector3 fieldForward;
    float spawnDist = 0.0f;
    float battleDist = 0.0f;
};

// Where the two teams of a versus battle are born, and the camera that looks at them.
class TowerTeamBornInfo {
public:
    static constexpr std::size_t kSlotCount = 6;

    // Reads "p0" .. "p5", "camPos", "camRot", "forward", "camFov"; nothing for a null element.
    void LoadCfgXml(const pugi::xml_node& bornNode);
    // Appends "TeamBorn" with "camPos", "camRot", "camFov", "forward", "p0" .. "p5".
    pugi::xml_node SaveCfgToXml(pugi::xml_node parent) const;

    std::array<engine::Vector3, kSlotCount> bornPosList{};
    engine::Vector3 forward;
    engine::Vector3 camPos;
    engine::Vector3 camRot;
    float fov = 0.0f;
};

class TowerBattleCfgMgr : public Singleton<TowerBattleCfgMgr> {
public:
    static constexpr int team_num = 6;
    static constexpr std::string_view kCfgName = "TowerBattleCfg";
    static constexpr std::string_view kRootTag = "BattleFields";

    TowerBattleCfgMgr() = default;

    // Reads the configuration.
    void Init() override;
    void UnInit() override {}

    // Empties the field list and reads the text again. Without the text "TowerBattleCfg 文件不存在"
    // is logged; a text that does not parse, or has another root, is logged and read not at all.
    // A born layout read earlier stays unless the text has one.
    void ReadCfg();

    // The born layout, or null when no text had a "TeamBorn".
    [[nodiscard]] const std::shared_ptr<TowerTeamBornInfo>& TeamBornData() const noexcept { return teamBornInfo; }
    // A field drawn from the engine's random source (not the battle's), or null without fields.
    [[nodiscard]] std::shared_ptr<TowerBattleInfo> GetTowerBattleInfo() const;
    [[nodiscard]] const std::vector<std::shared_ptr<TowerBattleInfo>>& Fields() const noexcept {
        return mTowerBattlenfoDic;
    }

private:
    std::shared_ptr<TowerTeamBornInfo> teamBornInfo;
    std::vector<std::shared_ptr<TowerBattleInfo>> mTowerBattlenfoDic;
};

} // namespace rpg
