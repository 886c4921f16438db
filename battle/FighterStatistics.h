// What one fighter did in a battle: damage dealt and taken, heals, reflections, avoided and
// critical hits, per skill type too. The hit processing and the function effects report into it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rpg {

class Fighter;
class SkillHitFighterInfo;

// One per skill type of a fighter.
struct SkillStatistics {
    std::string skillIcon;
    int skillType = 0;
    int skillId = 0;
    int skillLevel = 0;
    int cnt = 0;
    int breakCnt = 0;
    int damage = 0;
    int heal = 0;
    int absorb = 0;
    int critCnt = 0;
    int beBlockCnt = 0;
    int beDodgeCnt = 0;
    int bePerfectDodgeCnt = 0;
    int createdCnt = 0;
    std::optional<std::vector<float>> castingTimeList;

    // ---- skill casts ----
    // A cast at that battle time (seconds): its time noted, one cast more.
    void Casting(float castingTime);
    void AddCreateCnt() noexcept;
    void ResetCreateCnt() noexcept { createdCnt = 0; }
    // ---- end skill casts ----
};

// Reports count only for the entry's own fighter (matched by instance id) and mark it dirty.
// Counters add with 32-bit wrap-around. Main thread only.
class FighterStatistics {
public:
    static constexpr int kSkillTypes = 5;

    // The fighter's identity and the frame the statistics begin at.
    FighterStatistics(const Fighter& fighter, int frameCnt);

    // A hit this fighter dealt, after the target's hit processing: an immune, dodged or perfectly
    // dodged hit counts for its skill type (0 to 4); otherwise a critical one counts, and a
    // damaging one adds its damage, base and nature parts, each rounded half to even.
    void StatHitInfo(const SkillHitFighterInfo& hitInfo);
    // A hit this fighter received: an immune one counts a block, else a dodge, else a critical;
    // then the attack value before defence, truncated, adds to the hurt.
    void StatBeHitInfo(const SkillHitFighterInfo& hitInfo);
    // Damage this fighter reflected, when above 0.
    void StatReflectInfo(const std::shared_ptr<Fighter>& fighter, int reflectDamage);
    // Reflected damage this fighter took, when not 0; dirty even for another fighter.
    void StatReflectHurtInfo(const std::shared_ptr<Fighter>& fighter, int reflectHurt);
    // --- function effects: heals, damage over time, SP ---
    // Damage of a function effect, when above 0.
    void StatOtherDamage(const std::shared_ptr<Fighter>& fighter, int dmg);
    void StatHealInfo(const std::shared_ptr<Fighter>& fighter, int healHp);
    void StatSPInfo(const std::shared_ptr<Fighter>& fighter, int sp);
    // --- end function effects ---

    // ---- skill casts ----
    // The fighter entered a cast of a skill of that type (0 to 4; others are not kept): the
    // type's entry takes the skill and notes a cast at the battle time since the statistics
    // began. Counted whoever the fighter is; not dirty.
    void OnEnterSkill(const std::shared_ptr<Fighter>& fighter, int skillType, const std::string& skillIcon, int skillId,
                      int skillLevel);
    // ---- end skill casts ----
    // A function this fighter gave; Enhance and Negative ones count alike.
    void StatBuffInfo(const std::shared_ptr<Fighter>& fighter, bool negative);

    // A broken skill; nothing is counted.
    void OnBreakSkill(const std::shared_ptr<Fighter>& /*fighter*/, int /*skillType*/) {}

    [[nodiscard]] bool Dirty() const noexcept { return mDirty; }
    void set_Dirty(bool value) noexcept { mDirty = value; }

    std::uint64_t fighterInstId = 0;
    std::int64_t fighterId = 0;
    std::int64_t usedPetId = 0;
    std::string actorName;
    std::string jobIcon;
    std::string headIcon;
    int level = 0;
    int damage = 0;
    int heal = 0;
    int hurt = 0;
    int addSp = 0;
    int reflectdamage = 0;
    int basedamage = 0;
    int naturedamage = 0;
    int petdamage = 0;
    float basedamagePercent = 0.0f;
    float naturedamagePercent = 0.0f;
    float petdamagePercent = 0.0f;
    float damagePercent = 0.0f;
    float healPercent = 0.0f;
    float hurtPercent = 0.0f;
    float heroDamagePercent = 0.0f;
    float heroHealPercent = 0.0f;
    float heroHurtPercent = 0.0f;
    int critCnt = 0;
    int blockCnt = 0;
    int dodgeCnt = 0;
    int beCritCnt = 0;
    int beBlockCnt = 0;
    int beDodgeCnt = 0;
    int buffCnt = 0;
    std::array<SkillStatistics, kSkillTypes> skillStatistics;
    int mBeginFrame = 0;
    bool mDirty = false;

private:
    [[nodiscard]] bool IsOwn(const Fighter* fighter) const noexcept;
};

} // namespace rpg
