// The factories of the actor records, from plain arguments, creation parameters and Lua tables,
// and the copy of a record.
#include "actors/ActorData.h"

#include "actors/ActorParam.h"
#include "actors/FellowActorData.h"
#include "actors/HeroActorData.h"
#include "actors/LuaTableRead.h"
#include "actors/NpcActorData.h"
#include "actors/PetActorData.h"
#include "foundation/CommonUtil.h"
#include "foundation/DebugHelper.h"

namespace rpg {

namespace {

// The factories' uid rule: 0 or less becomes the configuration id.
std::int64_t UidOr(std::int64_t uid, std::int32_t baseId) noexcept {
    // The base id is widened to 64 bits here. With uid 0 and base id 1203 the record gets id 1203,
    // so two records made without a uid from the same configuration share an id.
    return uid > 0 ? uid : baseId;
}

// Only 0 is refused, not negative numbers: uid -5 with base id 12 passes here, and UidOr then
// turns the id into 12. A null parameter is tested first because the other two tests dereference
// it.
bool Usable(const std::shared_ptr<ActorParam>& param) noexcept {
    return param && param->uid != 0 && param->baseId != 0;
}

// The row at a Lua index as a table; a row of another kind is logged and skipped.
std::optional<internal::LuaRow> RowAt(const internal::LuaRow& rows, std::size_t index, const char* operation) {
    // The index is the Lua position, counted from 1 by both callers; it also appears in the
    // warning, so a script author can find the row.
    internal::LuaRowValue row = rows.Get(static_cast<std::int64_t>(index));
    if (row.kind != internal::LuaRowValue::Kind::Table) {
        DebugHelper::LogWarning("ActorData.{0}: row {1} is not a table; it is skipped", operation, index);
        return std::nullopt;
    }
    return internal::LuaRow(std::move(row.table));
}

} // namespace

// --- heroes ---

std::shared_ptr<HeroActorData> ActorData::CreatePlayerActor(std::int64_t uid, std::int32_t baseId, std::int32_t level,
                                                            const SkillParams& usedSkills) {
    // The configuration id goes to the constructor and to Initialize. The record's own id is
    // written last, so it replaces whatever the two steps before left in mId.
    auto hero = std::make_shared<HeroActorData>(baseId);
    hero->Initialize(baseId, level, usedSkills);
    hero->mId = UidOr(uid, baseId);
    return hero;
}

std::shared_ptr<HeroActorData> ActorData::CreatePlayerActor(std::int32_t id) {
    // Uid 0 makes UidOr choose the configuration id, so mId equals the id given. The level is 1
    // and no skill list is passed, which is not the same as an empty one.
    return CreatePlayerActor(0, id, 1, std::nullopt);
}

std::shared_ptr<HeroActorData> ActorData::CreatePlayerActor(const std::shared_ptr<ActorParam>& actorParam) {
    // Stricter than the plain overload: a uid of 0 gives no record here, while there it falls back
    // to the base id. Callers must be ready for null.
    if (!Usable(actorParam)) {
        return nullptr;
    }
    const ActorParam& param = *actorParam;
    const std::shared_ptr<HeroActorData> hero = CreatePlayerActor(param.uid, param.baseId, param.level, param.skills);
    hero->set_IsMainRole(param.isMainRole);
    hero->set_StrengthLevel(param.strengthLevel);
    hero->set_HeadFrameId(param.headFrameId);
    // The profession goes in before the fashion, as it does in CloneActorData; keep the two in
    // step when a setter is added.
    hero->SetProfessionId(param.jobId, false);
    hero->SetFashionData(param.fashion);
    hero->SetBuffs(param.buffs);
    return hero;
}

std::shared_ptr<HeroActorData> ActorData::CreatePlayerActor(const luabind::LuaTable& tblParam) {
    if (!tblParam.IsValid()) {
        return nullptr;
    }
    const internal::LuaRow table(tblParam);
    auto param = std::make_shared<ActorParam>();
    // The uid goes through the 32-bit reader here, although the factories take uids of 64 bits.
    table.ReadInt32("uid", param->uid);
    table.ReadInt32("id", param->baseId);
    table.ReadInt32("lv", param->level);
    table.ReadInt32("jobId", param->jobId);
    table.ReadBool("mainRole", param->isMainRole);
    // Without a "skills" table param->skills is left as the new parameter has it. A table that is
    // there but yields no usable row gives an empty list instead.
    if (const std::optional<luabind::LuaTable> skills = table.Table("skills")) {
        param->skills = ParseSkillParam(*skills);
    }
    if (const std::optional<luabind::LuaTable> buffs = table.Table("buffs")) {
        param->buffs = ParseBuffParam(*buffs);
    }
    // Fixed for each hero made from a Lua table; no key of the table is read for it.
    param->strengthLevel = 7;
    // The checks on uid and base id are left to the parameter overload, so a table whose "uid" or
    // "id" reads as 0 ends in null there.
    return CreatePlayerActor(param);
}

// --- fellows ---

std::shared_ptr<FellowActorData> ActorData::CreateFellowActor(std::int64_t uid, std::int32_t baseId, std::int32_t level,
                                                              const SkillParams& usedSkills) {
    auto fellow = std::make_shared<FellowActorData>(baseId);
    fellow->Initialize(baseId, level, usedSkills);
    fellow->mId = UidOr(uid, baseId);
    return fellow;
}

std::shared_ptr<FellowActorData> ActorData::CreateFellowActor(std::int32_t id) {
    return CreateFellowActor(0, id, 1, std::nullopt);
}

std::shared_ptr<FellowActorData> ActorData::CreateFellowActor(const std::shared_ptr<ActorParam>& actorParam) {
    if (!Usable(actorParam)) {
        return nullptr;
    }
    const ActorParam& param = *actorParam;
    const std::shared_ptr<FellowActorData> fellow =
        CreateFellowActor(param.uid, param.baseId, param.level, param.skills);
    // The parameter's own main-role flag is ignored: a fellow made this way is not the main role.
    // CloneActorData, in contrast, carries the source's flag over.
    fellow->set_IsMainRole(false);
    fellow->set_StrengthLevel(param.strengthLevel);
    fellow->SetBuffs(param.buffs);
    return fellow;
}

// --- pets ---

std::shared_ptr<PetActorData> ActorData::CreatePetActor(std::int64_t uid, std::int32_t baseId, std::int32_t level,
                                                        const SkillParams& usedSkills) {
    auto pet = std::make_shared<PetActorData>(baseId);
    pet->Initialize(baseId, level, usedSkills);
    pet->mId = UidOr(uid, baseId);
    return pet;
}

std::shared_ptr<PetActorData> ActorData::CreatePetActor(const std::shared_ptr<ActorParam>& actorParam) {
    if (!Usable(actorParam)) {
        return nullptr;
    }
    // Only these four values reach a pet; the strength level and buffs that a hero or fellow takes
    // from the same parameter are not applied.
    return CreatePetActor(actorParam->uid, actorParam->baseId, actorParam->level, actorParam->skills);
}

std::shared_ptr<PetBossActorData> ActorData::CreatePetBossActor(std::int64_t uid, std::int32_t baseId,
                                                                std::int32_t level) {
    auto boss = std::make_shared<PetBossActorData>(baseId);
    // The signature has no skill list, so Initialize is told that none was given.
    boss->Initialize(baseId, level, std::nullopt);
    boss->mId = UidOr(uid, baseId);
    return boss;
}

// --- NPCs ---

std::shared_ptr<NpcActorData> ActorData::CreateNpcPlayerActor(std::int64_t uid, std::int32_t baseId,
                                                              std::int32_t level) {
    auto npc = std::make_shared<NpcActorData>(baseId);
    npc->Initialize(baseId, level, std::nullopt);
    // Stored as given, without UidOr: uid 0 with base id 500 leaves mId at 0, where a hero would
    // get 500. The JSON reader and the NPC copy rely on this factory keeping their id.
    npc->mId = uid;
    return npc;
}

std::shared_ptr<NpcActorData> ActorData::CreateNpcPlayerActor(std::int32_t mapId, std::int32_t levelId,
                                                              std::int32_t pos, std::int32_t baseId,
                                                              std::int32_t level) {
    // The id is calculated from map, level, position and base id, so the same four arguments must
    // be used wherever this NPC is to be found again by id.
    return CreateNpcPlayerActor(CommonUtil::CalcNpcUniqueId(mapId, levelId, pos, baseId), baseId, level);
}

// --- copies ---

std::shared_ptr<ActorData> ActorData::CloneActorData(const std::shared_ptr<ActorData>& actorData) {
    if (!actorData) {
        return nullptr;
    }
    const ActorData& source = *actorData;
    // A copy of the array, so that the copy's skills are its own.
    const SkillParams skills = source.mUsedSkills;
    if (const auto hero = std::dynamic_pointer_cast<HeroActorData>(actorData)) {
        // The copy is made through the ordinary factory, so a positive id survives UidOr
        // unchanged, while one of 0 or less would come back as the base id.
        const std::shared_ptr<HeroActorData> copy =
            CreatePlayerActor(source.mId, source.mBaseId, source.mLevel, skills);
        copy->set_IsMainRole(source.mIsMainRole);
        copy->set_StrengthLevel(source.mStrengthLevel);
        copy->SetProfessionId(hero->mProfessionId, false);
        copy->SetFashionData(hero->mFashionData);
        // Copied after level, strength level, profession and fashion are set, so the source's
        // attributes are the ones applied last, over anything those setters worked out. The fellow
        // branch keeps the same order.
        copy->CloneAllAttributes(source);
        copy->set_PetId(source.mPetId);
        copy->set_HeadFrameId(source.HeadFrameId());
        return copy;
    }
    if (std::dynamic_pointer_cast<FellowActorData>(actorData)) {
        const std::shared_ptr<FellowActorData> copy =
            CreateFellowActor(source.mId, source.mBaseId, source.mLevel, skills);
        copy->set_IsMainRole(source.mIsMainRole);
        copy->set_StrengthLevel(source.mStrengthLevel);
        copy->CloneAllAttributes(source);
        copy->set_PetId(source.mPetId);
        return copy;
    }
    if (const auto pet = std::dynamic_pointer_cast<PetActorData>(actorData)) {
        const std::shared_ptr<PetActorData> copy = CreatePetActor(source.mId, source.mBaseId, source.mLevel, skills);
        // The step is the one value a pet copy takes beyond the four creation arguments.
        copy->SetStep(pet->mStep);
        return copy;
    }
    if (std::dynamic_pointer_cast<NpcActorData>(actorData)) {
        // The NPC factory takes no skills, so the list copied above is not used in this branch;
        // the source's id passes through unchanged, even 0.
        const std::shared_ptr<NpcActorData> copy = CreateNpcPlayerActor(source.mId, source.mBaseId, source.mLevel);
        copy->set_IsBoss(source.IsBoss());
        copy->set_PositionValue(source.PositionValue());
        copy->set_IgnoreLife(source.IgnoreLife());
        return copy;
    }
    // A record that matches none of the four casts has no copy, so null does not always mean that
    // the source was null.
    return nullptr;
}

// --- Lua rows ---

ActorData::SkillParams ActorData::ParseSkillParam(const luabind::LuaTable& param) {
    // An invalid table gives no list at all, whereas a valid table without usable rows gives an
    // empty list; the optional keeps the two apart.
    if (!param.IsValid()) {
        return std::nullopt;
    }
    const internal::LuaRow rows(param);
    std::vector<SkillParam> skills;
    const std::size_t count = rows.Length();
    // Lua arrays start at 1, so the loop runs from 1 up to and including the length.
    for (std::size_t i = 1; i <= count; ++i) {
        const std::optional<internal::LuaRow> row = RowAt(rows, i, "ParseSkillParam");
        if (!row) {
            continue;
        }
        SkillParam skill(0, 0, 100);
        row->ReadInt32("skillId", skill.skillId);
        row->ReadInt32("lv", skill.skillLv);
        row->ReadInt32("rate", skill.skillRate);
        // Dropped without a log entry, unlike a row that is not a table. For example {skillId=12,
        // lv=3, rate=50} is kept as (12, 3, 50), but the same row with lv=0 is left out.
        if (skill.skillId == 0 || skill.skillLv == 0) {
            continue;
        }
        skills.push_back(skill);
    }
    return skills;
}

ActorData::BuffParams ActorData::ParseBuffParam(const luabind::LuaTable& param) {
    if (!param.IsValid()) {
        return std::nullopt;
    }
    const internal::LuaRow rows(param);
    std::vector<BuffParam> buffs;
    const std::size_t count = rows.Length();
    for (std::size_t i = 1; i <= count; ++i) {
        const std::optional<internal::LuaRow> row = RowAt(rows, i, "ParseBuffParam");
        if (!row) {
            continue;
        }
        // Id, ratio, cool-down and combined type by position; further elements are ignored.
        std::int32_t values[4] = {};
        for (std::int64_t k = 0; k < 4; ++k) {
            // The C++ index counts from 0 and the Lua position from 1, so values[0] comes from
            // element 1 and values[3] from element 4.
            values[k] = internal::LuaRow::ToInt32(row->Get(k + 1));
        }
        // A buff needs an id and a ratio; cool-down and combined type may be 0. The row {301, 50,
        // 0, 0} is kept, {301, 0, 5, 1} is not.
        if (values[0] == 0 || values[1] == 0) {
            continue;
        }
        buffs.emplace_back(values[0], values[1], values[2], values[3]);
    }
    return buffs;
}

} // namespace rpg
