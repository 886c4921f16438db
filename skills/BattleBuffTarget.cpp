// The running buff's targets: the filter over the field's fighters (side, actor kind, one
// parameter), the rule that picks from what passes, the main target, and the owner's turn
// toward it. Targets are held weakly; the scratch lists are emptied once a selection is made so
// that a buff never keeps a fighter (its own owner included) alive.
#include "skills/BattleBuff.h"

#include "actors/ActorData.h"
#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "fighter/FighterStateData.h"
#include "foundation/ConfigMgr.h"
#include "foundation/GlobalConfig.h"
#include "foundation/NumericUtil.h"
#include "skills/BuffData.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FunctionEvent.h"
#include "skills/SkillSelectHelper.h"
#include "skills/TargetSelectRule.h"

#include <cmath>

namespace rpg {

namespace {

using Rule = Target_Select_Rule;

// The function type under which SelectTarget looks up the taunt on the owner; its caster becomes
// the target.
constexpr int kSneerFunction = 41;
// The half angle within which an owner turns toward an ally, in radians.
constexpr int kAllyTurnAngleId = 28;
// Targets at least this far from the owner are never the main target.
constexpr float kMainTargetRange = 100000.0f;

constexpr int RuleValue(Rule rule) noexcept {
    return static_cast<int>(rule);
}

// The battle's open unit draw; none without a battle (nothing is drawn).
float OpenDraw(const Fighter& owner) {
    const std::shared_ptr<BaseBattle> battle = owner.Battle();
    return battle != nullptr ? battle->RandomValue() : 0.0f;
}

// The open draw can be exactly 1.0: such an index is taken as the last one.
std::size_t ClampIndex(std::int32_t index, std::size_t count) noexcept {
    // The count must be above 0, because count - 1 would wrap around for an empty list; callers
    // test for that first. With 3 entries, index 3 becomes 2 and a negative index becomes 0.
    if (index < 0) {
        return 0;
    }
    const auto at = static_cast<std::size_t>(index);
    return at < count ? at : count - 1;
}

// Looks the id up on the owner's own side. A missing roster, an unknown id and a dead fighter all
// give null, which the add step of the selection skips.
std::shared_ptr<Fighter> LivingOnSide(const Fighter& owner, std::int64_t id) {
    const std::shared_ptr<FighterManager> roster = owner.FighterMgr();
    if (roster == nullptr) {
        return nullptr;
    }
    std::shared_ptr<Fighter> fighter = roster->GetFighterByID(id, owner.TeamSide(), 0);
    return fighter != nullptr && fighter->IsAlive() ? fighter : nullptr;
}

} // namespace

// True for the five rules that GetBeHitFightersByAttackInfo settles by comparing candidates. The
// random rules also pick one fighter but are not counted here.
bool BattleBuff::IsSingleTarget(int rule) noexcept {
    switch (static_cast<Rule>(rule)) {
    case Rule::Target_Select_OnlyOne:
    case Rule::Target_Select_LeastBlood:
    case Rule::Target_Select_Most_NegativeBuff:
    case Rule::Target_Select_Most_LeastLifePercent:
    case Rule::Target_Select_MostLife: return true;
    default: return false;
    }
}

// Handed to SelectTargetsByRules as the check a candidate must pass before it is compared with
// others.
bool BattleBuff::OnBeforeFilter(const std::shared_ptr<Fighter>& fighter) const {
    return SkillSelectHelper::CheckTargetSelectable(mSkill, OwnerFighter(), fighter);
}

int BattleBuff::OnAfterCompare(const std::shared_ptr<Fighter>& fighter1, const std::shared_ptr<Fighter>& fighter2,
                               int rule) const {
    return SkillSelectHelper::CompareFighterByRule(OwnerFighter(), fighter1, fighter2, rule);
}

// Tells whether living fighters stand in front or at the back. Both flags are reset first, so a
// null list gives false for both, and the row rules then fall back to all candidates.
void BattleBuff::CheckTargetInfo(const FighterList* fighters, bool& hasFront, bool& hasBack) {
    hasFront = false;
    hasBack = false;
    if (fighters == nullptr) {
        return;
    }
    for (const std::shared_ptr<Fighter>& fighter : *fighters) {
        if (fighter == nullptr || !fighter->IsAlive()) {
            continue;
        }
        hasFront = hasFront || fighter->IsFront();
        hasBack = hasBack || fighter->IsBack();
    }
}

// Narrows the fighters in up to three passes: living ones on the wanted side, then actor kind,
// then one parameter. The result points into temp1 or temp2, so it lasts only until the next call
// or until those lists are cleared. Null means there was no input; a filter that nobody passes
// gives an empty list instead.
const BattleBuff::FighterList* BattleBuff::FilterTargets(const FighterList* fighters) {
    temp1.clear();
    temp2.clear();
    if (fighters == nullptr || fighters->empty() || mBuffData == nullptr) {
        return nullptr;
    }
    const TargetFilterRule& rule = mBuffData->filterRule;
    const int side = mFighter->TeamSide();
    for (const std::shared_ptr<Fighter>& fighter : *fighters) {
        if (fighter == nullptr || !fighter->IsAlive()) {
            continue;
        }
        const bool sameSide = fighter->TeamSide() == side;
        // A teamType that is neither of these two lets nobody through, and the later passes then
        // work on an empty list.
        if ((rule.teamType == static_cast<int>(FilterTeamType::OwnTeam) && sameSide) ||
            (rule.teamType == static_cast<int>(FilterTeamType::Enemies) && !sameSide)) {
            temp1.push_back(fighter);
        }
    }
    for (const std::shared_ptr<Fighter>& fighter : temp1) {
        // A fighter without actor data counts as kind 0. The two group kinds below are tried only
        // when neither All nor an exact match has let it pass.
        const int actorType = fighter->Actor() != nullptr ? fighter->Actor()->IActorType() : 0;
        bool passes = rule.actorType == static_cast<int>(FilterActorType::All) || actorType == rule.actorType;
        if (!passes && rule.actorType == static_cast<int>(FilterActorType::HeroOrFellow)) {
            passes = fighter->IsPlayer();
        } else if (!passes && rule.actorType == static_cast<int>(FilterActorType::AllButPets)) {
            passes = !fighter->IsPet();
        }
        if (passes) {
            temp2.push_back(fighter);
        }
    }
    const auto param = static_cast<FilterParamType>(rule.paramType);
    switch (param) {
    case FilterParamType::None: return &temp2;
    case FilterParamType::Profession:
    case FilterParamType::Nature:
    case FilterParamType::PetId: break;
    default: return &temp1; // the side pass alone
    }
    // temp1 is reused for the output: its earlier content is no longer needed, as temp2 holds its
    // own references to the fighters that passed.
    temp1.clear();
    for (const std::shared_ptr<Fighter>& fighter : temp2) {
        bool passes = false;
        // A paramVal of -1 accepts every profession or nature. It has no such meaning for a pet
        // id, which must match exactly.
        if (param == FilterParamType::Profession) {
            passes = rule.paramVal == -1 || fighter->ProfType() == rule.paramVal;
        } else if (param == FilterParamType::Nature) {
            passes = rule.paramVal == -1 || fighter->NatureId() == rule.paramVal;
        } else {
            passes = fighter->BaseId() == rule.paramVal;
        }
        if (passes) {
            temp1.push_back(fighter);
        }
    }
    return &temp1;
}

// Refills mTempHitFighters according to the buff's target rule and returns the main target among
// them, or null. Without an owner or buff data the list stays empty.
std::shared_ptr<Fighter> BattleBuff::GetBeHitFightersByAttackInfo() {
    mTempHitFighters.clear();
    const std::shared_ptr<Fighter> owner = OwnerFighter();
    if (owner == nullptr || mBuffData == nullptr) {
        return nullptr;
    }
    const std::shared_ptr<BattleField> field = owner->CurrentBattleField();
    // The list points into the scratch members, so FilterTargets must not be called again before
    // the rule below has finished with it.
    const FighterList* list = FilterTargets(field != nullptr ? &field->Fighters() : nullptr);
    const FighterList none;
    const FighterList& candidates = list != nullptr ? *list : none;
    bool hasFront = false;
    bool hasBack = false;
    CheckTargetInfo(list, hasFront, hasBack);
    const auto add = [this](const std::shared_ptr<Fighter>& fighter) {
        if (fighter != nullptr) {
            mTempHitFighters.push_back(fighter);
        }
    };

    const int rule = mBuffData->funTargetType;
    switch (static_cast<Rule>(rule)) {
    case Rule::Target_Select_OnlyOne:
    case Rule::Target_Select_LeastBlood:
    case Rule::Target_Select_Most_NegativeBuff:
    case Rule::Target_Select_Most_LeastLifePercent:
    case Rule::Target_Select_MostLife:
        // The helper compares the candidates through the two callbacks and yields at most one
        // fighter; a null result adds nothing.
        add(SkillSelectHelper::SelectTargetsByRules(
            owner, list, rule, [this](const std::shared_ptr<Fighter>& f) { return OnBeforeFilter(f); },
            [this](const std::shared_ptr<Fighter>& f1, const std::shared_ptr<Fighter>& f2, int r) {
                return OnAfterCompare(f1, f2, r);
            }));
        break;
    case Rule::Target_Select_Exclude_Self:
        for (const std::shared_ptr<Fighter>& fighter : candidates) {
            if (fighter != owner) {
                add(fighter);
            }
        }
        break;
    case Rule::Target_Select_RandomOne:
        // The guard keeps ClampIndex from an empty list. With 4 candidates, a draw of 0.6 gives
        // 2.4 and so index 2.
        if (!candidates.empty()) {
            const float draw = OpenDraw(*owner);
            const std::int32_t index = TruncateToInt32(draw * static_cast<float>(candidates.size()));
            add(candidates[ClampIndex(index, candidates.size())]);
        }
        break;
    case Rule::Target_Select_RandomOne_Prior_Front:
    case Rule::Target_Select_RandomOne_Prior_Back: {
        const bool front = rule == RuleValue(Rule::Target_Select_RandomOne_Prior_Front);
        FighterList prior;
        // Only the preferred row takes part when someone stands in it; otherwise all candidates
        // do, so an empty row does not leave the buff without a target.
        if (front ? hasFront : hasBack) {
            for (const std::shared_ptr<Fighter>& fighter : candidates) {
                if (front ? fighter->IsFront() : fighter->IsBack()) {
                    prior.push_back(fighter);
                }
            }
        } else {
            prior = candidates;
        }
        // A single fighter is taken without using up a random draw, unlike in the plain random
        // rule, which draws for one candidate too.
        if (prior.size() >= 2) {
            const float draw = OpenDraw(*owner);
            // The factor 50 cancels out again: for 3 fighters and a draw of 0.5, 75 / 50 gives 1.5
            // and so index 1.
            const auto scaled = static_cast<float>(50 * static_cast<std::int64_t>(prior.size()));
            const std::int32_t index = TruncateToInt32(draw * scaled / 50.0f);
            add(prior[ClampIndex(index, prior.size())]);
        } else if (prior.size() == 1) {
            add(prior.front());
        }
        break;
    }
    case Rule::Target_Select_Pos_Prior_Front:
    case Rule::Target_Select_Pos_Prior_Back: {
        const bool front = rule == RuleValue(Rule::Target_Select_Pos_Prior_Front);
        for (const std::shared_ptr<Fighter>& fighter : candidates) {
            // When the preferred row is empty the first half is true for everyone, so all
            // candidates are hit instead of none.
            if (!(front ? hasFront : hasBack) || (front ? fighter->IsFront() : fighter->IsBack())) {
                add(fighter);
            }
        }
        break;
    }
    case Rule::Target_Select_Owner: {
        const std::shared_ptr<FighterManager> roster = owner->FighterMgr();
        const std::shared_ptr<Fighter> host =
            roster != nullptr ? roster->GetFighterByID(owner->mOwnerId, owner->TeamSide(), 0) : nullptr;
        // A host that is found but dead ends the rule with no target. Only a host that cannot be
        // found leads to the owner itself.
        if (host != nullptr) {
            if (host->IsAlive()) {
                add(host);
            }
            break;
        }
    }
        [[fallthrough]]; // without an owner's owner: the owner itself
    case Rule::Target_Select_Self:
        if (owner->IsAlive()) {
            add(owner);
        }
        break;
    // Like the two rules before it, this one ignores the filtered candidates. A player adds its
    // pet in use and a pet adds its owner, each only while alive.
    case Rule::Target_Select_Owner_And_Pet:
        if (owner->IsAlive()) {
            add(owner);
        }
        if (owner->IsPlayer() && owner->mUsedPetId > 0) {
            add(LivingOnSide(*owner, owner->mUsedPetId));
        }
        if (owner->IsPet()) {
            add(LivingOnSide(*owner, owner->mOwnerId));
        }
        break;
    case Rule::Target_Select_All:
        for (const std::shared_ptr<Fighter>& fighter : candidates) {
            add(fighter);
        }
        break;
    default: break; // 0, 5 and unknown rules select no one
    }
    // list and candidates may refer to these two, so neither can be used from here on.
    temp1.clear();
    temp2.clear();

    // The fighter the owner has already selected wins if it was hit. Otherwise each target in
    // range replaces the one before, so of hits A, B and C, all near, C is returned.
    const std::shared_ptr<Fighter> selected = owner->SelectTarget();
    std::shared_ptr<Fighter> main;
    for (const std::weak_ptr<Fighter>& weak : mTempHitFighters) {
        const std::shared_ptr<Fighter> target = weak.lock();
        if (target == nullptr) {
            continue;
        }
        if (selected != nullptr && target == selected) {
            return target;
        }
        if (engine::Vector3::Distance(owner->Position(), target->Position()) < kMainTargetRange) {
            main = target;
        }
    }
    return main;
}

// Chooses the buff's targets and turns the owner to the main one. A taunted owner whose rule would
// pick one enemy gets the taunter instead.
void BattleBuff::SelectTarget() {
    const std::shared_ptr<Fighter> owner = OwnerFighter();
    if (owner == nullptr || mBuffData == nullptr) {
        return;
    }
    const int rule = mBuffData->funTargetType;
    // Rules that hit several fighters, compare life or buffs, or aim at the own team are not
    // overridden by a taunt.
    const bool picksOneEnemy =
        mBuffData->filterRule.teamType == static_cast<int>(FilterTeamType::Enemies) &&
        (rule == RuleValue(Rule::Target_Select_OnlyOne) || rule == RuleValue(Rule::Target_Select_RandomOne) ||
         rule == RuleValue(Rule::Target_Select_RandomOne_Prior_Front) ||
         rule == RuleValue(Rule::Target_Select_RandomOne_Prior_Back));
    if (owner->StateData().IsSneer && picksOneEnemy) {
        const std::shared_ptr<FighterBuffFunctionMgr> functions = owner->FuncMgr();
        // If the owner is marked as taunted but has no such function, the normal selection below
        // still runs.
        if (const std::shared_ptr<DurationFunctionEvent> sneer =
                functions != nullptr ? functions->GetFunctionByType(kSneerFunction) : nullptr) {
            mTempHitFighters.clear();
            // A taunter that is gone since gives no target and no turn.
            if (const std::shared_ptr<Fighter> taunter = sneer->Caster()) {
                mTempHitFighters.push_back(taunter);
                RotateToTarget(taunter);
            }
            return;
        }
    }
    const std::shared_ptr<Fighter> main = GetBeHitFightersByAttackInfo();
    // Assigned even when null, so a main target from an earlier selection does not linger. It is
    // the target that SkillMove later moves to.
    mTarget = main;
    if (main != nullptr) {
        RotateToTarget(main);
    }
}

void BattleBuff::RotateToTarget(const std::shared_ptr<Fighter>& fighter) {
    const std::shared_ptr<Fighter> owner = OwnerFighter();
    if (fighter == nullptr || owner == nullptr) {
        return;
    }
    // Stored before the turn is decided, so it holds even if the owner does not turn. The next
    // selection prefers this fighter if it is hit again.
    owner->set_SelectTarget(fighter);
    // The angle test applies to the own side only; toward an enemy the owner turns whatever the
    // direction.
    if (fighter->TeamSide() == owner->TeamSide()) {
        const float dot = engine::Vector3::Dot(fighter->Position() - owner->Position(), owner->Forward());
        const float limit = std::cos(static_cast<float>(GlobalConfig::IntOrZero(kAllyTurnAngleId)));
        if (!(dot >= limit)) {
            return;
        }
    }
    owner->LookAt(fighter->Position(), engine::Vector3::zero());
}

} // namespace rpg
