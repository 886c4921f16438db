// The battle's logic object of one combatant: life, the damage it has taken since fighting
// started and the count of negative functions it carries, as the trigger buffs read them.
#pragma once

#include <cstdint>
#include <memory>

namespace rpg {

// Fighters are shared and referred to weakly by other fighters, buffs and listeners.
class Fighter : public std::enable_shared_from_this<Fighter> {
public:
    Fighter();
    virtual ~Fighter();
    Fighter(const Fighter&) = delete;
    Fighter& operator=(const Fighter&) = delete;

    // Current life, never below 0 nor above MaxLife.
    [[nodiscard]] std::int64_t Life() const noexcept { return mLife; }
    // Stores min(value, MaxLife), raised to 0 when below.
    void set_Life(std::int64_t value) noexcept;

    // Number of negative functions the fighter carries; 0 without a function manager.
    [[nodiscard]] int NegativeBuffCnt() const noexcept;

    [[nodiscard]] int TotalTakeDamage() const noexcept { return mTotalTakeDamage; }

    // Damage taken since the fighter started fighting.
    int mTotalTakeDamage = 0;
    // Maximum life.
    std::int64_t MaxLife = 0;

private:
    std::int64_t mLife = 0;
};

} // namespace rpg
