// One skill of one actor: its data at the current level, its slot type, its own buff data (one
// per buff id of the data) and the assets its frame events need.
#pragma once

#include "actors/ValType.h"
#include "skills/BuffData.h"
#include "skills/SkillData.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rpg {

class Fighter;

// The slot type of a skill.
enum class SkillType : int {
    NormalAttack = 0,
    Attack1 = 1,
    Attack2 = 2,
    Attack3 = 3,
    Attack4 = 4,
    Alternative = 5,
    Passive = 6,
    TypeCount = 7,
};

// Skills are shared: the skill manager's slots, the casting state and the running buffs hold
// the same object.
class BaseSkill : public std::enable_shared_from_this<BaseSkill> {
public:
    // Reads the data and builds one BuffData per buff id for the gender and job keys.
    BaseSkill(std::int32_t id, std::int32_t level, std::int32_t skillTypeId, std::int32_t gender, std::int32_t jobType,
              std::int32_t jobStage, std::int32_t jobBranch);
    ~BaseSkill();
    BaseSkill(const BaseSkill&) = delete;
    BaseSkill& operator=(const BaseSkill&) = delete;

    // A different level reads the data anew; the buff list stays.
    void SetLevel(std::int32_t level);
    // Clears the asset lists, walks the frame events for them (no owner fighter) and precaches
    // what they name, the buffs for the given gender and job keys.
    void Load(std::int32_t gender, std::int32_t jobType, std::int32_t jobStage, std::int32_t jobBranch);
    // Fills the asset and summon lists from the frame events of every buff that has any.
    void ParseSkillData();
    // Precaches the buffs the skill's buffs extend to, its trigger buffs and its extra buffs.
    void ParseExtendBuff();

    // The buff's rate, 1 when it is 0.
    [[nodiscard]] static float GetBuffRate(const BuffData& buffData) noexcept;
    // The cast distance for the profession, 0 when absent.
    [[nodiscard]] float GetSkillDist(std::int32_t profession) const;
    // The first trigger entry of that type, else a zero entry.
    [[nodiscard]] SkillTriggerBuffInfo GetTriggerBuffByType(std::int32_t type) const;
    [[nodiscard]] bool HasBuff(std::int32_t buffId) const;
    // [id, level, trigger rate].
    [[nodiscard]] nlohmann::json ToJson() const;
    // Once: the data and every buff data are disposed and the buff list emptied.
    void Dispose();

    [[nodiscard]] const std::vector<std::shared_ptr<BuffData>>& BuffList() const noexcept { return mBuffList; }
    // Pre-loads what the skill's frame events need (effects, bullets, cast buffs, UI templates,
    // fight sounds), the buffs for the owner's gender and job.
    void Prepare(const Fighter& owner);
    [[nodiscard]] std::int32_t Id() const noexcept { return mId; }
    [[nodiscard]] std::int32_t Level() const noexcept { return mSkillLv; }
    [[nodiscard]] std::int32_t SkillTypeID() const noexcept { return mTypeId; }
    void set_SkillTypeID(std::int32_t value) noexcept { mTypeId = value; }
    [[nodiscard]] std::string SkillName() const;
    [[nodiscard]] std::int32_t SpCost() const noexcept;
    [[nodiscard]] bool IsNormalAttack() const noexcept { return mTypeId == static_cast<int>(SkillType::NormalAttack); }
    [[nodiscard]] bool IsAutoSkill() const noexcept { return mTypeId >= 1 && mTypeId <= 4; }
    [[nodiscard]] bool IsEnabled() const noexcept { return IsValid() && mSkillLv > 0; }
    [[nodiscard]] bool IsValid() const noexcept { return mSkillData && mSkillData->valid; }
    [[nodiscard]] bool IsPassiveSkill() const noexcept;
    [[nodiscard]] bool CanBreak() const noexcept;
    [[nodiscard]] const std::shared_ptr<SkillData>& SkillDataInfo() const noexcept { return mSkillData; }
    [[nodiscard]] bool IsMultiSkill() const noexcept { return false; }
    [[nodiscard]] bool IsEnhance() const noexcept { return mIsEnhance; }
    [[nodiscard]] std::int32_t TriggerRate() const noexcept { return mTriggerRate; }
    void set_TriggerRate(std::int32_t value) noexcept { mTriggerRate = value; }
    // Sing time of the current cast plus the three cast phases, seconds.
    [[nodiscard]] float Duration() const noexcept;
    [[nodiscard]] const std::vector<ValType>& SummonActors() const noexcept { return mSummonNpcs; }
    [[nodiscard]] const std::vector<ValType>& SummonBosses() const noexcept { return mSummonBosses; }
    // The fighters made for this skill's summons, held weakly: the record outlives the battle.
    void AddSummonActor(const std::shared_ptr<Fighter>& summon);
    [[nodiscard]] const std::vector<std::weak_ptr<Fighter>>& SummonActorInsts() const noexcept {
        return mSummonActorInsts;
    }
    // ---- summons taken back by the frame events ----
    // The first registered fighter still alive whose record has that base id and position
    // value; it stays registered. None when there is none.
    [[nodiscard]] std::shared_ptr<Fighter> PopSummonActor(std::int32_t npcId, std::int32_t npcPos) const;
    // ---- end summons ----

    std::shared_ptr<SkillData> mSkillData;
    std::int32_t mSkillLv = 0;
    std::int32_t mTypeId = 0; // a SkillType value
    std::vector<std::shared_ptr<BuffData>> mBuffList;
    std::int32_t mId = 0;
    std::string SkillAnimName;
    std::string SkillSingAnimName;
    float SingTotalTime = 0.0f;         // written by the casting state
    bool IsSingSkill = false;           // timelines are not scaled by attack speed
    std::vector<ValType> mSummonNpcs;   // id: NPC id, val: position value
    std::vector<ValType> mSummonBosses; // likewise, for a boss owner
    std::vector<std::weak_ptr<Fighter>> mSummonActorInsts;
    bool mbDisposed = false;
    std::string mEventFileName;
    bool mIsEnhance = false;
    std::int32_t mTriggerRate = 100; // weight in the random-skill draw
    std::int32_t mJobType = 0;
    std::int32_t mJobStage = 0;
    std::int32_t mJobBranch = 0;
    std::vector<std::int32_t> effects;
    std::vector<std::int32_t> bulletActors;
    std::vector<std::int32_t> buffs;
    std::vector<std::string> sounds;
    std::vector<std::string> prefabs;

private:
    void LoadBuffData(std::int32_t gender, std::int32_t jobType, std::int32_t jobStage, std::int32_t jobBranch);
    void ClearAssetLists();
    // The parsed lists to the preparation pools, in order: effects, bullets with their assets,
    // buffs for those keys, UI templates; then the fight sounds.
    void PrecacheAssets(std::int32_t gender, std::int32_t jobType, std::int32_t jobStage, std::int32_t jobBranch);
};

} // namespace rpg
