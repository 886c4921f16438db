/*
 * Keeps two lists of shared records, one for heroes and fellows and one for pets and pet bosses,
 * and answers lookups by a linear search over them. The Create calls, except the one for NPCs,
 * append the new record without looking for an earlier one with the same ids, so duplicates can
 * stand side by side. Which duplicate a call picks therefore depends on the direction of its
 * search. Removal goes through two helpers that unlink records before disposing them. The preview
 * calls find a record by unique id and leave the calculation to it.
 */
#include "actors/ActorDataMgr.h"

#include "actors/FellowActorData.h"
#include "actors/HeroActorData.h"
#include "actors/MainCharacter.h"
#include "actors/NpcActorData.h"
#include "actors/PetActorData.h"
#include "app/GameMgr.h"
#include "foundation/DebugHelper.h"

#include <algorithm>
#include <iterator>

namespace rpg {

namespace {

// Takes the chosen records out of the list first and disposes them afterwards, so that the list
// is whole whatever a disposal does.
template <class List, class Chosen> void RemoveAndDispose(List& list, Chosen chosen) {
    // Null entries go to the kept list, so the predicate never sees one. Both parts keep the
    // original order.
    List kept;
    List removed;
    for (const auto& record : list) {
        (record && chosen(*record) ? removed : kept).push_back(record);
    }
    list = std::move(kept);
    // The local list still refers to each removed record, so a record outlives its own Dispose
    // even when the registry held the last other reference.
    for (const auto& record : removed) {
        record->Dispose();
    }
}

// The most recently added record that the predicate chooses, taken out and disposed.
template <class List, class Chosen> void RemoveLastAndDispose(List& list, Chosen chosen) {
    const auto found = std::find_if(list.rbegin(), list.rend(), [&](const auto& r) { return r && chosen(*r); });
    if (found == list.rend()) {
        return;
    }
    // A copy of the pointer: the erase destroys the list's own, which could otherwise free the
    // record before Dispose runs.
    const auto record = *found;
    // The base() of a reverse iterator lies one element further on, hence the step first: with
    // records A, B, C and B found, next(found) stands on A and its base() is B.
    list.erase(std::next(found).base());
    record->Dispose();
}

} // namespace

void ActorDataMgr::Init() {
    mActors.clear();
}

void ActorDataMgr::UnInit() {
    Clear();
}

void ActorDataMgr::Clear() {
    mActors.clear();
    mPetActors.clear();
}

void ActorDataMgr::ResetData() {
    // Copies: a record's reset may not change the lists under the walk.
    const Actors actors = mActors;
    // The copied pointers also keep each record alive until the walk ends.
    for (const auto& actor : actors) {
        if (actor) actor->SetDropBuffs(std::nullopt);
    }
    const PetActors pets = mPetActors;
    for (const auto& pet : pets) {
        if (pet) pet->SetDropBuffs(std::nullopt);
    }
}

std::shared_ptr<HeroActorData> ActorDataMgr::CreateMainRole(const luabind::LuaTable& roleParam) {
    std::shared_ptr<HeroActorData> hero = ActorData::CreatePlayerActor(roleParam);
    if (!hero) {
        DebugHelper::LogError("ActorDataMgr.CreateMainRole: the table gives no hero (a \"uid\" and an \"id\" of 32 "
                              "bits other than 0 are needed); nothing is registered");
        return nullptr;
    }
    // Appended only after the null check, so a failed creation leaves no empty entry. A registered
    // record with the same unique id stays where it is.
    mActors.push_back(hero);
    return hero;
}

std::shared_ptr<FellowActorData> ActorDataMgr::CreateFellow(std::int64_t uid, std::int32_t baseId, std::int32_t level,
                                                            const ActorData::SkillParams& skillParams) {
    std::shared_ptr<FellowActorData> fellow = ActorData::CreateFellowActor(uid, baseId, level, skillParams);
    mActors.push_back(fellow);
    return fellow;
}

std::shared_ptr<PetActorData> ActorDataMgr::CreatePet(std::int64_t uid, std::int32_t baseId, std::int32_t level,
                                                      const ActorData::SkillParams& skillParams) {
    std::shared_ptr<PetActorData> pet = ActorData::CreatePetActor(uid, baseId, level, skillParams);
    mPetActors.push_back(pet);
    return pet;
}

std::shared_ptr<PetBossActorData> ActorDataMgr::CreatePetBossActor(std::int64_t uid, std::int32_t baseId,
                                                                   std::int32_t level) {
    std::shared_ptr<PetBossActorData> boss = ActorData::CreatePetBossActor(uid, baseId, level);
    // Stored as its base type, so the pet lookups and DeletePetActorData reach bosses as well as
    // pets.
    mPetActors.push_back(boss);
    return boss;
}

std::shared_ptr<NpcActorData> ActorDataMgr::CreateNpc(std::int32_t uid, std::int32_t baseId, std::int32_t pos,
                                                      std::int32_t level) {
    std::shared_ptr<NpcActorData> npc = ActorData::CreateNpcPlayerActor(uid, baseId, level);
    // The factory call takes no position, so it is set afterwards. The registry keeps no
    // reference, so the caller must hold on to the result.
    npc->set_PositionValue(pos);
    return npc;
}

// --- lookups ---

std::shared_ptr<ActorData> ActorDataMgr::GetActorsById(std::int64_t uid) const {
    // Searched from the back, so the newest duplicate wins: with (1002, 301) and then (1002, 302)
    // added, uid 1002 gives the second.
    const auto found =
        std::find_if(mActors.rbegin(), mActors.rend(), [&](const auto& a) { return a && a->mId == uid; });
    return found != mActors.rend() ? *found : nullptr;
}

std::shared_ptr<ActorData> ActorDataMgr::GetActorsById(std::int64_t uid, std::int32_t baseId) const {
    const auto found = std::find_if(mActors.begin(), mActors.end(),
                                    [&](const auto& a) { return a && a->mId == uid && a->mBaseId == baseId; });
    return found != mActors.end() ? *found : nullptr;
}

std::shared_ptr<ActorData> ActorDataMgr::GetActorsByBaseId(std::int32_t baseId) const {
    const auto found =
        std::find_if(mActors.begin(), mActors.end(), [&](const auto& a) { return a && a->mBaseId == baseId; });
    return found != mActors.end() ? *found : nullptr;
}

std::shared_ptr<ActorData> ActorDataMgr::GetActorData(std::int32_t role, std::int32_t baseId) const {
    // For a role other than 0 the configuration id has no effect on the result.
    if (role != 0) {
        return GetHeroActorData(baseId);
    }
    return GetActorsByBaseId(baseId);
}

std::shared_ptr<HeroActorData> ActorDataMgr::GetHeroActorData(std::int32_t) const {
    // Reads the root object and not mActors, so Clear does not change the answer, and a hero from
    // CreateMainRole appears here only if the character record holds it.
    const engine::Ref<GameMgr> root = GameMgr::instance();
    if (!root || !root->mCharacterInfo) {
        DebugHelper::LogWarning("ActorDataMgr.GetHeroActorData: there is no root object with a character record");
        return nullptr;
    }
    return root->mCharacterInfo->Actor();
}

std::shared_ptr<FellowActorData> ActorDataMgr::GetFellowActorData(std::int32_t uid, std::int32_t baseId) {
    // The search goes by configuration id alone; uid matters only for a fellow that has to be
    // created. A hero with that id fails the cast and gives null, and nothing is created then.
    if (const std::shared_ptr<ActorData> found = GetActorsByBaseId(baseId)) {
        return std::dynamic_pointer_cast<FellowActorData>(found);
    }
    return CreateFellow(uid, baseId, 1, std::nullopt);
}

bool ActorDataMgr::HasFellowActorData(std::int32_t baseId) const {
    return GetActorsByBaseId(baseId) != nullptr;
}

std::int32_t ActorDataMgr::GetFellowActorDataCountByUid(std::int32_t uid) const {
    return static_cast<std::int32_t>(
        std::count_if(mActors.begin(), mActors.end(), [&](const auto& a) { return a && a->mId == uid; }));
}

std::shared_ptr<PetActorData> ActorDataMgr::GetPetDataById(std::int64_t uid) const {
    const auto found =
        std::find_if(mPetActors.begin(), mPetActors.end(), [&](const auto& p) { return p && p->mId == uid; });
    return found != mPetActors.end() ? *found : nullptr;
}

std::shared_ptr<PetActorData> ActorDataMgr::GetPetActorData(std::int64_t uid, std::int32_t baseId) {
    // An existing pet is returned whatever its configuration id; baseId serves only a pet that has
    // to be created.
    if (std::shared_ptr<PetActorData> found = GetPetDataById(uid)) {
        return found;
    }
    return CreatePet(uid, baseId, 1, std::nullopt);
}

bool ActorDataMgr::HasPetActorData(std::int64_t uid) const {
    return GetPetDataById(uid) != nullptr;
}

// --- removal ---

void ActorDataMgr::DeleteFellowActorData(std::int32_t baseId) {
    // The lookup by configuration id takes the earliest record, this removal the latest: with two
    // records of id 301, one call removes the second and GetActorsByBaseId(301) still gives the
    // first.
    RemoveLastAndDispose(mActors, [&](const ActorData& a) { return a.mBaseId == baseId; });
}

void ActorDataMgr::DeleteActorDataById(std::int64_t uid) {
    RemoveAndDispose(mActors, [&](const ActorData& a) { return a.mId == uid; });
}

void ActorDataMgr::RefreshFellowActorData(std::int64_t uid, std::int32_t baseId) {
    // With (1002, 301) and (1002, 302) registered, a call with 1002 and 302 disposes the first and
    // keeps the second.
    RemoveAndDispose(mActors, [&](const ActorData& a) { return a.mId == uid && a.mBaseId != baseId; });
}

void ActorDataMgr::DeletePetActorData(std::int32_t uid) {
    // HasPetActorData stays true until each duplicate has been deleted by a call of its own.
    RemoveLastAndDispose(mPetActors, [&](const PetActorData& p) { return p.mId == uid; });
}

// --- previews ---

std::optional<ActorData::ValueMap> ActorDataMgr::GetIncreaseSecondAttrVal(std::int32_t id, std::int32_t strVal,
                                                                          std::int32_t agiVal, std::int32_t intVal,
                                                                          std::int32_t vitVal, std::int32_t dexVal,
                                                                          std::int32_t lukVal) {
    const std::shared_ptr<ActorData> actor = GetActorsById(id);
    if (!actor) {
        // An empty optional means that there is no record, which a caller can tell from a map
        // without entries.
        return std::nullopt;
    }
    // The six values go by position. All have the same type, so a swapped pair would still compile
    // and preview the wrong attributes.
    return actor->GetPreviewAttr({strVal, agiVal, intVal, vitVal, dexVal, lukVal});
}

std::optional<ActorData::ValueMap> ActorDataMgr::GetRoleIncreaseSecondAttrVal(std::int32_t id, std::int32_t strVal,
                                                                              std::int32_t agiVal, std::int32_t intVal,
                                                                              std::int32_t vitVal, std::int32_t dexVal,
                                                                              std::int32_t lukVal) {
    return GetIncreaseSecondAttrVal(id, strVal, agiVal, intVal, vitVal, dexVal, lukVal);
}

std::optional<ActorData::ValueMap> ActorDataMgr::GetLvUpLocalPreviewSecondAttrVal(std::int32_t id, std::int32_t lv) {
    const std::shared_ptr<ActorData> actor = GetActorsById(id);
    if (!actor) {
        return std::nullopt;
    }
    return actor->GetPreviewLvUpLocalAttr(lv);
}

std::optional<ActorData::ValueMap> ActorDataMgr::GetLvUpPreviewSecondAttrVal(std::int32_t id, std::int32_t lv) {
    // Differs from the local variant only in the record method it calls.
    const std::shared_ptr<ActorData> actor = GetActorsById(id);
    if (!actor) {
        return std::nullopt;
    }
    return actor->GetPreviewLvUpAttr(lv);
}

} // namespace rpg
