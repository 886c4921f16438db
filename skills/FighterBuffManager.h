// The buffs running on one fighter, stepped once per fighting step.
#pragma once

#include <memory>
#include <vector>

namespace rpg {

class BaseSkill;
class BattleBuff;
class BuffData;
class Fighter;

// Owned by the fighter's state data; the fighter outlives it. Main thread only. An update holds
// the manager, so a buff's step may dispose of the fighter's state data.
class FighterBuffManager : public std::enable_shared_from_this<FighterBuffManager> {
public:
    using BuffList = std::vector<std::shared_ptr<BattleBuff>>;

    explicit FighterBuffManager(Fighter& fighter) : mFighter(&fighter) {}
    FighterBuffManager(const FighterBuffManager&) = delete;
    FighterBuffManager& operator=(const FighterBuffManager&) = delete;

    // Every buff from the last to the first (buffs added meanwhile wait for the next step), then
    // the stopped ones leave the list, again from the last.
    void Update(float deltaTime);
    // Stops every buff, from the last to the first; they leave the list at the next update.
    void Clear();
    void OnFightingEnd() { Clear(); }
    // Clear, and the fighter is forgotten.
    void Dispose();

    // A new buff of the data, started and appended; none without data, without a fighter, or
    // when the first buff of that id was cast in this engine frame.
    std::shared_ptr<BattleBuff> AddBuff(const std::shared_ptr<BaseSkill>& skill,
                                        const std::shared_ptr<BuffData>& buffData);
    // The first buff of that id in list order, stopped or not; none without one.
    [[nodiscard]] std::shared_ptr<BattleBuff> GetBuff(int buffId) const;
    // Whether any listed buff was cast enhanced.
    [[nodiscard]] bool HasEnhanceBuff() const;
    [[nodiscard]] const BuffList& GetBuffList() const noexcept { return mBuffList; }

    Fighter* mFighter;
    BuffList mBuffList;
};

} // namespace rpg
