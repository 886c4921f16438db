#include "skills/FighterBuffManager.h"

#include "skills/BattleBuff.h"
#include "skills/BuffData.h"

#include "platform/engine/Time.h"

namespace rpg {

void FighterBuffManager::Update(float deltaTime) {
    const std::shared_ptr<FighterBuffManager> self = weak_from_this().lock();
    // A buff's step may add buffs to this list or stop others: walk by index from the end, so
    // that buffs appended meanwhile wait for the next step.
    for (std::size_t i = mBuffList.size(); i-- > 0;) {
        if (i >= mBuffList.size()) {
            continue;
        }
        if (const std::shared_ptr<BattleBuff> buff = mBuffList[i]) {
            buff->Update(deltaTime);
        }
    }
    for (std::size_t i = mBuffList.size(); i-- > 0;) {
        if (mBuffList[i] == nullptr || mBuffList[i]->HasBeenStop()) {
            mBuffList.erase(mBuffList.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void FighterBuffManager::Clear() {
    for (std::size_t i = mBuffList.size(); i-- > 0;) {
        if (i >= mBuffList.size()) {
            continue;
        }
        if (const std::shared_ptr<BattleBuff> buff = mBuffList[i]) {
            buff->Stop();
        }
    }
}

void FighterBuffManager::Dispose() {
    Clear();
    mFighter = nullptr;
}

std::shared_ptr<BattleBuff> FighterBuffManager::AddBuff(const std::shared_ptr<BaseSkill>& skill,
                                                        const std::shared_ptr<BuffData>& buffData) {
    if (buffData == nullptr || mFighter == nullptr) {
        return nullptr;
    }
    // Casts are refused by engine frame: the battle runs at most one logic step per frame.
    if (const std::shared_ptr<BattleBuff> same = GetBuff(buffData->buffID);
        same != nullptr && same->CastFrameCnt() == engine::Time::frameCount()) {
        return nullptr;
    }
    auto buff = std::make_shared<BattleBuff>(buffData, *mFighter, skill);
    buff->Start();
    mBuffList.push_back(buff);
    return buff;
}

bool FighterBuffManager::HasEnhanceBuff() const {
    for (const std::shared_ptr<BattleBuff>& buff : mBuffList) {
        if (buff != nullptr && buff->IsEnhance()) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<BattleBuff> FighterBuffManager::GetBuff(int buffId) const {
    for (const std::shared_ptr<BattleBuff>& buff : mBuffList) {
        if (buff != nullptr && buff->BuffId() == buffId) {
            return buff;
        }
    }
    return nullptr;
}

} // namespace rpg
