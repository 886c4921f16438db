// The actor registry for Lua, through its singleton accessors (ActorDataMgr.Instance).
//
//     local registry = ActorDataMgr.Instance
//     local hero = registry:CreateMainRole({uid = 1001, id = 1, lv = 5, jobId = 101})
//     local fellow = registry:GetFellowActorData(1002, 301)
//     local delta = registry:GetIncreaseSecondAttrVal(1001, 10, 1, 1, 9, 1, 1)   -- delta[9]: attack
#include "actors/ActorDataMgr.h"
#include "actors/FellowActorData.h"
#include "actors/HeroActorData.h"
#include "actors/LuaRegistrations.h"
#include "actors/NpcActorData.h"
#include "actors/PetActorData.h"
#include "foundation/SingletonLua.h"
#include "platform/lua/Class.h"

#include <cstdint>

namespace rpg {

// Scripts depend on the strings below, so a C++ method can be renamed as long as its string stays.
// Init, UnInit and the two list accessors get no entry in this chain. Lambdas stand where a plain
// member pointer would not do: to change a return type, and for GetActorsById, whose two overloads
// make its bare address ambiguous.
void RegisterActorDataMgrLua(luabind::State& state) {
    using M = ActorDataMgr;
    using std::int32_t;
    using std::int64_t;
    // A named object, since the accessor helper and the method chain both add to the same class.
    luabind::Class<M> cls(state, "ActorDataMgr");
    AddSingletonAccessors(cls);
    // The two GetActorsById entries share one Lua name and differ in their arguments: a uid alone
    // gives the newest match, a uid with a configuration id the earliest.
    cls.Method("Clear", &M::Clear)
        .Method("ResetData", &M::ResetData)
        .Method("CreateMainRole", &M::CreateMainRole)
        .Method("CreateFellow", &M::CreateFellow)
        .Method("CreatePet", &M::CreatePet)
        // NPCs and pet bosses have no class of their own in Lua: they pass as records and pets.
        .Method("CreatePetBossActor",
                [](M& m, int64_t uid, int32_t baseId, int32_t level) -> std::shared_ptr<PetActorData> {
                    // The declared return type converts the pointer to its base; the object stays
                    // a boss and ownership stays shared.
                    return m.CreatePetBossActor(uid, baseId, level);
                })
        .Method("CreateNpc",
                [](M& m, int32_t uid, int32_t baseId, int32_t pos, int32_t level) -> std::shared_ptr<ActorData> {
                    // The registry holds no reference to an NPC, so the returned pointer is what
                    // keeps it alive for the script.
                    return m.CreateNpc(uid, baseId, pos, level);
                })
        .Method("GetActorsById", [](const M& m, int64_t uid) { return m.GetActorsById(uid); })
        .Method("GetActorsById", [](const M& m, int64_t uid, int32_t baseId) { return m.GetActorsById(uid, baseId); })
        .Method("GetActorsByBaseId", &M::GetActorsByBaseId)
        .Method("GetActorData", &M::GetActorData)
        .Method("GetHeroActorData", &M::GetHeroActorData)
        .Method("GetFellowActorData", &M::GetFellowActorData)
        .Method("HasFellowActorData", &M::HasFellowActorData)
        .Method("GetFellowActorDataCountByUid", &M::GetFellowActorDataCountByUid)
        .Method("GetPetDataById", &M::GetPetDataById)
        .Method("GetPetActorData", &M::GetPetActorData)
        .Method("HasPetActorData", &M::HasPetActorData)
        .Method("DeleteFellowActorData", &M::DeleteFellowActorData)
        .Method("DeleteActorDataById", &M::DeleteActorDataById)
        .Method("RefreshFellowActorData", &M::RefreshFellowActorData)
        .Method("DeletePetActorData", &M::DeletePetActorData)
        .Method("GetIncreaseSecondAttrVal", &M::GetIncreaseSecondAttrVal)
        .Method("GetRoleIncreaseSecondAttrVal", &M::GetRoleIncreaseSecondAttrVal)
        .Method("GetLvUpLocalPreviewSecondAttrVal", &M::GetLvUpLocalPreviewSecondAttrVal)
        .Method("GetLvUpPreviewSecondAttrVal", &M::GetLvUpPreviewSecondAttrVal);
}

} // namespace rpg
