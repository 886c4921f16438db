// The automatic battle decision of one fighter: which skill slot it tries next and how many
// normal attacks it has made since fighting started.
#pragma once

#include <memory>

namespace rpg {

class Fighter;

// The fighter owns it (shared, so a decision can hold it) and outlives it. Main thread only.
class FighterAi : public std::enable_shared_from_this<FighterAi> {
public:
    // Off; slot 1 next, no normal attacks yet; the normal attacks before the first skill are
    // global value 124.
    explicit FighterAi(Fighter& fighter);

    [[nodiscard]] bool Enabled() const noexcept { return mEnabled; }
    void set_Enabled(bool value) noexcept { mEnabled = value; }
    [[nodiscard]] int NextSelectAttack() const noexcept { return mNextSelectAttack; }
    // One decision while enabled: after maxCnt normal attacks the next slot's skill when it can
    // start (paid for, the slot advanced, event 109), else a normal attack. A replayed battle
    // decides nothing: the recorder applies the fighter's recorded moves, then skills, of the step.
    void Update(float deltaTime);
    // Slot 1 next, count 0.
    void Reset() noexcept;

    Fighter* mFighter;
    int mNextSelectAttack = 1;
    int mNormalAttackCnt = 0;
    int maxCnt = 0;

private:
    bool mEnabled = false;
};

} // namespace rpg
