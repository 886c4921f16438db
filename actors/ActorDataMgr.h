// The registry of the account's records that Lua keeps between battles: the heroes and fellows,
// and their pets. Battle-only records (monsters, NPCs, battle copies) are never registered.
#pragma once

#include "actors/ActorData.h"
#include "foundation/Singleton.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace luabind {
class LuaTable;
}

namespace rpg {

class FellowActorData;
class HeroActorData;
class NpcActorData;
class PetActorData;
class PetBossActorData;

// Lists keep the order in which records were added. Main thread only.
class ActorDataMgr : public Singleton<ActorDataMgr> {
public:
    using Actors = std::vector<std::shared_ptr<ActorData>>;
    using PetActors = std::vector<std::shared_ptr<PetActorData>>;

    ActorDataMgr() = default;

    void Init() override;
    void UnInit() override;
    // Empties both lists; the records are not disposed.
    void Clear();
    // Drops the drop buffs of every record of both lists.
    void ResetData();

    // The hero of a Lua table (CreatePlayerActor), registered; none, and nothing registered,
    // when the table gives no hero.
    std::shared_ptr<HeroActorData> CreateMainRole(const luabind::LuaTable& roleParam);
    std::shared_ptr<FellowActorData> CreateFellow(std::int64_t uid, std::int32_t baseId, std::int32_t level,
                                                  const ActorData::SkillParams& skillParams);
    std::shared_ptr<PetActorData> CreatePet(std::int64_t uid, std::int32_t baseId, std::int32_t level,
                                            const ActorData::SkillParams& skillParams);
    std::shared_ptr<PetBossActorData> CreatePetBossActor(std::int64_t uid, std::int32_t baseId, std::int32_t level);
    // Not registered.
    [[nodiscard]] std::shared_ptr<NpcActorData> CreateNpc(std::int32_t uid, std::int32_t baseId, std::int32_t pos,
                                                          std::int32_t level);

    // The most recently added actor-list record with that unique id.
    [[nodiscard]] std::shared_ptr<ActorData> GetActorsById(std::int64_t uid) const;
    // The earliest added actor-list record with both ids.
    [[nodiscard]] std::shared_ptr<ActorData> GetActorsById(std::int64_t uid, std::int32_t baseId) const;
    // The earliest added actor-list record of that configuration id, of any kind.
    [[nodiscard]] std::shared_ptr<ActorData> GetActorsByBaseId(std::int32_t baseId) const;
    // role ≠ 0: the main hero; role 0: GetActorsByBaseId.
    [[nodiscard]] std::shared_ptr<ActorData> GetActorData(std::int32_t role, std::int32_t baseId) const;
    // The main hero of the root object's character record; the argument is not used. None
    // (logged) without a root object or a character record.
    [[nodiscard]] std::shared_ptr<HeroActorData> GetHeroActorData(std::int32_t baseId) const;
    // The registered record of that configuration id when it is a fellow, none when it is another
    // kind; without one, a new level-1 fellow is created and registered.
    std::shared_ptr<FellowActorData> GetFellowActorData(std::int32_t uid, std::int32_t baseId);
    [[nodiscard]] bool HasFellowActorData(std::int32_t baseId) const;
    [[nodiscard]] std::int32_t GetFellowActorDataCountByUid(std::int32_t uid) const;
    // The earliest added pet-list record with that unique id.
    [[nodiscard]] std::shared_ptr<PetActorData> GetPetDataById(std::int64_t uid) const;
    // GetPetDataById, or a new level-1 pet registered.
    std::shared_ptr<PetActorData> GetPetActorData(std::int64_t uid, std::int32_t baseId);
    [[nodiscard]] bool HasPetActorData(std::int64_t uid) const;

    // Disposes and removes the most recently added actor-list record of that configuration id.
    void DeleteFellowActorData(std::int32_t baseId);
    // Disposes and removes every actor-list record with that unique id.
    void DeleteActorDataById(std::int64_t uid);
    // Disposes and removes every actor-list record with that unique id and another configuration id.
    void RefreshFellowActorData(std::int64_t uid, std::int32_t baseId);
    // Disposes and removes the most recently added pet-list record with that unique id.
    void DeletePetActorData(std::int32_t uid);

    // The previews of GetActorsById(id); none without a record.
    [[nodiscard]] std::optional<ActorData::ValueMap> GetIncreaseSecondAttrVal(std::int32_t id, std::int32_t strVal,
                                                                              std::int32_t agiVal, std::int32_t intVal,
                                                                              std::int32_t vitVal, std::int32_t dexVal,
                                                                              std::int32_t lukVal);
    [[nodiscard]] std::optional<ActorData::ValueMap>
    GetRoleIncreaseSecondAttrVal(std::int32_t id, std::int32_t strVal, std::int32_t agiVal, std::int32_t intVal,
                                 std::int32_t vitVal, std::int32_t dexVal, std::int32_t lukVal);
    [[nodiscard]] std::optional<ActorData::ValueMap> GetLvUpLocalPreviewSecondAttrVal(std::int32_t id, std::int32_t lv);
    [[nodiscard]] std::optional<ActorData::ValueMap> GetLvUpPreviewSecondAttrVal(std::int32_t id, std::int32_t lv);

    [[nodiscard]] const Actors& ActorList() const noexcept { return mActors; }
    [[nodiscard]] const PetActors& PetActorList() const noexcept { return mPetActors; }

    Actors mActors;       // heroes and fellows
    PetActors mPetActors; // pets and pet bosses
};

} // namespace rpg
