// A battle's cache of NPC actor records by unique id, so a level's enemies keep one record each.
#pragma once

#include "foundation/Singleton.h"

#include <cstdint>
#include <map>
#include <memory>

namespace rpg {

class ActorData;

// Main thread only.
class BattleActorMgr : public Singleton<BattleActorMgr> {
public:
    BattleActorMgr() = default;

    // The cached record of the unique id; otherwise a new level-1 NPC record of that base id,
    // cached under it.
    std::shared_ptr<ActorData> GetNpcActorData(std::int64_t uniqueId, std::int32_t npcId);
    void Clear() { npcActorList.clear(); }
    void UnInit() override {
        Clear();
        Singleton<BattleActorMgr>::UnInit();
    }

    std::map<std::int64_t, std::shared_ptr<ActorData>> npcActorList;
};

} // namespace rpg
