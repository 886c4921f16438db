/*
 * Prints the configured levels, spawn groups and versus fields as readable lines, without starting
 * a battle. ReportLevelData builds the sample map's items first, because the map record made from
 * them supplies the scene name under which the spawn points are looked up. The Describe functions
 * turn one level or group into one line of text, and Print puts the host's prefix before it.
 */
#include "host/SampleLevels.h"

#include "actors/ActorData.h"
#include "battle/MapItemData.h"
#include "battle/SceneItem.h"
#include "battle/SpawnPointCfg.h"
#include "battle/TowerBattleCfgMgr.h"
#include "foundation/ConfigMgr.h"
#include "foundation/GlobalConfig.h"
#include "foundation/StringFormat.h"

#include <cstdio>
#include <string>
#include <vector>

namespace host {
namespace {

constexpr int kSampleMapId = 1;

std::string Number(float value) {
    return rpg::StringFormat::DefaultText(value);
}

std::string Vector(engine::Vector3 v) {
    return "(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ")";
}

// The separator goes in only once something has been written, so {3, 5} with "," gives "3,5" and
// an empty list gives an empty string.
template <class T> std::string Joined(const std::vector<T>& values, const char* separator) {
    std::string out;
    for (const T& value : values) {
        if (!out.empty()) out += separator;
        out += std::to_string(value);
    }
    return out;
}

void Print(const std::string& line) {
    std::printf("rpg-host: %s\n", line.c_str());
}

std::string DescribeLevel(const rpg::LevelItem& level) {
    std::string line = "level " + std::to_string(level.LevelId) + " " + level.Name +
                       (level.Valid() ? "" : " (invalid)") + ": monsters";
    // A null list and an empty one both print as "none".
    if (!level.Monsters() || level.Monsters()->empty()) {
        line += " none";
    } else {
        std::string monsters;
        // Each entry brings its own leading space, so two monsters read " 7 at 1, 8 at 2" directly
        // after the word "monsters".
        for (const auto& monster : *level.Monsters()) {
            if (!monsters.empty()) monsters += ",";
            monsters += " " + std::to_string(monster->BaseId()) + " at " + std::to_string(monster->PositionValue());
        }
        line += monsters;
    }
    line += " (level " + std::to_string(level.MonsterLv()) + "); boss ";
    if (const auto& boss = level.BossActor()) {
        line += std::to_string(boss->BaseId()) + " level " + std::to_string(boss->Level()) + " at " +
                std::to_string(boss->PositionValue()) + ", rage buff " + std::to_string(boss->RageId()) +
                ", introduction " + std::to_string(level.ShowBossIntroType()) + " (page at " +
                Number(level.ShowBossIntroUITime()) + " s of " + Number(level.ShowBossIntroDuration()) + " s)";
    } else {
        line += "none";
    }
    // The minutes only label the figures that follow; those are read from the level as they are,
    // with no scaling here.
    const int minutes = rpg::GlobalConfig::Instance().GetConfigIntValue(rpg::LevelItem::kRewardMinutesId);
    // For the drops and the path, a null list gets its own wording, while a list that exists but
    // is empty prints nothing.
    line += "; rewards for " + std::to_string(minutes) + " minutes: exp " + std::to_string(level.Exp()) +
            ", partner exp " + std::to_string(level.PartnerExp()) + ", krel " + std::to_string(level.Krel()) +
            ", cruise " + std::to_string(level.CruiseVal()) + ", gold " + std::to_string(level.Gold()) + ", evil " +
            std::to_string(level.Evil()) + "; drops " +
            (level.DropItems() ? Joined(*level.DropItems(), ",") : std::string("none")) + "; waves on path " +
            (level.PathList ? Joined(*level.PathList, ",") : std::string("of every group")) + "; dialogue " +
            std::to_string(level.DlgId()) + "; boss music " +
            (level.BattleBgm().empty() ? std::string("the map's") : level.BattleBgm());
    return line;
}

// The index counts from 0 and is printed from 1, so the first group reads "spawn group 1".
std::string DescribeGroup(std::size_t index, const rpg::SpawnPointCfg& group) {
    const bool boss = group.PointType() == static_cast<int>(rpg::SpawnPointType::Boss);
    std::vector<int> npcs;
    for (const rpg::MonsterSpawnLoc& point : group.PointList()) {
        // Points without an NPC are left out of the names but still counted: ids 0, 7, 0 print as
        // "3 points (NPC 7)".
        if (point.npcId > 0) npcs.push_back(point.npcId);
    }
    std::string line = "spawn group " + std::to_string(index + 1) + ": " + (boss ? "boss" : "monster") + " at " +
                       Vector(group.Pos()) + ", " + std::to_string(group.PointList().size()) + " points (" +
                       (npcs.empty() ? std::string("no NPC") : "NPC " + Joined(npcs, ", ")) + "), ready distance " +
                       Number(group.ActorReadyDist());
    // The transfer and camera positions are printed for boss groups only.
    if (boss) {
        line += ", transfer at " + Vector(group.TransferPos()) + ", camera at " + Vector(group.BossCamPos()) + " far " +
                Number(group.CamFar());
    }
    return line;
}

} // namespace

void ReportLevelData() {
    rpg::SceneItem map(kSampleMapId);
    const rpg::MapItemData record(kSampleMapId, map.LevelItems());
    Print("map " + std::to_string(record.id) + " " + record.name + ": scene " + record.levelname + ", music " +
          record.bgmusic + ", " + std::to_string(map.LevelNum()) + (map.LevelNum() == 1 ? " level" : " levels"));
    for (const auto& level : map.LevelItems()) {
        Print(DescribeLevel(*level));
    }

    // The spawn text is keyed by the scene name and not by the map id: a levelname of "X" looks up
    // "Born_X".
    const std::string bornName = "Born_" + record.levelname;
    // A missing text is reported as a line of its own, and the versus part below still runs.
    if (const std::string* born = rpg::ConfigMgr::Instance().GetXmlCfg(bornName)) {
        const auto groups = rpg::SpawnPointCfg::ReadSpawnPointFile(*born, bornName);
        for (std::size_t i = 0; i < groups.size(); ++i) {
            Print(DescribeGroup(i, *groups[i]) + " (" + bornName + ")");
        }
    } else {
        Print("no spawn points: " + bornName + " missing");
    }

    const rpg::TowerBattleCfgMgr& versus = rpg::TowerBattleCfgMgr::Instance();
    for (std::size_t i = 0; i < versus.Fields().size(); ++i) {
        const rpg::TowerBattleInfo& field = *versus.Fields()[i];
        // A field without a camera list counts as having 0 keys.
        const std::size_t keys = field.CamCfgList() ? field.CamCfgList()->size() : 0;
        Print("versus field " + std::to_string(i + 1) + ": at " + Vector(field.fieldPos) + " facing " +
              Vector(field.fieldForward) + ", teams spawn " + Number(field.spawnDist) + " and fight " +
              Number(field.battleDist) + " apart, " + std::to_string(keys) +
              (keys == 1 ? " camera key" : " camera keys"));
    }
    // The line shows the first and the sixth slot, so bornPosList must hold at least six entries
    // whenever this data exists.
    if (const auto& born = versus.TeamBornData()) {
        Print("versus team born: slots " + Vector(born->bornPosList[0]) + " to " + Vector(born->bornPosList[5]) +
              ", camera at " + Vector(born->camPos) + " fov " + Number(born->fov));
    }
    // A single flush at the end covers the lines printed above, so they appear together before the
    // run goes on.
    std::fflush(stdout);
}

} // namespace host
