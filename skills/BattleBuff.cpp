#include "skills/BattleBuff.h"

#include "battle/BaseBattle.h"
#include "battle/BattleMgr.h"
#include "battle/BattleRecorder.h"
#include "fighter/Fighter.h"
#include "foundation/Constants.h"
#include "foundation/Fix64.h"
#include "foundation/NumericUtil.h"
#include "presentation/EffectManager.h"
#include "skills/BaseSkill.h"
#include "skills/BuffData.h"
#include "skills/BuffFunctionData.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillActionFrameEvent.h"

#include "platform/engine/Time.h"

#include <utility>

namespace rpg {

namespace {

// The function type of a break.
constexpr int kBreakFunction = 37;

// The floor of an attack-speed factor: the fixed-point 0.3, slightly below 0.3.
constexpr Fix64 kMinSpeedFactor = Fix64(0.3);
static_assert(kMinSpeedFactor.RawValue() == 1228);

// 1 - speed, not below the floor.
constexpr Fix64 SpeedFactor(float speedPercent) noexcept {
    const Fix64 factor = Fix64::One - Fix64(speedPercent);
    return factor > kMinSpeedFactor ? factor : kMinSpeedFactor;
}

// An integer number of frames times both factors: the integer times the first (the raw
// product), then the fixed-point product with the second, to an integer through a float.
std::int32_t ScaleFrames(std::int64_t frames, Fix64 attackFactor, Fix64 skillFactor) noexcept {
    const Fix64 attack = Fix64::FromRaw(WrapMul(frames, attackFactor.RawValue()));
    return static_cast<std::int32_t>(attack * skillFactor);
}

Fix64 FramesToTime(std::int32_t frames) noexcept {
    return Fix64(frames) / Fix64(30.0);
}

} // namespace

BattleBuff::BattleBuff(std::shared_ptr<BuffData> buffData, Fighter& owner, std::shared_ptr<BaseSkill> skill)
    : mDelayAttackInfo([this](std::shared_ptr<SkillActionAttackInfo> attack) { PerformAttackInfo(attack); }),
      mDelayAttackEffect([this](std::shared_ptr<SkillActionAttackInfo> attack) { PerformAttackEffect(attack); }),
      mBattle(owner.Battle()),
      mBuffData(std::move(buffData)),
      mFighter(&owner),
      mSkill(std::move(skill)) {
    mCastingTime = engine::Time::realtimeSinceStartup();
    mCastFrameCnt = engine::Time::frameCount();
    if (mSkill != nullptr) {
        mSingTotalFrame = static_cast<std::int32_t>(Fix64(mSkill->SingTotalTime) * Fix64(30.0));
        skillLv = mSkill->mSkillLv;
        if (mBuffData != nullptr) {
            mBuffData->SetLevel(skillLv);
        }
    } else if (mBuffData != nullptr) {
        skillLv = mBuffData->BuffLevel();
    }
    const Fix64 attackFactor = SpeedFactor(owner.AttrAttackSpeedPercent());
    const Fix64 skillFactor = SpeedFactor(owner.SkillAttackSpeedPercent());
    const std::int64_t frames = mBuffData != nullptr ? mBuffData->totalFrame : 0;
    mTotalFrame = ScaleFrames(frames, attackFactor, skillFactor);
    totalHurtCnt = mBuffData != nullptr ? mBuffData->multiHurtCnt : 1;
    if (mBuffData == nullptr) {
        return;
    }
    // Kept: the events are the data's own, shared by every cast of it, so this cast re-times
    // the buffs of the data still running; recorded battles replay alike only so.
    const std::vector<std::shared_ptr<SkillActionFrameEvent>>& events = mBuffData->mBuffActionFrameEvents;
    if (const std::shared_ptr<SkillActionFrameEvent> sing = mBuffData->SingFrameEvent) {
        // The sing starts at frame 0 and lasts the skill's sing frames; what follows it moves.
        const std::int32_t old = sing->initEndFrame;
        sing->initEndFrame = mSingTotalFrame;
        const std::int32_t shift = WrapSub(mSingTotalFrame, old);
        const Fix64 shiftTime = FramesToTime(shift);
        for (const std::shared_ptr<SkillActionFrameEvent>& event : events) {
            if (event == nullptr || event == sing || !event->bAffectBySing) {
                continue;
            }
            event->initStartFrame = WrapAdd(event->initStartFrame, shift);
            event->initStartTime += shiftTime;
            if (event->initEndFrame > 0) {
                event->initEndFrame = WrapAdd(event->initEndFrame, shift);
                event->initEndTime += shiftTime;
            }
        }
    }
    const bool unscaled = mSkill != nullptr && mSkill->IsSingSkill;
    for (const std::shared_ptr<SkillActionFrameEvent>& event : events) {
        if (event == nullptr) {
            continue;
        }
        if (unscaled) {
            event->startFrame = event->initStartFrame;
            event->endFrame = event->initEndFrame;
            event->startTime = event->initStartTime;
            event->endTime = event->initEndTime;
        } else {
            event->startFrame = ScaleFrames(event->initStartFrame, attackFactor, skillFactor);
            event->endFrame = ScaleFrames(event->initEndFrame, attackFactor, skillFactor);
            event->startTime = event->initStartTime * attackFactor * skillFactor;
            event->endTime = event->initEndTime * attackFactor * skillFactor;
        }
    }
}

BattleBuff::~BattleBuff() = default;

int BattleBuff::BuffId() const noexcept {
    return mBuffData != nullptr ? mBuffData->buffID : 0;
}

int BattleBuff::SortValue() const noexcept {
    return mBuffData != nullptr ? mBuffData->sortValue : 0;
}

int BattleBuff::BuffTargetType() const noexcept {
    return mBuffData != nullptr ? mBuffData->funTargetType : 0;
}

TargetFilterRule BattleBuff::FilterRule() const noexcept {
    return mBuffData != nullptr ? mBuffData->filterRule : TargetFilterRule();
}

void BattleBuff::Start() {
    bCheckMark = false;
    mCurTime = 0.0f;
    mFrame = 0;
    SelectTarget();
}

void BattleBuff::Update(float) {
    if (mHasBeenStop) {
        return;
    }
    // What the events and delayed hurts below do may stop this buff, free its owner's managers or
    // dispose its data: all three are held to the end of the step.
    const std::shared_ptr<BattleBuff> self = weak_from_this().lock();
    const std::shared_ptr<Fighter> owner = OwnerFighter();
    const std::shared_ptr<BuffData> data = mBuffData;
    const std::shared_ptr<FighterBuffFunctionMgr> functions = mFighter->FuncMgr();
    const bool pastProtection = mFrame >= Constants::s_protectframe;
    const bool silenced = pastProtection && !mExecuteDelayHurt && mSkill != nullptr && mSkill->IsAutoSkill() &&
                          functions != nullptr && functions->HaveForbidSkillFunc();
    if (silenced) {
        Stop();
        return;
    }
    const bool broken = pastProtection && functions != nullptr && functions->HaveBuffFunction(kBreakFunction);
    if (broken || mTotalFrame < mFrame) {
        Stop();
        return;
    }
    mDelayAttackInfo.Update();
    mDelayAttackEffect.Update();
    // The count is read again for each event: a disposed data has none left to start.
    while (!mHasBeenStop && data != nullptr && mEventIdx >= 0 &&
           static_cast<std::size_t>(mEventIdx) < data->mBuffActionFrameEvents.size()) {
        const std::shared_ptr<SkillActionFrameEvent> event =
            data->mBuffActionFrameEvents[static_cast<std::size_t>(mEventIdx)];
        if (event != nullptr && event->startFrame > mFrame) {
            break;
        }
        ++mEventIdx;
        if (event != nullptr && ProcessEvent(event) && event->endFrame > 0 && !mHasBeenStop) {
            mWaitEndEventList.push_back(event);
        }
    }
    mFrame = WrapAdd(mFrame, 1);
    // Each event leaves the list before its end runs; a stop empties the list and ends the walk.
    for (std::size_t i = mWaitEndEventList.size(); i-- > 0 && !mHasBeenStop;) {
        if (i >= mWaitEndEventList.size()) {
            continue;
        }
        const std::shared_ptr<SkillActionFrameEvent> event = mWaitEndEventList[i];
        if (event != nullptr && event->endFrame > mFrame) {
            continue;
        }
        mWaitEndEventList.erase(mWaitEndEventList.begin() + static_cast<std::ptrdiff_t>(i));
        if (event != nullptr) {
            ProcessEndEvent(event);
        }
    }
}

void BattleBuff::Stop() {
    if (mHasBeenStop) {
        return;
    }
    // Marked first: what the stop reaches (a function's exit, the owner's points) may stop it again.
    mHasBeenStop = true;
    // Emptied at once, also when the stop comes from a delayed hurt or an event of this buff's own
    // step: nothing queued or waiting runs any more, and the queues live on (empty) with the buff.
    mDelayAttackInfo.Clear();
    mDelayAttackEffect.Clear();
    mWaitEndEventList.clear();
    const std::shared_ptr<BattleBuff> self = weak_from_this().lock();
    const std::shared_ptr<Fighter> owner = mFighter->weak_from_this().lock();
    const std::shared_ptr<BuffData> data = mBuffData;
    RecordSkillDamage();
    if (data != nullptr && data->removeFunAfterStop) {
        if (const std::shared_ptr<FighterBuffFunctionMgr> functions = mFighter->FuncMgr()) {
            const std::vector<std::shared_ptr<BuffFunctionData>> records = data->BuffFunList();
            for (auto i = records.size(); i-- > 0;) {
                if (records[i] != nullptr) {
                    functions->RemoveDurationFunEvent(records[i]->id, records[i]->Group());
                }
            }
        }
    }
    mFighter->RemoveFunctionPoint(BuffId());
    if (changeSpeed) {
        mFighter->StateData().SetAnimSpeed(1.0f);
    }
    const std::vector<int> effects = std::exchange(mTriggeredEffects, {});
    for (const int instanceId : effects) {
        EffectManager::Instance().RemoveEffectByInstanceID(instanceId, false);
    }
    EndRepeatingCasting();
    changeSpeed = false;
    mDicTotalDamage.clear();
}

void BattleBuff::RecordSkillDamage() {
    if (mSkill == nullptr || !BattleMgr::HasInstance()) {
        return;
    }
    const std::shared_ptr<BaseBattle> battle = BattleMgr::Instance()->Battle();
    if (battle == nullptr || battle->IsPlayRecord || battle->Recorder == nullptr) {
        return;
    }
    const std::shared_ptr<BattleRecorder> recorder = battle->Recorder;
    recorder->RecordFighterSkillData(mSkill->Id(), mCastingTime, mFighter->Id(), mFighter->BaseId(),
                                     mFighter->TeamSide(), mDamageList);
}

} // namespace rpg
