/*
 * Records what a fighter reports about its skill name, singing and casting for the getters to
 * return. Singing goes from OnBeginSing through OnUpdateSing to OnEndSing, and its fill comes from
 * the times passed in, not from a clock kept here.
 */
#include "presentation/SkillName2D.h"

namespace rpg {

void SkillName2D::Born(const std::shared_ptr<Fighter>& owner) {
    *this = SkillName2D();
    mFighter = owner;
}

void SkillName2D::Prepare() {
    if (mFighter.expired()) {
        return;
    }
    mPrepared = true;
    mReleased = false;
    mVisible = false;
}

void SkillName2D::Fight() {
    mFighting = true;
    mDead = false;
    mSinging = false;
    mCasting = false;
    mSingFill = 0.0f;
}

void SkillName2D::Deactive() {
    mFighting = false;
    mVisible = false;
}

void SkillName2D::Dispose() {
    mReleased = true;
    mPrepared = false;
    mVisible = false;
}

void SkillName2D::Destroy() {
    Dispose();
}

void SkillName2D::LateUpdate(float /*deltaTime*/) {
    ++mStepCount;
}

void SkillName2D::OnActorDead() {
    mDead = true;
    mSinging = false;
    mCasting = false;
    mVisible = false;
}

void SkillName2D::OnActorRevive() {
    mDead = false;
}

void SkillName2D::OnShowSkillName(const std::string& skillName) {
    mSkillName = skillName;
    mVisible = true;
}

void SkillName2D::OnBeginSing(float totalTime) {
    mSinging = true;
    mSingTotalTime = totalTime;
    mSingFill = 0.0f;
}

void SkillName2D::OnUpdateSing(float totalTime, float leftTime) {
    mSingTotalTime = totalTime;
    // A total of 4 with 1 left gives 0.75; the test avoids dividing by zero.
    mSingFill = totalTime > 0.0f ? (totalTime - leftTime) / totalTime : 0.0f;
}

void SkillName2D::OnEndSing() {
    // The fill keeps its last value until the next OnBeginSing or Fight clears it.
    mSinging = false;
}

void SkillName2D::OnCasting(float totalTime, bool vis) {
    mCasting = vis;
    mCastingTime = totalTime;
}

void SkillName2D::OnSkillBreak() {
    ++mBreakCount;
    mSinging = false;
    mCasting = false;
}

} // namespace rpg
