// The skills of one actor: the normal-attack chain, the active slots, passive skills, weighted
// random skills with a reserve skill (pets), and alternative skills that frame events swap in.
//
// Skills given as texts hold an id, optionally followed by ":" and a level ("1001:2"); the level
// is 1 when only the id is given.
#pragma once

#include "actors/SkillParam.h"
#include "skills/BaseSkill.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rpg {

class ActorData;

class SkillManager {
public:
    using Skill = std::shared_ptr<BaseSkill>;
    using Texts = std::optional<std::vector<std::string>>;
    using Params = std::optional<std::vector<SkillParam>>;

    // Bound to its owner record, which keeps it.
    explicit SkillManager(std::weak_ptr<ActorData> owner);

    // Nothing without an owner. The normal skills from the texts; an active array as long as
    // the parameters, of which slots 0 to 3 are filled (slot i with type i + 1) from
    // parameters whose id is above 0.
    void InitializeSkill(const Texts& normalSkills, std::span<const SkillParam> skillParams);
    // Nothing without an owner. The normal skills, then one active slot per text when given.
    void InitializeSkill(const Texts& normalSkills, const Texts& autoSkills);
    // Replaces the normal skills (type 0); nothing for no texts.
    void InitNormalSkills(const Texts& texts);
    // Replaces the passive skills (type 6), ending at the first id already held.
    void InitPassiveSkills(const Texts& texts);
    // Replaces the random and passive lists and derives the total random rate.
    void InitRandomSkills(const Params& skillParams);
    // 0 clears the reserve skill; another id makes it (level 1, type 1).
    void SetReserveSkill(std::int32_t id);
    void InitAlternativeSkills(const Texts& texts);
    // Appends a new alternative skill unless one of that id is held.
    void AddAlternativeSkill(std::int32_t id, std::int32_t level, std::int32_t type);
    [[nodiscard]] bool HasPassiveSkill(std::int32_t id) const;
    [[nodiscard]] bool HasAlternativeSkill(std::int32_t id) const;
    [[nodiscard]] Skill GetAlternativeSkillById(std::int32_t id) const;

    // Puts the alternative skill "to" where the normal or slot skill "from" was, at its level;
    // false when either is not found.
    bool ChangeSkill(std::int32_t fromId, std::int32_t toId);
    // Rebuilds (and loads) every slot whose skill differs from the parameter, or every slot when
    // forced; the others take the parameter's level. True when a slot was rebuilt.
    bool SetSkillLevels(const Params& skillParams, bool force);
    // Load every active, respectively normal, skill with the owner's keys; empty slots are skipped.
    void LoadSkills();
    void LoadNorlSkills();

    // 0: the current normal skill; n: slot n - 1, none beyond the array.
    [[nodiscard]] Skill GetSkill(std::int32_t sequence);
    // As above; sequence 0 finds the normal skill of that id.
    [[nodiscard]] Skill GetSkill(std::int32_t sequence, std::int32_t id);
    // The skill at the normal index (wrapped to 0 at the end); none without normal skills.
    [[nodiscard]] Skill GetNormalSkill();
    // The normal skill of that id, which becomes the current one.
    [[nodiscard]] Skill GetNormalSkill(std::int32_t id);
    // 0: the current normal skill; else the random pick, drawn from the engine's random source
    // when none is held and kept until ResetRandomSkill; the reserve skill when the draw picks none.
    [[nodiscard]] Skill GetRandomSkill(std::int32_t sequence);
    // The recorded skill of a replay: a normal skill for sequence 0, else a random skill or the
    // reserve skill of that id.
    [[nodiscard]] Skill GetRandomSkillById(std::int32_t sequence, std::int32_t id);
    void ResetRandomSkill() noexcept { mCurRandomSkill.reset(); }
    void AddNormalAttackIndex() noexcept;

    // Drops every skill list; the skills themselves are not disposed.
    void Dispose();

    [[nodiscard]] std::int32_t NormalSkillIdx() const noexcept { return normalSkillIdx; }
    [[nodiscard]] const std::vector<Skill>& AlternativeSkills() const noexcept { return mAlternativeSkills; }
    [[nodiscard]] const std::vector<Skill>& Skills() const noexcept { return mSkills; }
    [[nodiscard]] const std::vector<Skill>& NormalSkills() const noexcept { return mNormalSkills; }
    [[nodiscard]] const Skill& ReserveSkill() const noexcept { return mReserveSkill; }
    [[nodiscard]] const std::vector<Skill>& RandomSkills() const noexcept { return mRandomSkills; }
    [[nodiscard]] const std::vector<Skill>& PassiveSkills() const noexcept { return mPassiveSkills; }
    [[nodiscard]] std::int32_t SkillCnt() const noexcept { return static_cast<std::int32_t>(mSkills.size()); }
    [[nodiscard]] std::int32_t TotalRandomRate() const noexcept { return mTotalRandomRate; }

    std::weak_ptr<ActorData> mSkillOwner;
    std::vector<Skill> mNormalSkills;
    std::vector<Skill> mSkills; // slot i holds type i + 1; a slot may be empty
    std::vector<Skill> mAlternativeSkills;
    std::int32_t normalSkillIdx = 0;
    std::vector<Skill> mRandomSkills;
    Skill mReserveSkill;
    std::vector<Skill> mPassiveSkills;
    std::int32_t mTotalRandomRate = 0;
    Skill mCurRandomSkill;

private:
    struct OwnerKeys {
        std::int32_t gender = 0;
        std::int32_t jobType = 0;
        std::int32_t jobStage = 0;
        std::int32_t jobBranch = 0;
    };
    // The owner's gender and job keys; all 0 once the owner is gone.
    [[nodiscard]] OwnerKeys Keys() const;
    [[nodiscard]] Skill MakeSkill(std::int32_t id, std::int32_t level, std::int32_t type) const;
    [[nodiscard]] Skill MakeSkill(const std::string& text, std::int32_t type) const;
    void CleanSkillData();
};

} // namespace rpg
