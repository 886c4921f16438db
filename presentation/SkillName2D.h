// The skill name over a fighter with its sing, casting and broken marks. Until its widget exists
// it keeps what the fighter last told it: the name, the sing fill, the casting, the break.
#pragma once

#include <memory>
#include <string>

namespace rpg {

class Fighter;

// Owned by its fighter, which it refers to weakly. Main thread only.
class SkillName2D {
public:
    // The name stays this long, in milliseconds.
    static constexpr int kShowNameMs = 1000;

    SkillName2D() = default;

    void Born(const std::shared_ptr<Fighter>& owner);
    void Prepare();
    void Fight();
    void Deactive();
    void Dispose();
    void Destroy();
    void LateUpdate(float deltaTime);
    void OnActorDead();
    void OnActorRevive();
    void SetVisible(bool vis) { mVisible = vis; }

    void OnShowSkillName(const std::string& skillName);
    void OnBeginSing(float totalTime);
    // fill = (total - left) / total; 0 for a total of 0 or less.
    void OnUpdateSing(float totalTime, float leftTime);
    void OnEndSing();
    void OnCasting(float totalTime, bool vis);
    void OnSkillBreak();

    [[nodiscard]] std::shared_ptr<Fighter> Owner() const { return mFighter.lock(); }
    [[nodiscard]] const std::string& SkillName() const noexcept { return mSkillName; }
    [[nodiscard]] bool IsSinging() const noexcept { return mSinging; }
    [[nodiscard]] float SingTotalTime() const noexcept { return mSingTotalTime; }
    [[nodiscard]] float SingFill() const noexcept { return mSingFill; }
    [[nodiscard]] bool IsCasting() const noexcept { return mCasting; }
    [[nodiscard]] float CastingTime() const noexcept { return mCastingTime; }
    [[nodiscard]] int BreakCount() const noexcept { return mBreakCount; }
    [[nodiscard]] bool IsVisible() const noexcept { return mVisible; }
    [[nodiscard]] bool IsPrepared() const noexcept { return mPrepared; }
    [[nodiscard]] bool IsFighting() const noexcept { return mFighting; }
    [[nodiscard]] bool IsDead() const noexcept { return mDead; }
    [[nodiscard]] bool IsReleased() const noexcept { return mReleased; }
    [[nodiscard]] int StepCount() const noexcept { return mStepCount; }

private:
    std::weak_ptr<Fighter> mFighter;
    std::string mSkillName;
    bool mSinging = false;
    float mSingTotalTime = 0.0f;
    float mSingFill = 0.0f;
    bool mCasting = false;
    float mCastingTime = 0.0f;
    int mBreakCount = 0;
    bool mVisible = false;
    bool mPrepared = false;
    bool mFighting = false;
    bool mDead = false;
    bool mReleased = false;
    int mStepCount = 0;
};

} // namespace rpg
