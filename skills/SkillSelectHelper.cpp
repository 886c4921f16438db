/*
 * Decides which fighters may be targeted and picks the best of a list in one pass.
 * SelectTargetsByRules drops unfit candidates, then compares the best so far with the next one:
 * first by the rule's own key, then by distance, profession and position value. The comparers
 * share one sign convention, positive for the first fighter and negative for the second, so a
 * flipped sign in one of them would reverse the choice. Nothing is stored between calls.
 */
#include "skills/SkillSelectHelper.h"

#include "actors/ActorData.h"
#include "fighter/Fighter.h"
#include "skills/TargetSelectRule.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace rpg {

namespace {

// Candidates closer than this in the distance term count as equally near.
constexpr float kDistanceTie = 0.2f;

int Profession(const Fighter& fighter) {
    const std::shared_ptr<ActorData>& actor = fighter.Actor();
    // A fighter without an actor record counts as 0 and so wins a tie against any positive
    // profession.
    return actor != nullptr ? actor->Profession() : 0;
}

// Life over maximum life. Kept: in integer division, so every fighter below full life has 0 and
// the ratio only tells full life apart; recorded battles replay alike only so.
std::int64_t LifeRatio(const Fighter& fighter) {
    const std::int64_t maxLife = fighter.MaxLife;
    const std::int64_t life = fighter.Life();
    // Covers both divisions that have no valid result: by zero, and the lowest 64-bit value by -1,
    // whose quotient does not fit.
    if (maxLife == 0 || (maxLife == -1 && life == std::numeric_limits<std::int64_t>::min())) {
        return 0;
    }
    return life / maxLife;
}

// 1 when a is preferred for being lower, -1 when higher, 0 on equal.
template <class T> int PreferLower(T a, T b) {
    // Rules that prefer the higher value negate this result.
    if (a < b) {
        return 1;
    }
    return b < a ? -1 : 0;
}

} // namespace

bool SkillSelectHelper::CheckTargetSelectable(const std::shared_ptr<BaseSkill>&, const std::shared_ptr<Fighter>&,
                                              const std::shared_ptr<Fighter>& target) {
    // Depends on the target alone; skill and caster play no part. The null test leads because the
    // rest dereferences the pointer. This is stricter than CheckFighter, which does not ask
    // whether the fighter is spawned or fighting.
    return target != nullptr && target->IsSpawned && !target->IsDisposed && target->IsAlive() && target->IsFighting;
}

bool SkillSelectHelper::CheckFighter(const std::shared_ptr<Fighter>& selfFighter,
                                     const std::shared_ptr<Fighter>& fighter, int selectRule) {
    if (fighter == nullptr || fighter->IsDisposed || !fighter->IsAlive()) {
        return false;
    }
    // The self rule compares pointers, so it accepts just the asking fighter, and nobody when
    // there is none.
    return selectRule != static_cast<int>(Target_Select_Rule::Target_Select_Self) || fighter == selfFighter;
}

int SkillSelectHelper::CompareByDistance(const Fighter* selfFighter, const Fighter& fighter1, const Fighter& fighter2) {
    // Without an asking fighter both count as equally near.
    float d1 = 0.0f;
    // The term is the squared distance less the two model sizes: at distance 3 with sizes 1 and 1
    // it is 9 - 2 = 7. It serves for ordering, is no real distance and can be negative when
    // fighters overlap.
    float d2 = 0.0f;
    if (selfFighter != nullptr) {
        const engine::Vector3 self = selfFighter->Position();
        const float selfSize = selfFighter->ModelSize();
        d1 = (self - fighter1.Position()).sqrMagnitude() - (selfSize + fighter1.ModelSize());
        d2 = (self - fighter2.Position()).sqrMagnitude() - (selfSize + fighter2.ModelSize());
    }
    // The tolerance applies to that squared term, so it covers less ground the farther away the
    // fighters are. With equal sizes, distances 3 and 3.03 give 9 and about 9.18, which still tie.
    if (std::fabs(d1 - d2) < kDistanceTie) {
        const int professions = PreferLower(Profession(fighter1), Profession(fighter2));
        if (professions != 0) {
            return professions;
        }
        // Equal position values prefer the later fighter of the scan.
        return fighter1.PositionValue() < fighter2.PositionValue() ? 1 : -1;
    }
    // Equal terms were handled above, so one side is clearly nearer here.
    return d1 < d2 ? 1 : -1;
}

int SkillSelectHelper::CompareFighterByRule(const std::shared_ptr<Fighter>& selfFighter,
                                            const std::shared_ptr<Fighter>& fighter1,
                                            const std::shared_ptr<Fighter>& fighter2, int rule) {
    // A present fighter beats a missing one. This also protects the dereferences below.
    if (fighter1 == nullptr || fighter2 == nullptr) {
        return fighter1 != nullptr ? 1 : (fighter2 != nullptr ? -1 : 0);
    }
    // Stays 0 while the rule has not decided, which hands the choice to the distance comparison at
    // the end.
    int key = 0;
    switch (static_cast<Target_Select_Rule>(rule)) {
    case Target_Select_Rule::Target_Select_LeastBlood:
        key = PreferLower(fighter1->Life(), fighter2->Life());
        // Equal life falls back to the lower maximum: 50 of 100 is preferred to 50 of 200.
        if (key == 0) {
            key = PreferLower(fighter1->MaxLife, fighter2->MaxLife);
        }
        break;
    case Target_Select_Rule::Target_Select_Most_NegativeBuff:
        // Negated, so the fighter with more negative buffs wins.
        key = -PreferLower(fighter1->NegativeBuffCnt(), fighter2->NegativeBuffCnt());
        break;
    case Target_Select_Rule::Target_Select_Most_LeastLifePercent:
        key = PreferLower(LifeRatio(*fighter1), LifeRatio(*fighter2));
        // Two wounded fighters both have ratio 0, so their plain life decides: 30 of 100 is chosen
        // before 40 of 400. A wounded fighter still comes before a full one, 0 against 1.
        if (key == 0) {
            key = PreferLower(fighter1->Life(), fighter2->Life());
        }
        break;
    case Target_Select_Rule::Target_Select_MostLife:
        key = -PreferLower(fighter1->Life(), fighter2->Life());
        // The mirror of the least-life case: at equal life the higher maximum wins.
        if (key == 0) {
            key = -PreferLower(fighter1->MaxLife, fighter2->MaxLife);
        }
        break;
    // Rules without a key of their own, the self rule among them, go by distance.
    default: break;
    }
    return key != 0 ? key : CompareByDistance(selfFighter.get(), *fighter1, *fighter2);
}

int SkillSelectHelper::CompareFighterByRules(const std::shared_ptr<Fighter>& selfFighter,
                                             const std::shared_ptr<Fighter>& fighter1,
                                             const std::shared_ptr<Fighter>& fighter2, int selectRule,
                                             const CompareFighterCallback& postComparer) {
    const int result = CompareFighterByRule(selfFighter, fighter1, fighter2, selectRule);
    if (result == 0 && postComparer) {
        return postComparer(fighter1, fighter2, selectRule);
    }
    return result;
}

std::shared_ptr<Fighter> SkillSelectHelper::SelectTargetsByRules(const std::shared_ptr<Fighter>& selfFighter,
                                                                 const FighterList* fighters, int rule,
                                                                 const CheckFighterCallback& preFilter,
                                                                 const CompareFighterCallback& postComparer) {
    if (fighters == nullptr) {
        return nullptr;
    }
    std::shared_ptr<Fighter> best;
    // By index with the length read again, each candidate held: a filter or comparer may change
    // the list.
    for (std::size_t i = 0; i < fighters->size(); ++i) {
        const std::shared_ptr<Fighter> candidate = (*fighters)[i];
        // CheckFighter runs before the caller's filter, so the filter is given living, non-null
        // candidates.
        if (!CheckFighter(selfFighter, candidate, rule) || (preFilter && !preFilter(candidate))) {
            continue;
        }
        // The first accepted candidate becomes the best without a comparison; later ones must win
        // outright. List order can matter, because near ties do not chain: with terms 1.0, 1.15
        // and 1.3 the neighbours tie, but the outer two do not.
        if (best == nullptr || CompareFighterByRules(selfFighter, best, candidate, rule, postComparer) < 0) {
            best = candidate;
        }
    }
    return best;
}

} // namespace rpg
