/*
 * Resolves a map id and level id into shared map and level objects, then builds the two actor
 * lists a battle is filled from. The constructor sets the map, the level and the start index once,
 * and the getters work from them. The enemy list also writes back into the scene it is given, so
 * it is more than a read.
 */
#include "battle/LogicBattleStartInfo.h"

#include "actors/ActorData.h"
#include "actors/MainCharacter.h"
#include "app/GameMgr.h"
#include "battle/LogicBattleScene.h"
#include "battle/SpawnPointCfg.h"
#include "fighter/BattleActorMgr.h"
#include "foundation/CommonUtil.h"
#include "foundation/DebugHelper.h"

namespace rpg {

LogicBattleStartInfo::LogicBattleStartInfo(std::int32_t sceneId, std::int32_t levelId, bool /*offline*/) {
    if (sceneId <= 0 || levelId <= 0) {
        DebugHelper::LogError("{0} scene {1} level 参入出错", sceneId, levelId);
        return;
    }
    curSceneItem = std::make_shared<SceneItem>(sceneId);
    curLevelItem = curSceneItem->GetLevelItem(levelId);
    // The map stays set even when the level is not found, so code may meet a valid curSceneItem
    // beside a null curLevelItem.
    if (curLevelItem == nullptr) {
        DebugHelper::LogError("invalid dungeon {0}:{1}", sceneId, levelId);
        return;
    }
    mStartBattleIdx = curSceneItem->GetLevelIndex(levelId);
}

std::int32_t LogicBattleStartInfo::SceneId() const noexcept {
    return curLevelItem != nullptr ? curLevelItem->MapId : 0;
}

std::int32_t LogicBattleStartInfo::LevelId() const noexcept {
    return curLevelItem != nullptr ? curLevelItem->LevelId : 0;
}

LogicBattleStartInfo::ActorList LogicBattleStartInfo::GetMyFighters() const {
    ActorList list;
    if (!GameMgr::HasInstance() || GameMgr::Instance()->CharacterInfo() == nullptr) {
        return list;
    }
    for (const std::shared_ptr<ActorData>& actor : GameMgr::Instance()->CharacterInfo()->TeamActors()) {
        if (actor == nullptr) {
            continue;
        }
        list.push_back(actor);
        if (actor->HasPet()) {
            list.push_back(actor->PetData());
        }
    }
    return list;
}

LogicBattleStartInfo::ActorList LogicBattleStartInfo::GetEnemyFighters(LogicBattleScene* battleScene) const {
    ActorList list;
    if (curSceneItem != nullptr) {
        const SceneItem::LevelArray& levels = curSceneItem->LevelItems();
        // Levels before the current one are left out: with five levels and a current index of 2,
        // indices 2, 3 and 4 are read. Without a current level the walk starts at 0 and takes the
        // whole map.
        const std::size_t first =
            curLevelItem != nullptr ? static_cast<std::size_t>(curSceneItem->GetLevelIndex(curLevelItem->LevelId)) : 0;
        // LevelNum can shorten the walk but not carry it past the array, and a negative count
        // becomes 0 before the unsigned cast.
        const std::size_t last = std::min(levels.size(), static_cast<std::size_t>(std::max(curSceneItem->LevelNum(), 0)));
        for (std::size_t i = first; i < last; ++i) {
            const std::shared_ptr<LevelItem>& level = levels[i];
            if (level == nullptr) {
                continue;
            }
            if (level->BossActor() != nullptr) {
                list.push_back(level->BossActor());
            }
            if (level->Monsters()) {
                for (const std::shared_ptr<ActorData>& monster : *level->Monsters()) {
                    if (monster != nullptr) {
                        list.push_back(monster);
                    }
                }
            }
        }
    }
    if (battleScene == nullptr) {
        return list;
    }
    const int mapId = curSceneItem != nullptr ? curSceneItem->MapId() : 0;
    const LogicBattleScene::GroupList& groups = battleScene->SpawnPointList();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g] == nullptr) {
            continue;
        }
        // Taken by reference because npcInstanceId is written below; on a copy the scene's own
        // points would not learn it.
        std::vector<MonsterSpawnLoc>& points = groups[g]->PointList();
        for (std::size_t p = 0; p < points.size(); ++p) {
            if (points[p].npcId <= 0) {
                continue;
            }
            // Groups count from 1 and points from 0, so the fourth point of the first group gives
            // (mapId, 1, 3). Skipped null groups still use up their number, which keeps the ids of
            // later groups steady.
            const std::int64_t uid =
                CommonUtil::CalcPointUniqueId(mapId, static_cast<int>(g) + 1, static_cast<int>(p));
            const std::shared_ptr<ActorData> npc = BattleActorMgr::Instance().GetNpcActorData(uid, points[p].npcId);
            if (npc == nullptr) {
                continue;
            }
            list.push_back(npc);
            points[p].npcInstanceId = npc->mId;
        }
    }
    return list;
}

} // namespace rpg
