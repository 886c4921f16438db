/*
 * Turns Lua's team table into a list of actor records and, on request, turns that list into
 * separate copies for battle. SetTeamActors walks the rows, builds or updates one record per
 * usable row, then gives it buffs and a pet before adding it to the list. Records are updated in
 * place, so other holders of the same pointers see the new values. NormleBattleTeamActors works
 * from the list as the last team update left it, so that update has to come first.
 */
#include "actors/MainCharacter.h"

#include "actors/ActorDataMgr.h"
#include "actors/FellowActorData.h"
#include "actors/HeroActorData.h"
#include "actors/LuaTableRead.h"
#include "actors/PetActorData.h"
#include "battle/BattleMgr.h"
#include "foundation/DebugHelper.h"

#include <nlohmann/json.hpp>

namespace rpg {

namespace {

// Gives nullopt when the row has no "skills" table, so a missing list stays distinct from a parsed
// one.
ActorData::SkillParams RowSkills(const internal::LuaRow& row) {
    const std::optional<luabind::LuaTable> skills = row.Table("skills");
    return skills ? ActorData::ParseSkillParam(*skills) : std::nullopt;
}

bool BattleRunning() {
    return BattleMgr::HasInstance() && BattleMgr::Instance()->Battle() != nullptr;
}

} // namespace

MainCharacter::MainCharacter() = default;
MainCharacter::~MainCharacter() = default;

void MainCharacter::SetTeamActors(const luabind::LuaTable& teamParam) {
    if (offline) {
        return;
    }
    // Cleared before the validity test: an invalid table leaves an empty team, while the offline
    // return above keeps the previous one. The main hero is untouched in both cases.
    mTeamActors.clear();
    if (!teamParam.IsValid()) {
        return;
    }
    const internal::LuaRow rows(teamParam);
    const std::size_t count = rows.Length();
    // Lua rows count from 1, so i is the row number that picks the main hero and appears in the
    // logs. A skipped row does not shift the others: row 2 is still a fellow when row 1 fails.
    for (std::size_t i = 1; i <= count; ++i) {
        internal::LuaRowValue value = rows.Get(static_cast<std::int64_t>(i));
        if (value.kind != internal::LuaRowValue::Kind::Table) {
            DebugHelper::LogError("MainCharacter.SetTeamActors: team row {0} is not a table; it is skipped", i);
            continue;
        }
        const internal::LuaRow row(value.table);
        std::int64_t uid = 0;
        std::int32_t id = 0;
        std::int32_t lv = 0;
        row.ReadInt64("uid", uid);
        row.ReadInt32("id", id);
        row.ReadInt32("lv", lv);
        // Missing and zero values read alike here, and the row is dropped without a log. A
        // negative uid passes; UpdateFellow then uses the id in its place.
        if (uid == 0 || id == 0) {
            continue;
        }
        const std::shared_ptr<ActorData> record =
            i == 1 ? UpdateMainHero(row, value.table, uid, id, lv) : UpdateFellow(row, i, uid, id, lv);
        if (!record) {
            continue;
        }
        // The record may be reused from an earlier update, so a row without "buffs" leaves its
        // present buffs in place.
        if (const std::optional<luabind::LuaTable> buffs = row.Table("buffs")) {
            record->SetBuffs(ActorData::ParseBuffParam(*buffs));
        }
        LinkPet(row, *record);
        mTeamActors.push_back(record);
    }
}

std::shared_ptr<ActorData> MainCharacter::UpdateMainHero(const internal::LuaRow& row, const luabind::LuaTable& table,
                                                         std::int64_t uid, std::int32_t id, std::int32_t lv) {
    std::int32_t jobId = 0;
    // Tested before anything is changed, so a row without a job leaves the existing hero as it
    // was.
    if (!row.ReadInt32("jobId", jobId)) {
        DebugHelper::LogError("MainCharacter.SetTeamActors: team row 1 (uid {0}) has no \"jobId\"; the main hero is "
                              "not updated and the row is skipped",
                              uid);
        return nullptr;
    }
    const ActorData::SkillParams skills = RowSkills(row);
    if (!mActorData) {
        mActorData = ActorDataMgr::Instance().CreateMainRole(table);
        if (!mActorData) {
            DebugHelper::LogError("MainCharacter.SetTeamActors: team row 1 (uid {0}, id {1}) gives no main hero; the "
                                  "row is skipped",
                                  uid, id);
            return nullptr;
        }
    } else if (mActorData->ProfessionId() == jobId) {
        // The hero's uid as the battle manager keys its pending skills: 32 bits.
        BattleMgr::Instance()->UpdateTeamSkills(static_cast<std::int32_t>(mActorData->mId), skills);
    } else {
        // Reached when the job differs, for example a hero with ProfessionId 1 and a row with
        // jobId 2. During a battle the new job is only handed to the battle manager; otherwise it
        // is set on the record at once.
        mActorData->Initialize(id, lv, skills);
        if (BattleRunning()) {
            BattleMgr::Instance()->SetProfessionDirty(true, jobId);
        } else {
            mActorData->SetProfessionId(jobId, false);
        }
    }
    std::string name;
    // A missing or empty name keeps the current one, whereas a missing head frame below falls back
    // to 0.
    if (row.ReadText("Name", name) && !name.empty()) {
        mActorData->set_Name(name);
    }
    std::int32_t headFrameId = 0;
    row.ReadInt32("headFrameId", headFrameId);
    mActorData->set_Level(lv);
    mActorData->set_HeadFrameId(headFrameId);
    return mActorData;
}

std::shared_ptr<ActorData> MainCharacter::UpdateFellow(const internal::LuaRow& row, std::size_t index, std::int64_t uid,
                                                       std::int32_t id, std::int32_t lv) {
    ActorDataMgr& registry = ActorDataMgr::Instance();
    const ActorData::SkillParams skills = RowSkills(row);
    std::shared_ptr<FellowActorData> fellow;
    // The lookup goes by configuration id, not uid, so a registered fellow is reused and takes
    // over the row's uid, level and skills.
    if (const std::shared_ptr<ActorData> registered = registry.GetActorsByBaseId(id)) {
        fellow = std::dynamic_pointer_cast<FellowActorData>(registered);
        if (!fellow) {
            DebugHelper::LogError("MainCharacter.SetTeamActors: team row {0} names id {1}, registered as another kind "
                                  "than a fellow; the row is skipped",
                                  index, id);
            return nullptr;
        }
        fellow->Initialize(id, lv, skills);
        // A uid of 5001 is stored as it is; a uid of -1 is replaced by the id.
        fellow->mId = uid > 0 ? uid : id;
    } else {
        fellow = registry.CreateFellow(uid, id, lv, skills);
    }
    bool transferred = false;
    row.ReadBool("isTransferred", transferred);
    fellow->set_IsTransferred(transferred);
    return fellow;
}

// Sets the pet on each call, even to none, so a reused record loses its former pet when the row no
// longer names one.
void MainCharacter::LinkPet(const internal::LuaRow& row, ActorData& record) {
    std::int64_t petId = 0;
    row.ReadInt64("petId", petId);
    std::shared_ptr<PetActorData> pet;
    if (petId > 0) {
        ActorDataMgr& registry = ActorDataMgr::Instance();
        pet = registry.GetPetDataById(petId);
        // petBaseId and petLv serve only to create a pet. One already registered under petId is
        // linked as it stands and does not take the row's level here.
        if (!pet) {
            std::int32_t petBaseId = 0;
            std::int32_t petLv = 1;
            row.ReadInt32("petBaseId", petBaseId);
            row.ReadInt32("petLv", petLv);
            pet = registry.CreatePet(petId, petBaseId, petLv, std::nullopt);
        }
    }
    record.SetPet(pet);
    // Covers both a row without a pet and a failed creation, so no pet id is left without a pet
    // behind it.
    if (!pet) {
        record.set_PetId(0);
    }
}

const MainCharacter::Actors& MainCharacter::NormleBattleTeamActors() {
    mBattleTeamActors.clear();
    mBattleTeamActors.reserve(mTeamActors.size());
    // A copy of the list: the copies are built through code that may reach the team.
    const Actors team = mTeamActors;
    for (std::size_t i = 0; i < team.size(); ++i) {
        const std::shared_ptr<ActorData>& record = team[i];
        std::shared_ptr<ActorData> copy = record ? ActorData::CreateActorFromJson(record->ToJson()) : nullptr;
        // If row 1 was skipped, a fellow stands first. The cast then yields the battle hero only
        // if that copy is a HeroActorData, and otherwise empties mBattleActorData.
        if (i == 0) {
            mBattleActorData = std::dynamic_pointer_cast<HeroActorData>(copy);
        }
        // Failed copies leave no gap: if the second of three fails, the battle list holds the
        // first and third at indexes 0 and 1.
        if (!copy) {
            DebugHelper::LogError("MainCharacter.NormleBattleTeamActors: team actor {0} gives no battle copy", i + 1);
            continue;
        }
        // The pet is copied on its own, so that the battle copy does not share the team record's
        // pet.
        if (const std::shared_ptr<ActorData>& pet = record->PetData()) {
            copy->SetPet(ActorData::CreateActorFromJson(pet->ToJson()));
        }
        if (record->IsHero()) {
            copy->set_Name(record->Name());
        }
        mBattleTeamActors.push_back(std::move(copy));
    }
    return mBattleTeamActors;
}

// The battle copies are not touched here.
void MainCharacter::Clear() {
    mActorData.reset();
    mTeamActors.clear();
}

void MainCharacter::Dispose() {
    // The registry is shared, so a second run would empty whatever had been put into it since.
    if (mbDisposed) {
        return;
    }
    ActorDataMgr::Instance().Clear();
    Clear();
    mbDisposed = true;
}

} // namespace rpg
