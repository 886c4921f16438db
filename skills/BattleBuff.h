// One buff running on a fighter: its data, the skill that cast it, and its frame count toward
// the timeline's end.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace rpg {

class BaseSkill;
class BuffData;
class Fighter;
class SkillActionAttackInfo;
class SkillHitFighterInfo;

// Held by its fighter's buff manager; the owner outlives it. Main thread only.
class BattleBuff {
public:
    // Level 1 without a skill's; the engine frame of the cast noted.
    BattleBuff(std::shared_ptr<BuffData> buffData, Fighter& owner, std::shared_ptr<BaseSkill> skill);
    BattleBuff(const BattleBuff&) = delete;
    BattleBuff& operator=(const BattleBuff&) = delete;

    // From frame 0.
    void Start();
    // One logic step: nothing once stopped; past its total frames (or broken after the first
    // steps) it stops, else one frame more.
    void Update(float deltaTime);
    // Once: its effects removed; it leaves the manager's list at the next update.
    void Stop();
    void AddTotalFrame(int frame) noexcept { mTotalFrame += frame; }

    [[nodiscard]] bool HasBeenStop() const noexcept { return mHasBeenStop; }
    [[nodiscard]] int BuffId() const noexcept;
    [[nodiscard]] int Frame() const noexcept { return mFrame; }
    [[nodiscard]] int TotalFrame() const noexcept { return mTotalFrame; }
    [[nodiscard]] bool Expired() const noexcept { return mTotalFrame < mFrame; }
    [[nodiscard]] int CastFrameCnt() const noexcept { return mCastFrameCnt; }
    [[nodiscard]] const std::shared_ptr<BuffData>& Data() const noexcept { return mBuffData; }
    [[nodiscard]] const std::shared_ptr<BaseSkill>& Skill() const noexcept { return mSkill; }

    bool mHasBeenStop = false;
    float mCurTime = 0.0f;
    std::shared_ptr<BuffData> mBuffData;
    Fighter* mFighter;
    std::shared_ptr<BaseSkill> mSkill;
    int skillLv = 1;
    std::vector<int> mTriggeredEffects;
    bool mIsEnhance = false;
    int mFrame = 0;
    int mTotalFrame = 0;
    int mCastFrameCnt = 0;
    bool bCheckMark = false;

    // ==== hits (BattleBuffHit.cpp) ====
    // An arriving bullet's attack: as a hit event's, with one hit record for the bullet's target
    // (none without one).
    void PerformBullteAttackInfo(const std::shared_ptr<SkillActionAttackInfo>& attackInfo,
                                 const std::shared_ptr<Fighter>& bulletTarget);
    // The hit records of the last attack.
    std::vector<std::shared_ptr<SkillHitFighterInfo>> mHitFighterInfoList;
    int hurtTimes = 0;
    // ==== end hits ====
};

} // namespace rpg
