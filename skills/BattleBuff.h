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

// Held by its fighter's buff manager; the owner outlives it. Main thread only.
class BattleBuff {
public:
    // At the skill's level (written into the data), else at the data's; the engine frame and
    // real time of the cast noted; the timeline's frames scaled by the owner's two attack speeds
    // in fixed point, each factor at least 0.3.
    BattleBuff(std::shared_ptr<BuffData> buffData, Fighter& owner, std::shared_ptr<BaseSkill> skill);
    BattleBuff(const BattleBuff&) = delete;
    BattleBuff& operator=(const BattleBuff&) = delete;

    // From frame 0.
    void Start();
    // One logic step: nothing once stopped; past its total frames, broken, or (an auto skill's,
    // before its delayed hurt) under a forbid-skill function after the first steps, it stops;
    // else one frame more.
    void Update(float deltaTime);
    // Once: its functions taken along when its data says so, the owner's function points of it
    // removed, the animation speed restored, its effects removed; it leaves the manager's list at
    // the next update.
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
    // ---- casting (Fighter III) ----
    bool mExecuteDelayHurt = false; // a delayed-hurt event has started
    bool changeSpeed = false;       // an animation event changed the owner's speed
    float mCastingTime = 0.0f;      // engine real time at construction, seconds
    int mSingTotalFrame = 0;        // sing frames of the casting skill
};

} // namespace rpg
