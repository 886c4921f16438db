// The buffs running on one fighter, stepped once per fighting step.
#pragma once

#include <memory>
#include <vector>

namespace rpg {

class BattleBuff;
class Fighter;

// Owned by the fighter's state data; the fighter outlives it. Main thread only.
class FighterBuffManager {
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

    // The first buff of that id in list order, stopped or not; none without one.
    [[nodiscard]] std::shared_ptr<BattleBuff> GetBuff(int buffId) const;
    [[nodiscard]] const BuffList& GetBuffList() const noexcept { return mBuffList; }

    Fighter* mFighter;
    BuffList mBuffList;
};

} // namespace rpg
