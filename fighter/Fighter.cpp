#include "fighter/Fighter.h"

#include "actors/ActorData.h"
#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "fighter/FighterEvents.h"
#include "fighter/FighterManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/NumericUtil.h"
#include "skills/BaseSkill.h"
#include "skills/SkillManager.h"
#include "skills/TriggerBuffData.h"

#include <algorithm>
#include <string>
#include <utility>

namespace rpg {

Fighter::Fighter(const std::shared_ptr<FighterManager>& fighterMgr)
    : mStateData(std::make_unique<FighterStateData>(*this)), mFighterMgr(fighterMgr) {}

Fighter::~Fighter() = default;

std::shared_ptr<BaseBattle> Fighter::Battle() const {
    const std::shared_ptr<FighterManager> roster = mFighterMgr.lock();
    return roster != nullptr ? roster->Battle() : nullptr;
}

std::int64_t Fighter::Id() const {
    return mActor != nullptr ? mActor->mId : 0;
}

std::string Fighter::Name() const {
    return mActor != nullptr ? mActor->Name() : std::string();
}

int Fighter::ProfType() const {
    return mActor != nullptr ? mActor->Profession() : 0;
}

bool Fighter::IsBoss() const {
    return mActor != nullptr && mActor->IsBoss();
}

bool Fighter::IsHero() const {
    return mActor != nullptr && mActor->IsHero();
}

bool Fighter::IsFellow() const {
    return mActor != nullptr && mActor->IsFellow();
}

bool Fighter::IsNpc() const {
    return mActor != nullptr && mActor->IsNpc();
}

bool Fighter::IsPet() const {
    return mActor != nullptr && mActor->IsPet();
}

bool Fighter::IsMainRole() const {
    return mActor != nullptr && mActor->IsMainRole();
}

void Fighter::set_Life(std::int64_t value) noexcept {
    mStateData->set_Life(std::min(value, MaxLife));
}

int Fighter::NegativeBuffCnt() const noexcept {
    return 0;
}

void Fighter::OnEnterField(BattleField& field) {
    mCurrentBattleField = field.weak_from_this();
}

void Fighter::OnLeaveField(BattleField& field) {
    if (mCurrentBattleField.lock().get() != &field) {
        return;
    }
    OnFightingEnd();
    mStateData->Clear();
    IsFighting = false;
    mTotalTakeDamage = 0;
    if (IsAlive() && !IsDisposed) {
        ForceIdle();
    }
    mCurrentBattleField.reset();
}

void Fighter::FixedUpdate(float deltaTime) {
    const std::shared_ptr<BattleField> field = CurrentBattleField();
    if (!IsSpawned || IsDisposed || (mActor != nullptr && mActor->IsDisposed()) || field == nullptr) {
        return;
    }
    const bool fighting = field->IsFightingState();
    if (!IsFighting && fighting) {
        OnFightingStart();
    }
    mStateData->Update(deltaTime, fighting);
}

void Fighter::OnFightingStart() {
    if (!IsAlive() || IsDisposed) {
        DebugHelper::LogError(Name());
        return;
    }
    ForceIdle();
    IsFighting = true;
    mTotalTakeDamage = 0;
    EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_FIGHTER_ENTERCOMBAT, weak_from_this().lock()));
}

void Fighter::OnFightingEnd() {
    if (IsDisposed) {
        return;
    }
    mTotalTakeDamage = 0;
    IsFighting = false;
}

void Fighter::ForceIdle() {
    mStateData->ChangeState(FighterStateType::Idle);
}

void Fighter::CheckPassiveSkill() {
    const std::shared_ptr<BaseBattle> battle = Battle();
    if ((battle != nullptr && battle->IsPlayRecord) || mActor == nullptr || mActor->mSkillMgr == nullptr) {
        return;
    }
    // A cast may change the record's skills: walk a copy.
    const std::vector<std::shared_ptr<BaseSkill>> passives = mActor->mSkillMgr->PassiveSkills();
    for (const std::shared_ptr<BaseSkill>& skill : passives) {
        if (skill == nullptr) {
            continue;
        }
        const std::vector<std::shared_ptr<BuffData>> buffs = skill->BuffList();
        for (const std::shared_ptr<BuffData>& buff : buffs) {
            CastBuff(skill, buff);
        }
    }
}

void Fighter::Destroy() {
    if (IsDestroy) {
        return;
    }
    ClearTriggerBuff();
    IsDisposed = true;
    IsDestroy = true;
    IsSpawned = false;
    mOwnerId = 0;
    mSelectTarget.reset();
    if (const std::shared_ptr<BattleField> field = CurrentBattleField()) {
        if (const std::shared_ptr<Fighter> self = weak_from_this().lock()) {
            field->RemoveFighter(self);
        }
    }
    mCurrentBattleField.reset();
    mStateData->Dispose();
}

void Fighter::ProcessTriggerBuff(const std::shared_ptr<Fighter>& caster, int type) {
    if (!mTriggerBuffs) {
        return;
    }
    const std::shared_ptr<BaseBattle> battle = Battle();
    const std::shared_ptr<BattleField> field = battle != nullptr ? battle->CurBattleField() : nullptr;
    if (field == nullptr) {
        return;
    }
    // A cast may end this fighter or change its list: hold both, walk by index.
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    const int curFrame = field->mCurrentStateFrame;
    for (std::size_t i = 0; mTriggerBuffs && i < mTriggerBuffs->size(); ++i) {
        const std::shared_ptr<TriggerBuffData> entry = (*mTriggerBuffs)[i];
        if (entry == nullptr || entry->mTriggerType != type || !CheckPassiveBuffCaster(*entry, caster.get())) {
            continue;
        }
        if (type == static_cast<int>(BuffTriggerType::Trigger_FixedTime)) {
            entry->DoUpdateTrigger(*this, curFrame);
            continue;
        }
        if ((entry->mTriggerType == static_cast<int>(BuffTriggerType::Trigger_Begin_Fighting) ||
             entry->CanTrigger(curFrame)) &&
            entry->CanCheckCondition(caster.get())) {
            entry->DoTrigger(*this, curFrame);
            if (battle->CanPrintLog()) {
                DebugHelper::LogError("{0} trigger passivebuff {1} caster：{2}, frame:{3}", Name(), entry->mBuffId,
                                      caster->Name(), curFrame);
            }
        }
    }
}

void Fighter::ProcessTriggerSkillBuff(const std::shared_ptr<Fighter>& caster, const std::shared_ptr<BaseSkill>& skill,
                                      int type) {
    if (caster.get() != this || skill == nullptr) {
        return;
    }
    const SkillTriggerBuffInfo info = skill->GetTriggerBuffByType(type);
    if (info.buffId < 1 || !(info.ratio > 0.0f)) {
        return;
    }
    const std::shared_ptr<BaseBattle> battle = Battle();
    if (battle != nullptr && battle->RandomValue(true) <= info.ratio) {
        CastBuff(nullptr, info.buffId, skill->mSkillLv);
    }
}

bool Fighter::CheckPassiveBuffCaster(const TriggerBuffData& data, const Fighter* caster) const {
    if (caster == nullptr) {
        return false;
    }
    switch (static_cast<BuffTriggerCasterType>(data.mCasterType)) {
    case BuffTriggerCasterType::Self: return caster == this;
    case BuffTriggerCasterType::Target: return caster == mSelectTarget.lock().get();
    case BuffTriggerCasterType::Friends: return caster->mTeamSide == mTeamSide;
    case BuffTriggerCasterType::Enemies: return caster->mTeamSide != mTeamSide;
    case BuffTriggerCasterType::Host: return IsPet() && caster->mTeamSide == mTeamSide && mOwnerId == caster->Id();
    default: return false;
    }
}

void Fighter::AddTriggerBuffData(std::shared_ptr<TriggerBuffData> data) {
    if (!mTriggerBuffs) {
        mTriggerBuffs.emplace();
    }
    mTriggerBuffs->push_back(std::move(data));
}

void Fighter::RemoveTriggerBuffData(int buffId) {
    if (!mTriggerBuffs) {
        return;
    }
    for (auto i = mTriggerBuffs->size(); i-- > 0;) {
        if ((*mTriggerBuffs)[i] != nullptr && (*mTriggerBuffs)[i]->mBuffId == buffId) {
            mTriggerBuffs->erase(mTriggerBuffs->begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void Fighter::ClearTriggerBuff() noexcept {
    mTriggerBuffs.reset();
}

std::shared_ptr<BattleBuff> Fighter::CastBuff(const std::shared_ptr<BaseSkill>&,
                                              const std::shared_ptr<BuffData>& buffData) {
    if (buffData == nullptr || CurrentBattleField() == nullptr) {
        return nullptr;
    }
    // No buff manager runs buffs on fighters in this build: the cast starts nothing.
    return nullptr;
}

std::shared_ptr<BattleBuff> Fighter::CastBuff(const std::shared_ptr<BaseSkill>& skill, int buffId) {
    return CastBuff(skill, buffId, skill != nullptr ? skill->mSkillLv : 1);
}

std::shared_ptr<BattleBuff> Fighter::CastBuff(const std::shared_ptr<BaseSkill>&, int buffId, int) {
    if (CurrentBattleField() == nullptr) {
        return nullptr;
    }
    // No preparation pool holds buff data in this build, so every id reads as missing.
    DebugHelper::LogError("buffId:" + std::to_string(buffId) + " 配置不存在");
    return nullptr;
}

} // namespace rpg
