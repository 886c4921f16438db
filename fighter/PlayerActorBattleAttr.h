// A fighter's snapshot of its record's battle attributes, scaled by the battle's factors. Taken at
// creation and at each field entry; the fighter's effective values add buffs and marks on top.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace rpg {

class ActorData;
class CastSkillData;
class TriggerBuffData;

// The fighter's trigger-buff list. Shared, so the fighter and its attribute snapshot hold the one
// list object; reads like an optional list (empty pointer: no list).
class SharedTriggerBuffList {
public:
    using List = std::vector<std::shared_ptr<TriggerBuffData>>;

    SharedTriggerBuffList() = default;
    explicit SharedTriggerBuffList(std::shared_ptr<List> list) noexcept : mList(std::move(list)) {}

    [[nodiscard]] bool has_value() const noexcept { return mList != nullptr; }
    explicit operator bool() const noexcept { return mList != nullptr; }
    [[nodiscard]] List& operator*() const noexcept { return *mList; }
    [[nodiscard]] List* operator->() const noexcept { return mList.get(); }
    List& emplace() {
        mList = std::make_shared<List>();
        return *mList;
    }
    void reset() noexcept { mList.reset(); }
    [[nodiscard]] const std::shared_ptr<List>& Shared() const noexcept { return mList; }

private:
    std::shared_ptr<List> mList;
};

// A value type held by the fighter. Every number is single precision except life.
class PlayerActorBattleAttr {
public:
    static constexpr int kNatureCount = 8;

    // Fills every field from the record; lifeRatio scales life, the factors are whole percents.
    void Init(const ActorData& actor, float lifeRatio, int atkFactor, int magicAtkFactor, int hpFactor, int spFactor);
    // A diagnostic dump of the record's name, every field, the nature pairs and the server's
    // second attributes 7 to 18, to the engine log.
    void DebugLog(const ActorData* pActor) const;

    float STR = 0.0f;
    float AGI = 0.0f;
    float INT = 0.0f;
    float VIT = 0.0f;
    float DEX = 0.0f;
    float LUK = 0.0f;
    double life = 0.0;
    float sp = 0.0f;
    float minAttack = 0.0f;
    float attack = 0.0f;
    float minMagicAttack = 0.0f;
    float magic_attack = 0.0f;
    float defense = 0.0f;
    float magic_defense = 0.0f;
    float crit = 0.0f;
    float dodge = 0.0f;
    float hit = 0.0f;
    float ten = 0.0f;
    float attackSpeed = 0.0f;
    float GodPower = 0.0f;
    float defPercent = 0.0f;
    float magicDefPercent = 0.0f;
    float penetration = 0.0f;
    float magic_penetration = 0.0f;
    float physicDamagePercent = 0.0f;
    float magicDamagePercent = 0.0f;
    float antiPhysicDamPercent = 0.0f;
    float antiMagicDamPercent = 0.0f;
    float critDamagePercent = 0.0f;
    float physicDamageReflectPercent = 0.0f;
    float magicDamageReflectPercent = 0.0f;
    float fixedSingTimePercent = 0.0f;
    float variableSingTimePercent = 0.0f;
    // By nature id - 1: None, Water, Ground, Fire, Wind, Saint, Dark, Read.
    std::array<float, kNatureCount> natureDamagePercent{};
    std::array<float, kNatureCount> antiNatureDamagePercent{};
    // The record's trigger buffs, then its drop buffs. Kept (emptied) across snapshots.
    SharedTriggerBuffList triggerBuffs;
    std::shared_ptr<CastSkillData> castSkillData;
};

} // namespace rpg
