// What a hero's and a fellow's records share: the six base first attributes they store, and the
// final attributes they take from the server when it has sent one, else from their own formulas.
#pragma once

#include "actors/ActorData.h"

#include <cstdint>

namespace rpg {

class PlayerActorData : public ActorData {
public:
    static constexpr std::int32_t mInitSTR = 1;
    static constexpr std::int32_t mInitAGI = 1;
    static constexpr std::int32_t mInitINT = 1;
    static constexpr std::int32_t mInitVIT = 1;
    static constexpr std::int32_t mInitDEX = 1;
    static constexpr std::int32_t mInitLUK = 1;

    [[nodiscard]] std::int32_t BaseSTR() const override { return mBaseSTR; }
    void set_BaseSTR(std::int32_t value) override { mBaseSTR = value; }
    [[nodiscard]] std::int32_t BaseAGI() const override { return mBaseAGI; }
    void set_BaseAGI(std::int32_t value) override { mBaseAGI = value; }
    [[nodiscard]] std::int32_t BaseINT() const override { return mBaseINT; }
    void set_BaseINT(std::int32_t value) override { mBaseINT = value; }
    [[nodiscard]] std::int32_t BaseVIT() const override { return mBaseVIT; }
    void set_BaseVIT(std::int32_t value) override { mBaseVIT = value; }
    [[nodiscard]] std::int32_t BaseDEX() const override { return mBaseDEX; }
    void set_BaseDEX(std::int32_t value) override { mBaseDEX = value; }
    [[nodiscard]] std::int32_t BaseLUK() const override { return mBaseLUK; }
    void set_BaseLUK(std::int32_t value) override { mBaseLUK = value; }

    // The server's value when it has sent one (0 or more), else the local value.
    [[nodiscard]] double Life() const override;
    [[nodiscard]] float Sp() const override;
    [[nodiscard]] float Attack() const override;
    [[nodiscard]] float MagicAttack() const override;
    [[nodiscard]] float Defense() const override;
    [[nodiscard]] float MagicDefense() const override;
    [[nodiscard]] float Crit() const override;
    [[nodiscard]] float Dodge() const override;
    [[nodiscard]] float Hit() const override;
    [[nodiscard]] float Ten() const override;
    [[nodiscard]] float AttackSpeed() const override;
    [[nodiscard]] float LocalAttackSpeed() const override;
    [[nodiscard]] float CastAcceleration() const override;
    [[nodiscard]] float LocalCastAcceleration() const override;
    [[nodiscard]] float GodPower() const override;

    std::int32_t mBaseSTR = mInitSTR;
    std::int32_t mBaseAGI = mInitAGI;
    std::int32_t mBaseINT = mInitINT;
    std::int32_t mBaseVIT = mInitVIT;
    std::int32_t mBaseDEX = mInitDEX;
    std::int32_t mBaseLUK = mInitLUK;

protected:
    explicit PlayerActorData(std::int32_t id) : ActorData(id) {}
};

} // namespace rpg
