/*
 * Looks up an NPC record by unique id and creates it on a miss; a hit returns the stored record,
 * whatever npcId is passed.
 */
#include "fighter/BattleActorMgr.h"

#include "actors/ActorData.h"
#include "actors/NpcActorData.h"

namespace rpg {

std::shared_ptr<ActorData> BattleActorMgr::GetNpcActorData(std::int64_t uniqueId, std::int32_t npcId) {
    if (const auto it = npcActorList.find(uniqueId); it != npcActorList.end()) {
        return it->second;
    }
    std::shared_ptr<ActorData> actor = ActorData::CreateNpcPlayerActor(uniqueId, npcId, 1);
    npcActorList[uniqueId] = actor;
    return actor;
}

} // namespace rpg
