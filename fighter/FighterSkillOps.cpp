// The fighter's skill, buff, function-point and mark operations: how it chooses and starts
// skills, spends skill buff points, replays passive skills, gathers function points on point
// buffs and shows their icons.
#include "fighter/Fighter.h"

#include "actors/ActorData.h"
#include "actors/GvGMark.h"
#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "battle/BattlePrepareManager.h"
#include "fighter/FighterState.h"
#include "foundation/BattleFormulaParamMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/NumericUtil.h"
#include "skills/BaseSkill.h"
#include "skills/BattleBuff.h"
#include "skills/BuffData.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FighterBuffManager.h"
#include "skills/FighterSkillStateData.h"
#include "skills/SkillData.h"
#include "skills/SkillManager.h"
#include "fighter/stBuffParam.h"

#include "platform/engine/Time.h"
#include "platform/engine/Vector3.h"

#include <cmath>
#include <string>

namespace rpg {

namespace {

// Buff target filters that let a skill's buffs reach pets.
constexpr int kFilterAllActors = -1;
constexpr int kFilterPets = 4;

// How far TrySelect looks at most.
constexpr float kSelectRange = 100000.0f;

// How far beyond its reach a skill may still start.
constexpr float kReachTolerance = 0.1f;

// The most points a point buff may hold; the same number decides whether its icon is shown.
int FunPointCap(int pointBuffId) {
    return BattleFormulaParamMgr::Instance().GetFunPoint(pointBuffId);
}

} // namespace

// --- skill choice and start ---

bool Fighter::CheckDoSkill(int skillType, std::shared_ptr<BaseSkill>& skill) {
    // The out parameter stays set even if the state machine then refuses the attack, so go by the
    // return value.
    if (!CanDoSkill(skillType, skill)) {
        return false;
    }
    return mStateData->ProcessTrigger(FighterStateTriggerType::Attack, FighterStateAttackParam{skillType, skill},
                                      skillType);
}

// More than a query: it stores mSkill, picks a new target and may set the fighter chasing. The out
// parameter is filled only when the result is true.
bool Fighter::CanDoSkill(int skillType, std::shared_ptr<BaseSkill>& skill) {
    skill.reset();
    if (mActor != nullptr && mActor->IsDisposed()) {
        return false;
    }
    const std::shared_ptr<FighterSkillStateData> skillState = mStateData->SkillStateData();
    if (skillState == nullptr) {
        DebugHelper::LogError(Name() + " CAST SKILL");
        return false;
    }
    mSkill = GetSkill(skillType);
    if (mSkill == nullptr || !PreCheckCanDoSkill(mSkill) || skillState->GetCd(skillType) > 0.0f) {
        return false;
    }
    // A skill without data costs nothing. With a cost of 50, 49.5 points are refused and exactly
    // 50 are enough.
    const std::int32_t cost = mSkill->mSkillData != nullptr ? mSkill->mSkillData->spCost : 0;
    if (Sp() < static_cast<float>(cost)) {
        return false;
    }
    // Comes after the cooldown and cost checks, so a skill refused by those leaves the current
    // target as it was.
    ReSelectTarget(mSkill);
    const std::shared_ptr<Fighter> target = skillState->TargetFighter();
    if (target == nullptr) {
        return false;
    }
    // Reach is measured between centres, so both bodies are added: a skill distance of 3 with
    // sizes 0.5 and 1 gives 4.5. A target 4.58 away is still hit thanks to the tolerance; one 5
    // away is chased.
    const float reach = mSkill->GetSkillDist(ProfType()) + ModelSize() + target->ModelSize();
    const engine::Vector3 from = Position();
    const engine::Vector3 to = target->Position();
    // Only the ground plane counts; a difference in height does not put a target out of reach.
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d - reach <= kReachTolerance) {
        skill = mSkill;
        return true;
    }
    // Too far away is still a refusal: the fighter starts to walk and the caller has to ask again
    // later. A buff that forbids movement suppresses the chase.
    const std::shared_ptr<FighterBuffFunctionMgr> functions = FuncMgr();
    if (functions == nullptr || !functions->HaveForbidMoveFunc()) {
        AutoChaseTo(target, reach);
    }
    return false;
}

// Skips the enabled, cooldown, cost, target and reach checks of CanDoSkill and leaves mSkill
// alone; the state machine can still refuse.
bool Fighter::ForceDoSkill(int skillType, int skillId) {
    const std::shared_ptr<BaseSkill> skill = GetSkill(skillType, skillId);
    if (skill == nullptr) {
        return false;
    }
    return mStateData->ProcessTrigger(FighterStateTriggerType::Attack, FighterStateAttackParam{skillType, skill},
                                      skillType);
}

bool Fighter::PreCheckCanDoSkill(const std::shared_ptr<BaseSkill>& skill) const {
    return skill != nullptr && skill->IsEnabled() && IsFighting && IsAlive() && !mStateData->IsStark();
}

// Stores the result even when nobody was found, so an old target does not survive a failed search.
void Fighter::ReSelectTarget(const std::shared_ptr<BaseSkill>& skill) {
    if (const std::shared_ptr<FighterSkillStateData> skillState = mStateData->SkillStateData()) {
        skillState->set_TargetFighter(TrySelect(skill));
    }
}

std::shared_ptr<Fighter> Fighter::TrySelect(const std::shared_ptr<BaseSkill>& skill) const {
    const std::shared_ptr<BattleField> field = CurrentBattleField();
    if (field == nullptr) {
        return nullptr;
    }
    bool skipPets = false;
    if (skill != nullptr && !skill->mBuffList.empty() && skill->mBuffList.front() != nullptr) {
        // Only the skill's first buff decides about pets. Without a skill or buffs, pets can be
        // chosen.
        const int actorType = skill->mBuffList.front()->filterRule.actorType;
        skipPets = actorType != kFilterAllActors && actorType != kFilterPets;
    }
    std::shared_ptr<Fighter> nearest;
    // Starting at the limit means that an enemy at or beyond it is never chosen.
    float best = kSelectRange;
    for (const std::shared_ptr<Fighter>& other : field->mFighters) {
        if (other == nullptr || other->TeamSide() == mTeamSide || other->IsDisposed || !other->IsAlive() ||
            (skipPets && other->IsPet())) {
            continue;
        }
        // The gap between the bodies, with height included. An enemy 10 away of size 2 leaves 7
        // for a fighter of size 1, but one 11 away of size 4 leaves 6 and is preferred.
        const float distance =
            engine::Vector3::Distance(Position(), other->Position()) - ModelSize() - other->ModelSize();
        // Only a nearer one replaces: of equals the first in the field's list stays.
        if (distance < best) {
            best = distance;
            nearest = other;
        }
    }
    return nearest;
}

bool Fighter::ChangeSkill(int fromSkill, int toSkill) {
    return mActor != nullptr && mActor->mSkillMgr != nullptr && mActor->mSkillMgr->ChangeSkill(fromSkill, toSkill);
}

void Fighter::ResetNormalSkillCd() {
    if (const std::shared_ptr<FighterSkillStateData> skillState = mStateData->SkillStateData()) {
        skillState->ResetNormalAttackCd();
    }
}

bool Fighter::CanDoTriggerAction(FighterStateTriggerType triggerType) const {
    const std::shared_ptr<FighterState>& state = mStateData->State();
    // None means that the current state has no way on from this trigger. This only looks the
    // transition up and does not start it.
    return state != nullptr && state->GetTriggerNextState(triggerType, 0) != FighterStateType::None;
}

// With preview set the points stay untouched, while mIsEnhance is set just as in a real cast.
void Fighter::CheckSkillEnhance(const std::shared_ptr<BaseSkill>& skill, bool preview) {
    if (skill == nullptr) {
        return;
    }
    // Cleared first, so each early return below leaves the skill unenhanced.
    skill->mIsEnhance = false;
    const std::shared_ptr<SkillData>& data = skill->mSkillData;
    if (data == nullptr || data->pointBuffId <= 0) {
        return;
    }
    const int key = data->pointBuffId;
    const std::vector<std::int32_t>& params = data->pointBuffParams;
    switch (static_cast<BuffPointType>(data->buffPointType)) {
    case BuffPointType::AddPoint:
        if (!preview && !params.empty()) {
            // A counter that does not exist yet starts at 0 here.
            int& points = mSkillBuffPoints[key];
            points = WrapAdd(points, params.front());
        }
        return;
    // Having points is enough for this kind; none are spent.
    case BuffPointType::OwnPoint: skill->mIsEnhance = HasSkillBuffPoint(key); return;
    case BuffPointType::DetectPoint: {
        // Uses find rather than the index operator, so a mere look does not create an entry.
        const auto it = mSkillBuffPoints.find(key);
        const int points = it != mSkillBuffPoints.end() ? it->second : 0;
        if (params.empty() || points <= 0) {
            return;
        }
        // The largest step the points pay for: the last entry not above them.
        for (auto i = params.size(); i-- > 0;) {
            // Relies on the steps being in ascending order. With steps 1, 3, 5 and 4 points, 5 is
            // too dear, 3 is taken and 1 point remains.
            if (params[i] <= points) {
                if (!preview) {
                    // The iterator is valid here, because a missing entry counts as 0 points and
                    // has already returned.
                    it->second = WrapSub(it->second, params[i]);
                }
                skill->mIsEnhance = true;
                return;
            }
        }
        return;
    }
    default: return;
    }
}

// --- passive skills and rage ---

void Fighter::DoPassiveSkill(int skillId) {
    const std::shared_ptr<BaseSkill> skill = GetPassiveSkill(skillId);
    // A record may name a passive skill this fighter lacks: nothing is cast.
    if (skill == nullptr) {
        return;
    }
    // A buff may end this fighter; the reference keeps it alive until the loop and the log are
    // done.
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    // Goes by index, reads the size again and copies each buff, because a cast may change the
    // list.
    for (std::size_t b = 0; b < skill->mBuffList.size(); ++b) {
        const std::shared_ptr<BuffData> buff = skill->mBuffList[b];
        CastBuff(skill, buff);
    }
    if (const std::shared_ptr<BaseBattle> battle = Battle(); battle != nullptr && battle->CanPrintLog()) {
        DebugHelper::LogError("------fighter:" + std::to_string(Id()) + " PassiveSkill: " + std::to_string(skillId));
    }
}

std::shared_ptr<BaseSkill> Fighter::GetPassiveSkill(int skillId) const {
    if (mActor == nullptr || mActor->mSkillMgr == nullptr) {
        return nullptr;
    }
    for (const std::shared_ptr<BaseSkill>& skill : mActor->mSkillMgr->mPassiveSkills) {
        if (skill != nullptr && skill->mId == skillId) {
            return skill;
        }
    }
    return nullptr;
}

void Fighter::OnEnterRage() {
    if (!IsAlive() || mActor == nullptr) {
        return;
    }
    // The rage buff is cast with no skill behind it.
    CastBuff(nullptr, BattlePrepareManager::Instance().PopBuffData(mActor->RageId(), false));
}

// --- function queries ---

bool Fighter::HaveBuffFunction(int buff_function) const {
    const std::shared_ptr<FighterBuffFunctionMgr>& functions = FuncMgr();
    // A disposed fighter answers no even if its function manager is still there.
    return !IsDisposed && functions != nullptr && functions->HaveBuffFunction(buff_function);
}

bool Fighter::HaveBuffType(int typeId) const {
    const std::shared_ptr<FighterBuffFunctionMgr>& functions = FuncMgr();
    return !IsDisposed && functions != nullptr && functions->HaveBuffType(typeId);
}

void Fighter::RemoveFunctionByFunType(int funType) {
    // The copied pointer keeps the manager alive through the removal.
    if (const std::shared_ptr<FighterBuffFunctionMgr> functions = FuncMgr(); !IsDisposed && functions != nullptr) {
        functions->RemoveFunctionByFunType(funType);
    }
}

// --- function points ---

void Fighter::AddFunctionPoint(int pointBuffId, int pointVal, int buffLevel) {
    // One addition per engine frame, whatever the point buff.
    if (lastAddFrame == engine::Time::frameCount()) {
        return;
    }
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    const int cap = FunPointCap(pointBuffId);
    const auto found = mFunPointBuffs.find(pointBuffId);
    if (found != mFunPointBuffs.end()) {
        // The sum may pass the cap for the moment; it is cut back after the cast.
        found->second = WrapAdd(found->second, pointVal);
    } else {
        mFunPointBuffs[pointBuffId] = pointVal;
    }
    const std::shared_ptr<FighterBuffManager> buffs = BuffMgr();
    // A buff that is already running is prolonged by its full length instead of being cast again:
    // one of 90 frames gets 90 more.
    const std::shared_ptr<BattleBuff> running = buffs != nullptr ? buffs->GetBuff(pointBuffId) : nullptr;
    if (running != nullptr) {
        running->AddTotalFrame(running->Data() != nullptr ? running->Data()->totalFrame : 0);
    } else {
        // The points are stored before this, so effects of the cast can already read them.
        CastBuff(nullptr, pointBuffId, buffLevel);
    }
    // The cast may have changed the map.
    if (const auto it = mFunPointBuffs.find(pointBuffId); it != mFunPointBuffs.end() && it->second > cap) {
        // With a cap of 5, 4 points held and 3 added, the count is 7 during the cast and 5 from
        // here on.
        it->second = cap;
    }
    lastAddFrame = engine::Time::frameCount();
    // Follows the clamp, so the icon shows the capped number.
    ShowPointBuffIcon(pointBuffId);
}

void Fighter::DetuctFunctionPoint(int pointBuffId, int pointVal) {
    // Deductions have their own frame mark, so one addition and one deduction can both take effect
    // in the same frame.
    if (lastDetuctFrame == engine::Time::frameCount()) {
        return;
    }
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    if (const auto found = mFunPointBuffs.find(pointBuffId); found != mFunPointBuffs.end()) {
        found->second = WrapSub(found->second, pointVal);
        ShowPointBuffIcon(pointBuffId);
        // Looked up again because showing the icon dispatches an event, and its handlers may have
        // changed the map. Taking 3 from 3, or 5 from 3, both end the buff.
        if (const auto it = mFunPointBuffs.find(pointBuffId); it != mFunPointBuffs.end() && it->second <= 0) {
            RemovePointBuffIcon(pointBuffId);
            // Erased before the buff is stopped, so code run by Stop reads 0 points.
            mFunPointBuffs.erase(pointBuffId);
            const std::shared_ptr<FighterBuffManager> buffs = BuffMgr();
            if (const std::shared_ptr<BattleBuff> running = buffs != nullptr ? buffs->GetBuff(pointBuffId) : nullptr) {
                running->Stop();
            }
        }
    }
    // Marked even when the fighter held no such points, so a fruitless call also uses up this
    // frame.
    lastDetuctFrame = engine::Time::frameCount();
}

// Drops the count and the icon but leaves the buff itself running, unlike a deduction that reaches
// zero.
void Fighter::RemoveFunctionPoint(int pointBuffId) {
    if (mFunPointBuffs.contains(pointBuffId)) {
        RemovePointBuffIcon(pointBuffId);
        mFunPointBuffs.erase(pointBuffId);
    }
}

int Fighter::GetFunctionPoint(int pointBuffId) const {
    const auto it = mFunPointBuffs.find(pointBuffId);
    return it != mFunPointBuffs.end() ? it->second : 0;
}

void Fighter::ShowPointBuffIcon(int pointBuffId) {
    // A point buff that cannot hold more than one point gets no icon from here.
    if (FunPointCap(pointBuffId) < 2) {
        return;
    }
    if (const std::shared_ptr<BuffData> data = BattlePrepareManager::Instance().PopBuffData(pointBuffId, false)) {
        ShowBuffIcon(data->icon, GetFunctionPoint(pointBuffId));
    }
}

void Fighter::RemovePointBuffIcon(int pointBuffId) {
    // Does not ask for the cap, so the removal is sent even for a point buff whose icon was not
    // shown.
    if (const std::shared_ptr<BuffData> data = BattlePrepareManager::Instance().PopBuffData(pointBuffId, false)) {
        RemoveBuffIcon(data->icon);
    }
}

void Fighter::ShowBuffIcon(const std::string& icon, int num) {
    // Other fighters send no event, so listeners hear only of bosses and players.
    if (IsBoss() || IsPlayer()) {
        EventMgr::DispatchEvent(CoreEvent<stBuffParam>(ECoreEventType::EID_SHOW_BUFF_ICON,
                                                       stBuffParam(mTeamSide, Id(), IsBoss(), icon, num)));
    }
}

void Fighter::RemoveBuffIcon(const std::string& icon) {
    if (IsBoss() || IsPlayer()) {
        EventMgr::DispatchEvent(CoreEvent<stBuffParam>(ECoreEventType::EID_REMOVE_BUFF_ICON,
                                                       stBuffParam(mTeamSide, Id(), IsBoss(), icon, 0)));
    }
}

// --- marks ---

void Fighter::AddPveMark() {
    if (mActor == nullptr) {
        return;
    }
    // A record without a mark adds nothing; otherwise the mark's own number is passed along with
    // its id.
    if (const std::shared_ptr<GvGMark>& mark = mActor->PveMark()) {
        AddMark(mark->m_nMarkid, mark->m_nMarkNum);
    }
}

} // namespace rpg
