#include "skills/FighterBuffFunctionMgr.h"

#include "fighter/Fighter.h"
#include "fighter/FighterEvents.h"
#include "foundation/ECoreEventType.h"
#include "presentation/EffectManager.h"
#include "skills/BuffFunctionData.h"
#include "skills/FunctionEvent.h"

namespace rpg {

void FighterBuffFunctionMgr::Update(float deltaTime) {
    if (mFighter == nullptr) {
        return;
    }
    const std::shared_ptr<Fighter> held = mFighter->weak_from_this().lock();
    if (mIsShield) {
        --mShieldFrame;
        if (mShieldFrame <= 0) {
            ClearShield(true);
        }
    }
    for (std::size_t i = 0; i < mFunEventList.size(); ++i) {
        if (const std::shared_ptr<DurationFunctionEvent> event = mFunEventList[i]) {
            event->Update(deltaTime);
        }
    }
    for (std::size_t i = mFunEventList.size(); i-- > 0;) {
        if (i >= mFunEventList.size()) {
            continue;
        }
        const std::shared_ptr<DurationFunctionEvent> event = mFunEventList[i];
        if (event == nullptr || event->Expired(*mFighter)) {
            mFunEventList.erase(mFunEventList.begin() + static_cast<std::ptrdiff_t>(i));
            if (event != nullptr) {
                event->Exit(*mFighter);
            }
        }
    }
    for (std::size_t i = mInstanceEventList.size(); i-- > 0;) {
        if (i < mInstanceEventList.size() && (mInstanceEventList[i] == nullptr || mInstanceEventList[i]->Expired())) {
            mInstanceEventList.erase(mInstanceEventList.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void FighterBuffFunctionMgr::Clear() {
    if (mFighter != nullptr) {
        const std::shared_ptr<Fighter> held = mFighter->weak_from_this().lock();
        // Each list is taken first: an exit may add to it.
        const DurationEventList durations = std::exchange(mFunEventList, {});
        for (const std::shared_ptr<DurationFunctionEvent>& event : durations) {
            if (event != nullptr) {
                event->Exit(*mFighter);
            }
        }
        const InstantEventList instants = std::exchange(mInstanceEventList, {});
        for (auto it = instants.rbegin(); it != instants.rend(); ++it) {
            if (*it != nullptr) {
                (*it)->Exit(*mFighter);
            }
        }
    }
    mFunEventList.clear();
    mInstanceEventList.clear();
    ClearShield(false);
}

void FighterBuffFunctionMgr::Dispose() {
    Clear();
    creators.clear();
    tickCreators.clear();
    mFunEventList.clear();
    mFighter = nullptr;
}

void FighterBuffFunctionMgr::ClearShield(bool notified) {
    if (mShieldEffectInstanceID != 0) {
        EffectManager::Instance().RemoveEffectByInstanceID(mShieldEffectInstanceID, false);
        if (mShieldEndEffectId > 0 && mFighter != nullptr) {
            EffectManager::Instance().PlayEffect(mShieldEndEffectId, mFighter, mFighter);
        }
        mShieldEffectInstanceID = 0;
    }
    mShieldEndEffectId = 0;
    mCurrentShieldValue = 0;
    mIsShield = false;
    mShieldFrame = 0;
    if (notified && mFighter != nullptr) {
        EventMgr::DispatchEvent(
            FighterEvent(ECoreEventType::EID_FIGHTER_CLEAR_SHIELD, mFighter->weak_from_this().lock()));
    }
}

float FighterBuffFunctionMgr::GetBuffValue(int functionType) const {
    float sum = 0.0f;
    // By index from the last, the length read again: a value may read attributes, and an
    // effect's value may run code that changes the lists.
    for (std::size_t i = mFunEventList.size(); i-- > 0;) {
        if (i >= mFunEventList.size()) {
            continue;
        }
        const std::shared_ptr<DurationFunctionEvent> event = mFunEventList[i];
        if (event != nullptr && event->Type() == functionType) {
            sum += event->GetValue();
        }
    }
    for (std::size_t i = mInstanceEventList.size(); i-- > 0;) {
        if (i >= mInstanceEventList.size()) {
            continue;
        }
        const std::shared_ptr<TickFunctionEvent> event = mInstanceEventList[i];
        if (event != nullptr && event->Type() == functionType) {
            sum += event->GetValue();
        }
    }
    return sum;
}

bool FighterBuffFunctionMgr::HaveBuffFunction(int type) const {
    for (const auto& event : mFunEventList) {
        if (event != nullptr && event->Type() == type) {
            return true;
        }
    }
    for (const auto& event : mInstanceEventList) {
        if (event != nullptr && event->Type() == type) {
            return true;
        }
    }
    return false;
}

bool FighterBuffFunctionMgr::HaveBuffType(int buffType) const {
    for (const auto& event : mFunEventList) {
        if (event != nullptr && event->BuffType() == buffType) {
            return true;
        }
    }
    for (const auto& event : mInstanceEventList) {
        if (event != nullptr && event->BuffType() == buffType) {
            return true;
        }
    }
    return false;
}

int FighterBuffFunctionMgr::NegativeFunCnt() const {
    int count = 0;
    for (const auto& event : mFunEventList) {
        count += event != nullptr && event->BuffType() == static_cast<int>(BattleBuffType::Negative) ? 1 : 0;
    }
    for (const auto& event : mInstanceEventList) {
        count += event != nullptr && event->BuffType() == static_cast<int>(BattleBuffType::Negative) ? 1 : 0;
    }
    return count;
}

} // namespace rpg
