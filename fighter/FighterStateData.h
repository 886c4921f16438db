// A fighter's battle state: its life, whether it is alive, the state it is in and the per-step
// counters; the fighter owns it.
#pragma once

#include "foundation/Fix64.h"

#include <cstdint>

namespace rpg {

class Fighter;

enum class FighterStateType : int {
    None = 0,
    Idle = 1,
    Coming = 2,
    Attack = 3,
    BeHit = 4,
    Die = 5,
    Down = 6,
    DownIdle = 7,
    BeHitDown = 8,
    Revive = 9,
    Vertigo = 10,
    Stark = 11,
    NavRun = 12,
    Run = 13,
    Jump = 14,
    Victory = 15,
    Break = 16,
    Sleep = 17,
};

class FighterStateData {
public:
    // The owner outlives its state data.
    explicit FighterStateData(Fighter& fighter) : mFighter(&fighter) {}
    FighterStateData(const FighterStateData&) = delete;
    FighterStateData& operator=(const FighterStateData&) = delete;

    [[nodiscard]] std::int64_t Life() const noexcept { return mLife; }
    // Ignored while the life is fixed; below 0 counts as 0; an unchanged value changes nothing.
    // Alive while the life is above 0 or the fighter is undead.
    void set_Life(std::int64_t value) noexcept;
    [[nodiscard]] bool IsUnead() const noexcept { return mIsUnead; }
    void set_IsUnead(bool value) noexcept;
    [[nodiscard]] bool IsAlive() const noexcept { return mIsAlive; }

    // The current state's id, None before the first change.
    [[nodiscard]] FighterStateType StateId() const noexcept { return mStateId; }
    // A change to the current state does nothing; otherwise the new state begins at frame 0.
    void ChangeState(FighterStateType state) noexcept;
    [[nodiscard]] int StateFrame() const noexcept { return mStateFrame; }

    // Once per logic step; fighting tells whether the field is in its fighting state.
    void Update(float deltaTime, bool fighting) noexcept;
    // When the fighter moves into a new field, leaves one or is disposed: its trigger buffs go
    // and a hit-stop ends.
    void Clear();
    // Once; a disposed state data is not stepped.
    void Dispose() noexcept;

    Fighter* mFighter;
    std::int64_t mLife = 0;
    Fix64 mStarkTime = Fix64::Zero;
    bool mIsUnead = false;
    bool mIsAlive = false;
    int mStateFrame = 0;
    FighterStateType mStateId = FighterStateType::None;
    bool IsDisposed = false;
    bool IsFixLife = false;
};

} // namespace rpg
