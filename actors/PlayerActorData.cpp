/*
 * Gives each final attribute by one rule: ask ServerOr for the server's value and fall back on the
 * matching Local method. The local value is an argument, so it is computed on each read even when
 * the server's value wins. A server value of 0 counts as sent; only a negative one selects the
 * local value.
 */
#include "actors/PlayerActorData.h"

#include "actors/PlayerAttrFormula.h"

namespace rpg {

using internal::ServerOr;

double PlayerActorData::Life() const {
    // LocalLife is a double, which picks the double overload, so a large local life isn't rounded
    // to single precision.
    return ServerOr(*this, Attr_Life, LocalLife());
}

float PlayerActorData::Sp() const {
    return ServerOr(*this, Attr_Sp, LocalSp());
}

float PlayerActorData::Attack() const {
    return ServerOr(*this, Attr_Attack, LocalAttack());
}

float PlayerActorData::MagicAttack() const {
    return ServerOr(*this, Attr_MagicAttack, LocalMagicAttack());
}

float PlayerActorData::Defense() const {
    return ServerOr(*this, Attr_Defense, LocalDefense());
}

float PlayerActorData::MagicDefense() const {
    return ServerOr(*this, Attr_MagicDefense, LocalMagicDefense());
}

float PlayerActorData::Crit() const {
    return ServerOr(*this, Attr_Crit, LocalCrit());
}

float PlayerActorData::Dodge() const {
    return ServerOr(*this, Attr_Dodge, LocalDodge());
}

float PlayerActorData::Hit() const {
    return ServerOr(*this, Attr_Hit, LocalHit());
}

float PlayerActorData::Ten() const {
    return ServerOr(*this, Attr_Ten, LocalTen());
}

float PlayerActorData::AttackSpeed() const {
    return ServerOr(*this, Attr_AttackSpeed, LocalAttackSpeed());
}

float PlayerActorData::LocalAttackSpeed() const {
    return internal::LocalAttackSpeedFormula(*this, AGI(), DEX());
}

float PlayerActorData::CastAcceleration() const {
    return ServerOr(*this, Attr_CastAcceleration, LocalCastAcceleration());
}

float PlayerActorData::LocalCastAcceleration() const {
    // With DEX 10 and parameter 28 at 0.002 this gives 10 × 0.002 × 1000 = 20.
    return internal::LocalCastAccelerationFormula(DEX());
}

float PlayerActorData::GodPower() const {
    return ServerOr(*this, Attr_GodPow, LocalGodPower());
}

} // namespace rpg
